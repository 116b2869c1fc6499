// Esc in the browser's own full screen, where the browser takes the key itself: only a real
// browser window and a real key press show it, so this runs each engine with a window on a
// private Xvfb and presses Esc through XTest (xdotool).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

import { UnexpectedConsole } from './console.mjs';
import { kEngines, WithEngineAndSite } from './engines.mjs';
import { ProgramPage } from './program_page.mjs';
import { kPrograms } from './site.mjs';

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine, { window: true });
    const PressEsc = () =>
      promisify(execFile)('xdotool', ['key', 'Escape'], { env: { ...process.env, DISPLAY: env.engine.display } });

    test('Esc leaves the browser\'s full screen first, and ends the program only when pressed again', async () => {
      const page = await ProgramPage.Open(env.engine, env.site.url, kPrograms[0]);
      await page.ClickElement('#browser-full-screen');
      const fullScreen = () => page.Evaluate(() => document.fullscreenElement !== null);
      await page.WaitFor('the browser\'s full screen', fullScreen);
      await PressEsc();
      await page.WaitFor('the browser\'s full screen left', async () => !(await fullScreen()));
      assert.equal(await page.Ended(), null, 'the first Esc ended the program');
      await PressEsc();
      await page.WaitFor('the end', async () => (await page.Ended()) !== null);
      assert.equal((await page.Ended()).status, 0);
      const { console, errors } = await page.Messages();
      assert.deepEqual(errors, []);
      assert.deepEqual(UnexpectedConsole(console), []);
      await page.Close();
    });
  });
}

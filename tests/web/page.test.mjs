// The pages around the programs, in each engine: the index page, the keys the page's controls
// name, and the browser's own full screen.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { UnexpectedConsole } from './console.mjs';
import { kEngines, WithEngineAndSite } from './engines.mjs';
import { ProgramPage } from './program_page.mjs';
import { kPrograms } from './site.mjs';

async function AssertQuiet(page) {
  const { console, errors } = await page.Messages();
  assert.deepEqual(errors, []);
  assert.deepEqual(UnexpectedConsole(console), []);
}

// What the desktop's GLUT hands a program for a key, by the key's standard value (as
// KeyboardEvent.key names it): a character, or a special key. A letter is its key, unshifted.
function DesktopKey(value) {
  const named = { Backspace: 'key 8', Enter: 'key 13', Escape: 'key 27', Delete: 'key 127', F11: 'special 11' };
  if (named[value]) return named[value];
  return value.length === 1 ? `key ${value.toLowerCase().charCodeAt(0)}` : `no key ${value}`;
}

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);

    test('the index page shows every program of the build with its picture and opens it', async () => {
      const last = kPrograms.at(-1);
      const page = await ProgramPage.Open(env.engine, env.site.url, last, { at: `${env.site.url}/`, waitForToolBar: false });
      const entries = await page.Evaluate(() => [...document.querySelectorAll('li a')].map((a) => ({
        href: a.getAttribute('href'), name: a.textContent.trim(), picture: a.querySelector('img').naturalWidth,
      })));
      assert.deepEqual(entries.map((e) => e.name), kPrograms);
      // Every page says what it is to a search engine or a shared link.
      const Description = () => document.querySelector('meta[name="description"]')?.content ?? '';
      assert.match(await page.Evaluate(Description), /^Five small programs for drawing one path of cubic Bezier segments/);
      for (const e of entries) {
        assert.equal(e.href, `${e.name}/`);
        assert.ok(e.picture > 0, `${e.name}'s picture did not load`);
      }
      // The last entry, opened from the index, runs.
      await page.ClickElement(`a[href="${last}/"]`);
      await page.WaitFor('the program\'s page', () =>
        page.Evaluate(() => document.getElementById('canvas') !== null).catch(() => false));
      await page.WaitForToolBar();
      assert.match(await page.Evaluate(Description), new RegExp(`^${last} shows .* One of five small programs`));
      await AssertQuiet(page);
      await page.Close();
    });

    test('each control\'s aria-keyshortcuts names, as a standard key value, the key it hands the program', async () => {
      const page = await ProgramPage.Open(env.engine, env.site.url, kPrograms[0]);
      // What the controls hand on is kept here, and reaches the program no more (End would end it).
      const named = await page.Evaluate(() => {
        window.handed = [];
        Module.pressKey = (key) => window.handed.push(`key ${key}`);
        Module.pressSpecialKey = (key) => window.handed.push(`special ${key}`);
        window.pressed = [];
        window.addEventListener('keydown', (event) => window.pressed.push(event.key), true);
        return [...document.querySelectorAll('#controls [aria-keyshortcuts]')].map((e) => ({
          id: e.id, shortcut: e.getAttribute('aria-keyshortcuts'),
        }));
      });
      assert.deepEqual(named.map((c) => c.id), ['delete', 'close-path', 'toggle-window', 'end']);
      for (const { id, shortcut } of named) {
        await page.ClickElement(`#${id}`);
        const handed = await page.Evaluate(() => window.handed.splice(0));
        assert.deepEqual(handed, [DesktopKey(shortcut)], `#${id} names ${shortcut} and hands the program ${handed}`);
        // The browser's own name for the key is the one written: the driver presses it by that name.
        await page.Key(shortcut).catch((error) => assert.fail(`#${id}'s ${shortcut} is no key the driver knows: ${error}`));
        const pressed = await page.Evaluate(() => window.pressed.splice(0));
        assert.deepEqual(pressed.map((key) => key.toLowerCase()), [shortcut.toLowerCase()], `#${id} names ${shortcut}`);
      }
      await page.Close();
    });

    test('the Full screen control enters and leaves the browser\'s full screen, the program running on', async () => {
      const page = await ProgramPage.Open(env.engine, env.site.url, kPrograms[0]);
      const fullScreen = () => page.Evaluate(() => document.fullscreenElement !== null);
      await page.ClickElement('#browser-full-screen');
      await page.WaitFor('the browser\'s full screen', fullScreen);
      // F11 still switches the canvas, inside the browser's full screen.
      await page.Key('F11');
      await page.WaitFor('640 by 480', async () => (await page.CanvasSize()).width === 640);
      await page.Key('F11');
      // The full screen's page may be larger than the window's.
      await page.WaitFor('the page filled', () => page.Evaluate(() => {
        const c = document.getElementById('canvas');
        return c.width === innerWidth && c.height === innerHeight;
      }));
      await page.ClickElement('#browser-full-screen');
      await page.WaitFor('the browser\'s full screen left', async () => !(await fullScreen()));
      assert.equal(await page.Ended(), null);
      await page.Click(300, 250);
      await page.WaitForShot('a node placed', (s) => s.At(300, 250).r > 0 || s.At(301, 250).r > 0);
      await AssertQuiet(page);
      await page.Close();
    });
  });
}

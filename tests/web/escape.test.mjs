// Esc in the browser's own full screen, where the browser takes the key itself: only a real
// browser window and a real key press show it, so this starts Chromium with a window on a
// private Xvfb and presses Esc through XTest (xdotool).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

import { kPrograms, LaunchBrowser, ProgramPage, ServeSite, StartXvfb, UnexpectedConsole } from './harness.mjs';

let x;
let display;
let browser;
let site;
before(async () => {
  x = await StartXvfb({ screen: '1024x768x24' });
  display = x.display;
  browser = await LaunchBrowser({ display });
  site = await ServeSite();
});
after(async () => {
  try {
    await browser?.close();
  } finally {
    site?.server.close();
    await x?.Stop();
  }
});

const PressEsc = () => promisify(execFile)('xdotool', ['key', 'Escape'], { env: { ...process.env, DISPLAY: display } });

test('Esc leaves the browser\'s full screen first, and ends the program only when pressed again', async () => {
  const page = await ProgramPage.Open(browser, site.url, kPrograms[0]);
  await page.page.click('#browser-full-screen');
  const fullScreen = () => page.page.evaluate(() => document.fullscreenElement !== null);
  await page.WaitFor('the browser\'s full screen', fullScreen);
  await PressEsc();
  await page.WaitFor('the browser\'s full screen left', async () => !(await fullScreen()));
  assert.equal(await page.Ended(), null, 'the first Esc ended the program');
  await PressEsc();
  await page.WaitFor('the end', async () => (await page.Ended()) !== null);
  assert.equal((await page.Ended()).status, 0);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(UnexpectedConsole(page.console), []);
  await page.Close();
});

// Esc in the browser's own full screen, where the browser takes the key itself: only a real
// browser window and a real key press show it, so this starts Chromium with a window on a
// private Xvfb and presses Esc through XTest (xdotool).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';

import { kPrograms, LaunchBrowser, ProgramPage, ServeSite, UnexpectedConsole } from './harness.mjs';

let xvfb;
let display;
let browser;
let site;
before(async () => {
  // The server picks a free display and writes its number on the given descriptor.
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp', '-noreset'],
               { stdio: ['ignore', 'ignore', 'ignore', 'pipe'], detached: true });
  display = await new Promise((done, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done(`:${text.trim()}`);
    });
    xvfb.once('exit', () => fail(new Error('Xvfb did not start')));
  });
  browser = await LaunchBrowser({ display });
  site = await ServeSite();
});
after(async () => {
  await browser?.close();
  site?.server.close();
  if (xvfb) process.kill(-xvfb.pid);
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

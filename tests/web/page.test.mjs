// The pages around the programs: the index page, and the browser's own full screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { kPrograms, ProgramPage, UnexpectedConsole, WithBrowserAndSite } from './harness.mjs';

const env = WithBrowserAndSite();

test('the index page shows every program of the build with its picture and opens it', async () => {
  const page = await env.browser.newPage();
  await page.goto(`${env.site.url}/`);
  const entries = await page.evaluate(() => [...document.querySelectorAll('li a')].map((a) => ({
    href: a.getAttribute('href'), name: a.textContent.trim(), picture: a.querySelector('img').naturalWidth,
  })));
  assert.deepEqual(entries.map((e) => e.name), kPrograms);
  for (const e of entries) {
    assert.equal(e.href, `${e.name}/`);
    assert.ok(e.picture > 0, `${e.name}'s picture did not load`);
  }
  // The last entry, opened from the index, runs.
  await Promise.all([page.waitForNavigation(), page.click(`a[href="${kPrograms.at(-1)}/"]`)]);
  const program = new ProgramPage(page, kPrograms.at(-1));
  await program.WaitForToolBar();
  assert.deepEqual(UnexpectedConsole(program.console), []);
  await page.close();
});

test('the Full screen control enters and leaves the browser\'s full screen, the program running on', async () => {
  const page = await ProgramPage.Open(env.browser, env.site.url, kPrograms[0]);
  const fullScreen = () => page.page.evaluate(() => document.fullscreenElement !== null);
  await page.page.click('#browser-full-screen');
  await page.WaitFor('the browser\'s full screen', fullScreen);
  // F11 still switches the canvas, inside the browser's full screen.
  await page.Key('F11');
  await page.WaitFor('640 by 480', async () => (await page.CanvasSize()).width === 640);
  await page.Key('F11');
  await page.WaitFor('the page filled', async () => (await page.CanvasSize()).width === 800);
  await page.page.click('#browser-full-screen');
  await page.WaitFor('the browser\'s full screen left', async () => !(await fullScreen()));
  assert.equal(await page.Ended(), null);
  await page.Click(300, 250);
  await page.WaitForShot('a node placed', (s) => s.At(300, 250).r > 0 || s.At(301, 250).r > 0);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(UnexpectedConsole(page.console), []);
  await page.Close();
});

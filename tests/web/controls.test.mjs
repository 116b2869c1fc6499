// The page's buttons under a finger, the mouse, a pen and the keyboard, in each engine: a press
// lifted on a button acts once, whether or not the browser makes a click of it; a press that
// slides off acts nowhere; Return, Space and a click with no press before it (a screen reader's
// action) act once too.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  Count, kEngines, kPrograms, NotBlack, ProgramPage, ServeProgramWith, Sleep, ToolBarRect, ToolShown,
  UnexpectedConsole, WithEngineAndSite,
} from './harness.mjs';

async function AssertQuiet(page) {
  const { console, errors } = await page.Messages();
  assert.deepEqual(errors, []);
  assert.deepEqual(UnexpectedConsole(console), []);
}

// The middle of an element, in CSS pixels.
const Middle = (page, selector) => page.Evaluate((selector) => {
  const r = document.querySelector(selector).getBoundingClientRect();
  return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
}, selector);

async function Tap(page, selector) {
  const p = await Middle(page, selector);
  await page.tab.TouchStart(p.x, p.y);
  await page.tab.TouchEnd();
}

// What the buttons hand the program, kept in place of handing it, and the browser's clicks
// counted, so that a test can wait for the click that follows a press.
function Record() {
  window.penHanded = [];
  window.penClicks = 0;
  Module.pressKey = (key) => window.penHanded.push(key);
  Module.pressSpecialKey = (key) => window.penHanded.push(`special ${key}`);
  document.addEventListener('click', () => ++window.penClicks, true);
}
const Handed = (page) => page.Evaluate(() => window.penHanded.splice(0));
const Clicks = (page) => page.Evaluate(() => window.penClicks);

const kButtons = [['#delete', 127], ['#close-path', 99], ['#toggle-window', 'special 11'], ['#end', 27]];

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);

    test('on a phone, Delete selected tapped just after a band lifted while moving deletes the nodes', async (t) => {
      if (env.engine.touch) return t.skip(env.engine.touch);
      const [w, h, r] = [390, 844, 3];
      const tab = await env.engine.OpenTab();
      await tab.page.setViewport({ width: w, height: h, deviceScaleFactor: r, isMobile: true, hasTouch: true });
      const page = new ProgramPage(tab, kPrograms[0]);
      const bar = ToolBarRect(h, r);
      await tab.Goto(`${env.site.url}/${kPrograms[0]}/`);
      await page.WaitForToolBar(bar);
      const At = (fx, fy) => ({ x: Math.round(fx * w), y: Math.round(fy * h) });
      for (const p of [At(0.2, 0.4), At(0.5, 0.65), At(0.7, 0.33)]) {
        await tab.TouchStart(p.x, p.y);
        await tab.TouchEnd();
      }
      await Tap(page, '#close-path');
      await tab.TouchStart(40, h - 16);
      await tab.TouchEnd();
      await page.WaitForShot('the select tool chosen', (s) => ToolShown(s, bar) === 'v');
      // A quick band, lifted without a pause: the browser flings, and the next tap stops it.
      const [from, to] = [At(0.1, 0.25), At(0.9, 0.85)];
      await tab.TouchStart(from.x, from.y);
      for (let i = 1; i <= 6; ++i) await tab.TouchMove(from.x + ((to.x - from.x) * i) / 6, from.y + ((to.y - from.y) * i) / 6);
      await tab.TouchEnd();
      // The person's own pause before the tap.
      await Sleep(300);
      await Tap(page, '#delete');
      await page.SettleWithTool('v', bar);
      const aboveBar = { x: 0, y: 0, width: w * r, height: (h - 32) * r };
      assert.equal(Count(await page.Shot(), aboveBar, NotBlack), 0, 'the nodes were not deleted');
      await AssertQuiet(page);
      await page.Close();
    });

    test('each button acts once for a press lifted on it, by every pointer and key, and not for one that slides off', async () => {
      const page = await ProgramPage.Open(env.engine, env.site.url, kPrograms[0]);
      await page.Evaluate(Record);
      const canvasPoint = { x: 300, y: 300 };
      // Each way of pressing, and what the browser does after it: whether a click follows.
      const ways = [
        ['the mouse', async (p) => { await page.Move(p.x, p.y); await page.tab.MouseDown(); await page.tab.MouseUp(); }, true],
        ['Return on the focused button', async (p, selector) => {
          await page.Evaluate((s) => document.querySelector(s).focus(), selector);
          await page.Key('Enter');
        }, true],
        ['Space on the focused button', async (p, selector) => {
          await page.Evaluate((s) => document.querySelector(s).focus(), selector);
          await page.Key(' ');
        }, true],
        ['the accessible action', (p, selector) => page.Evaluate((s) => document.querySelector(s).click(), selector), true],
      ];
      if (!env.engine.touch) {
        ways.push(['a finger', async (p) => { await page.tab.TouchStart(p.x, p.y); await page.tab.TouchEnd(); }, true]);
      }
      for (const [selector, key] of kButtons) {
        const p = await Middle(page, selector);
        for (const [way, Press, clicks] of ways) {
          const before = await Clicks(page);
          await Press(p, selector);
          if (clicks) await page.WaitFor(`the click after ${way} on ${selector}`, async () => (await Clicks(page)) > before);
          assert.deepEqual(await Handed(page), [key], `${way} on ${selector}`);
        }
      }
      // A press that slides off, onto the canvas or onto another button, and the right button:
      // each is followed by a press that acts, which shows that nothing before it did.
      const [del, close] = [await Middle(page, '#delete'), await Middle(page, '#close-path')];
      const misses = [
        ['the mouse slid onto the canvas', async () => {
          await page.Move(del.x, del.y); await page.tab.MouseDown(); await page.Move(canvasPoint.x, canvasPoint.y);
          await page.tab.MouseUp();
        }],
        ['the mouse slid onto another button', async () => {
          await page.Move(del.x, del.y); await page.tab.MouseDown(); await page.Move(close.x, close.y); await page.tab.MouseUp();
        }],
        ['the right button', async () => {
          await page.Move(del.x, del.y); await page.tab.MouseDown('right'); await page.tab.MouseUp('right');
        }],
      ];
      if (!env.engine.touch) {
        misses.push(['a finger slid onto the canvas', async () => {
          await page.tab.TouchStart(del.x, del.y);
          for (let i = 1; i <= 4; ++i) await page.tab.TouchMove(del.x + ((canvasPoint.x - del.x) * i) / 4, del.y + ((canvasPoint.y - del.y) * i) / 4);
          await page.tab.TouchEnd();
        }]);
      }
      for (const [miss, Press] of misses) {
        await Press();
        const before = await Clicks(page);
        await page.Evaluate(() => document.getElementById('end').click());
        await page.WaitFor('the click that follows', async () => (await Clicks(page)) > before);
        assert.deepEqual(await Handed(page), [27], miss);
      }
      await AssertQuiet(page);
      await page.Close();
    });

    test('the Full screen button enters and leaves the browser\'s full screen under a finger', async (t) => {
      if (env.engine.touch) return t.skip(env.engine.touch);
      const page = await ProgramPage.Open(env.engine, env.site.url, kPrograms[0]);
      const fullScreen = () => page.Evaluate(() => document.fullscreenElement !== null);
      await Tap(page, '#browser-full-screen');
      await page.WaitFor('the browser\'s full screen', fullScreen);
      await Tap(page, '#browser-full-screen');
      await page.WaitFor('the browser\'s full screen left', async () => !(await fullScreen()));
      await AssertQuiet(page);
      await page.Close();
    });

    test('the Error box\'s OK answers a press lifted on it, not one that slides off', async () => {
      const name = kPrograms[0];
      // Two boxes, the second shown once the first is answered.
      const served = await ServeProgramWith(name, { 'white.bmp': '' }, env.engine);
      try {
        const page = await ProgramPage.Open(env.engine, served.url, name, { waitForToolBar: false });
        await page.WaitFor('the Error box', async () => (await page.Dialog()) !== null);
        const ok = await Middle(page, '#dialog-ok');
        await page.Move(ok.x, ok.y);
        await page.tab.MouseDown();
        await page.Move(ok.x, ok.y - 120);
        await page.tab.MouseUp();
        assert.notEqual(await page.Dialog(), null, 'a press slid off OK answered the box');
        await page.Move(ok.x, ok.y);
        await page.tab.MouseDown();
        await page.tab.MouseUp();
        await page.WaitFor('the second Error box', async () => (await page.DialogsShown()) === 2);
        assert.notEqual(await page.Dialog(), null, 'one press answered both boxes');
        await page.Key('Enter');
        await page.WaitFor('the Error boxes answered', async () => (await page.Dialog()) === null);
        await page.WaitForToolBar();
        await page.Close();
      } finally {
        served.server.close();
      }
    });
  });
}

// What would take the drawing away with the page, in each engine, on a program's page reached
// from the index (so that there is a page to go back to): a swipe beside the canvas and the
// mouse's back button do nothing; leaving otherwise is asked first while the path holds a node,
// and nothing is asked while it is empty; and a page shown again from the browser's
// back-forward cache comes back with its drawing, and draws and takes input.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { kEngines, WithEngineAndSite } from './engines.mjs';
import { Around, Count, NotBlack } from './pixels.mjs';
import { ProgramPage } from './program_page.mjs';
import { kPrograms } from './site.mjs';
import { ToolBarRect } from './tool_bar.mjs';

const name = kPrograms[0];

// A mark near a point of a screenshot at ratio 1.
const Near = (p) => (shot) => Count(shot, Around(p, 6), NotBlack) >= 6;

// The program's page, opened from the index's link to it.
async function OpenFromIndex(env, viewport = null) {
  const tab = await env.engine.OpenTab();
  if (viewport) await tab.page.setViewport(viewport);
  const page = new ProgramPage(tab, name);
  await tab.Goto(`${env.site.url}/`);
  await page.ClickElement(`a[href="${name}/"]`);
  await page.WaitFor('the program\'s page', () =>
    page.Evaluate(() => document.getElementById('canvas') !== null).catch(() => false));
  await page.WaitForToolBar(viewport ? ToolBarRect(viewport.height) : undefined);
  return page;
}

const Where = (page) => page.Evaluate(() => ({ path: location.pathname, history: history.length }));

// What act does, followed by a node placed at p and seen drawn: whatever act sent the page has
// been handled, and the page is still the program's. A page that goes meanwhile is said so at
// once where the driver tells (puppeteer's), rather than by a wait or the driver timing out.
async function PlaceAndSee(page, p, act = async () => {}) {
  // (The page the browser goes back to may come from its back-forward cache, which puppeteer's
  // wait for a navigation misses; with a node drawn the browser asks first.)
  let gone = null, asked = null;
  const left = new Promise((done) => {
    gone = (frame) => { if (frame === page.page.mainFrame()) done(); };
    asked = (dialog) => dialog.dismiss().finally(done);
    page.page?.on('framenavigated', gone);
    page.page?.on('dialog', asked);
  });
  const placed = (async () => {
    await act();
    await page.Click(p.x, p.y);
    await page.Move(p.x + 150, p.y + 90);
    await page.WaitForShot(`a node at ${p.x},${p.y}`, Near(p));
  })();
  try {
    await Promise.race([placed, left.then(() => { throw new Error('the page was being left'); })]);
  } finally {
    placed.catch(() => {});
    page.page?.off('framenavigated', gone);
    page.page?.off('dialog', asked);
  }
}

// Whether the page would ask before it is left, as the browser finds out.
const Asks = (page) => page.Evaluate(() => {
  const event = new Event('beforeunload', { cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
});

// The browser's question before the page is left, answered (puppeteer's engines only).
function AnswerLeaving(page, leave) {
  return new Promise((done) => page.page.once('dialog', async (dialog) => {
    const type = dialog.type();
    await (leave ? dialog.accept() : dialog.dismiss());
    done(type);
  }));
}

// Firefox keeps a page out of its back-forward cache while it asks before it is left.
const kKeptOutWhileAsking = new Set(['firefox']);

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);

    test('a finger swiped beside the canvas, across the status line or on a cover stays on the page', async (t) => {
      if (env.engine.touch) return t.skip(env.engine.touch);
      const page = await OpenFromIndex(env, { width: 1024, height: 768, hasTouch: true });
      const before = await Where(page);
      await page.ClickElement('#toggle-window');
      await page.WaitFor('640 by 480', async () => (await page.CanvasSize()).width === 640);
      const Swipe = async (from, to) => {
        await page.tab.TouchStart(from.x, from.y);
        for (let i = 1; i <= 8; ++i) await page.tab.TouchMove(from.x + ((to.x - from.x) * i) / 8, from.y + ((to.y - from.y) * i) / 8);
        await page.tab.TouchEnd();
      };
      const cases = [
        ['beside the canvas', { x: 700, y: 600 }, { x: 1000, y: 610 }],
        ['below the canvas', { x: 20, y: 600 }, { x: 400, y: 610 }],
        ['across the status line', { x: 100, y: 695 }, { x: 900, y: 700 }, () => page.Evaluate(() => showSurfaceAway(true))],
        ['on a control', { x: 0, y: 0 }, { x: 1000, y: 30 }],
      ];
      let n = 0;
      for (const [where, from, to, Show] of cases) {
        if (Show) await Show();
        if (where === 'on a control') Object.assign(from, await page.Evaluate(() => {
          const r = document.getElementById('delete').getBoundingClientRect();
          return { x: Math.round(r.x + 4), y: Math.round(r.y + r.height / 2) };
        }));
        await PlaceAndSee(page, { x: 60 + 90 * n++, y: 120 }, () => Swipe(from, to));
        assert.deepEqual(await Where(page), before, `a swipe ${where} left the page`);
      }
      // The cover of a program that has ended, which has nothing more to lose, is the page's too.
      await page.Evaluate(() => showSurfaceAway(false));
      await page.Key('Escape');
      await page.WaitFor('the end', async () => (await page.Ended()) !== null);
      await page.Evaluate(() => document.getElementById('ended').addEventListener('pointerup', () => {
        window.penCoverTapped = true;
      }));
      await Swipe({ x: 700, y: 600 }, { x: 1000, y: 610 });
      await page.tab.TouchStart(500, 400);
      await page.tab.TouchEnd();
      await page.WaitFor('a tap on the cover', () => page.Evaluate(() => window.penCoverTapped === true));
      assert.deepEqual(await Where(page), before, 'a swipe on the cover left the page');
      await page.Close();
    });

    test('the mouse\'s back and forward buttons, over the canvas and beside it, stay on the page and keep the drawing', async () => {
      const page = await OpenFromIndex(env);
      const before = await Where(page);
      await PlaceAndSee(page, { x: 100, y: 100 });
      let n = 0;
      for (const [where, p] of [['over the canvas', { x: 300, y: 300 }], ['beside the canvas', { x: 720, y: 300 }]]) {
        if (where === 'beside the canvas') {
          await page.Key('F11');
          await page.WaitFor('640 by 480', async () => (await page.CanvasSize()).width === 640);
        }
        for (const button of ['back', 'forward']) {
          await PlaceAndSee(page, { x: 100 + 100 * ++n, y: 200 }, async () => {
            await page.Move(p.x, p.y);
            await page.tab.MouseDown(button);
            await page.tab.MouseUp(button);
          });
          assert.deepEqual(await Where(page), before, `the ${button} button ${where} left the page`);
        }
      }
      await page.Close();
    });

    test('leaving is asked while the path holds a node, and not while it is empty or the program has ended', async () => {
      const page = await OpenFromIndex(env);
      assert.equal(await Asks(page), false, 'asked with nothing drawn');
      // A node placed and deleted again: the select tool's band over it, and Delete.
      await PlaceAndSee(page, { x: 300, y: 300 });
      assert.equal(await Asks(page), true, 'not asked with a node');
      await page.Key('v');
      await page.Drag(250, 250, 350, 350);
      await page.Key('Delete');
      await page.SettleWithTool('v');
      assert.equal(Count(await page.Shot(), { x: 250, y: 250, width: 100, height: 100 }, NotBlack), 0, 'the node stayed');
      assert.equal(await Asks(page), false, 'asked once the path was empty again');
      await page.Key('p');
      await PlaceAndSee(page, { x: 400, y: 200 });
      // The browser asks, and the person stays: the drawing is still there and takes input.
      if (page.page) {
        const answered = AnswerLeaving(page, false);
        await page.Evaluate(() => setTimeout(() => history.back()));
        assert.equal(await answered, 'beforeunload');
        await PlaceAndSee(page, { x: 500, y: 300 });
        assert.ok(Near({ x: 400, y: 200 })(await page.Shot()), 'the drawing was lost');
      }
      await page.Key('Escape');
      await page.WaitFor('the end', async () => (await page.Ended()) !== null);
      assert.equal(await Asks(page), false, 'asked after the program ended');
      // Nothing asked, the index is reached (not through WebKit's driver, which may wait for good
      // on the index the browser shows again from its cache).
      if (env.browser) {
        await page.Evaluate(() => setTimeout(() => history.back()));
        await page.WaitFor('the index', () => page.Evaluate(() => location.pathname === '/').catch(() => false));
      }
      await page.Close();
    });

    test('a page shown again from the back-forward cache has its drawing, and draws and takes input', async (t) => {
      // WebKit's driver, through WebDriver, may wait for good on a page the browser shows again
      // from its cache (about 2 runs in 5 here), and cannot answer the question before leaving.
      if (!env.browser) return t.skip('its driver may never return from a page restored from the cache');
      const page = await OpenFromIndex(env);
      // Empty, and then with a node where the browser keeps a page that asks before it is left.
      const drawings = kKeptOutWhileAsking.has(engine) ? [[]] : [[], [{ x: 200, y: 150 }]];
      for (const drawing of drawings) {
        for (const p of drawing) await PlaceAndSee(page, p);
        // Known only to this very page: a page loaded again would not have it.
        await page.Evaluate(() => { window.penSamePage = true; });
        const answered = drawing.length > 0 ? AnswerLeaving(page, true) : null;
        await page.Evaluate(() => setTimeout(() => history.back()));
        await answered;
        await page.WaitFor('the index', () => page.Evaluate(() => location.pathname === '/').catch(() => false));
        await page.Evaluate(() => setTimeout(() => history.forward()));
        await page.WaitFor('the program\'s page again', () =>
          page.Evaluate(() => document.getElementById('canvas') !== null).catch(() => false));
        assert.equal(await page.Evaluate(() => window.penSamePage === true), true, 'the page was loaded again');
        for (const p of drawing) await page.WaitForShot('the drawing kept', Near(p));
        const q = { x: 450, y: 350 - 100 * drawing.length };
        await PlaceAndSee(page, q);
        // Keys reach the program too: Delete with the select tool's band over the new node.
        await page.Key('v');
        await page.Drag(q.x - 40, q.y - 40, q.x + 40, q.y + 40);
        await page.Key('Delete');
        await page.SettleWithTool('p');
        assert.equal(Count(await page.Shot(), Around(q, 20), NotBlack), 0, `the node at ${q.x},${q.y} was not deleted`);
        assert.equal(await Asks(page), drawing.length > 0);
      }
      await page.Close();
    });
  });
}

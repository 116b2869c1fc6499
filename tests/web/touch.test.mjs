// The pages under touch, pen and mouse pointers, on phone and tablet screens of every shape and
// pixel ratio, through the DevTools protocol's emulation: the program takes pointers as a mouse,
// nothing on the canvas moves or leaves the page, the page's controls hand the program keys, and
// edges land on device pixels.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  Around, Count, kPrograms, NotBlack, ProgramPage, ToolBarDrawn, ToolBarRect, ToolShown,
  UnexpectedConsole, WithBrowserAndSite,
} from './harness.mjs';

const env = WithBrowserAndSite();

const kTablet = { width: 1024, height: 768, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

// A program's page at the given emulated screen, once its tool bar is drawn.
async function OpenAt(name, viewport) {
  const tab = await env.browser.newPage();
  await tab.setViewport(viewport);
  const page = new ProgramPage(tab, name);
  page.viewport = viewport;
  page.cdp = await tab.createCDPSession();
  await tab.goto(`${env.site.url}/${name}/`);
  await page.WaitForToolBar(ToolBar(viewport));
  return page;
}

async function CloseQuietly(page) {
  assert.deepEqual(page.errors, [], 'errors on the page');
  assert.deepEqual(UnexpectedConsole(page.console), [], 'console lines');
  await page.Close();
}

// The tool bar of a page filled at the screen's size, in a screenshot's device pixels.
const ToolBar = ({ height, deviceScaleFactor: r = 1 }) => ToolBarRect(height, r);

// A mark near a point given in CSS pixels, in a screenshot at ratio r.
const Near = (p, r = 1, radius = 6) => (shot) =>
  Count(shot, Around({ x: Math.round(p.x * r), y: Math.round(p.y * r) }, Math.round(radius * r)), NotBlack) >= 6;

// Fingers and pens through the protocol, as a touch screen and a tablet send them.
const Touch = (page, type, points) =>
  page.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y, id = 0]) => ({ x, y, id })) });

async function TouchDrag(page, from, to, steps = 8) {
  await Touch(page, 'touchStart', [[from.x, from.y]]);
  for (let i = 1; i <= steps; ++i) {
    await Touch(page, 'touchMove', [[from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps]]);
  }
  await Touch(page, 'touchEnd', []);
}

const Pen = (page, type, p, buttons) => page.cdp.send('Input.dispatchMouseEvent', {
  type, x: p.x, y: p.y, pointerType: 'pen', button: type === 'mouseMoved' ? 'none' : 'left', buttons, clickCount: 1,
});

async function PenDrag(page, from, to, steps = 8) {
  await Pen(page, 'mouseMoved', from, 0);
  await Pen(page, 'mousePressed', from, 1);
  for (let i = 1; i <= steps; ++i) {
    await Pen(page, 'mouseMoved', { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps }, 1);
  }
  await Pen(page, 'mouseReleased', to, 0);
}

async function Tap(page, selector) {
  const box = await (await page.page.$(selector)).boundingBox();
  await page.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Where the page is and how it is shown: a drag that went back, scrolled or zoomed shows here.
const PageState = (page) => page.page.evaluate(() => ({
  url: location.href, history: history.length, scroll: [scrollX, scrollY],
  scale: visualViewport.scale, selected: String(getSelection()),
}));

const kDrags = [
  ['left to right', { x: 200, y: 200 }, { x: 320, y: 220 }],
  ['right to left', { x: 800, y: 200 }, { x: 680, y: 180 }],
  ['top to bottom', { x: 300, y: 450 }, { x: 320, y: 560 }],
  ['bottom to top', { x: 700, y: 600 }, { x: 690, y: 480 }],
];

for (const name of kPrograms) {
  describe(name, () => {
    test('touch and pen drags in every direction place and pull a node and never leave the page', async () => {
      for (const [device, drag] of [['touch', TouchDrag], ['pen', PenDrag]]) {
        for (const [direction, from, to] of kDrags) {
          // A path of one node: with more, some programs move them.
          const page = await OpenAt(name, kTablet);
          const before = await PageState(page);
          await drag(page, from, to);
          const mirrored = { x: 2 * from.x - to.x, y: 2 * from.y - to.y };
          for (const p of [from, to, mirrored]) {
            await page.WaitForShot(`${device} ${direction}: a mark at ${p.x},${p.y}`, Near(p));
          }
          assert.deepEqual(await PageState(page), before, `${device} ${direction}: the page moved`);
          await CloseQuietly(page);
        }
      }
    });
  });
}

test('a second finger, a pinch and the wheel do nothing, and say nothing', async () => {
  const page = await OpenAt(kPrograms[0], kTablet);
  const before = await PageState(page);
  // The first finger places a node; a second one lands, and both spread apart as in a pinch.
  // The first lifts, and a third lands while the second is still down: neither is the first
  // finger of a touch.
  await Touch(page, 'touchStart', [[300, 300, 1]]);
  await Touch(page, 'touchStart', [[300, 300, 1], [600, 400, 2]]);
  for (let i = 1; i <= 6; ++i) await Touch(page, 'touchMove', [[300, 300, 1], [600 + 30 * i, 400 + 20 * i, 2]]);
  // The protocol's touchEnd names the points that lift.
  await Touch(page, 'touchEnd', [[300, 300, 1]]);
  await Touch(page, 'touchStart', [[780, 520, 2], [900, 200, 3]]);
  await Touch(page, 'touchMove', [[780, 520, 2], [950, 250, 3]]);
  await Touch(page, 'touchEnd', [[950, 250, 3]]);
  await Touch(page, 'touchEnd', [[780, 520, 2]]);
  await page.WaitForShot('the first finger\'s node', Near({ x: 300, y: 300 }));
  for (let i = 0; i < 4; ++i) {
    await page.page.mouse.move(500, 300);
    await page.page.mouse.wheel({ deltaY: i % 2 ? -240 : 240 });
  }
  await page.SettleWithTool('p', ToolBar(kTablet));
  const shot = await page.Shot();
  assert.equal(Count(shot, { x: 400, y: 0, width: 624, height: 700 }, NotBlack), 0, 'the second finger or the wheel drew');
  assert.deepEqual(await PageState(page), before);
  await CloseQuietly(page);
});

test('a button pressed while another is held reaches the program, and a drag goes on outside the canvas', async () => {
  const page = await OpenAt(kPrograms[0], { width: 800, height: 600, deviceScaleFactor: 1 });
  const mouse = (type, p, button, buttons) =>
    page.cdp.send('Input.dispatchMouseEvent', { type, x: p.x, y: p.y, button, buttons, clickCount: 1 });
  // The right button first; the left one, pressed while it is held, places and pulls a node.
  const a = { x: 200, y: 200 }, b = { x: 260, y: 240 };
  await mouse('mouseMoved', a, 'none', 0);
  await mouse('mousePressed', a, 'right', 2);
  await mouse('mousePressed', a, 'left', 3);
  await mouse('mouseMoved', b, 'none', 3);
  await mouse('mouseReleased', b, 'left', 2);
  await mouse('mouseReleased', b, 'right', 0);
  for (const p of [a, b, { x: 140, y: 160 }]) await page.WaitForShot(`a mark at ${p.x},${p.y}`, Near(p));
  // At 640 by 480 a drag released to the right of the canvas still pulls the handle there.
  await page.page.click('#toggle-window');
  await page.WaitFor('640 by 480', async () => (await page.CanvasSize()).width === 640);
  const c = { x: 400, y: 300 }, outside = { x: 780, y: 300 };
  await page.Drag(c.x, c.y, outside.x, outside.y);
  await page.Move(700, 550);
  await page.WaitForShot('the mirrored handle beyond the canvas\'s edge', Near({ x: 2 * c.x - outside.x, y: c.y }));
  await CloseQuietly(page);
});

// What each page control says, and so what a screen reader names it by; the bracket names the
// key that does the same.
const kControlWords = {
  'delete': 'Delete selected', 'close-path': 'Open/close path (c)', 'toggle-window': 'Window/fill (F11)',
  'browser-full-screen': 'Full screen', 'end': 'End (Esc)',
};

// Each control hands the program its key: the same as the keyboard gives, and the tap itself
// reaches nothing under it. On a tablet, and on phones at pixel ratios 2 and 3.
for (const screen of [kTablet, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                      { width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true }]) {
  const { width: w, height: h, deviceScaleFactor: r } = screen;
  test(`by touch at ${w}x${h}, each control does what its key does, and taps on them place nothing`, async () => {
    const page = await OpenAt(kPrograms[0], screen);
    const At = (fx, fy) => ({ x: Math.round(fx * w), y: Math.round(fy * h) });
    const nodes = [At(0.2, 0.4), At(0.5, 0.65), At(0.7, 0.33)];
    for (const p of nodes) await page.page.touchscreen.tap(p.x, p.y);
    // Open/close by its control and by its key open the path alike, and again close it.
    await page.WaitForShot('the nodes', (s) => Near(nodes[2], r)(s));
    const Same = (a, b) => a.pixels.equals(b.pixels);
    let closed = await page.Shot();
    await page.WaitFor('a steady picture', async () => Same(closed, (closed = await page.Shot())));
    await Tap(page, '#close-path');
    const open = await page.WaitForShot('the path opened', (s) => !Same(s, closed));
    await Tap(page, '#close-path');
    await page.WaitForShot('the path closed again', (s) => Same(s, closed));
    await page.Key('c');
    await page.WaitForShot('the path opened by the key', (s) => Same(s, open));
    await page.Key('c');
    await page.WaitForShot('the path closed by the key', (s) => Same(s, closed));
    // Delete selected with the select tool removes the band's nodes.
    await page.page.touchscreen.tap(40, h - 16);
    await TouchDrag(page, At(0.1, 0.25), At(0.9, 0.85));
    await Tap(page, '#delete');
    const aboveBar = { x: 0, y: 0, width: w * r, height: (h - 32) * r };
    await page.WaitForShot('the path deleted', (s) => Count(s, aboveBar, NotBlack) === 0);
    // The controls lie over the canvas: none of the taps on them left a node there.
    const controls = await page.page.evaluate((ratio) => [...document.querySelectorAll('#controls button')].map((e) => {
      const b = e.getBoundingClientRect();
      return { x: Math.floor(b.x * ratio), y: Math.floor(b.y * ratio), width: Math.ceil(b.width * ratio),
               height: Math.ceil(b.height * ratio) };
    }), r);
    await page.page.touchscreen.tap(10, h - 16);
    for (const id of ['#delete', '#close-path', '#toggle-window', '#toggle-window']) await Tap(page, id);
    await page.WaitFor('the page filled again', async () => (await page.CanvasSize()).width === w * r);
    await page.SettleWithTool('p', ToolBar(screen));
    const shot = await page.Shot();
    for (const rect of controls) assert.equal(Count(shot, rect, NotBlack), 0, 'a tap on a control reached the program');
    await Tap(page, '#end');
    await page.WaitFor('the end', async () => (await page.Ended()) !== null);
    assert.equal((await page.Ended()).status, 0);
    await CloseQuietly(page);
  });
}

// Phones upright and on their side, tablets, at pixel ratios 1 to 3.
const kScreens = [
  [320, 568, 2], [390, 844, 1], [390, 844, 2], [390, 844, 3], [412, 915, 2.625], [600, 960, 2],
  [768, 1024, 2], [844, 390, 3], [568, 320, 2], [1024, 768, 1],
];

describe('every screen', () => {
  for (const [width, height, ratio] of kScreens) {
    test(`${width}x${height} at ${ratio}: the canvas fills the page, the tool bar and every control are on screen and answer a tap`, async () => {
      const viewport = { width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true };
      const page = await OpenAt(kPrograms[0], viewport);
      const layout = () => page.page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return {
          canvas: [r.x, r.y, r.width, r.height], buffer: [c.width, c.height],
          page: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
          controls: [...document.querySelectorAll('#controls button')].map((b) => {
            const br = b.getBoundingClientRect();
            return { id: b.id, words: b.textContent, x: br.x, y: br.y, width: br.width, height: br.height };
          }),
        };
      });
      const filled = await layout();
      assert.deepEqual(filled.canvas, [0, 0, width, height]);
      assert.deepEqual(filled.buffer, [Math.round(width * ratio), Math.round(height * ratio)]);
      assert.deepEqual(filled.page, [width, height], 'the page is wider or taller than the screen');
      assert.deepEqual(Object.fromEntries(filled.controls.map((b) => [b.id, b.words])), kControlWords);
      for (const b of filled.controls) {
        const handle = await page.page.$(`#${b.id}`);
        const named = await page.page.accessibility.snapshot({ root: handle, interestingOnly: false });
        assert.deepEqual([named.role, named.name], ['button', kControlWords[b.id]], `${b.id}'s accessible name`);
        assert.ok(b.width >= 44 && b.height >= 44, `${b.id} is ${b.width}x${b.height}`);
        assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= width && b.y + b.height <= height, `${b.id} is off screen`);
        assert.ok(b.y + b.height <= height - 32 || b.x >= 64, `${b.id} is over the tool bar`);
      }
      // End lies further from every other control than a control is wide, and none overlap.
      const Gap = (a, b) => Math.max(a.x - (b.x + b.width), b.x - (a.x + a.width), a.y - (b.y + b.height), b.y - (a.y + a.height));
      const end = filled.controls.find((b) => b.id === 'end');
      for (const b of filled.controls) {
        if (b !== end) assert.ok(Gap(b, end) >= 44, `End is ${Gap(b, end)} px from ${b.id}`);
        for (const c of filled.controls) if (c !== b) assert.ok(Gap(b, c) >= 0, `${b.id} overlaps ${c.id}`);
      }
      // The arrow icon chooses the select tool: a tap on the canvas then places nothing.
      const bar = ToolBar(viewport);
      await page.page.touchscreen.tap(40, height - 16);
      await page.WaitForShot('the select tool chosen', (s) => ToolShown(s, bar) === 'v');
      const target = { x: Math.round(width / 2), y: Math.round(height / 2) };
      await page.page.touchscreen.tap(target.x, target.y);
      await page.page.touchscreen.tap(10, height - 16);
      await page.page.touchscreen.tap(target.x, target.y - 40);
      await page.WaitForShot('a node placed with the pen', Near({ x: target.x, y: target.y - 40 }, ratio));
      assert.ok(!Near(target, ratio)(await page.Shot()), 'the select tool placed a node');
      // F11 by its control: 640 by 480, scaled down whole where the screen is smaller.
      await Tap(page, '#toggle-window');
      const scale = Math.min(1, width / 640, height / 480);
      const Fits = (canvas) => [0, 0, 640 * scale, 480 * scale].every((v, i) => Math.abs(canvas[i] - v) < 0.05);
      await page.WaitFor('640 by 480, scaled to fit', async () => Fits((await layout()).canvas));
      const smallBar = { x: 0, y: Math.ceil(448 * scale * ratio), width: Math.floor(64 * scale * ratio),
                         height: Math.floor(32 * scale * ratio) };
      await page.WaitForShot('the tool bar of the smaller window', (s) => ToolBarDrawn(s, smallBar));
      // What the smaller window draws lands where it should, not only its corner: a node tapped in
      // its lower left part, clear of the controls and the tool bar, shows under the finger.
      const inSmall = { x: Math.round(192 * scale), y: Math.round(360 * scale) };
      await page.page.touchscreen.tap(inSmall.x, inSmall.y);
      await page.WaitForShot('a node under the finger in the smaller window', Near(inSmall, ratio));
      // A rotated screen is a reshape: the window fills the new page.
      await Tap(page, '#toggle-window');
      await page.page.setViewport({ ...viewport, width: height, height: width });
      await page.WaitFor('the rotated page filled', async () => (await layout()).canvas[2] === height);
      await page.WaitForToolBar(ToolBar({ height: width, deviceScaleFactor: ratio }));
      await CloseQuietly(page);
    });
  }
});

// Along the row through an anchor square's middle, from the background outwards: the first
// pixel that is not background and the first that has the square's own colour.
function EdgeWidth(shot, centre, reach) {
  const y = Math.round(centre.y);
  const inside = shot.At(Math.round(centre.x), y);
  let first = null;
  for (let x = Math.round(centre.x - reach); x <= centre.x; ++x) {
    const c = shot.At(x, y);
    if (first === null && NotBlack(c)) first = x;
    if (c.r === inside.r && c.g === inside.g && c.b === inside.b) return first === null ? 0 : x - first;
  }
  return Infinity;
}

test('at every pixel ratio the drawing buffer has the screen\'s pixels and an anchor\'s edge is one device pixel', async () => {
  for (const ratio of [1, 1.25, 1.5, 2, 3]) {
    const viewport = { width: 600, height: 400, deviceScaleFactor: ratio };
    const page = await OpenAt(kPrograms[0], viewport);
    const p = { x: 200, y: 150 };
    await page.Click(p.x, p.y);
    await page.Move(500, 300);
    const shot = await page.WaitForShot('the anchor', Near(p, ratio));
    const edge = EdgeWidth(shot, { x: p.x * ratio, y: p.y * ratio }, 12 * ratio);
    assert.ok(edge <= 1, `at ${ratio} the edge takes ${edge} device pixels`);
    // The program still sees CSS pixels: the tool bar is 64 by 32 of them.
    assert.ok(Count(shot, ToolBar(viewport), NotBlack) > 100 * ratio * ratio);
    assert.equal(Count(shot, { x: 64 * ratio + 2, y: (400 - 32) * ratio, width: 40, height: 32 * ratio }, NotBlack), 0,
                 'the tool bar is wider than 64 CSS pixels');
    await CloseQuietly(page);
  }
});

test('a change of pixel ratio on the same page gives the drawing buffer the new one', async () => {
  const viewport = { width: 600, height: 400, deviceScaleFactor: 1 };
  const page = await OpenAt(kPrograms[0], viewport);
  await page.Click(200, 150);
  for (const ratio of [2, 1.5, 1]) {
    await page.page.setViewport({ ...viewport, deviceScaleFactor: ratio });
    await page.WaitFor(`the buffer at ${ratio}`, async () =>
      (await page.CanvasSize()).width === Math.round(600 * ratio));
    await page.Move(500, 300);
    const shot = await page.WaitForShot(`the anchor at ${ratio}`, (s) =>
      s.width === Math.round(600 * ratio) && Near({ x: 200, y: 150 }, ratio)(s));
    assert.ok(EdgeWidth(shot, { x: 200 * ratio, y: 150 * ratio }, 12 * ratio) <= 1, `a soft edge at ${ratio}`);
  }
  await CloseQuietly(page);
});

// Every program's page driven as a user would in each engine, judged by page screenshots:
// placing and shaping nodes, the select tool's band, moves and deletes, the tool bar and the
// tool keys, Caps Lock, F11, Esc, a cancelled pointer, and the Error box for an empty picture.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { UnexpectedConsole } from './console.mjs';
import { kEngines, kHeight, kWidth, WithEngineAndSite } from './engines.mjs';
import { Around, Count, IsPage, NotBlack } from './pixels.mjs';
import { ProgramPage } from './program_page.mjs';
import { kPrograms, ServeProgramWith } from './site.mjs';
import { IconPoint, ToolBarDrawn, ToolBarRect } from './tool_bar.mjs';

// Everything but the tool bar.
const kCanvas = [
  { x: 0, y: 0, width: kWidth, height: kHeight - 32 },
  { x: 64, y: kHeight - 32, width: kWidth - 64, height: 32 },
];
const DrawnPixels = (shot) => kCanvas.reduce((n, r) => n + Count(shot, r, NotBlack), 0);
const Near = (p, radius = 6) => (shot) => Count(shot, Around(p, radius), NotBlack) >= 6;
const Empty = (p, radius = 4) => (shot) => Count(shot, Around(p, radius), NotBlack) === 0;

const kP = { x: 300, y: 250 };
const kQ = { x: 520, y: 380 };
const kWitness = { x: 650, y: 200 };

// The programs say nothing on the console, and nothing fails on the page.
async function CloseQuietly(page) {
  const { console, errors } = await page.Messages();
  assert.deepEqual(errors, [], 'errors on the page');
  assert.deepEqual(UnexpectedConsole(console), [], 'console lines of the program');
  await page.Close();
}

// The input listeners left on the window, the document and the canvas, as "target type".
async function InputListeners(page) {
  const kInput = /^(key|pointer(?!lock)|mouse|touch|wheel)/;
  const cdp = await page.page.createCDPSession();
  const found = [];
  for (const target of ['window', 'document', 'document.getElementById("canvas")']) {
    const { result } = await cdp.send('Runtime.evaluate', { expression: target });
    const { listeners } = await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
    found.push(...listeners.filter((l) => kInput.test(l.type)).map((l) => `${target} ${l.type}`));
  }
  await cdp.detach();
  return found;
}

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);
    const Open = (name) => ProgramPage.Open(env.engine, env.site.url, name);

    for (const name of kPrograms) {
      describe(name, () => {
        test('starts filling the page, quietly, on the expected GL', async () => {
          const page = await Open(name);
          assert.deepEqual(await page.CanvasSize(), { width: kWidth, height: kHeight });
          const renderer = await page.Evaluate(() => {
            const gl = document.createElement('canvas').getContext('webgl');
            const info = gl.getExtension('WEBGL_debug_renderer_info');
            return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
          });
          if (env.engine.renderer) assert.match(renderer, env.engine.renderer);
          assert.equal(DrawnPixels(await page.Shot()), 0, 'an empty path draws nothing');
          await CloseQuietly(page);
        });

        test('a pen drag places a node with mirrored handles; the select tool moves it', async () => {
          const page = await Open(name);
          const handle = { x: kP.x + 60, y: kP.y - 40 };
          const mirrored = { x: 2 * kP.x - handle.x, y: 2 * kP.y - handle.y };
          await page.Drag(kP.x, kP.y, handle.x, handle.y);
          await page.Move(kWitness.x, kWitness.y);
          for (const p of [kP, handle, mirrored]) {
            await page.WaitForShot(`a mark at ${p.x},${p.y}`, Near(p));
          }
          // A band around the node only, then a drag from its anchor moves it.
          await page.Key('v');
          await page.Drag(kP.x - 20, kP.y - 20, kP.x + 20, kP.y + 20);
          await page.Drag(kP.x, kP.y, kQ.x, kQ.y);
          await page.Move(kWitness.x, kWitness.y);
          await page.WaitForShot('the node at its new place', (s) => Near(kQ)(s) && Empty(kP)(s));
          await CloseQuietly(page);
        });

        test('a touch drag in any direction places a node and pulls its handle, and the page stays', async (t) => {
          if (env.engine.touch) return t.skip(env.engine.touch);
          const page = await Open(name);
          const where = () => page.Evaluate(() => [location.href, history.length, scrollX, scrollY, visualViewport.scale]);
          const before = await where();
          // Left to right is the direction that goes back a page where a browser takes the drag.
          for (const [x0, y0, x1, y1] of [[300, 250, 380, 250], [300, 250, 220, 250], [300, 250, 300, 170], [300, 250, 300, 330]]) {
            await page.TouchDrag(x0, y0, x1, y1);
            await page.Move(kWitness.x, kWitness.y);
            await page.WaitForShot(`a node at ${x0},${y0} with its handle at ${x1},${y1}`, (s) =>
              Near({ x: x0, y: y0 })(s) && Near({ x: x1, y: y1 })(s) && Near({ x: 2 * x0 - x1, y: 2 * y0 - y1 })(s));
            assert.deepEqual(await where(), before);
            // One node at a time: some programs move their copies of a longer path.
            await page.Key('v');
            await page.Drag(5, 5, kWidth - 5, kHeight - 40);
            await page.Key('Delete');
            await page.Key('p');
            await page.WaitForShot('an empty path', (s) => DrawnPixels(s) === 0);
          }
          await CloseQuietly(page);
        });

        test('a band over the path and Delete or Backspace remove it; with the pen they do not', async () => {
          const page = await Open(name);
          for (const key of ['Delete', 'Backspace']) {
            await page.Key('p');
            for (const p of [kP, kQ, { x: 250, y: 420 }]) await page.Click(p.x, p.y);
            await page.Move(kWitness.x, kWitness.y);
            await page.WaitForShot('the nodes', (s) => DrawnPixels(s) > 50);
            await page.Key('v');
            await page.Drag(100, 100, 700, 500);
            await page.Key('p');
            await page.Key(key);
            await page.Key('v');
            // The pen tool ignored the key: the path is still there once the band is gone.
            await page.Click(700, 80);
            await page.SettleWithTool('v');
            assert.ok(DrawnPixels(await page.Shot()) > 50, `${key} with the pen kept the path`);
            await page.Drag(100, 100, 700, 500);
            await page.Key(key);
            await page.WaitForShot(`the path gone after ${key}`, (s) => DrawnPixels(s) === 0);
          }
          await CloseQuietly(page);
        });

        test('the tool bar and the tool keys switch tools; Caps Lock makes the keys capitals', async () => {
          const page = await Open(name);
          const arrow = IconPoint('v'), pen = IconPoint('p');
          // Each case: the tool before (the other one, so that the choice changes something), how
          // the tool is chosen, and whether a press on the canvas then places a node.
          const cases = [
            ['the arrow icon', 'p', () => page.Click(arrow.x, arrow.y), false],
            ['the pen icon', 'v', () => page.Click(pen.x, pen.y), true],
            ['v', 'p', () => page.Key('v'), false],
            ['p', 'v', () => page.Key('p'), true],
            // With Caps Lock v is V, which chooses nothing: the pen stays.
            ['Caps Lock and v', 'p', () => page.KeyWithCapsLock('v'), true],
            // With Shift as well it is v again, as on the desktop.
            ['Caps Lock, Shift and v', 'p', () => page.KeyWithCapsLock('v', { shift: true }), false],
          ];
          let point = 0;
          for (const [how, from, choose, places] of cases) {
            await page.Key(from);
            await choose();
            const target = { x: 120 + 110 * point++, y: 150 };
            await page.Click(target.x, target.y);
            await page.Move(kWitness.x, kWitness.y);
            if (places) {
              await page.WaitForShot(`a node placed after ${how}`, Near(target));
            } else {
              await page.SettleWithTool('v');
              assert.ok(Empty(target)(await page.Shot()), `no node placed after ${how}`);
            }
            // Back to an empty path for the next case.
            await page.Key('v');
            await page.Drag(5, 5, kWidth - 5, kHeight - 40);
            await page.Key('Delete');
            await page.WaitForShot('an empty path', (s) => DrawnPixels(s) === 0);
          }
          await CloseQuietly(page);
        });

        test('F11 and the page control switch between the page and 640 by 480', async () => {
          const page = await Open(name);
          const toggles = [
            ['F11', () => page.Key('F11')],
            ['the F11 control', () => page.ClickElement('#toggle-window')],
          ];
          for (const [how, toggle] of toggles) {
            await toggle();
            await page.WaitFor(`640 by 480 after ${how}`, async () => {
              const size = await page.CanvasSize();
              return size.width === 640 && size.height === 480;
            });
            // The tool bar stands on the smaller canvas's bottom edge, the page shows around it.
            const shot = await page.WaitForShot('the tool bar at 480', (s) => ToolBarDrawn(s, ToolBarRect(480)));
            assert.ok(Count(shot, { x: 640, y: 0, width: 160, height: 600 }, IsPage) > 160 * 590);
            await toggle();
            await page.WaitFor(`the page filled after ${how}`, async () => {
              const size = await page.CanvasSize();
              return size.width === kWidth && size.height === kHeight;
            });
            await page.WaitForToolBar();
          }
          await CloseQuietly(page);
        });

        test('Esc ends the program with status 0 and the page says so', async () => {
          const page = await Open(name);
          await page.Click(kP.x, kP.y);
          await page.Key('Escape');
          await page.WaitFor('the end', async () => (await page.Ended()) !== null);
          const ended = await page.Ended();
          assert.equal(ended.status, 0);
          assert.match(ended.text, new RegExp(`^${name} has ended`));
          // Nothing reaches the program any more: no key is taken from the page for it, and F11 and
          // its control change nothing.
          const taken = await page.Evaluate(() =>
            !window.dispatchEvent(new KeyboardEvent('keydown', { key: 'v', keyCode: 86, cancelable: true })));
          assert.equal(taken, false, 'a key still goes to the program');
          const size = await page.CanvasSize();
          await page.Key('F11');
          await page.ClickElement('#toggle-window').catch(() => {});
          assert.deepEqual(await page.CanvasSize(), size);
          // Nor does the page listen for input any more (WebKit keeps what each event handed to a
          // listener holds): the DevTools protocol lists the listeners.
          if (engine === 'chromium') assert.deepEqual(await InputListeners(page), []);
          await CloseQuietly(page);
        });

        test('an empty white.bmp shows two Error boxes, each waiting for its answer', async () => {
          const served = await ServeProgramWith(name, { 'white.bmp': '' }, env.engine);
          try {
            const page = await ProgramPage.Open(env.engine, served.url, name, { waitForToolBar: false });
            const expected = { caption: 'Error', text: 'Failed to open DIB file white.bmp.\n' };
            // Answered once with the OK button and once with Return; Escape answers too.
            const answers = [() => page.ClickElement('#dialog-ok'), () => page.Key('Enter')];
            for (let i = 0; i < answers.length; ++i) {
              await page.WaitFor(`Error box ${i + 1}`, async () => (await page.DialogsShown()) === i + 1);
              assert.deepEqual(await page.Dialog(), expected);
              // The program waits: a press on the page places nothing, the box stays.
              await page.Click(kP.x, kP.y);
              assert.deepEqual(await page.Dialog(), expected);
              await answers[i]();
            }
            // Then the program goes on, without icons, and takes input.
            await page.Move(kWitness.x, kWitness.y);
            await page.Click(kQ.x, kQ.y);
            await page.Move(kWitness.x, kWitness.y);
            await page.WaitForShot('a node placed after the boxes', Near(kQ));
            assert.equal(await page.Dialog(), null);
            assert.equal(await page.DialogsShown(), 2);
            assert.ok(Empty(kP, 8)(await page.Shot()), 'the press while the box was open placed nothing');
            await CloseQuietly(page);
          } finally {
            served.server.close();
          }
        });
      });
    }

    // Caps Lock changes letters only: Esc is still Esc.
    test('with Caps Lock on, Esc ends the program', async () => {
      const page = await Open(kPrograms[0]);
      await page.KeyWithCapsLock('Escape');
      await page.WaitFor('the end', async () => (await page.Ended()) !== null);
      assert.equal((await page.Ended()).status, 0);
      await CloseQuietly(page);
    });

    // The browser takes a pointer over (a touch that becomes a scroll, a pen out of range): the
    // program sees the button let go where the pointer was, whatever buttons the cancel reports,
    // and the pointer's next move is a move, not a drag.
    test('a cancelled pointer lets go of its button where it was', async () => {
      const page = await Open(kPrograms[0]);
      const handle = { x: kP.x + 60, y: kP.y - 40 };
      const hover = { x: kP.x - 100, y: kP.y + 120 };
      await page.Evaluate(({ p, h, w }) => {
        const canvas = document.getElementById('canvas');
        const Send = (type, q, buttons) => canvas.dispatchEvent(new PointerEvent(type, {
          clientX: q.x, clientY: q.y, button: type === 'pointermove' ? -1 : 0, buttons, pointerId: 1,
          pointerType: 'mouse', isPrimary: true, bubbles: true, cancelable: true }));
        Send('pointerdown', p, 1);
        Send('pointermove', h, 1);
        Send('pointercancel', h, 1);
        Send('pointermove', w, 0);
      }, { p: kP, h: handle, w: hover });
      const mirrored = { x: 2 * kP.x - handle.x, y: 2 * kP.y - handle.y };
      await page.WaitForShot('the node with its handles where the pointer let go', (s) =>
        [kP, handle, mirrored].every((q) => Near(q)(s)));
      assert.ok(Empty({ x: 2 * kP.x - hover.x, y: 2 * kP.y - hover.y })(await page.Shot()), 'the move after the cancel dragged');
      await CloseQuietly(page);
    });

    test('Escape answers the Error box', async () => {
      const name = kPrograms[0];
      const served = await ServeProgramWith(name, { 'pen.bmp': '' }, env.engine);
      try {
        const page = await ProgramPage.Open(env.engine, served.url, name, { waitForToolBar: false });
        await page.WaitFor('an Error box', async () => (await page.Dialog()) !== null);
        assert.equal((await page.Dialog()).text, 'Failed to open DIB file pen.bmp.\n');
        await page.Key('Escape');
        // Escape went to the box, not to the program, which runs on.
        await page.WaitForToolBar();
        assert.equal(await page.Ended(), null);
        await CloseQuietly(page);
      } finally {
        served.server.close();
      }
    });

    // 1400 nodes make pen-plain's fill a fan of 140000 vertices (70000 without its repeats), past
    // the 65536 the renderer uploads at a time, and pen-rays' rays a strip of 84000: both are drawn
    // whole.
    for (const [name, IsDrawn] of [['pen-plain', (c) => Math.abs(c.r - 77) <= 6 && Math.abs(c.g - 46) <= 6 && Math.abs(c.b - 31) <= 6],
                                   ['pen-rays', (c) => c.b >= 40 && c.r <= 40]]) {
      test(`${name} draws a path longer than the renderer's upload`, async () => {
        const page = await Open(name);
        const centre = { x: 400, y: 290 };
        // Made on the page: as many presses through the protocol, each waiting for its frame, would
        // take minutes.
        await page.Evaluate(({ x, y }) => {
          const canvas = document.getElementById('canvas');
          for (let i = 0; i < 1400; ++i) {
            const angle = (2 * Math.PI * i) / 1400;
            const at = { clientX: Math.round(x + 220 * Math.cos(angle)), clientY: Math.round(y - 220 * Math.sin(angle)),
                         button: 0, pointerId: 1, pointerType: 'mouse', isPrimary: true, bubbles: true, cancelable: true };
            canvas.dispatchEvent(new PointerEvent('pointerdown', { ...at, buttons: 1 }));
            canvas.dispatchEvent(new PointerEvent('pointerup', { ...at, buttons: 0 }));
          }
        }, centre);
        await page.Move(centre.x, centre.y);
        const inside = Around(centre, 100);
        await page.WaitForShot('the whole disc drawn', (s) => Count(s, inside, IsDrawn) >= 0.95 * inside.width * inside.height);
        await CloseQuietly(page);
      });
    }
  });
}

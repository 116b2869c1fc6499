// When the program's frames reach the screen, in each engine: an input that reaches the page
// before an animation frame is in the frame that frame paints.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { UnexpectedConsole } from './console.mjs';
import { kEngines, WithEngineAndSite } from './engines.mjs';
import { ProgramPage } from './program_page.mjs';

// In the page: from an animation frame callback, which runs after the page's own in every frame
// (it was requested after it), whether the 9 by 9 pixels around (x, y) are drawn in what the
// coming paint shows, in the frames before the first event of type and in the first frame after
// it. The drawing buffer is read before the paint takes it.
function WatchPaintAfter(type, x, y) {
  const gl = Module.ctx;
  const Drawn = () => {
    const pixels = new Uint8Array(9 * 9 * 4);
    gl.readPixels(x - 4, Module.canvas.height - 1 - y - 4, 9, 9, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return pixels.some((value, i) => i % 4 !== 3 && value !== 0);
  };
  let arrived = false;
  window.addEventListener(type, () => { arrived = true; }, { capture: true, once: true });
  window.penWatched = new Promise((done) => {
    let drawnBefore = null;
    const look = () => {
      if (arrived) {
        done({ drawnBefore, drawn: Drawn() });
        return;
      }
      drawnBefore = Drawn();
      window.penWatching = true;
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
}

async function PaintAfter(page, type, [x, y], send) {
  await page.Evaluate(() => { window.penWatching = false; });
  await page.Evaluate(WatchPaintAfter, type, x, y);
  await page.WaitFor('a paint watched before the input', () => page.Evaluate(() => window.penWatching));
  await send();
  return page.Evaluate(() => window.penWatched);
}

// In the page: its animation frames from now on sent by the test, each at a time it names
// (penFrame(time) runs the callbacks requested since the last and answers the program's pixel
// reads so far), once the frame already requested has run.
function TakeOverFrames() {
  let pending = [];
  window.requestAnimationFrame = (callback) => pending.push(callback);
  window.cancelAnimationFrame = () => {};
  let reads = 0;
  const gl = Module.ctx;
  const read = gl.readPixels.bind(gl);
  gl.readPixels = (...args) => {
    ++reads;
    return read(...args);
  };
  window.penFrame = (time) => {
    const due = pending;
    pending = [];
    for (const callback of due) callback(time);
    return reads;
  };
  window.penFramesPending = () => pending.length > 0;
}

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);

    test('an input before an animation frame is in the frame that frame paints', async () => {
      const page = await ProgramPage.Open(env.engine, env.site.url, 'pen-plain');
      const press = [320, 240];
      const drag = [400, 180];
      await page.Move(...press);
      // The press lays a node's anchor square under the pointer; the drag then pulls its handle
      // out to the pointer.
      const cases = [
        ['pointerdown', press, () => page.tab.MouseDown()],
        ['pointermove', drag, () => page.tab.MouseMove(...drag)],
      ];
      for (const [type, at, send] of cases) {
        const painted = await PaintAfter(page, type, at, send);
        assert.equal(painted.drawnBefore, false, `${type}: something was drawn there before`);
        assert.equal(painted.drawn, true, `${type}: the paint after it shows a frame from before it`);
      }
      await page.tab.MouseUp();
      const { console, errors } = await page.Messages();
      assert.deepEqual(errors, []);
      assert.deepEqual(UnexpectedConsole(console), []);
      await page.Close();
    });

    test('only a frame slower than the paints is waited for', async () => {
      const page = await ProgramPage.Open(env.engine, env.site.url, 'pen-plain');
      await page.Evaluate(TakeOverFrames);
      await page.WaitFor('the frame requested before', () => page.Evaluate(() => window.penFramesPending()));
      // Paints 6 ms apart, longer than the redraw timer's interval, so that every frame draws
      // and the shortest interval is theirs; the first comes long after the real frames.
      let time = await page.Evaluate(() => performance.now() + 1000);
      const Frame = async (interval) => page.Evaluate((at) => window.penFrame(at), time += interval);
      let reads = await Frame(0);
      const steps = [[6, 'a paint at the screen\'s rate'], [6, 'the next'], [10, 'a frame missed'],
        [6, 'the rate again'], [8, 'a paint late by less than half of one']];
      const waited = [];
      for (const [interval, what] of steps) {
        const now = await Frame(interval);
        if (now !== reads) waited.push(what);
        reads = now;
      }
      assert.deepEqual(waited, ['a frame missed']);
      await page.Close();
    });
  });
}

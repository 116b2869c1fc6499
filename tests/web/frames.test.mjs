// When the program's frames reach the screen, in each engine: an input that reaches the page
// before an animation frame is in the frame that frame paints, and only a frame slower than the
// paints is waited for.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { UnexpectedConsole } from './console.mjs';
import { kEngines, WithEngineAndSite } from './engines.mjs';
import { ProgramPage } from './program_page.mjs';
import { ProgramPageWith, ServeProgramWith } from './site.mjs';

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

// The program's page with its animation frames sent by the test from the start, so that the
// program sees no interval but the test's (an engine's own, under load, may be a few ms apart).
// penFrame(time) runs the callbacks requested since the last and answers the program's pixel
// reads and timer ticks so far.
const kPageWithFramesByHand = await ProgramPageWith('pen-plain', `<script>
(() => {
  let pending = [];
  let reads = 0;
  window.requestAnimationFrame = (callback) => pending.push(callback);
  window.cancelAnimationFrame = () => {};
  const read = WebGLRenderingContext.prototype.readPixels;
  WebGLRenderingContext.prototype.readPixels = function (...args) {
    ++reads;
    return read.apply(this, args);
  };
  window.penFrame = (time) => {
    const due = pending;
    pending = [];
    for (const callback of due) callback(time);
    return { reads, ticks: (window.Module && Module.ticks) || 0 };
  };
})();
</script>`);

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
      const served = await ServeProgramWith('pen-plain', { 'index.html': kPageWithFramesByHand }, env.engine);
      try {
        const page = await ProgramPage.Open(env.engine, served.url, 'pen-plain', { waitForToolBar: false });
        // Paints 6 ms apart, longer than the redraw timer's interval, so that every one draws; on
        // a clock far ahead of the page's, so that a timer the start armed is due at the first.
        let time = await page.Evaluate(() => performance.now() + 60000);
        const Frame = (interval) => page.Evaluate((at) => window.penFrame(at), time += interval);
        let frame = null;
        await page.WaitFor('the program drawing at the paints sent', async () => (frame = await Frame(6)).ticks > 2);
        const steps = [[6, 'a paint at the screen\'s rate'], [6, 'the next'], [10, 'a frame missed'],
          [6, 'the rate again'], [8, 'a paint late by less than half of one']];
        const waited = [];
        for (const [interval, what] of steps) {
          const next = await Frame(interval);
          if (next.reads !== frame.reads) waited.push(what);
          frame = next;
        }
        assert.deepEqual(waited, ['a frame missed']);
        await page.Close();
      } finally {
        served.server.close();
      }
    });
  });
}

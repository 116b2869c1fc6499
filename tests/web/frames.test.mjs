// When the program's frames reach the screen, in each engine: the page paints the newest frame
// the program completed, so that a press shows at the first paint after a frame drawn since.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { kEngines, ProgramPage, UnexpectedConsole, WithEngineAndSite } from './harness.mjs';

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);

    test('the frame painted after a press is one the program completed after it', async () => {
      const page = await ProgramPage.Open(env.engine, env.site.url, 'pen-plain');
      const [x, y] = [320, 240];
      await page.Move(x, y);
      // The program re-arms its 5 ms timer as each frame ends, and each frame it draws begins
      // with a clear. In an animation frame requested after the page's own, the drawing buffer
      // still holds what the coming paint shows.
      await page.Evaluate((x, y) => {
        const watch = { completed: 0, sent: 0, pressedAt: -1 };
        const setTimer = window.setTimeout;
        window.setTimeout = function (callback, delay, ...rest) {
          if (delay === 5) ++watch.completed;
          return setTimer.call(window, callback, delay, ...rest);
        };
        const gl = Module.ctx;
        const clear = gl.clear.bind(gl);
        gl.clear = (mask) => {
          ++watch.sent;
          clear(mask);
        };
        window.addEventListener('pointerdown', () => { watch.pressedAt = watch.completed; }, true);
        // Whether anything is drawn in the 9 by 9 pixels around the press.
        const Drawn = () => {
          const pixels = new Uint8Array(9 * 9 * 4);
          gl.readPixels(x - 4, Module.canvas.height - 1 - y - 4, 9, 9, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
          return pixels.some((value, i) => i % 4 !== 3 && value !== 0);
        };
        window.penPaintAfterPress = new Promise((done) => {
          let sentBefore = watch.sent;
          let drawnBefore = null;
          const look = () => {
            const sent = watch.sent - sentBefore;
            sentBefore = watch.sent;
            if (watch.pressedAt < 0 || watch.completed === watch.pressedAt) {
              if (watch.pressedAt < 0 && sent > 0) window.penDrawnBefore = drawnBefore = Drawn();
              requestAnimationFrame(look);
              return;
            }
            done({ sent, drawnBefore, drawn: Drawn() });
          };
          requestAnimationFrame(look);
        });
      }, x, y);
      // A paint before the press, with a frame drawn for it, to compare with.
      await page.WaitFor('a paint before the press', () => page.Evaluate(() => window.penDrawnBefore !== undefined));
      await page.tab.MouseDown();
      const painted = await page.Evaluate(() => window.penPaintAfterPress);
      await page.tab.MouseUp();
      // A frame completed since the press is drawn for this paint, and shows the new node's
      // anchor square around the press.
      assert.equal(painted.drawnBefore, false, 'something was drawn at the press before it');
      assert.ok(painted.sent > 0, 'no frame drawn for the paint after a frame completed');
      assert.equal(painted.drawn, true, 'the paint shows a frame from before the press');
      const { console, errors } = await page.Messages();
      assert.deepEqual(errors, []);
      assert.deepEqual(UnexpectedConsole(console), []);
      await page.Close();
    });
  });
}

// The moving programs in each engine, checked for what their desktop end-to-end tests check:
// their frames hang on time-seeded random numbers and on frame counts, so not on pixels.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { UnexpectedConsole } from './console.mjs';
import { kEngines, WithEngineAndSite } from './engines.mjs';
import { Around, Count, NotBlack } from './pixels.mjs';
import { ProgramPage } from './program_page.mjs';
import { kPrograms } from './site.mjs';

async function Run(env, name, body) {
  assert.ok(kPrograms.includes(name), `${name} is not built`);
  const page = await ProgramPage.Open(env.engine, env.site.url, name);
  await body(page);
  const { console, errors } = await page.Messages();
  assert.deepEqual(errors, []);
  assert.deepEqual(UnexpectedConsole(console), []);
  await page.Close();
}

// Drawn pixels anywhere but the tool bar.
function EveryDrawn(shot, visit) {
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      if ((x < 64 && y >= shot.height - 32) || !NotBlack(shot.At(x, y))) continue;
      visit(x, y);
    }
  }
}

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);

    test('pen-jitter: a path left alone scatters, and a press brings it back', () => Run(env, 'pen-jitter', async (page) => {
      const [left, top, right, bottom] = [400, 300, 600, 450];
      // How far outside the rectangle the farthest drawn pixel lies.
      const Reach = (shot) => {
        let reach = 0;
        EveryDrawn(shot, (x, y) => {
          reach = Math.max(reach, left - x, x - right, top - y, y - bottom);
        });
        return reach;
      };
      for (const [x, y] of [[left, top], [right, top], [right, bottom], [left, bottom]]) await page.Click(x, y);
      await page.Move(700, 100);
      const drawn = await page.WaitForShot('the fill', (s) =>
        Count(s, { x: left + 20, y: top + 20, width: 160, height: 110 }, NotBlack) > 4000);
      // Just drawn, the copy trembles by well under a pixel; the anchor squares reach 4 pixels.
      assert.ok(Reach(drawn) <= 10, `reach ${Reach(drawn)} just after the presses`);
      await page.WaitForShot('the copy leaving the path', (s) => Reach(s) > 20, 60000);
      await page.WaitForShot('the copy scattering', (s) => Reach(s) > 80, 60000);
      // A press with the select tool on empty space changes nothing of the path but calms it.
      await page.Key('v');
      await page.Click(750, 80);
      await page.Move(700, 100);
      await page.WaitForShot('the copy back on the path', (s) => Reach(s) <= 10, 10000);
    }));

    test('pen-cycle: the fill swings between warm and cool', () => Run(env, 'pen-cycle', async (page) => {
      for (const [x, y] of [[300, 200], [700, 200], [700, 500], [300, 500]]) await page.Click(x, y);
      await page.Move(750, 80);
      // The middle stays inside the copy while its nodes glide from corner to corner.
      const middle = Around({ x: 500, y: 350 }, 10);
      const most = Math.floor((middle.width * middle.height * 9) / 10);
      const IsWarm = (c) => c.r >= 45 && c.r > c.b + 30;
      const IsCool = (c) => c.b >= 45 && c.b > c.r + 15;
      for (const warm of [true, false, true, false]) {
        await page.WaitForShot(`a ${warm ? 'warm' : 'cool'} fill`, (s) => Count(s, middle, warm ? IsWarm : IsCool) >= most, 20000);
      }
    }));

    test('pen-echo: a moved node\'s echoes trail and then settle onto the path', () => Run(env, 'pen-echo', async (page) => {
      const a = { x: 300, y: 200 }, b = { x: 520, y: 460 }, c = { x: 200, y: 420 };
      const movedA = { x: 720, y: 120 };
      const IsWhiteOutline = (p) => p.r >= 90 && p.g >= 90 && p.b >= 90 &&
        Math.max(p.r, p.g, p.b) - Math.min(p.r, p.g, p.b) <= 40;
      const Between = (p, q) => ({ x: Math.round((p.x + q.x) / 2), y: Math.round((p.y + q.y) / 2) });
      // How far p lies outside the triangle t (0 inside).
      const DistanceOutside = (p, t) => {
        const turn = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x);
        let outside = 0;
        for (let i = 0; i < 3; ++i) {
          const u = t[i], v = t[(i + 1) % 3];
          const cross = (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
          outside = Math.max(outside, (-cross * (turn > 0 ? 1 : -1)) / Math.hypot(v.x - u.x, v.y - u.y));
        }
        return outside;
      };
      // Beyond this distance from the path nothing belongs to it: drawn pixels there are echoes
      // that have not caught up.
      const kMargin = 8;
      const Stray = (shot) => {
        let n = 0;
        EveryDrawn(shot, (x, y) => { if (DistanceOutside({ x, y }, [movedA, b, c]) > kMargin) ++n; });
        return n;
      };
      for (const p of [a, b, c]) await page.Click(p.x, p.y);
      await page.WaitForShot('the outline between the first two nodes', (s) => Count(s, Around(Between(a, b), 2), IsWhiteOutline) > 0);
      // Node 0 alone selected (the last pen press left node 2 selected), then dragged away.
      await page.Key('v');
      await page.Click(660, 540);
      await page.Drag(a.x, a.y, movedA.x, movedA.y);
      const moved = await page.WaitForShot('the outline following the node', (s) =>
        Count(s, Around(Between(movedA, b), 2), IsWhiteOutline) > 0);
      assert.ok(Stray(moved) > 1000, `${Stray(moved)} pixels of echoes behind the moved node`);
      const settled = await page.WaitForShot('the echoes settled', (s) => Stray(s) === 0, 30000);
      // Settled, the layers fill the path where it now is, up to the moved node.
      assert.ok(Count(settled, Around({ x: movedA.x - 50, y: movedA.y + 50 }, 3), NotBlack) > 40);
      assert.ok(Count(settled, Around(Between(movedA, b), 2), IsWhiteOutline) > 0);
    }));
  });
}

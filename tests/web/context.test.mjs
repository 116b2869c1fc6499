// A drawing surface the browser takes away and gives back (WEBGL_lose_context) in each engine:
// the program goes on through the loss, the page says the drawing is kept while it lasts, and
// the surface that comes back shows the same drawing and goes on drawing.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import { UnexpectedConsole } from './console.mjs';
import { kEngines, WithEngineAndSite } from './engines.mjs';
import { Around, Count, NotBlack, Region, SamePixels } from './pixels.mjs';
import { ProgramPage } from './program_page.mjs';
import { kPrograms, ServeProgramWith } from './site.mjs';
import { ToolShown } from './tool_bar.mjs';

const kNodes = [{ x: 300, y: 200 }, { x: 560, y: 260 }, { x: 380, y: 430 }];
const kAfter = { x: 650, y: 470 };
const kWitness = { x: 720, y: 120 };
// The programs whose pictures hold still, and so can be compared pixel for pixel.
const kStill = ['pen-plain', 'pen-rays'];
const IsSelectedMark = (c) => c.r >= 250 && c.g >= 250 && c.b >= 220 && c.b <= 240;
const SelectedMarkPixels = (s) => Count(s, { x: 0, y: 0, width: s.width, height: s.height - 32 }, IsSelectedMark);
const Near = (p, radius = 6) => (shot) => Count(shot, Around(p, radius), NotBlack) >= 6;

// The page's line about the lost surface, with its place and those of what it must not cover.
const SurfaceLine = (page) => page.Evaluate(() => {
  const line = document.getElementById('surface');
  if (line.hidden) return null;
  const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
  return { text: line.textContent, line: box(line), controls: [...document.querySelectorAll('#controls button')].map(box) };
});

// The extension is asked for once: a lost context gives none.
async function Lose(page) {
  await page.Evaluate(() => {
    window.penLoseContext ??= Module.ctx.getExtension('WEBGL_lose_context');
    window.penLoseContext.loseContext();
  });
  await page.WaitFor('the line about the lost surface', async () => (await SurfaceLine(page)) !== null);
  const shown = await SurfaceLine(page);
  assert.match(shown.text, /the drawing is kept/);
  const { line, controls } = shown;
  const Apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
  for (const control of controls) assert.ok(Apart(line, control), 'the line covers a control');
  const toolBar = { left: 0, top: 600 - 32, right: 64, bottom: 600 };
  assert.ok(Apart(line, toolBar), 'the line covers the tool bar');
}

async function Restore(page) {
  await page.Evaluate(() => window.penLoseContext.restoreContext());
  await page.WaitFor('the line gone', async () => (await SurfaceLine(page)) === null);
}

async function CloseQuietly(page) {
  const { console, errors } = await page.Messages();
  assert.deepEqual(errors, [], 'errors on the page');
  assert.deepEqual(UnexpectedConsole(console), [], 'console lines');
  assert.equal(await page.Ended(), null, 'the program ended');
  await page.Close();
}

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);

    for (const name of kPrograms) {
      test(`${name}: the drawing is there after two losses, and the program goes on`, async () => {
        const page = await ProgramPage.Open(env.engine, env.site.url, name);
        for (const p of kNodes) await page.Click(p.x, p.y);
        // None selected, so that the node placed at the end is the one selected mark.
        await page.Key('v');
        await page.Click(kWitness.x, kWitness.y);
        await page.SettleWithTool('p');
        // The moving programs' nodes leave their places: there, the marks are drawn somewhere.
        const Marks = kStill.includes(name)
          ? (s) => kNodes.every((p) => Near(p)(s)) && ToolShown(s) === 'p'
          : (s) => Count(s, { x: 0, y: 0, width: s.width, height: s.height - 32 }, NotBlack) > 1000 && ToolShown(s) === 'p';
        const before = await page.WaitForShot('the three nodes, none selected', (s) => Marks(s) && SelectedMarkPixels(s) < 20);
        for (let loss = 1; loss <= 2; ++loss) {
          await Lose(page);
          await Restore(page);
          await page.SettleWithTool('p');
          if (kStill.includes(name)) {
            await page.WaitForShot(`the same picture after loss ${loss}`, (s) => SamePixels(s, before));
          } else {
            await page.WaitForShot(`the marks and the tool bar after loss ${loss}`, Marks);
          }
        }
        await page.Click(kAfter.x, kAfter.y);
        await page.Move(kWitness.x, kWitness.y);
        // The moving programs' nodes glide away from where they were placed.
        const placed = await page.WaitForShot('a node placed after the losses', kStill.includes(name)
          ? Near(kAfter) : (s) => SelectedMarkPixels(s) >= 20);
        if (!kStill.includes(name)) {
          await page.WaitForShot('the animation going on', (s) => !SamePixels(s, placed));
        }
        await CloseQuietly(page);
      });
    }

    test('a loss in the middle of a drag: the drag ends as it would have', async () => {
      const page = await ProgramPage.Open(env.engine, env.site.url, 'pen-plain');
      const anchor = kNodes[0], handle = { x: anchor.x + 60, y: anchor.y - 40 };
      const mirrored = { x: 2 * anchor.x - handle.x, y: 2 * anchor.y - handle.y };
      await page.Move(anchor.x, anchor.y);
      await page.tab.MouseDown();
      await page.Move(anchor.x + 20, anchor.y - 10);
      await Lose(page);
      await page.Move(anchor.x + 40, anchor.y - 30);
      await page.Move(handle.x, handle.y);
      await page.tab.MouseUp();
      await page.Move(kWitness.x, kWitness.y);
      await Restore(page);
      for (const p of [anchor, handle, mirrored]) await page.WaitForShot(`a mark at ${p.x},${p.y}`, Near(p));
      await CloseQuietly(page);
    });

    test('a loss while the start-up Error box is open leaves both icons as they would be', async () => {
      const name = 'pen-plain';
      const served = await ServeProgramWith(name, { 'pen.bmp': '' }, env.engine);
      try {
        const ToolBar = async (lose, expected = null) => {
          const page = await ProgramPage.Open(env.engine, served.url, name, { waitForToolBar: false });
          await page.WaitFor('the Error box', async () => (await page.Dialog()) !== null);
          if (lose) await Lose(page);
          await page.ClickElement('#dialog-ok');
          if (lose) await Restore(page);
          const bar = (s) => Region(s, page.ToolBarRect());
          // The icons are made before the first frame: its tool bar is the whole of it.
          const shot = expected
            ? await page.WaitForShot('the tool bar as without the loss', (s) => SamePixels(bar(s), expected))
            : await page.WaitForShot('the tool bar', (s) => Count(bar(s), { x: 32, y: 0, width: 32, height: 32 }, NotBlack) > 100);
          await CloseQuietly(page);
          return bar(shot);
        };
        const expected = await ToolBar(false);
        await ToolBar(true, expected);
      } finally {
        served.server.close();
      }
    });
  });
}

// pen-plain and pen-rays in each engine against the desktop programs: the same input replayed
// on both (the desktop's under Xvfb by pen-replay-input), the settled screens compared pixel by
// pixel.
//
// What may differ: the desktop smooths its lines (GL_LINE_SMOOTH on llvmpipe spreads a line
// over about three pixels of partial coverage), WebGL draws them aliased, one pixel wide, and
// the two rasterisers may put a line's pixels a pixel apart. Filled shapes follow the same
// rasterisation rules on both and blend with the same arithmetic, up to rounding. So:
// - a pixel that differs by more than kLevels in a channel lies within kNearLine pixels of a
//   line or mark of either picture (a colour that is neither the background nor the fill);
// - in every kBlock by kBlock block the mean of each channel differs by at most kBlockLevels:
//   a line carries about the same light smoothed or not, so a block differs much only where a
//   line is missing, misplaced or of another colour. Where pen-rays' translucent rays crowd
//   together, smoothed and aliased lines pile up differently, up to 36 levels apart
//   there, and 99 % of the blocks stay within kTypicalLevels.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

import {
  kEngines, kHeight, kWidth, MakeImage, ProgramPage, UnexpectedConsole, WithEngineAndSite,
} from './harness.mjs';

const kNative = process.env.PEN_NATIVE_BUILD;
const kLevels = 6;
const kNearLine = 2;
const kBlock = 16;
const kBlockLevels = 48;
const kTypicalLevels = 24;

// The README's sample path: five nodes with dragged handles, one picked and nudged with the
// select tool, the pen chosen again, the pointer resting at the upper right.
const kScript = [
  'drag 260 140 340 100', 'drag 540 150 620 220', 'drag 590 390 520 460',
  'drag 340 440 250 420', 'drag 200 300 190 220', 'key v', 'click 700 540',
  'drag 590 390 560 370', 'key c', 'key c', 'key p', 'move 720 90',
];

let folder;
before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'pen-web-compare-'));
});
after(async () => {
  if (folder) await rm(folder, { recursive: true, force: true });
});

function ReadPpm(buffer) {
  const header = buffer.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, 'not a PPM file');
  const [, width, height] = header.map(Number);
  return MakeImage(width, height, buffer.subarray(header[0].length));
}

async function NativeShot(name) {
  const out = join(folder, `${name}.ppm`);
  const run = promisify(execFile)(join(kNative, 'tools', 'pen-replay-input'),
                                  [join(kNative, 'bin', name), out], { timeout: 120000 });
  run.child.stdin.end(kScript.join('\n') + '\n');
  await run;
  return ReadPpm(await readFile(out));
}

async function BrowserShot(env, name) {
  const page = await ProgramPage.Open(env.engine, env.site.url, name);
  for (const line of kScript) {
    const [step, ...numbers] = line.split(' ');
    const [x0, y0, x1, y1] = numbers.map(Number);
    if (step === 'drag') await page.Drag(x0, y0, x1, y1);
    else if (step === 'click') await page.Click(x0, y0);
    else if (step === 'move') await page.Move(x0, y0);
    else await page.Key(numbers[0]);
  }
  // The frames stand still once the input is handled.
  let last = await page.Shot();
  let same = 0;
  await page.WaitFor('a settled frame', async () => {
    const shot = await page.Shot();
    same = shot.pixels.equals(last.pixels) ? same + 1 : 0;
    last = shot;
    return same >= 3;
  });
  const { console: said, errors } = await page.Messages();
  assert.deepEqual(errors, []);
  assert.deepEqual(UnexpectedConsole(said), []);
  await page.Close();
  return last;
}

// Pixels of a colour neither the background nor the fill has: lines, marks, the tool bar.
function LineMask(image, fill) {
  const mask = new Uint8Array(image.width * image.height);
  for (let i = 0; i < mask.length; ++i) {
    const [r, g, b] = image.pixels.subarray(3 * i, 3 * i + 3);
    const background = r === 0 && g === 0 && b === 0;
    const filled = fill && Math.abs(r - fill[0]) <= kLevels && Math.abs(g - fill[1]) <= kLevels &&
                   Math.abs(b - fill[2]) <= kLevels;
    mask[i] = background || filled ? 0 : 1;
  }
  return mask;
}

function Grow(mask, width, height, by) {
  const out = new Uint8Array(mask.length);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      if (!mask[y * width + x]) continue;
      for (let dy = -by; dy <= by; ++dy) {
        for (let dx = -by; dx <= by; ++dx) {
          const u = x + dx, v = y + dy;
          if (u >= 0 && v >= 0 && u < width && v < height) out[v * width + u] = 1;
        }
      }
    }
  }
  return out;
}

// For each block and channel, how far the two pictures' means lie apart.
function BlockDifferences(a, b) {
  const out = [];
  for (let by = 0; by + kBlock <= a.height; by += kBlock) {
    for (let bx = 0; bx + kBlock <= a.width; bx += kBlock) {
      for (let k = 0; k < 3; ++k) {
        let sum = 0;
        for (let y = by; y < by + kBlock; ++y) {
          for (let x = bx; x < bx + kBlock; ++x) {
            const i = (y * a.width + x) * 3 + k;
            sum += a.pixels[i] - b.pixels[i];
          }
        }
        out.push(Math.abs(sum) / (kBlock * kBlock));
      }
    }
  }
  return out;
}

// The programs' translucent fills over black, as the desktop draws them.
const kFills = { 'pen-plain': [77, 46, 31], 'pen-rays': null };

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);
    for (const name of ['pen-plain', 'pen-rays']) {
      test(`${name} draws as on the desktop for the same input`, { skip: !kNative && 'PEN_NATIVE_BUILD unset' }, async () => {
        const [native, web] = await Promise.all([NativeShot(name), BrowserShot(env, name)]);
        assert.deepEqual([native.width, native.height], [kWidth, kHeight]);
        const webLines = LineMask(web, kFills[name]);
        const lines = Grow(LineMask(native, kFills[name]).map((v, i) => v | webLines[i]), kWidth, kHeight,
                           kNearLine);
        let differing = 0, offLine = 0, nearLine = 0, worst = null;
        for (let i = 0; i < lines.length; ++i) {
          nearLine += lines[i];
          const d = Math.max(...[0, 1, 2].map((k) => Math.abs(native.pixels[3 * i + k] - web.pixels[3 * i + k])));
          if (d <= kLevels) continue;
          ++differing;
          if (!lines[i]) {
            ++offLine;
            worst ??= { x: i % kWidth, y: Math.floor(i / kWidth), native: [...native.pixels.subarray(3 * i, 3 * i + 3)],
                        web: [...web.pixels.subarray(3 * i, 3 * i + 3)] };
          }
        }
        assert.equal(offLine, 0, `pixels that differ away from every line: first ${JSON.stringify(worst)}`);
        const blocks = BlockDifferences(native, web);
        const atypical = blocks.filter((d) => d > kTypicalLevels).length;
        assert.ok(Math.max(...blocks) <= kBlockLevels, `a block differs by ${Math.max(...blocks)} levels`);
        assert.ok(atypical <= 0.01 * blocks.length, `${atypical} of ${blocks.length} blocks differ by more than ${kTypicalLevels}`);
        console.log(`# ${engine} ${name}: ${differing} pixels differ, all near lines; blocks differ by at most ` +
                    `${Math.max(...blocks).toFixed(1)} levels, ${atypical} by more than ${kTypicalLevels}`);
      });
    }
  });
}

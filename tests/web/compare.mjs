// A desktop program and a page given the same input, and their settled screens compared pixel by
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
// A script has one step a line, as pen-replay-input reads it: "drag X0 Y0 X1 Y1", "click X Y",
// "move X Y" or "key KEYSYM", in the 800 by 600 window's coordinates.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';

import { kHeight, kWidth } from './engines.mjs';
import { MakeImage } from './pixels.mjs';
import { kDeadline } from './processes.mjs';

export const kNative = process.env.PEN_NATIVE_BUILD;
const kLevels = 6;
const kNearLine = 2;
const kBlock = 16;
const kBlockLevels = 48;
const kTypicalLevels = 24;

// The X keysyms of a script as the browsers' drivers name the keys.
const kBrowserKeys = { BackSpace: 'Backspace', Delete: 'Delete' };

function ReadPpm(buffer) {
  const header = buffer.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, 'not a PPM file');
  const [, width, height] = header.map(Number);
  return MakeImage(width, height, buffer.subarray(header[0].length));
}

// The desktop program's settled screen after the script, its picture written into folder.
export async function NativeShot(folder, name, script, tag = '') {
  const out = join(folder, `${name}${tag}.ppm`);
  const run = promisify(execFile)(join(kNative, 'tools', 'pen-replay-input'),
                                  [join(kNative, 'bin', name), out], { timeout: 120000 });
  run.child.stdin.end(script.join('\n') + '\n');
  await run;
  return ReadPpm(await readFile(out));
}

// The script's steps on a page, through the engine's pointer and keys.
export async function ReplayOnPage(page, script) {
  for (const line of script) {
    const [step, ...numbers] = line.split(' ');
    const [x0, y0, x1, y1] = numbers.map(Number);
    if (step === 'drag') await page.Drag(x0, y0, x1, y1);
    else if (step === 'click') await page.Click(x0, y0);
    else if (step === 'move') await page.Move(x0, y0);
    else await page.Key(kBrowserKeys[numbers[0]] ?? numbers[0]);
  }
}

// The frames stand still once the input is handled. Four screenshots in a row, each of which
// waits for a frame of a long path on a busy machine, take longer than most waits.
export async function SettledShot(page) {
  let last = await page.Shot();
  let same = 0;
  await page.WaitFor('a settled frame', async () => {
    const shot = await page.Shot();
    same = shot.pixels.equals(last.pixels) ? same + 1 : 0;
    last = shot;
    return same >= 3;
  }, 3 * kDeadline);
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

// Asserts that the page's picture (web) draws what the desktop's (native) does, within the
// tolerances above, and returns the figures: { differing, maxBlock, atypical } (pixels that differ
// by more than kLevels, all near lines; the worst block's difference; blocks past kTypicalLevels).
export function AssertDrawsAsDesktop(name, native, web) {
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
  return { differing, maxBlock: Math.max(...blocks), atypical, typicalLevels: kTypicalLevels };
}

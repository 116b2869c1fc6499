// Drives the benchmark pages and prints a table: for each case the program's page
// (NAME/bench.html?nodes=N) and the floor page drawing the desktop's capture of the same frame
// (floor.html), one after the other in each round, and the desktop's own frame on llvmpipe
// (NAME-probe on the same capture), measured before the rounds.
// Environment (bench/web_bench.sh sets it): PEN_BENCH_BUILD, the native bench build;
// PEN_BENCH_PICTURES, the folder the native programs find their pictures in;
// PEN_WEB_BENCH_ROUNDS (3).
import { execFile } from 'node:child_process';
import { mkdir, stat } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';

import { kCapacities, kSite, LaunchBrowser, ServeSite } from '../tests/web/harness.mjs';

const kWidth = 1024;
const kHeight = 768;
const kDeadline = 600000;
const kRounds = Number(process.env.PEN_WEB_BENCH_ROUNDS || 3);
const kBuild = process.env.PEN_BENCH_BUILD;
const kPictures = process.env.PEN_BENCH_PICTURES;

const cases = process.argv.length > 2
  ? process.argv.slice(2).map((arg) => arg.split(':'))
  : Object.entries(kCapacities).flatMap(([name, capacity]) => [[name, '100'], [name, String(capacity)]]);

const run = promisify(execFile);
const Median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// The capture for the floor page, and the desktop's frame from the probe's program frames per
// second.
await mkdir(join(kSite, 'captures'), { recursive: true });
const desktop = new Map();
for (const [name, nodes] of cases) {
  const capture = join(kSite, 'captures', `${name}-${nodes}.calls`);
  const tool = (suffix) => join(kBuild, 'bench', `${name}-${suffix}`);
  await run(tool('capture'), ['--nodes', nodes, '--out', capture], { cwd: kPictures });
  const { stdout } = await run(tool('probe'), ['--capture', capture, '--rounds', '3'],
                               { cwd: kPictures, timeout: kDeadline });
  const row = stdout.split('\n').find((line) => line.startsWith(name));
  desktop.set(`${name}:${nodes}`, 1000 / Number(row.split('\t')[2]));
}

async function Measure(browser, url, done) {
  const page = await browser.newPage();
  await page.setViewport({ width: kWidth, height: kHeight });
  await page.goto(url);
  await page.waitForFunction(done, { timeout: kDeadline, polling: 500 });
  const result = await page.evaluate(done);
  await page.close();
  if (result.error) throw new Error(`${url}: ${result.error}`);
  return result;
}

const browser = await LaunchBrowser({ width: kWidth, height: kHeight });
const site = await ServeSite();
const results = new Map(cases.map(([name, nodes]) => [`${name}:${nodes}`, []]));
try {
  for (let round = 0; round < kRounds; ++round) {
    for (const [name, nodes] of cases) {
      const program = await Measure(browser, `${site.url}/${name}/bench.html?nodes=${nodes}`,
                                    () => Module.benchResult);
      const floor = await Measure(browser, `${site.url}/floor.html?capture=${name}-${nodes}`,
                                  () => window.floorResult);
      results.get(`${name}:${nodes}`).push({ program, floor });
    }
  }
} finally {
  await browser.close();
  site.server.close();
}

console.log(`Medians of ${kRounds} rounds; ratio = program / floor within each round.`);
console.log('| Program | Nodes | Draws | Program (ms) | Floor draws | Floor (ms) | Ratio | Desktop llvmpipe (ms) | First frame (ms) | Frames per second |');
console.log('|---|---|---|---|---|---|---|---|---|---|');
for (const [name, nodes] of cases) {
  const rounds = results.get(`${name}:${nodes}`);
  const p = rounds.map((r) => r.program);
  const f = rounds.map((r) => r.floor);
  console.log(`| ${name} | ${p[0].nodes} | ${p[0].draws} | ${Median(p.map((r) => r.frameMs)).toFixed(1)} | ` +
              `${f[0].draws} | ${Median(f.map((r) => r.frameMs)).toFixed(1)} | ` +
              `${Median(rounds.map((r) => r.program.frameMs / r.floor.frameMs)).toFixed(2)} | ` +
              `${desktop.get(`${name}:${nodes}`).toFixed(1)} | ` +
              `${Median(p.map((r) => r.firstFrameMs)).toFixed(0)} | ${Median(p.map((r) => r.fps)).toFixed(1)} |`);
}
const weights = [];
for (const name of new Set(cases.map(([name]) => name))) {
  const size = async (file) => (await stat(join(kSite, name, file))).size;
  weights.push(`${name} ${(await size(`${name}.js`)) + (await size(`${name}.wasm`))}`);
}
console.log(`Page weight (script and WebAssembly, bytes): ${weights.join(', ')}`);

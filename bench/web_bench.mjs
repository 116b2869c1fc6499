// Drives the benchmark pages in one engine and prints a table: for each case the program's page
// (NAME/bench.html?nodes=N) and the floor page drawing the desktop's capture of the same frame
// (floor.html), one after the other in each round, and the desktop's own frame on llvmpipe
// (NAME-probe on the same capture), measured before the rounds. With --before SITE, another
// build's program pages (its benchmark pages built as this one's) take their turn in every
// round too, beside the same floor page.
// Once a program's page has its result, the frames it draws, the frames that reach WebGL (each
// begins with a clear) and the page's paints (animation frames) are counted for kWindowMs, with
// Chromium's GPU process's processor time over the same time, from /proc.
//   node bench/web_bench.mjs [--engine chromium|firefox|webkit] [--before SITE] [NAME:NODES...]
// Environment (bench/web_bench.sh sets it): PEN_BENCH_BUILD, the native bench build;
// PEN_BENCH_PICTURES, the folder the native programs find their pictures in;
// PEN_WEB_BENCH_ROUNDS (3).
import { execFile } from 'node:child_process';
import { mkdir, readFile, readdir, stat } from 'node:fs/promises';
import { join } from 'node:path';
import { promisify } from 'node:util';

import { LaunchEngine } from '../tests/web/engines.mjs';
import { Poll, Sleep } from '../tests/web/processes.mjs';
import { kCapacities, kSite, ServeSite } from '../tests/web/site.mjs';

const kWidth = 1024;
const kHeight = 768;
const kDeadline = 600000;
const kWindowMs = 3000;
const kRounds = Number(process.env.PEN_WEB_BENCH_ROUNDS || 3);
const kBuild = process.env.PEN_BENCH_BUILD;
const kPictures = process.env.PEN_BENCH_PICTURES;

const args = process.argv.slice(2);
const Option = (name, fallback) => {
  const at = args.indexOf(name);
  return at < 0 ? fallback : args.splice(at, 2)[1];
};
const kEngine = Option('--engine', 'chromium');
const kBefore = Option('--before', null);
const cases = args.length > 0
  ? args.map((arg) => arg.split(':'))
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

// Chromium's GPU process, a child of the browser's own (which Debian's wrapper script may start
// in turn): processor seconds so far.
const kTicks = Number((await run('getconf', ['CLK_TCK'])).stdout);
async function GpuSeconds(engine) {
  const browserPid = engine.browser?.process?.()?.pid;
  if (engine.name !== 'chromium' || !browserPid) return null;
  const parents = new Map();
  const gpu = [];
  for (const pid of (await readdir('/proc')).filter((p) => /^\d+$/.test(p)).map(Number)) {
    const [statText, command] = await Promise.all([
      readFile(`/proc/${pid}/stat`, 'utf8'), readFile(`/proc/${pid}/cmdline`, 'utf8')]).catch(() => []);
    if (!statText) continue;
    // The fields after the command's name, which is in parentheses: ppid is the second, the
    // user and system times the twelfth and thirteenth.
    const fields = statText.slice(statText.lastIndexOf(')') + 2).split(' ');
    parents.set(pid, Number(fields[1]));
    if (command.includes('--type=gpu-process')) gpu.push([pid, (Number(fields[11]) + Number(fields[12])) / kTicks]);
  }
  for (const [pid, seconds] of gpu) {
    for (let p = parents.get(pid), up = 0; p && up < 3; p = parents.get(p), ++up) {
      if (p === browserPid) return seconds;
    }
  }
  return null;
}

// Counts, from when it is run, the frames the program draws (one each tick of its redraw timer,
// which the browser layer counts), the frames reaching WebGL and the page's paints.
function Count() {
  if (window.penCounts) return true;
  if (!window.Module || !Module.ctx) return false;
  const counts = window.penCounts = { sent: 0, painted: 0 };
  Object.defineProperty(counts, 'drawn', { get: () => Module.ticks, enumerable: true });
  const gl = Module.ctx;
  const clear = gl.clear.bind(gl);
  gl.clear = (mask) => {
    ++counts.sent;
    clear(mask);
  };
  const paint = () => {
    ++counts.painted;
    requestAnimationFrame(paint);
  };
  requestAnimationFrame(paint);
  return true;
}

async function Measure(engine, url, done, counted) {
  const tab = await engine.OpenTab();
  try {
    if (tab.page) await tab.page.setViewport({ width: kWidth, height: kHeight });
    await tab.Goto(url);
    if (counted) await Poll('result', () => tab.Evaluate(Count), kDeadline, 250);
    const result = await Poll('result', () => tab.Evaluate(done), kDeadline, 250);
    if (result.error) throw new Error(`${url}: ${result.error}`);
    if (counted) {
      const Now = () => tab.Evaluate(() => ({ ...window.penCounts, at: performance.now() }));
      const [from, gpuFrom] = [await Now(), await GpuSeconds(engine)];
      await Sleep(kWindowMs);
      const [to, gpuTo] = [await Now(), await GpuSeconds(engine)];
      const seconds = (to.at - from.at) / 1000;
      for (const what of ['drawn', 'sent', 'painted']) result[`${what}PerSecond`] = (to[what] - from[what]) / seconds;
      result.gpuCores = gpuFrom === null || gpuTo === null ? NaN : (gpuTo - gpuFrom) / seconds;
    }
    return result;
  } finally {
    await tab.Close();
  }
}

const builds = kBefore ? [['before', kBefore], ['after', kSite]] : [['', kSite]];
const engine = await LaunchEngine(kEngine);
const sites = [];
const results = new Map();
try {
  for (const [label, folder] of builds) sites.push([label, await ServeSite(engine, folder)]);
  for (let round = 0; round < kRounds; ++round) {
    for (const [name, nodes] of cases) {
      // This build's floor page and captures, for every build's program.
      const floor = await Measure(engine, `${sites.at(-1)[1].url}/floor.html?capture=${name}-${nodes}`,
                                  () => window.floorResult, false);
      // The builds take turns at going first: a page's first frame can wait behind the GPU work
      // the page before it left queued.
      for (const [label, site] of round % 2 === 0 ? sites : [...sites].reverse()) {
        const key = `${label}:${name}:${nodes}`;
        const program = await Measure(engine, `${site.url}/${name}/bench.html?nodes=${nodes}`,
                                      () => window.Module && Module.benchResult, true);
        if (!results.has(key)) results.set(key, []);
        results.get(key).push({ program, floor });
      }
    }
  }
} finally {
  await engine.Close();
  for (const [, site] of sites) site.server.close();
}

console.log(`${kEngine}: medians of ${kRounds} rounds; ratio = program / floor within each round; ` +
            `frames per second counted over ${kWindowMs / 1000} s once the page has its result.`);
console.log('| Build | Program | Nodes | Draws | Program (ms) | Floor draws | Floor (ms) | Ratio | ' +
            'Desktop llvmpipe (ms) | First frame (ms) | Drawn per s | Sent per s | Painted per s | GPU process (cores) |');
console.log('|---|---|---|---|---|---|---|---|---|---|---|---|---|---|');
for (const [name, nodes] of cases) {
  for (const [label] of builds) {
    const rounds = results.get(`${label}:${name}:${nodes}`);
    const p = rounds.map((r) => r.program);
    const f = rounds.map((r) => r.floor);
    const M = (values, digits) => Median(values).toFixed(digits);
    console.log(`| ${label} | ${name} | ${p[0].nodes} | ${p[0].draws} | ${M(p.map((r) => r.frameMs), 1)} | ` +
                `${f[0].draws} | ${M(f.map((r) => r.frameMs), 1)} | ` +
                `${M(rounds.map((r) => r.program.frameMs / r.floor.frameMs), 2)} | ` +
                `${desktop.get(`${name}:${nodes}`).toFixed(1)} | ${M(p.map((r) => r.firstFrameMs), 0)} | ` +
                `${M(p.map((r) => r.drawnPerSecond), 1)} | ${M(p.map((r) => r.sentPerSecond), 1)} | ` +
                `${M(p.map((r) => r.paintedPerSecond), 1)} | ${M(p.map((r) => r.gpuCores), 2)} |`);
  }
}
const weights = [];
for (const name of new Set(cases.map(([name]) => name))) {
  const size = async (file) => (await stat(join(kSite, name, file))).size;
  weights.push(`${name} ${(await size(`${name}.js`)) + (await size(`${name}.wasm`))}`);
}
console.log(`Page weight (script and WebAssembly, bytes): ${weights.join(', ')}`);

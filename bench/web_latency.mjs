// How long a move takes to reach the screen in Chromium: from the driver sending a pointer move
// (the DevTools protocol's Input.dispatchMouseEvent) to the first composited frame that shows the
// pointer's new spot, as Page.startScreencast delivers the frames with the time each was shown.
// The program's page is NAME/bench.html?nodes=N&latency=1: the scene of the other benchmarks
// (bench/scene.cpp's path, laid by the real handlers), then the program as it runs; the pen
// tool presses a new node at the window's centre and its handle is dragged back and forth
// between two spots, as a hand pulls one out. The floor, in the same rounds, is
// latency_floor.html, a page drawing a square at the last pointermove in its animation frame.
// A frame shows a spot when a pixel of the 9 by 9 about it is lit (the handle's end, the
// floor's square) and none about the other spot is.
//   node bench/web_latency.mjs [--before SITE] [NAME:NODES...]    pen-plain:3 pen-plain:2000 by default
// With --before SITE, another build's program pages (built with PEN_WEB_BENCH=ON) take their turn
// in every round too; --desynchronized adds the floor page on a low-latency context; --window runs
// Chromium with a window on a private Xvfb rather than headless.
// Environment: PEN_WEB_LATENCY_ROUNDS (3) rounds, each of every case and the floor;
// PEN_WEB_LATENCY_MOVES (12) moves in each.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

import { LaunchEngine } from '../tests/web/engines.mjs';
import { DecodePng } from '../tests/web/png.mjs';
import { Poll, Sleep } from '../tests/web/processes.mjs';
import { ServeSite } from '../tests/web/site.mjs';

const kWidth = 1024;
const kHeight = 768;
const kRounds = Number(process.env.PEN_WEB_LATENCY_ROUNDS || 3);
const kMoves = Number(process.env.PEN_WEB_LATENCY_MOVES || 12);
const kShowDeadlineMs = 10000;
const kResultDeadlineMs = 600000;
// The press, and the two spots the handle goes between: above it and above-left, clear of the
// segment into the new node and of the path's circle.
const kPress = [kWidth / 2, kHeight / 2];
const kSpots = [[kWidth / 2, kHeight / 2 - 100], [kWidth / 2 - 100, kHeight / 2 - 100]];
const kBox = 4;  // the half side of the box looked at
const kLit = 150;

const args = process.argv.slice(2);
const beforeAt = args.indexOf('--before');
const kBefore = beforeAt < 0 ? null : args.splice(beforeAt, 2)[1];
const Flag = (name) => args.includes(name) && args.splice(args.indexOf(name), 1).length > 0;
const kWindow = Flag('--window');
const kDesynchronized = Flag('--desynchronized');
const cases = args.length > 0
  ? args.map((arg) => arg.split(':'))
  : [['pen-plain', '3'], ['pen-plain', '2000']];

const Now = () => performance.timeOrigin + performance.now();

// Whether a pixel of the box about (x, y) is bright in red and green: the handle's yellow end or
// the floor's white square, and none of the path's fills and lines.
function Lit(image, [x, y]) {
  for (let yy = y - kBox; yy <= y + kBox; ++yy)
    for (let xx = x - kBox; xx <= x + kBox; ++xx) {
      const { r, g } = image.At(xx, yy);
      if (Math.min(r, g) > kLit) return true;
    }
  return false;
}

const Percentile = (values, share) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
};

// Moves the pointer between the spots and times each move to the frame showing it.
async function TimeMoves(page) {
  const client = await page.createCDPSession();
  const frames = [];
  let arrived = null;
  client.on('Page.screencastFrame', ({ data, metadata, sessionId }) => {
    client.send('Page.screencastFrameAck', { sessionId }).catch(() => {});
    frames.push({ shownAt: metadata.timestamp * 1000, data });
    if (arrived) arrived();
  });
  await client.send('Page.startScreencast', { format: 'png', everyNthFrame: 1 });
  const times = [];
  try {
    await page.mouse.move(...kSpots[1]);
    for (let i = 0; i < kMoves; ++i) {
      const [to, from] = i % 2 === 0 ? kSpots : [kSpots[1], kSpots[0]];
      // A moment off the display's grid between moves, so that the moves fall at every phase of
      // its frames.
      await Sleep(20 + Math.random() * 17);
      frames.length = 0;
      const sentAt = Now();
      await page.mouse.move(...to);
      const end = sentAt + kShowDeadlineMs;
      let shown = null;
      while (shown === null) {
        while (frames.length === 0) {
          if (Now() > end) throw new Error(`no frame showed the move to ${to} in ${kShowDeadlineMs} ms`);
          await new Promise((done) => { arrived = done; setTimeout(done, 50); });
          arrived = null;
        }
        const frame = frames.shift();
        if (frame.shownAt < sentAt) continue;
        const image = DecodePng(Buffer.from(frame.data, 'base64'));
        if (Lit(image, to) && !Lit(image, from)) shown = frame.shownAt;
      }
      times.push(shown - sentAt);
    }
  } finally {
    await client.send('Page.stopScreencast').catch(() => {});
    await client.detach().catch(() => {});
  }
  return times;
}

async function Measure(engine, url, ready, press) {
  const tab = await engine.OpenTab();
  try {
    await tab.page.setViewport({ width: kWidth, height: kHeight });
    await tab.Goto(url);
    const result = await Poll('result', () => tab.Evaluate(ready), kResultDeadlineMs, 250);
    if (result.error) throw new Error(`${url}: ${result.error}`);
    if (press) {
      await tab.page.mouse.move(...kPress);
      await tab.page.mouse.down();
    }
    const times = await TimeMoves(tab.page).catch((e) => { throw new Error(`${url}: ${e.message}`); });
    if (press) await tab.page.mouse.up();
    return { times, frameMs: result.frameMs };
  } finally {
    await tab.Close();
  }
}

const run = promisify(execFile);
const Load = async () => (await run('uptime')).stdout.trim().replace(/.*load average: /, '');

const engine = await LaunchEngine('chromium', { window: kWindow });
const { server, url } = await ServeSite(engine);
const before = kBefore ? await ServeSite(engine, kBefore) : null;
const builds = before ? [['before ', before.url], ['', url]] : [['', url]];
const results = new Map();
const loads = [await Load()];
const Add = (key, measured) => {
  if (!results.has(key)) results.set(key, { times: [], frames: [] });
  results.get(key).times.push(...measured.times);
  if (measured.frameMs) results.get(key).frames.push(measured.frameMs);
};
try {
  for (let round = 0; round < kRounds; ++round) {
    Add('floor', await Measure(engine, `${url}/latency_floor.html`, () => window.floorReady, false));
    if (kDesynchronized) {
      Add('desynchronized floor', await Measure(engine, `${url}/latency_floor.html?desynchronized=1`,
                                                () => window.floorReady, false));
    }
    for (const [name, nodes] of cases) {
      for (const [label, site] of round % 2 === 0 ? builds : [...builds].reverse()) {
        Add(`${label}${name}:${nodes}`,
            await Measure(engine, `${site}/${name}/bench.html?nodes=${nodes}&latency=1`,
                          () => window.Module && Module.benchResult, true));
      }
    }
    loads.push(await Load());
  }
} finally {
  await engine.Close();
  server.close();
  before?.server.close();
}

const floor = results.get('floor');
const floorMedian = Percentile(floor.times, 0.5);
console.log(`chromium${kWindow ? ' with a window' : ' headless'}: ${kRounds} rounds of ${kMoves} moves a case; move sent to the first ` +
            'screencast frame showing it; ratios of medians in the same rounds.');
console.log(`Load (1, 5, 15 min) at the start and after each round: ${loads.join(' | ')}`);
console.log('| Case | Moves | Median (ms) | p95 (ms) | Frame (ms) | Median / floor | Median / frame |');
console.log('|---|---|---|---|---|---|---|');
console.log(`| floor page | ${floor.times.length} | ${floorMedian.toFixed(1)} | ` +
            `${Percentile(floor.times, 0.95).toFixed(1)} | | 1.00 | |`);
if (kDesynchronized) {
  const d = results.get('desynchronized floor').times;
  console.log(`| floor page, desynchronized | ${d.length} | ${Percentile(d, 0.5).toFixed(1)} | ` +
              `${Percentile(d, 0.95).toFixed(1)} | | ${(Percentile(d, 0.5) / floorMedian).toFixed(2)} | |`);
}
for (const [name, nodes] of cases) for (const [label] of builds) {
  const r = results.get(`${label}${name}:${nodes}`);
  const median = Percentile(r.times, 0.5);
  const frame = Percentile(r.frames, 0.5);
  console.log(`| ${label}${name} ${nodes} nodes | ${r.times.length} | ${median.toFixed(1)} | ` +
              `${Percentile(r.times, 0.95).toFixed(1)} | ${frame.toFixed(1)} | ` +
              `${(median / floorMedian).toFixed(2)} | ${(median / frame).toFixed(2)} |`);
}

// A long run of seeded random input on the programs' pages in every engine, as tests/e2e/soak.sh
// gives the desktop programs: mouse drags and clicks, touch drags where the engine's driver can
// touch, taps on the tool bar and on every page control but End, the keys the programs know
// (and some they ignore) but Esc, F11, and window resizes. The page stays alive and says
// nothing, and its memory stays flat: the module's heap in use (its memory cannot grow, so a
// leak shows only there), the JavaScript heap after a collection in Chromium, the resident size
// of the page's content processes in Firefox and WebKit. For pen-plain and pen-rays a stream of
// mouse and keys alone, with a bounded number of nodes, is compared at checkpoints with the
// desktop program given the same steps (compare.mjs).
//   node soak.mjs [SECONDS [SEED]]   SECONDS of random input per program and engine (default
//                                    300); PEN_WEB_ENGINES and PEN_SOAK_PROGRAMS (say
//                                    "pen-plain,pen-echo") choose which
// tests/web/soak.sh builds what it needs first; soak.test.mjs runs a short one in the suite.
import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { UnexpectedConsole } from './console.mjs';
import { kEngines, kHeight, kWidth, LaunchEngine } from './engines.mjs';
import { ProgramPage } from './program_page.mjs';
import { kPrograms, ServeSite } from './site.mjs';
import { IconPoint } from './tool_bar.mjs';
import { AssertDrawsAsDesktop, kNative, NativeShot, ReplayOnPage, SettledShot } from './compare.mjs';

// The same numbers on every machine for a seed (mulberry32), so that a failed run can be
// replayed.
export class Dice {
  constructor(seed) { this.state = (Number(seed) >>> 0) || 1; }
  // 0 .. 1.
  Next() {
    let t = (this.state = (this.state + 0x6d2b79f5) >>> 0);
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  }
  // lo .. hi inclusive.
  Between(lo, hi) { return lo + Math.floor(this.Next() * (hi - lo + 1)); }
  Of(list) { return list[this.Between(0, list.length - 1)]; }
  // A key of weights ({ name: weight }) drawn by its weight.
  Pick(weights) {
    const entries = Object.entries(weights).filter(([, w]) => w > 0);
    let roll = this.Next() * entries.reduce((sum, [, w]) => sum + w, 0);
    for (const [name, w] of entries) if ((roll -= w) < 0) return name;
    return entries[entries.length - 1][0];
  }
}

// Keys as the drivers name them. Tab and Return are left out: Tab would hand the focus to a page
// control, and Return would then press it, End among them.
export const kKeys = { c: 6, p: 6, v: 6, Backspace: 4, Delete: 4, C: 1, P: 1, V: 1, a: 1, x: 1, 1: 1 };
const kControls = ['#delete', '#close-path', '#toggle-window', '#browser-full-screen'];
// Page sizes a window is resized to: phones to desktops, within the private X screen's
// 1280 by 1024 with the window's bars.
const kSizes = { width: [320, 1200], height: [320, 860] };
// WebKit's window is no narrower than its own tool bar.
const kWebKitWidth = 480;

const kSampleMs = 5000;

const MiB = (bytes) => `${(bytes / 1048576).toFixed(2)} MiB`;

// The figures that show a leak, at one moment.
async function Memory(engine, page, cdp, reference) {
  const heap = await page.Evaluate(() => Module._PenWebHeapInUse());
  if (cdp) {
    await cdp.send('HeapProfiler.collectGarbage');
    const { usedSize } = await cdp.send('Runtime.getHeapUsage');
    return { heap, js: usedSize };
  }
  const [rss, other] = await Promise.all([ContentRss(engine), reference && ContentRss(reference.engine)]);
  return { heap, rss, ...(reference ? { reference: other } : {}) };
}

// WebKit's content process grows under input on any page that listens for it while it holds a
// module's memory, and as a WebGL canvas changes size, and gives little of it back within minutes
// (docs/browser.md; webkit_ladder.mjs finds it): pages/growth.html is that page alone. In a
// WebKit of its own, it is given the same keys, pointer and window sizes as the program's page,
// its canvas follows the program's, it is sampled with it, and its growth is the engine's.
const kReferencePages = { webkit: join(dirname(fileURLToPath(import.meta.url)), 'pages') };

export async function OpenReference(engineName) {
  if (!kReferencePages[engineName]) return null;
  const engine = await LaunchEngine(engineName);
  try {
    const site = await ServeSite(engine, kReferencePages[engineName]);
    const at = `${site.url}/growth.html`;
    const page = await ProgramPage.Open(engine, site.url, 'growth', { waitForToolBar: false, at });
    let canvas = { width: kWidth, height: kHeight };
    return {
      engine, page, size: { width: kWidth, height: kHeight },
      // The canvas at the size of the program's.
      async Follow({ width, height }) {
        if (width === canvas.width && height === canvas.height) return;
        canvas = { width, height };
        await page.Evaluate(([w, h]) => follow(w, h), [width, height]);
      },
      // Still the page it opened: a key it did not refuse may have taken the browser elsewhere.
      There: async () => (await page.Evaluate(() => location.href)) === at,
      Close: async () => {
        try {
          await engine.Close();
        } finally {
          site.server.close();
        }
      },
    };
  } catch (error) {
    await engine.Close();
    throw error;
  }
}

// page, with the keys (but F11, the program's own), clicks, drags and window sizes it is given
// handed to the reference page too, at the same places within the reference's window (which
// takes no full screen).
function Mirrored(page, reference) {
  if (!reference) return page;
  const Clamp = (x, y) => [Math.min(Math.max(0, x), reference.size.width - 1),
                           Math.min(Math.max(0, y), reference.size.height - 1)];
  const also = {
    Key: (key) => key !== 'F11' && reference.page.Key(key),
    Click: (x, y) => reference.page.Click(...Clamp(x, y)),
    Drag: (x0, y0, x1, y1, steps) => reference.page.Drag(...Clamp(x0, y0), ...Clamp(x1, y1), steps),
    Resize: async (width, height) => {
      await reference.page.Resize(width, height);
      reference.size = { width, height };
    },
  };
  return new Proxy(page, {
    get(target, name) {
      const own = Reflect.get(target, name);
      if (typeof own !== 'function') return own;
      if (!also[name]) return own.bind(target);
      return (...args) => Promise.all([own.apply(target, args), also[name](...args)]).then(([result]) => result);
    },
  });
}

// The resident size of the engine's web content processes, in bytes, from /proc.
export async function ContentRss(engine) {
  const parents = new Map();
  const commands = new Map();
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      // Firefox's fork server writes its children's arguments back as one line.
      commands.set(Number(entry), (await readFile(`/proc/${entry}/cmdline`, 'utf8')).split(/[\0 ]/));
    } catch {
      // Gone meanwhile.
    }
  }
  const Descends = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p)) if (p === engine.Pid()) return true;
    return false;
  };
  const IsContent = (command) => engine.name === 'webkit'
    ? command[0].endsWith('WebKitWebProcess')
    : command.includes('-contentproc') && command.includes('-isForBrowser');
  let bytes = 0;
  for (const [pid, command] of commands) {
    if (!Descends(pid) || !IsContent(command)) continue;
    const status = await readFile(`/proc/${pid}/status`, 'utf8').catch(() => '');
    const kb = status.match(/^VmRSS:\s+(\d+) kB/m);
    if (kb) bytes += Number(kb[1]) * 1024;
  }
  return bytes;
}

const Inside = (p, r, margin = 0) =>
  p.x >= r.x - margin && p.y >= r.y - margin && p.x < r.x + r.width + margin && p.y < r.y + r.height + margin;

// A point on the page, now and then on the tool bar's edges, never on or next to the rects of
// avoid.
function PagePoint(dice, size, avoid) {
  for (;;) {
    const p = dice.Next() < 0.1
      ? { x: dice.Between(0, 80), y: dice.Between(Math.max(0, size.height - 48), size.height - 1) }
      : { x: dice.Between(0, size.width - 1), y: dice.Between(0, size.height - 1) };
    if (!avoid.some((r) => Inside(p, r, 8))) return p;
  }
}

// Where things are on the page: its size and its window's, whether it is in the browser's full
// screen, the canvas's rect and the rect of each control (with its id).
const Layout = (page) => page.Evaluate(() => {
  const Rect = (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  };
  return {
    width: innerWidth, height: innerHeight, outer: { width: outerWidth, height: outerHeight },
    fullScreen: Boolean(document.fullscreenElement), canvas: Rect(document.getElementById('canvas')),
    controls: [...document.querySelectorAll('#controls button')].map((e) => ({ id: e.id, ...Rect(e) })),
  };
});

// The program's window when it does not fill the page, scaled down whole on a smaller page.
const kWindow = { width: 640, height: 480 };

// What the page is to show once the last step's change is complete: the browser's full screen or
// not, the page's size, and the program's window filling the page (as it starts) or not. A step
// that changes one of them is answered by the browser or the program some time after the driver
// has: the browser's full screen comes and goes in a frame or more, the page's size changes
// before its resize handler lays the canvas out again, and WebKit's page takes its full-screen
// size after the document says it is in full screen (and the windowed one after it says it has
// left). A step sent meanwhile lands on a layout that is no longer there (a tool bar below a page
// that has shrunk; in WebKit, a click in the change spoils the driver's next element click).
class PageState {
  constructor(width, height) {
    this.fullScreen = false;
    this.fill = true;
    this.size = { width, height };
    this.windowed = this.size;
  }

  // Chromium keeps the page's emulated size in the browser's full screen; in Firefox and WebKit
  // the page takes the whole window, as its outer size says beforehand.
  ToggleFullScreen(engine, layout) {
    this.fullScreen = !this.fullScreen;
    if (this.fullScreen) {
      this.windowed = this.size;
      this.size = engine.name === 'chromium' ? this.size : layout.outer;
    } else {
      this.size = this.windowed;
    }
  }

  Resize(width, height) {
    this.size = this.windowed = { width, height };
  }

  // The canvas's size on a page as the program's window says.
  Canvas() {
    if (this.fill) return this.size;
    const scale = Math.min(1, this.size.width / kWindow.width, this.size.height / kWindow.height);
    return { width: kWindow.width * scale, height: kWindow.height * scale };
  }

  Shows(layout) {
    const canvas = this.Canvas();
    return layout.fullScreen === this.fullScreen && layout.width === this.size.width &&
           layout.height === this.size.height && Math.abs(layout.canvas.width - canvas.width) < 0.5 &&
           Math.abs(layout.canvas.height - canvas.height) < 0.5;
  }

  toString() {
    const canvas = this.Canvas();
    return `${this.fullScreen ? 'the browser\'s full screen' : 'a window'} of ${this.size.width}x` +
           `${this.size.height}, the canvas ${canvas.width}x${canvas.height}`;
  }
}

// The layout once the page shows what state says.
async function Settled(page, state) {
  let layout;
  try {
    await page.WaitFor(`the page as ${state}`, async () => state.Shows((layout = await Layout(page))));
  } catch (error) {
    if (layout) {
      const { width, height, fullScreen, canvas } = layout;
      error.message += ` (${fullScreen ? 'full screen' : 'windowed'} ${width}x${height}, canvas ${canvas.width}x${canvas.height})`;
    }
    throw error;
  }
  return layout;
}

async function LeaveFullScreen(page, engine, state, layout) {
  if (!state.fullScreen) return;
  await page.Evaluate(() => document.fullscreenElement && document.exitFullscreen().then(() => null));
  state.ToggleFullScreen(engine, layout);
}

// The kinds of step, each by its weight.
const StepKinds = (engine) => ({
  drag: 30, click: 20, touch: engine.touch === null ? 15 : 0, toolBar: 8, control: 6, key: 20, F11: 2, resize: 2,
});

// A random step of its kind on the page as layout shows it, with state brought up to what it
// changes. The pointer presses a control only in a step of that kind, which knows what the control
// changes; End is never pressed.
async function RandomStep(kind, dice, engine, page, layout, state) {
  const Point = () => PagePoint(dice, layout, layout.controls);
  if (kind === 'drag') {
    const a = Point(), b = Point();
    await page.Drag(a.x, a.y, b.x, b.y, dice.Between(1, 6));
  } else if (kind === 'click') {
    const a = Point();
    await page.Click(a.x, a.y);
  } else if (kind === 'touch') {
    const a = Point(), b = Point();
    await page.TouchDrag(a.x, a.y, b.x, b.y, dice.Between(1, 6));
  } else if (kind === 'toolBar') {
    // At 640 by 480 the bar stands on the canvas's bottom edge.
    const icon = IconPoint(dice.Of(['p', 'v']), Math.floor(layout.canvas.height));
    await page.Click(icon.x, icon.y);
  } else if (kind === 'control') {
    // By the driver's element click, or a press and release at the control's middle.
    const control = dice.Of(kControls);
    if (dice.Next() < 0.5) {
      await page.ClickElement(control);
    } else {
      const r = layout.controls.find((c) => `#${c.id}` === control);
      await page.Click(Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2));
    }
    if (control === '#toggle-window') state.fill = !state.fill;
    if (control === '#browser-full-screen') state.ToggleFullScreen(engine, layout);
  } else if (kind === 'key') {
    await page.Key(dice.Pick(kKeys));
  } else if (kind === 'F11') {
    await page.Key('F11');
    state.fill = !state.fill;
  } else {
    // A window in full screen keeps its size.
    await LeaveFullScreen(page, engine, state, layout);
    await Settled(page, state);
    const narrowest = engine.name === 'webkit' ? kWebKitWidth : kSizes.width[0];
    const [width, height] = [dice.Between(narrowest, kSizes.width[1]), dice.Between(...kSizes.height)];
    await page.Resize(width, height);
    state.Resize(width, height);
  }
}

// PEN_SOAK_TRACE=1 prints every sample with the inputs sent so far, to see what a growth
// follows.
const kTrace = Boolean(process.env.PEN_SOAK_TRACE);
const Sample = (samples, start) => {
  const s = samples[samples.length - 1];
  const other = s.js !== undefined ? `JS heap ${MiB(s.js)}` : `content RSS ${MiB(s.rss)}` +
    (s.reference !== undefined ? `, the reference page's ${MiB(s.reference)}` : '');
  return `${((s.t - start) / 1000).toFixed(0)} s: module heap ${s.heap} bytes, ${other}`;
};

// The largest of the figures sampled within ms of the run's start (or of its end).
export function Peak(samples, key, fromStart, ms) {
  const t0 = samples[0].t, t1 = samples[samples.length - 1].t;
  const inside = samples.filter((s) => (fromStart ? s.t - t0 <= ms : t1 - s.t <= ms));
  return Math.max(...inside.map((s) => s[key]));
}

// Random input on one program's page, for seconds or a number of steps (which, unlike seconds,
// repeat a run): { inputs: { kind: count }, first, last } with the memory figures of the first and
// last minute (or third of a shorter run). Each step is sent once the page shows the change of
// the one before it. Asserts the page alive, quiet and flat.
export async function SoakPage(engine, site, name, { seconds = Infinity, steps = Infinity, seed }) {
  const dice = new Dice(seed);
  // Memory is judged only in a run that has a first and a last minute; WebKit's only beside its
  // reference page, which a run of so many seconds has.
  const reference = Number.isFinite(seconds) && seconds >= 180 ? await OpenReference(engine.name) : null;
  const page = await ProgramPage.Open(engine, site.url, name).catch(async (error) => {
    await reference?.Close();
    throw error;
  });
  const driven = Mirrored(page, reference);
  const cdp = engine.name === 'chromium' ? await page.page.createCDPSession() : null;
  const inputs = {};
  const samples = [];
  const recent = [];
  const start = Date.now();
  let nextSample = start;
  const state = new PageState(kWidth, kHeight);
  try {
    let layout = await Settled(page, state);
    while (Date.now() - start < seconds * 1000 && recent.length < steps) {
      if (Date.now() >= nextSample) {
        samples.push({ t: Date.now(), ...(await Memory(engine, page, cdp, reference)) });
        nextSample += kSampleMs;
        if (kTrace) console.log(`  ${name} ${Sample(samples, start)}; ${JSON.stringify(inputs)}`);
      }
      const kind = dice.Pick(StepKinds(engine));
      try {
        await reference?.Follow(layout.canvas);
        await RandomStep(kind, dice, engine, driven, layout, state);
        layout = await Settled(page, state);
      } catch (error) {
        throw new Error(`step ${recent.length + 1} (${kind}) on a page of ${layout.width}x${layout.height}, after ` +
                        `${recent.slice(-3).join(', ') || 'none'}: ${error}`);
      }
      inputs[kind] = (inputs[kind] ?? 0) + 1;
      recent.push(kind);
    }
    // Back at the tests' size and out of the browser's full screen, the program still answers:
    // F11 twice is the program's own answer (its key handler resizes its window), whatever the
    // path now covers.
    await LeaveFullScreen(page, engine, state, layout);
    await Settled(page, state);
    await page.Resize(kWidth, kHeight);
    state.Resize(kWidth, kHeight);
    await Settled(page, state);
    for (let i = 0; i < 2; ++i) {
      await page.Key('F11');
      state.fill = !state.fill;
      await Settled(page, state);
    }
    samples.push({ t: Date.now(), ...(await Memory(engine, page, cdp, reference)) });
    const alive = await page.Evaluate(() => ({
      ended: !document.getElementById('ended').hidden, problem: !document.getElementById('problem').hidden,
    }));
    assert.deepEqual(alive, { ended: false, problem: false }, `${name} did not live through the input`);
    const { console: said, errors } = await page.Messages();
    assert.deepEqual(errors, [], `errors on ${name}'s page`);
    assert.deepEqual(UnexpectedConsole(said), [], `console lines on ${name}'s page`);
  } finally {
    // The next page opens in the same window in WebKit: at the tests' size, whatever failed.
    await page.Evaluate(() => document.fullscreenElement && document.exitFullscreen().then(() => null)).catch(() => {});
    await page.Resize(kWidth, kHeight).catch(() => {});
    await page.Close();
    if (reference) {
      try {
        assert.ok(await reference.There(), 'the reference page was left');
      } finally {
        await reference.Close();
      }
    }
  }
  const elapsed = samples[samples.length - 1].t - samples[0].t;
  const window = Math.min(60000, elapsed / 3);
  const keys = cdp ? ['heap', 'js'] : reference ? ['heap', 'rss', 'reference'] : ['heap', 'rss'];
  const first = Object.fromEntries(keys.map((k) => [k, Peak(samples, k, true, window)]));
  const last = Object.fromEntries(keys.map((k) => [k, Peak(samples, k, false, window)]));
  // The programs allocate nothing after start-up. A browser's own memory settles in its first
  // minute (compiled code, caches, the surfaces of the largest window yet), so it is held to
  // the first minute's peak, with some slack, only in a run that has a first and a last minute.
  // In WebKit, what the reference page grew under the same input is the engine's, not the
  // program's.
  assert.ok(last.heap <= first.heap, `${name}'s module heap grew from ${first.heap} to ${last.heap} bytes`);
  if (elapsed >= 180000 && (reference || !kReferencePages[engine.name])) {
    const k = keys[1];
    const engines = reference ? Math.max(0, last.reference - first.reference) : 0;
    assert.ok(last[k] <= first[k] * 1.25 + 4e6 + engines,
              `${name}'s ${k} grew from ${first[k]} to ${last[k]} bytes` +
              (reference ? `, the reference page's from ${first.reference} to ${last.reference}` : ''));
  }
  return { inputs, first, last };
}

// A seeded script of mouse and keys for pen-replay-input, split at checkpoints: each part ends
// with the pointer at rest, and the pen places at most maxNodes nodes in all. No point lies on
// or next to the rects of avoid (the page's controls, which the desktop has not).
export function CompareScript(seed, steps, checkpoints, maxNodes, avoid) {
  const dice = new Dice(seed);
  const Point = () => PagePoint(dice, { width: kWidth, height: kHeight - 40 }, avoid);
  const parts = [];
  let nodes = 0, tool = 'p';
  for (let c = 0; c < checkpoints; ++c) {
    const part = [];
    for (let i = 0; i < steps / checkpoints; ++i) {
      const kind = dice.Pick({ drag: 4, click: 3, key: 3, toolBar: 1 });
      const placing = tool === 'p' && nodes < maxNodes;
      if ((kind === 'drag' || kind === 'click') && tool === 'p' && !placing) continue;
      const a = Point(), b = Point();
      if (kind === 'drag') part.push(`drag ${a.x} ${a.y} ${b.x} ${b.y}`);
      else if (kind === 'click') part.push(`click ${a.x} ${a.y}`);
      if ((kind === 'drag' || kind === 'click') && tool === 'p') ++nodes;
      if (kind === 'key') {
        const key = dice.Pick({ v: 3, p: 3, c: 2, Delete: 1, BackSpace: 1 });
        part.push(`key ${key}`);
        if (key === 'v' || key === 'p') tool = key;
      } else if (kind === 'toolBar') {
        tool = dice.Of(['p', 'v']);
        const icon = IconPoint(tool);
        part.push(`click ${icon.x} ${icon.y}`);
      }
    }
    const rest = Point();
    part.push(`move ${rest.x} ${rest.y}`);
    parts.push(part);
  }
  return parts;
}

// The script on the page and on the desktop program: the pixel figures at each checkpoint.
export async function CompareWithDesktop(engine, site, name, seed, { steps = 60, checkpoints = 3, maxNodes = 12 } = {}) {
  const folder = await mkdtemp(join(tmpdir(), 'pen-web-soak-'));
  const page = await ProgramPage.Open(engine, site.url, name);
  const parts = CompareScript(seed, steps, checkpoints, maxNodes, (await Layout(page)).controls);
  const figures = [];
  try {
    const done = [];
    for (const [i, part] of parts.entries()) {
      await ReplayOnPage(page, part);
      done.push(...part);
      const [native, web] = await Promise.all([NativeShot(folder, name, done, `-${i}`), SettledShot(page)]);
      figures.push({ steps: done.length, ...AssertDrawsAsDesktop(name, native, web) });
    }
    const { console: said, errors } = await page.Messages();
    assert.deepEqual(errors, []);
    assert.deepEqual(UnexpectedConsole(said), []);
  } finally {
    await page.Close();
    await rm(folder, { recursive: true, force: true });
  }
  return figures;
}

export function Describe(engine, name, { inputs, first, last }) {
  const total = Object.values(inputs).reduce((a, b) => a + b, 0);
  const kinds = Object.entries(inputs).map(([k, n]) => `${k} ${n}`).join(', ');
  const other = first.js !== undefined ? 'js' : 'rss';
  return `${engine} ${name}: ${total} inputs (${kinds}); module heap ${first.heap} -> ${last.heap} bytes; ` +
         `${other === 'js' ? 'JS heap' : 'content RSS'} ${MiB(first[other])} -> ${MiB(last[other])}` +
         (first.reference !== undefined ? `, the reference page's ${MiB(first.reference)} -> ${MiB(last.reference)}` : '');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const seconds = Number(process.argv[2] ?? 300);
  const seed = Number(process.argv[3] ?? Date.now() % 1e9);
  const programs = process.env.PEN_SOAK_PROGRAMS ? process.env.PEN_SOAK_PROGRAMS.split(',') : kPrograms;
  console.log(`soak: seed ${seed}, ${seconds} s per program in ${kEngines.join(', ')}`);
  let failed = false;
  for (const engineName of kEngines) {
    const engine = await LaunchEngine(engineName);
    const site = await ServeSite(engine);
    try {
      for (const name of programs) {
        try {
          console.log(Describe(engineName, name, await SoakPage(engine, site, name, { seconds, seed })));
          if (kNative && ['pen-plain', 'pen-rays'].includes(name)) {
            for (const f of await CompareWithDesktop(engine, site, name, seed)) {
              console.log(`  ${engineName} ${name} after ${f.steps} steps: ${f.differing} pixels differ, all near ` +
                          `lines; blocks at most ${f.maxBlock.toFixed(1)} levels apart, ${f.atypical} past ${f.typicalLevels}`);
            }
          }
        } catch (error) {
          failed = true;
          console.log(`${engineName} ${name} FAILED (seed ${seed}): ${error}`);
        }
      }
    } finally {
      await engine.Close();
      site.server.close();
    }
  }
  process.exitCode = failed ? 1 : 0;
}

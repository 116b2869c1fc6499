// Which part of a program's page makes WebKit's content process grow under the driver's key
// presses: a ladder of pages, each in a WebKit of its own (the driver runs one session at a
// time), all given the same seeded keys in step, each one's content processes sampled from /proc
// as the soak samples them. Prints each rung's resident size at the first and the last minute
// (or third of a shorter run).
//   node tests/web/webkit_ladder.mjs [SECONDS [SEED]] [--rungs NAME,...] [--program NAME]
//     [--collect] [--moves] [--key KEY]
//     SECONDS of keys (default 240); the seed of the keys (default 2026); the rungs, by default
//     blank,page,runtime,ended,running,input (--list names them all); the program (pen-plain);
//     --collect: then every page makes garbage enough for many collections, and the resident
//     size is sampled again; --moves: mouse moves to random points in place of the keys; --key:
//     that key alone (F11, say)
//   PEN_SOAK_TRACE=1 prints every sample.
// The pages come from build-web/site (scripts/web.sh --build), the drivers' packages from
// tests/web's lock file (npm ci), as soak.sh prepares them.
import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';


// The help before the tests' modules, which read the build as they load.
const kMain = process.argv[1] === fileURLToPath(import.meta.url);
if (kMain && (process.argv.includes('--help') || process.argv.includes('-h'))) {
  const text = await readFile(new URL(import.meta.url), 'utf8');
  console.log(text.slice(0, text.indexOf('\nimport')).replace(/^\/\/ ?/gm, ''));
  process.exit(0);
}
const { kHeight, kWidth, LaunchEngine } = await import('./engines.mjs');
const { Sleep } = await import('./processes.mjs');
const { ProgramPage } = await import('./program_page.mjs');
const { kSite, ServeSite } = await import('./site.mjs');
const { ContentRss, Dice, kKeys, Peak } = await import('./soak.mjs');

const kSampleMs = 5000;

// The smaller pages: the reference page of the soak (pages/growth.html: input listeners, a
// module's memory and a WebGL canvas), and its parts alone and in pairs. F11 sizes a page's canvas
// 640 by 480 and back, as it does the program's window.
const kGrowth = await readFile(join(import.meta.dirname, 'pages', 'growth.html'), 'utf8');
const Without = (html, ...ids) => ids.reduce((page, id) => {
  const cut = page.replace(new RegExp(`<script id="${id}">[^]*?</script>\n`), '');
  if (cut === page) throw new Error(`pages/growth.html has no script ${id}`);
  return cut;
}, html);
const kF11 = `<script>
  let filled = true;
  addEventListener('keydown', (event) => {
    if (event.key !== 'F11') return;
    event.preventDefault();
    filled = !filled;
    if (filled) follow(innerWidth, innerHeight);
    else follow(640, 480);
  });
</script>
</body>`;
const kSmallPages = {
  blank: Without(kGrowth, 'listeners', 'memory', 'webgl'),
  growth: kGrowth.replace('</body>', kF11),
  input: Without(kGrowth, 'webgl'),
  listeners: Without(kGrowth, 'memory', 'webgl'),
  wasm: Without(kGrowth, 'listeners', 'webgl'),
  webgl: Without(kGrowth, 'listeners', 'memory').replace('</body>', kF11),
  'listeners-webgl': Without(kGrowth, 'memory').replace('</body>', kF11),
};

// The program's page without its module.
const WithoutModule = (html, program) => html.replace(
  new RegExp(`<script async src="${program}\\.js"[^>]*></script>`), '');

// Each rung: the page it opens (under the site) and what is done to it before the keys.
const kRungs = {
  blank: {
    what: 'a page with nothing but an empty canvas',
    path: () => 'ladder/blank.html',
  },
  growth: {
    what: 'the soak\'s reference page (pages/growth.html), F11 sizing its canvas',
    path: () => 'ladder/growth.html',
  },
  input: {
    what: 'its input listeners and memory',
    path: () => 'ladder/input.html',
  },
  listeners: {
    what: 'its input listeners alone',
    path: () => 'ladder/listeners.html',
  },
  wasm: {
    what: 'its memory alone',
    path: () => 'ladder/wasm.html',
  },
  webgl: {
    what: 'its WebGL canvas alone, F11 sizing it',
    path: () => 'ladder/webgl.html',
  },
  'listeners-webgl': {
    what: 'its input listeners and WebGL canvas, F11 sizing it',
    path: () => 'ladder/listeners-webgl.html',
  },
  page: {
    what: 'the program\'s page, its canvas and controls, no module',
    path: (program) => `${program}/ladder-page.html`,
  },
  runtime: {
    what: 'the program running without GLUT\'s key listeners',
    path: (program) => `${program}/`,
    Prepare: (page) => page.Evaluate(() => {
      window.removeEventListener('keydown', GLUT.onKeydown, true);
      window.removeEventListener('keyup', GLUT.onKeyup, true);
    }),
  },
  ended: {
    what: 'the program ended by End',
    path: (program) => `${program}/`,
    Prepare: async (page) => {
      await page.ClickElement('#end');
      await page.WaitFor('the program ended', async () => (await page.Ended()) !== null);
    },
  },
  running: {
    what: 'the program running',
    path: (program) => `${program}/`,
  },
};

// The site with the ladder's own pages.
async function LadderSite(program) {
  const folder = await mkdtemp(join(tmpdir(), 'pen-web-ladder-'));
  await cp(kSite, folder, { recursive: true });
  await mkdir(join(folder, 'ladder'));
  for (const [name, html] of Object.entries(kSmallPages)) await writeFile(join(folder, 'ladder', `${name}.html`), html);
  const html = await readFile(join(folder, program, 'index.html'), 'utf8');
  const page = WithoutModule(html, program);
  if (page === html) throw new Error(`${program}'s page has no module script to leave out`);
  await writeFile(join(folder, program, 'ladder-page.html'), page);
  return folder;
}

const MiB = (bytes) => (bytes / 1048576).toFixed(1);

// seconds of the same keys on every rung's page, in step: { name: { first, last } } in bytes.
export async function Ladder(names, {
  program = 'pen-plain', seconds = 240, seed = 2026, trace = false, collect = false, moves = false, onlyKey = null,
} = {}) {
  const folder = await LadderSite(program);
  const rungs = names.map((name) => ({ name, ...kRungs[name], samples: [] }));
  try {
    await Promise.all(rungs.map(async (rung) => {
      rung.engine = await LaunchEngine('webkit');
      rung.site = await ServeSite(rung.engine, folder);
      rung.page = await ProgramPage.Open(rung.engine, rung.site.url, program, {
        waitForToolBar: !rung.path(program).startsWith('ladder/') && rung.name !== 'page',
        at: `${rung.site.url}/${rung.path(program)}`,
      });
      if (rung.Prepare) await rung.Prepare(rung.page);
    }));
    const dice = new Dice(seed);
    const start = Date.now();
    let keys = 0;
    for (let next = start; Date.now() - start < seconds * 1000;) {
      if (Date.now() >= next) {
        const t = Date.now();
        await Promise.all(rungs.map(async (r) => r.samples.push({ t, rss: await ContentRss(r.engine) })));
        if (trace) {
          console.log(`  ${((t - start) / 1000).toFixed(0)} s, ${keys} keys: ` +
                      rungs.map((r) => `${r.name} ${MiB(r.samples.at(-1).rss)}`).join(', '));
        }
        next += kSampleMs;
      }
      if (moves) {
        const [x, y] = [dice.Between(0, kWidth - 1), dice.Between(0, kHeight - 1)];
        await Promise.all(rungs.map((r) => r.page.Move(x, y)));
      } else {
        const key = onlyKey ?? dice.Pick(kKeys);
        await Promise.all(rungs.map((r) => r.page.Key(key)));
      }
      ++keys;
    }
    // Enough garbage for many collections, to tell a heap the collector leaves alone from memory
    // it cannot free: the last of three samples after it.
    let collected = null;
    if (collect) {
      await Promise.all(rungs.map((r) => r.page.Evaluate(() => {
        let n = 0;
        for (let i = 0; i < 4e6; ++i) n += new Array(16).length;
        return n;
      })));
      const after = Date.now();
      for (let t = after; t < after + 3 * kSampleMs; t += kSampleMs) {
        await Sleep(t - Date.now());
        await Promise.all(rungs.map(async (r) => { r.collected = await ContentRss(r.engine); }));
      }
      collected = true;
    }
    // A key a page did not refuse may have taken its browser elsewhere.
    for (const r of rungs) {
      const at = `${r.site.url}/${r.path(program)}`;
      const now = await r.page.Evaluate(() => location.href);
      if (now !== at) throw new Error(`the ${r.name} page went from ${at} to ${now}`);
    }
    const window = Math.min(60000, (seconds * 1000) / 3);
    return {
      keys,
      rungs: Object.fromEntries(rungs.map((r) => [r.name, {
        what: r.what, first: Peak(r.samples, 'rss', true, window), last: Peak(r.samples, 'rss', false, window),
        ...(collected ? { collected: r.collected } : {}),
      }])),
    };
  } finally {
    await Promise.all(rungs.map(async (r) => {
      await r.engine?.Close().catch(() => {});
      r.site?.server.close();
    }));
    await rm(folder, { recursive: true, force: true });
  }
}

if (kMain) {
  const args = process.argv.slice(2);
  const Option = (name, fallback) => {
    const at = args.indexOf(name);
    return at < 0 ? fallback : args.splice(at, 2)[1];
  };
  if (args.includes('--list')) {
    for (const [name, { what }] of Object.entries(kRungs)) console.log(`${name}: ${what}`);
    process.exit(0);
  }
  const names = Option('--rungs', 'blank,page,runtime,ended,running,input').split(',');
  const program = Option('--program', 'pen-plain');
  const onlyKey = Option('--key', null);
  const Flag = (name) => args.includes(name) && Boolean(args.splice(args.indexOf(name), 1));
  const collect = Flag('--collect');
  const moves = Flag('--moves');
  for (const name of names) if (!kRungs[name]) throw new Error(`no rung ${name} (--list names them)`);
  const [seconds = 240, seed = 2026] = args.map(Number);
  console.log(`ladder: ${program}, ${seconds} s of keys, seed ${seed}, rungs ${names.join(', ')}`);
  const { keys, rungs } = await Ladder(names, { program, seconds, seed, trace: Boolean(process.env.PEN_SOAK_TRACE), collect, moves, onlyKey });
  console.log(`${keys} keys on each`);
  for (const [name, { what, first, last, collected }] of Object.entries(rungs)) {
    console.log(`${name} (${what}): ${MiB(first)} -> ${MiB(last)} MiB (${(last / first).toFixed(3)})` +
                (collected === undefined ? '' : `, ${MiB(collected)} after garbage for the collector`));
  }
}

// The pages' audit, as bench/web_audit.sh describes (it builds the site and installs Lighthouse
// first):   node bench/web_audit.mjs [--runs N] [--no-load] [--uncompressed] [--against SITE] [PAGE...]
// PAGE is a program's name or "index"; PEN_WEB_SITE names another built site.
import { spawn } from 'node:child_process';
import { cp, mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../web/serve.mjs';

const top = fileURLToPath(new URL('..', import.meta.url));
const kSite = process.env.PEN_WEB_SITE || join(top, 'build-web', 'site');
const kLighthouse = join(top, 'tests', 'web', 'node_modules', '.bin', 'lighthouse');
const kCategories = ['performance', 'accessibility', 'best-practices', 'seo'];
// Chromium as the browser tests run it: headless, WebGL on the processor.
const kChromeFlags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];

const args = process.argv.slice(2);
if (args.includes('--help') || args.includes('-h')) {
  console.log('usage: node bench/web_audit.mjs [--runs N] [--no-load] [--uncompressed] [--against SITE] [PAGE...]   (see bench/web_audit.sh)');
  process.exit(0);
}
let runs = 3;
let loaded = true;
let uncompressed = false;
let against = null;
const pages = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else if (args[i] === '--no-load') loaded = false;
  else if (args[i] === '--uncompressed') uncompressed = true;
  else if (args[i] === '--against') against = args[++i];
  else pages.push(args[i]);
}
if (!(runs >= 1)) throw new Error('--runs takes a count of 1 or more');
if (pages.length === 0) {
  pages.push('index');
  for (const entry of await readdir(kSite, { withFileTypes: true })) {
    if (entry.isDirectory() && entry.name.startsWith('pen-')) pages.push(entry.name);
  }
}

// The processes started here, each its own group's leader, ended on the way out whatever ends it.
const gChildren = new Set();
process.on('exit', () => { for (const child of gChildren) Kill(child); });
for (const name of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(name, () => process.exit(1));
function Kill(child) {
  try { process.kill(-child.pid, 'SIGTERM'); } catch { /* gone already */ }
}
function Run(command, argv, options = {}) {
  const child = spawn(command, argv, { detached: true, stdio: 'ignore', ...options });
  gChildren.add(child);
  const ended = new Promise((done) => child.once('exit', (code) => { gChildren.delete(child); done(code); }));
  return { child, ended };
}

const kWorkers = Math.max(1, Math.floor(cpus().length / 2));
// stress's workers, once they are all spinning (their own process group, ended after the run).
async function StartStress() {
  const stress = Run('stress', ['-c', String(kWorkers)]);
  const started = Date.now();
  while ((await Workers(stress.child.pid)) < kWorkers) {
    if (Date.now() - started > 10000) throw new Error('stress did not start its workers');
    await new Promise((done) => setTimeout(done, 50));
  }
  return { Stop: async () => { Kill(stress.child); await stress.ended; } };
}
async function Workers(pid) {
  try {
    return (await readFile(`/proc/${pid}/task/${pid}/children`, 'utf8')).trim().split(/\s+/).filter(Boolean).length;
  } catch {
    return 0;
  }
}

async function Audit(url) {
  const folder = await mkdtemp(join(tmpdir(), 'pen-web-audit-'));
  const report = join(folder, 'report.json');
  try {
    const { ended } = Run(kLighthouse, [url, '--quiet', '--output=json', `--output-path=${report}`,
      `--chrome-flags=${kChromeFlags.join(' ')}`], { env: { ...process.env, CHROME_PATH: process.env.PEN_CHROMIUM || '/usr/bin/chromium' } });
    const code = await ended;
    if (code !== 0) throw new Error(`lighthouse ended with ${code} on ${url}`);
    const result = JSON.parse(await readFile(report, 'utf8'));
    if (result.runtimeError) throw new Error(`${url}: ${result.runtimeError.message}`);
    return {
      scores: Object.fromEntries(kCategories.map((c) => [c, result.categories[c].score])),
      tbt: result.audits['total-blocking-time'].numericValue,
      lcp: result.audits['largest-contentful-paint'].numericValue,
      load: loadavg()[0],
    };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

const Median = (values) => { const s = [...values].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const Fixed = (v, digits) => v.toFixed(digits);

const server = await serve(kSite);
const base = `http://127.0.0.1:${server.address().port}`;
// The same site without its compressed copies, on a server of its own, for the turns that show
// what they save.
const plainFolder = uncompressed ? await mkdtemp(join(tmpdir(), 'pen-web-audit-site-')) : null;
if (plainFolder) await cp(kSite, plainFolder, { recursive: true, filter: (file) => !file.endsWith('.gz') });
const plainServer = plainFolder ? await serve(plainFolder) : null;
const plainBase = plainServer ? `http://127.0.0.1:${plainServer.address().port}` : null;
// Another build of the site (an earlier commit's, say), at rest on a server of its own.
const againstServer = against ? await serve(against) : null;
const againstBase = againstServer ? `http://127.0.0.1:${againstServer.address().port}` : null;
// Each condition: its name, where its site is served, and whether stress loads the machine.
const conditions = [
  { name: 'rest', base },
  ...(loaded ? [{ name: 'loaded', base, stressed: true }] : []),
  ...(uncompressed ? [{ name: 'rest, uncompressed', base: plainBase }] : []),
  ...(against ? [{ name: `rest, ${against}`, base: againstBase }] : []),
];
console.log(`${cpus().length} cores; loaded: stress -c ${kWorkers}; ${runs} runs of each, taken in turns`);
console.log(['page', 'condition', ...kCategories, 'TBT ms', 'LCP ms', 'load at each run\'s end'].join(' | '));
try {
  for (const page of pages) {
    const Url = (at) => (page === 'index' ? `${at}/` : `${at}/${page}/`);
    const results = conditions.map(() => []);
    for (let run = 0; run < runs; ++run) {
      for (const [i, condition] of conditions.entries()) {
        const stress = condition.stressed ? await StartStress() : null;
        try {
          results[i].push(await Audit(Url(condition.base)));
        } finally {
          await stress?.Stop();
        }
      }
    }
    for (const [i, condition] of conditions.entries()) {
      const r = results[i];
      console.log([page, condition.name,
        ...kCategories.map((c) => `${Fixed(Median(r.map((x) => x.scores[c])), 2)} (${r.map((x) => Fixed(x.scores[c], 2)).join(' ')})`),
        Fixed(Median(r.map((x) => x.tbt)), 0), Fixed(Median(r.map((x) => x.lcp)), 0),
        r.map((x) => Fixed(x.load, 1)).join(' ')].join(' | '));
    }
  }
} finally {
  server.close();
  plainServer?.close();
  againstServer?.close();
  if (plainFolder) await rm(plainFolder, { recursive: true, force: true });
}

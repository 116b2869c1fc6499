// The same frames from two builds of the pages, compared pixel by pixel: each program's bench
// page with still=1 (the benchmark's scene, drawn once) from both sites, at 100 nodes and at the
// program's capacity. Prints the largest difference of a channel and how many pixels differ.
//   node bench/web_compare.mjs SITE_A SITE_B [NAME:NODES...]
// Both sites need the benchmark pages (PEN_WEB_BENCH=ON scripts/web.sh --build).
import { serve } from '../web/serve.mjs';
import { LaunchBrowser } from '../tests/web/engines.mjs';
import { DecodePng } from '../tests/web/png.mjs';
import { kCapacities } from '../tests/web/site.mjs';

const kWidth = 1024;
const kHeight = 768;
const kDeadline = 600000;

const [siteA, siteB, ...rest] = process.argv.slice(2);
const cases = rest.length > 0
  ? rest.map((arg) => arg.split(':'))
  : Object.entries(kCapacities).flatMap(([name, capacity]) => [[name, '100'], [name, String(capacity)]]);

async function Still(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: kWidth, height: kHeight });
  await page.goto(url);
  await page.waitForFunction(() => Module.benchStill, { timeout: kDeadline, polling: 200 });
  await page.evaluate(() => { document.getElementById('controls').style.visibility = 'hidden'; });
  const shot = DecodePng(await page.screenshot({ type: 'png' }));
  await page.close();
  return shot;
}

const browser = await LaunchBrowser({ width: kWidth, height: kHeight });
const servers = [await serve(siteA), await serve(siteB)];
const urls = servers.map((s) => `http://127.0.0.1:${s.address().port}`);
console.log('| Program | Nodes | Largest difference (levels) | Pixels differing |');
console.log('|---|---|---|---|');
try {
  for (const [name, nodes] of cases) {
    const shots = [];
    for (const url of urls) shots.push(await Still(browser, `${url}/${name}/bench.html?nodes=${nodes}&still=1`));
    let largest = 0, differing = 0;
    for (let y = 0; y < shots[0].height; ++y) {
      for (let x = 0; x < shots[0].width; ++x) {
        const p = shots[0].At(x, y), q = shots[1].At(x, y);
        const d = Math.max(Math.abs(p.r - q.r), Math.abs(p.g - q.g), Math.abs(p.b - q.b));
        largest = Math.max(largest, d);
        if (d > 0) ++differing;
      }
    }
    console.log(`| ${name} | ${nodes} | ${largest} | ${differing} |`);
  }
} finally {
  await browser.close();
  for (const s of servers) s.close();
}

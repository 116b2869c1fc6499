// Drives the benchmark pages (NAME/bench.html?nodes=N) one at a time and prints a table.
import { kCapacities, LaunchBrowser, ProgramPage, ServeSite } from '../tests/web/harness.mjs';

const kWidth = 1024;
const kHeight = 768;
const kDeadline = 600000;

const cases = process.argv.length > 2
  ? process.argv.slice(2).map((arg) => arg.split(':'))
  : Object.entries(kCapacities).flatMap(([name, capacity]) => [[name, '100'], [name, String(capacity)]]);

const browser = await LaunchBrowser({ width: kWidth, height: kHeight });
const site = await ServeSite();
console.log('| Program | Nodes | Frame time (ms) | Frames per second |');
console.log('|---|---|---|---|');
try {
  for (const [name, nodes] of cases) {
    const page = await browser.newPage();
    await page.setViewport({ width: kWidth, height: kHeight });
    await page.goto(`${site.url}/${name}/bench.html?nodes=${nodes}`);
    await page.waitForFunction(() => Module.benchResult, { timeout: kDeadline, polling: 500 });
    const r = await page.evaluate(() => Module.benchResult);
    console.log(`| ${name} | ${r.nodes} | ${r.frameMs.toFixed(1)} | ${r.fps.toFixed(1)} |`);
    await page.close();
  }
} finally {
  await browser.close();
  site.server.close();
}

import { LaunchEngine, ServeSite, ProgramPage, Sleep } from './harness.mjs';
import { readFile, readdir } from 'node:fs/promises';
const engine = await LaunchEngine('webkit'); const site = await ServeSite(engine);
const page = await ProgramPage.Open(engine, site.url, process.argv[2]);
if (process.argv[3] === 'path') for (const [x, y] of [[200, 200], [500, 150], [600, 400], [250, 450]]) await page.Click(x, y);
async function Rss() {
  let total = 0;
  for (const e of await readdir('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    const cmd = await readFile(`/proc/${e}/cmdline`, 'utf8').catch(() => '');
    if (!cmd.includes('WebKitWebProcess')) continue;
    let p = Number(e), ok = false;
    while (p > 1) { if (p === engine.Pid()) { ok = true; break; } const st = await readFile(`/proc/${p}/stat`, 'utf8').catch(() => null); if (!st) break; p = Number(st.slice(st.lastIndexOf(')') + 2).split(' ')[1]); }
    if (!ok) continue;
    const m = (await readFile(`/proc/${e}/status`, 'utf8')).match(/^VmRSS:\s+(\d+)/m); total += Number(m[1]);
  }
  return Math.round(total / 1024);
}
const mode = process.argv[4];
for (let i = 0; i < 10; ++i) {
  console.log(mode, i, await Rss(), 'MiB', Date.now() % 1e6);
  if (i >= 3) { await Sleep(10000); continue; }
  for (let k = 0; k < 10; ++k) {
    if (mode === 'resize') await page.Resize(400 + 80 * (k % 8), 400 + 50 * (k % 6));
    else if (mode === 'f11') await page.Key('F11');
    else if (mode === 'drag') await page.Drag(100 + 50 * k, 100, 300, 100 + 40 * k, 4);
    else if (mode === 'control') await page.ClickElement('#close-path');
  }
}
await engine.Close(); site.server.close();

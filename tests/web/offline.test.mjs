// The pages offline and installable: each program's manifest and icons, Chromium's own verdict on
// installing it, and the service worker that starts a visited program with the server gone and
// takes a new build in place of the old.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { serve } from '../../web/serve.mjs';
import { DecodePng, kPrograms, kSite, ProgramPage, UnexpectedConsole, WithBrowserAndSite } from './harness.mjs';

const env = WithBrowserAndSite();

test('every program is installable: its manifest names it and gives its icons at 192 and 512', async () => {
  for (const name of kPrograms) {
    const page = await ProgramPage.Open(env.browser, env.site.url, name);
    const cdp = await page.page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], `${name} is not installable`);
    const { data } = await cdp.send('Page.getAppManifest');
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, name);
    assert.equal(manifest.display, 'standalone');
    for (const size of [192, 512]) {
      const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
      const png = DecodePng(await readFile(join(kSite, name, icon.src)));
      assert.deepEqual([png.width, png.height], [size, size], `${name}'s ${size} icon`);
    }
    assert.deepEqual(page.errors, []);
    assert.deepEqual(UnexpectedConsole(page.console), []);
    await page.Close();
  }
});

// A copy of the site on a port of its own, that can be stopped and started again at the same
// address and so the same origin.
async function Site() {
  const folder = await mkdtemp(join(tmpdir(), 'pen-web-offline-'));
  await cp(kSite, folder, { recursive: true });
  let server = await serve(folder);
  const port = server.address().port;
  return {
    folder, url: `http://127.0.0.1:${port}`,
    Stop: () => new Promise((done) => { server.close(done); server.closeAllConnections(); }),
    Start: async () => { server = await serve(folder, port); },
    Remove: () => rm(folder, { recursive: true, force: true }),
  };
}

const Kept = (page) => page.Evaluate(async () => {
  await navigator.serviceWorker.ready;
  return Promise.all((await caches.keys()).map(async (name) => ({
    name, files: (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname).sort(),
  })));
});

test('a visited program starts again with the server gone, and a new build replaces what was kept', async () => {
  const name = kPrograms[0];
  const site = await Site();
  try {
    const page = await ProgramPage.Open(env.browser, site.url, name);
    const kept = await Kept(page);
    assert.equal(kept.length, 1);
    assert.deepEqual(kept[0].files, [
      '', '.js', '.wasm', 'arrow.bmp', 'icon-192.png', 'icon-512.png', 'manifest.webmanifest', 'pen.bmp',
      'white.bmp'].map((f) => `/${name}/${f.startsWith('.') ? name + f : f}`).sort());
    // Gone: the page, its script, module and pictures come from what was kept.
    await site.Stop();
    await page.page.reload();
    await page.WaitForToolBar();
    await page.Click(300, 250);
    await page.Move(600, 400);
    await page.WaitForShot('a node placed offline', (s) => s.At(300, 250).r > 0);
    // A new build: another page, and so another worker.
    const pagePath = join(site.folder, name, 'index.html');
    await writeFile(pagePath, (await readFile(pagePath, 'utf8')).replace('<head>', '<head>\n<meta name="build" content="2">'));
    const workerPath = join(site.folder, name, 'service-worker.js');
    await writeFile(workerPath, (await readFile(workerPath, 'utf8')).replace(/const kVersion = '[^']*'/, "const kVersion = 'next'"));
    await site.Start();
    const Build = () => page.Evaluate(() => document.querySelector('meta[name="build"]')?.content ?? '1');
    // The visit shows what was kept, and the page asks for the new build meanwhile; asked again
    // as by later visits, should the first ask fail (the server has only just started again).
    await page.page.reload();
    await page.WaitFor('the new build kept', async () => {
      if ((await Kept(page)).map((c) => c.name).join() === `${name}/next`) return true;
      await page.Evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).catch(() => {}));
      return false;
    });
    await page.page.reload();
    assert.equal(await Build(), '2');
    await site.Stop();
    await page.page.reload();
    await page.WaitForToolBar();
    assert.equal(await Build(), '2');
    assert.deepEqual(page.errors, []);
    await page.Close();
  } finally {
    await site.Stop().catch(() => {});
    await site.Remove();
  }
});

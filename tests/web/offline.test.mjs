// The pages offline and installable: each program's manifest and icons, Chromium's own verdict on
// installing it, and the service worker that starts a visited program with the server gone and
// takes a new build in place of the old, leaving the other programs' kept copies alone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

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

const kTop = fileURLToPath(new URL('../..', import.meta.url));

// The build's own step that writes a program's worker in its folder of a site; the version it
// gave the worker.
async function WriteWorker(site, name) {
  await promisify(execFile)('cmake', [
    `-DFOLDER=${join(site, name)}`, `-DPROGRAM=${name}`, `-DTEMPLATE=${join(kTop, 'web', 'service_worker.js')}`,
    '-P', join(kTop, 'web', 'service_worker.cmake')]);
  return /const kVersion = '([^']*)'/.exec(await readFile(join(site, name, 'service-worker.js'), 'utf8'))[1];
}

test('a change to any file the worker keeps gives the worker a new version, and nothing else does', async () => {
  const name = kPrograms[0];
  const site = await mkdtemp(join(tmpdir(), 'pen-web-version-'));
  try {
    await cp(join(kSite, name), join(site, name), { recursive: true });
    const version = await WriteWorker(site, name);
    // The files as the worker itself names them, its page by its folder's address.
    const worker = await readFile(join(site, name, 'service-worker.js'), 'utf8');
    const kept = [...worker.matchAll(/const k(?:Needed|Optional) = \[([^\]]*)\]/g)]
      .flatMap((m) => m[1].split(',').map((f) => f.trim().slice(1, -1)))
      .map((f) => (f === './' ? 'index.html' : f));
    assert.ok(kept.includes(`${name}.wasm`) && kept.includes('index.html'), kept.join());
    for (const file of kept) {
      const path = join(site, name, file);
      const original = await readFile(path);
      await writeFile(path, Buffer.concat([original, Buffer.from([0])]));
      assert.notEqual(await WriteWorker(site, name), version, `${file} changed, the version did not`);
      await writeFile(path, original);
    }
    assert.equal(await WriteWorker(site, name), version);
  } finally {
    await rm(site, { recursive: true, force: true });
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

// The names of the caches kept, read without opening any: opening a cache by a name read a moment
// before makes it again, empty, should the worker have dropped it meanwhile (on a loaded machine
// the worker's drop often falls between the two), and the old build would then stay for good.
const Names = (page) => page.Evaluate(async () => {
  await navigator.serviceWorker.ready;
  return (await caches.keys()).sort();
});

// What each cache holds; only while no worker drops one.
const Kept = (page) => page.Evaluate(async () => {
  await navigator.serviceWorker.ready;
  return Promise.all((await caches.keys()).map(async (name) => ({
    name, files: (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname).sort(),
  })));
});

test('a visited program starts again with the server gone, and its new build replaces only its own kept copy', async () => {
  const [name, other] = kPrograms;
  const site = await Site();
  try {
    // Another program of the site kept first: the new build of the first is to leave it alone.
    const otherPage = await ProgramPage.Open(env.browser, site.url, other);
    const otherKept = await Kept(otherPage);
    assert.equal(otherKept.length, 1);
    await otherPage.Close();
    const page = await ProgramPage.Open(env.browser, site.url, name);
    // Reloaded with a node drawn, the page asks first; the reloads here are meant.
    page.page.on('dialog', (dialog) => dialog.accept());
    const kept = (await Kept(page)).filter((c) => c.name.startsWith(`${name}/`));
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
    // A new build: another page, and so, from the build's own step, another worker.
    const pagePath = join(site.folder, name, 'index.html');
    await writeFile(pagePath, (await readFile(pagePath, 'utf8')).replace('<head>', '<head>\n<meta name="build" content="2">'));
    const next = `${name}/${await WriteWorker(site.folder, name)}`;
    assert.notEqual(next, kept[0].name);
    await site.Start();
    const Build = () => page.Evaluate(() => document.querySelector('meta[name="build"]')?.content ?? '1');
    // The visit shows what was kept, and the page asks for the new build meanwhile; asked again
    // as by later visits, should the first ask fail (the server has only just started again).
    await page.page.reload();
    await page.WaitFor('the new build kept', async () => {
      if ((await Names(page)).filter((n) => n.startsWith(`${name}/`)).join() === next) return true;
      await page.Evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).catch(() => {}));
      return false;
    });
    await page.page.reload();
    assert.equal(await Build(), '2');
    await site.Stop();
    await page.page.reload();
    await page.WaitForToolBar();
    assert.equal(await Build(), '2');
    // By now the new worker has taken over, and dropped what it replaces: only that.
    assert.deepEqual(await Names(page), [next, otherKept[0].name].sort());
    assert.deepEqual((await Kept(page)).find((c) => c.name === otherKept[0].name), otherKept[0]);
    assert.deepEqual(page.errors, []);
    await page.Close();
  } finally {
    await site.Stop().catch(() => {});
    await site.Remove();
  }
});

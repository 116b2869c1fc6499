// The site in a folder of a real nginx over HTTPS, with the server block docs/web-server.md gives
// (read from the page itself, so that the two cannot part): each file's type, the compressed
// copies, the folder's redirect, and in Chromium the pages installable, kept by their worker and
// started again with the server gone, with nothing said in the console.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { chmod, cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { request } from 'node:https';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { gunzipSync } from 'node:zlib';

import { UnexpectedConsole } from './console.mjs';
import { LaunchBrowser } from './engines.mjs';
import { FreePort, StartProcess, StopProcess } from './processes.mjs';
import { ProgramPage } from './program_page.mjs';
import { kPrograms, kSite } from './site.mjs';

const run = promisify(execFile);
const kTop = fileURLToPath(new URL('../..', import.meta.url));
const kFolder = '/pens';

// The doc's nginx block, its address, certificate and site's place made this test's; each line
// replaced must be found exactly once, or the doc has changed under the test.
async function ServerBlock({ port, certificate, key, site }) {
  const doc = await readFile(join(kTop, 'docs', 'web-server.md'), 'utf8');
  const blocks = [...doc.matchAll(/^```nginx\n([\s\S]*?)^```$/gm)].map((m) => m[1]);
  assert.equal(blocks.length, 1, 'docs/web-server.md has one nginx block');
  let block = blocks[0];
  for (const [pattern, line] of [
    [/^(\s*)listen 443 ssl;$/m, `$1listen 127.0.0.1:${port} ssl;`],
    [/^(\s*)ssl_certificate \S+;$/m, `$1ssl_certificate ${certificate};`],
    [/^(\s*)ssl_certificate_key \S+;$/m, `$1ssl_certificate_key ${key};`],
    [/^(\s*)alias \S+;$/m, `$1alias ${site}/;`],
  ]) {
    assert.equal(block.match(new RegExp(pattern.source, 'gm'))?.length, 1, `${pattern} in the nginx block`);
    block = block.replace(pattern, line);
  }
  return block;
}

// nginx in a folder of its own (its prefix: configuration, logs, temporary files, certificate and
// the site's copy), in the foreground, ended with the tests.
let folder, nginx, port, spki;
const Base = () => `https://127.0.0.1:${port}${kFolder}`;

async function Listening() {
  const started = Date.now();
  for (;;) {
    if (nginx.exitCode !== null) throw new Error(`nginx ended: ${await readFile(join(folder, 'error.log'), 'utf8')}`);
    const open = await new Promise((done) => {
      const socket = connect(port, '127.0.0.1', () => { socket.end(); done(true); });
      socket.on('error', () => done(false));
    });
    if (open) return;
    if (Date.now() - started > 30000) throw new Error('nginx did not listen');
    await new Promise((done) => setTimeout(done, 50));
  }
}

async function StartNginx() {
  nginx = StartProcess('nginx', ['-p', folder, '-c', join(folder, 'nginx.conf'), '-e', join(folder, 'error.log')],
                       { stdio: 'ignore' });
  await Listening();
}

before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'pen-web-nginx-'));
  // Started as root, nginx reads the site as nobody: the folders must let others in.
  await chmod(folder, 0o755);
  const site = join(folder, 'pen-programs');
  await cp(kSite, site, { recursive: true });
  const certificate = join(folder, 'site.pem');
  const key = join(folder, 'site.key');
  await run('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
    '-keyout', key, '-out', certificate]);
  // The key's digest, by which Chromium is told to trust this certificate.
  const { stdout } = await run('sh', ['-c',
    'openssl x509 -in "$1" -pubkey -noout | openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64',
    'sh', certificate]);
  spki = stdout.trim();
  port = await FreePort();
  await mkdir(join(folder, 'logs'));
  await writeFile(join(folder, 'nginx.conf'), [
    'daemon off;', 'worker_processes 1;', `pid ${join(folder, 'nginx.pid')};`,
    `error_log ${join(folder, 'error.log')};`, 'events {}',
    'http {', '    include /etc/nginx/mime.types;', '    default_type application/octet-stream;',
    '    access_log off;', `    client_body_temp_path ${join(folder, 'body')};`,
    `    proxy_temp_path ${join(folder, 'proxy')};`, `    fastcgi_temp_path ${join(folder, 'fastcgi')};`,
    `    uwsgi_temp_path ${join(folder, 'uwsgi')};`, `    scgi_temp_path ${join(folder, 'scgi')};`,
    await ServerBlock({ port, certificate, key, site }), '}', ''].join('\n'));
  await StartNginx();
});

after(async () => {
  if (nginx) await StopProcess(nginx);
  if (folder) await rm(folder, { recursive: true, force: true });
});

// An answer of this nginx, the certificate taken as it is; the body as sent, not decoded.
function Get(path, headers = {}) {
  return new Promise((done, fail) => {
    const r = request({ host: '127.0.0.1', port, path, headers, rejectUnauthorized: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    r.on('error', fail);
    r.end();
  });
}

test('nginx sends each file with its type, compressed to a browser that takes gzip and whole to one that does not', async () => {
  const name = kPrograms[0];
  for (const [file, type, compressed] of [
    ['', 'text/html; charset=utf-8', true],
    [`${name}/`, 'text/html; charset=utf-8', true],
    [`${name}/${name}.js`, 'text/javascript; charset=utf-8', true],
    [`${name}/service-worker.js`, 'text/javascript; charset=utf-8', true],
    [`${name}/${name}.wasm`, 'application/wasm', true],
    [`${name}/manifest.webmanifest`, 'application/manifest+json', true],
    [`${name}/white.bmp`, 'image/bmp', true],
    [`${name}/icon-192.png`, 'image/png', false],
    ['pictures/pen-plain.png', 'image/png', false],
  ]) {
    const path = `${kFolder}/${file}`;
    const expected = await readFile(join(kSite, file.endsWith('/') || file === '' ? `${file}index.html` : file));
    const packed = await Get(path, { 'Accept-Encoding': 'gzip, deflate, br' });
    const plain = await Get(path, { 'Accept-Encoding': 'identity' });
    for (const answer of [packed, plain]) {
      assert.equal(answer.status, 200, path);
      assert.equal(answer.headers['content-type'], type, path);
      assert.equal(answer.headers['cache-control'], 'no-cache', path);
    }
    assert.equal(packed.headers['content-encoding'], compressed ? 'gzip' : undefined, path);
    assert.deepEqual(compressed ? gunzipSync(packed.body) : packed.body, expected, path);
    assert.equal(plain.headers['content-encoding'], undefined, path);
    assert.deepEqual(plain.body, expected, path);
    if (compressed) assert.equal(packed.headers.vary, 'Accept-Encoding', path);
  }
});

test('a folder without its slash is redirected to it by its path alone, right whatever port a proxy shows', async () => {
  for (const [path, location] of [[kFolder, `${kFolder}/`], [`${kFolder}/${kPrograms[0]}`, `${kFolder}/${kPrograms[0]}/`]]) {
    const answer = await Get(path);
    assert.equal(answer.status, 301, path);
    assert.equal(answer.headers.location, location, path);
  }
});

test('from nginx, a program is installable, its worker takes control and it starts again with nginx stopped', async () => {
  const browser = await LaunchBrowser({ extraArgs: [`--ignore-certificate-errors-spki-list=${spki}`] });
  try {
    const index = await ProgramPage.Open(browser, Base(), '', { waitForToolBar: false, at: `${Base()}/` });
    assert.equal(await index.Evaluate(() => document.querySelectorAll('a[href$="/"]').length), kPrograms.length);
    assert.deepEqual(UnexpectedConsole(index.console), []);
    await index.Close();
    const name = kPrograms[0];
    const page = await ProgramPage.Open(browser, Base(), name);
    const cdp = await page.page.createCDPSession();
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    await page.Evaluate(() => navigator.serviceWorker.ready);
    await page.page.reload();
    await page.WaitForToolBar();
    assert.equal(await page.Evaluate(() => navigator.serviceWorker.controller?.scriptURL),
                 `${Base()}/${name}/service-worker.js`);
    await StopProcess(nginx);
    await page.page.reload();
    await page.WaitForToolBar();
    await page.Click(300, 250);
    await page.Move(600, 400);
    await page.WaitForShot('a node placed with nginx stopped', (s) => s.At(300, 250).r > 0);
    assert.deepEqual(page.errors, []);
    assert.deepEqual(UnexpectedConsole(page.console), []);
    await page.Close();
  } finally {
    await browser.close();
  }
});

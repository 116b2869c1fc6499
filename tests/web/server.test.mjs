// The pages' server: a folder's address without its slash goes to the one with it, nothing
// outside the site is served, however the way out is spelt, and the build's compressed copies go
// to the browsers that take them, never once they no longer match their file.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdir, mkdtemp, rm, utimes, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync, gzipSync } from 'node:zlib';

import { serve } from '../../web/serve.mjs';

// A site with a program's folder, and beside it a secret and a folder whose name starts as the
// site's does.
let folder, server;
before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'pen-web-serve-'));
  await mkdir(join(folder, 'site', 'pen-plain'), { recursive: true });
  await writeFile(join(folder, 'site', 'pen-plain', 'index.html'), 'the page\n');
  await writeFile(join(folder, 'site', 'pen-plain', 'pen-plain.js'), 'the script\n');
  await writeFile(join(folder, 'site', 'pen-plain', 'pen-plain.js.gz'), gzipSync('the script\n'));
  await writeFile(join(folder, 'site', 'pen-plain', 'icon-192.png'), 'the icon\n');
  await writeFile(join(folder, 'secret.txt'), 'secret\n');
  await mkdir(join(folder, 'site-other'));
  await writeFile(join(folder, 'site-other', 'secret.txt'), 'secret\n');
  server = await serve(join(folder, 'site'));
});
after(async () => {
  server?.close();
  await rm(folder, { recursive: true, force: true });
});

// The path is sent as written: no client tidies it first.
function Get(path, headers = {}) {
  return new Promise((done, fail) => {
    const r = request({ host: '127.0.0.1', port: server.address().port, path, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => {
        const raw = Buffer.concat(chunks);
        done({ status: response.statusCode, location: response.headers.location, body: raw.toString(), raw,
               headers: response.headers });
      });
    });
    r.on('error', fail);
    r.end();
  });
}

test('a folder without its trailing slash is redirected to it, the query kept; with it the page is served', async () => {
  for (const [path, location] of [
    ['/pen-plain', '/pen-plain/'],
    ['/pen-plain?x=1', '/pen-plain/?x=1'],
    ['/%70en-plain', '/%70en-plain/'],
    ['//pen-plain', null],
    ['/%2Fpen-plain', '/%2Fpen-plain/'],
    // The URL drops the dot, leaving two slashes before the folder: still this host's.
    ['/.//pen-plain', '/pen-plain/'],
  ]) {
    const answer = await Get(path);
    if (location === null) {
      // Read as a host's name, this is the site's top, which has no page.
      assert.notEqual(answer.status, 200, path);
      continue;
    }
    assert.equal(answer.status, 301, path);
    assert.equal(answer.location, location, path);
  }
  const page = await Get('/pen-plain/');
  assert.deepEqual([page.status, page.location, page.body], [200, undefined, 'the page\n']);
  assert.equal((await Get('/pen-plain/index.html')).body, 'the page\n');
});

test('nothing outside the site is served, with dots plain, encoded, doubled or mixed', async () => {
  for (const path of [
    '/../secret.txt', '/pen-plain/../../secret.txt', '/%2e%2e/secret.txt', '/%2E%2E/secret.txt',
    '/.%2e/secret.txt', '/%2e%2e%2fsecret.txt', '/pen-plain/..%2f..%2fsecret.txt', '/%252e%252e/secret.txt',
    '/....//secret.txt', '/..%5csecret.txt', '/../site-other/secret.txt', '/%2e%2e/site-other/secret.txt',
    '/%2e%2e%2fsite-other%2fsecret.txt',
    '/..', '/%2e%2e', '/pen-plain/%00', '/%ff',
  ]) {
    const answer = await Get(path);
    assert.equal(answer.status, 404, path);
    assert.ok(!answer.body.includes('secret'), path);
  }
});

test('a compressed copy goes to a browser that takes gzip, the file to one that does not, with Vary on both', async () => {
  for (const [accept, compressed] of [
    ['gzip', true], ['gzip, deflate, br', true], ['br;q=1.0, gzip;q=0.8', true], ['GZip', true], ['*', true],
    ['deflate, *;q=0.5', true], ['gzip;q=0.001', true],
    [undefined, false], ['identity', false], ['deflate, br', false], ['gzip;q=0', false], ['gzip; q=0.0', false],
    ['*;q=0', false], ['*, gzip;q=0', false], ['x-gzip-other', false],
  ]) {
    const answer = await Get('/pen-plain/pen-plain.js', accept === undefined ? {} : { 'Accept-Encoding': accept });
    assert.equal(answer.status, 200, accept);
    assert.equal(answer.headers['content-type'], 'text/javascript; charset=utf-8', accept);
    assert.equal(answer.headers.vary, 'Accept-Encoding', accept);
    assert.equal(answer.headers['content-encoding'], compressed ? 'gzip' : undefined, accept);
    assert.equal(compressed ? gunzipSync(answer.raw).toString() : answer.body, 'the script\n', accept);
  }
  // Nothing to choose between for a file without a copy.
  const icon = await Get('/pen-plain/icon-192.png', { 'Accept-Encoding': 'gzip' });
  assert.deepEqual([icon.body, icon.headers['content-encoding'], icon.headers.vary], ['the icon\n', undefined, undefined]);
});

test('a file that no longer matches its compressed copy is sent as it is now, whatever the times say', async () => {
  const script = join(folder, 'site', 'pen-plain', 'pen-plain.js');
  try {
    // Changed within the same tick as the copy, as a test's copy of the site can be.
    await writeFile(script, 'the script, changed\n');
    const now = new Date();
    await utimes(script, now, now);
    await utimes(`${script}.gz`, now, now);
    const answer = await Get('/pen-plain/pen-plain.js', { 'Accept-Encoding': 'gzip' });
    assert.equal(answer.headers['content-encoding'], undefined);
    assert.equal(answer.body, 'the script, changed\n');
  } finally {
    await writeFile(script, 'the script\n');
  }
});

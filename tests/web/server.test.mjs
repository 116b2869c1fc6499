// The pages' server: a folder's address without its slash goes to the one with it, and nothing
// outside the site is served, however the way out is spelt.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { serve } from '../../web/serve.mjs';

// A site with a program's folder, and beside it a secret and a folder whose name starts as the
// site's does.
let folder, server;
before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'pen-web-serve-'));
  await mkdir(join(folder, 'site', 'pen-plain'), { recursive: true });
  await writeFile(join(folder, 'site', 'pen-plain', 'index.html'), 'the page\n');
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
function Get(path) {
  return new Promise((done, fail) => {
    const r = request({ host: '127.0.0.1', port: server.address().port, path }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => done({ status: response.statusCode, location: response.headers.location, body }));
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
  assert.deepEqual(await Get('/pen-plain/'), { status: 200, location: undefined, body: 'the page\n' });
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

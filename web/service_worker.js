// @PROGRAM@ offline: its page, script, module, pictures and icons, kept when the page is first
// visited and served from here from then on, so that it starts with the server gone. A new build
// gives this file a new version, which the browser takes as a new worker: it keeps the new build
// whole and drops the old one, so that a page never mixes the two.
'use strict';
const kVersion = '@VERSION@';
const kPrefix = '@PROGRAM@/';
const kCache = kPrefix + kVersion;
// Without these the program cannot start; a picture may be missing, as it may on the server.
const kNeeded = ['./', '@PROGRAM@.js', '@PROGRAM@.wasm', 'manifest.webmanifest'];
const kOptional = ['white.bmp', 'pen.bmp', 'arrow.bmp', 'icon-192.png', 'icon-512.png'];

async function Keep(cache, file) {
  const response = await fetch(file, { cache: 'no-store' });
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  await cache.put(file, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await Promise.all(kNeeded.map((file) => Keep(cache, file)));
    await Promise.all(kOptional.map((file) => Keep(cache, file).catch(() => {})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const kept = await (await caches.open(kCache)).match(event.request);
    return kept || fetch(event.request);
  })());
});

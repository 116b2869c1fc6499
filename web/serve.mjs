// A static server for the pages, on the loopback interface only:
//   node web/serve.mjs FOLDER [PORT]     (PORT 0 picks a free one; the address is printed)
// Imported by the browser tests, which serve the site and folders of their own pictures.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.bmp': 'image/bmp',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// Serves FOLDER; a request that would leave it, or names nothing in it, is 404. A folder's
// address without its trailing slash is redirected to the one with it, so that the page's own
// relative addresses name the files beside it.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, 'http://localhost');
      const path = decodeURIComponent(url.pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error('outside');
      if ((await stat(file)).isDirectory()) {
        if (!url.pathname.endsWith('/')) {
          // One leading slash: two would make the address another host's.
          const location = `/${url.pathname.replace(/^\/+/, '')}/${url.search}`;
          response.writeHead(301, { Location: location, 'Content-Type': 'text/plain' });
          response.end(`moved to ${location}\n`);
          return;
        }
        file = join(file, 'index.html');
      }
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const server = await serve(process.argv[2] || '.', Number(process.argv[3] || 8000));
  console.log(`Serving ${resolve(process.argv[2] || '.')} on http://127.0.0.1:${server.address().port}/`);
}

// A static server for the pages, on the loopback interface only:
//   node web/serve.mjs FOLDER [PORT]     (PORT 0 picks a free one; the address is printed)
// Imported by the browser tests, which serve the site and folders of their own pictures.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { gunzip as gunzipCallback } from 'node:zlib';

const gunzip = promisify(gunzipCallback);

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

// Whether an Accept-Encoding header takes gzip: named with a weight above 0, or not named and
// "*" taken.
function AcceptsGzip(header = '') {
  const weights = new Map();
  for (const part of header.split(',')) {
    const [coding, ...parameters] = part.trim().toLowerCase().split(';');
    if (!coding) continue;
    const q = parameters.map((p) => /^\s*q\s*=\s*([\d.]+)\s*$/.exec(p)).find(Boolean);
    weights.set(coding.trim(), q ? Number(q[1]) : 1);
  }
  const weight = weights.has('gzip') ? weights.get('gzip') : weights.get('*');
  return weight > 0;
}

// The bytes of FILE and, when FILE.gz beside it is FILE compressed, of that. A copy that no
// longer matches its file (a test's copy of the site with a line added or a picture emptied) is
// not sent: timestamps cannot tell, since a file copied and then changed within the same tick of
// the file system's clock keeps the copy's time.
async function Bodies(file) {
  const plain = await readFile(file);
  try {
    const packed = await readFile(`${file}.gz`);
    return { plain, packed: (await gunzip(packed)).equals(plain) ? packed : null };
  } catch {
    return { plain, packed: null };
  }
}

// Serves FOLDER; a request that would leave it, or names nothing in it, is 404. A folder's
// address without its trailing slash is redirected to the one with it, so that the page's own
// relative addresses name the files beside it. A file the build compressed is sent compressed
// to a browser that takes gzip, and as it is to one that does not.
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
      const headers = {
        'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      const { plain, packed } = await Bodies(file);
      if (packed) headers.Vary = 'Accept-Encoding';
      const gzip = packed && AcceptsGzip(request.headers['accept-encoding']);
      if (gzip) headers['Content-Encoding'] = 'gzip';
      response.writeHead(200, headers);
      response.end(gzip ? packed : plain);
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

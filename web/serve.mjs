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

// FILE.gz, the build's compressed copy of FILE, when there is one as new as FILE: a file changed
// after the build (a test's copy of the site with a line added) is sent as it is now.
async function Compressed(file) {
  try {
    const [plain, packed] = await Promise.all([stat(file), stat(`${file}.gz`)]);
    return packed.isFile() && packed.mtimeMs >= plain.mtimeMs ? `${file}.gz` : null;
  } catch {
    return null;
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
        'Cache-Control': 'no-store',
      };
      const packed = await Compressed(file);
      if (packed) headers.Vary = 'Accept-Encoding';
      const gzip = packed && AcceptsGzip(request.headers['accept-encoding']);
      if (gzip) headers['Content-Encoding'] = 'gzip';
      const body = await readFile(gzip ? packed : file);
      response.writeHead(200, headers);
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

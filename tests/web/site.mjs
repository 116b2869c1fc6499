// The built site and the programs in it, served from loopback by web/serve.mjs: as built, or in a
// copy that carries an engine's head script or other pictures.
import { cp, mkdtemp, rm, readFile, copyFile, writeFile, mkdir, readdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../../web/serve.mjs';

const top = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const kSite = process.env.PEN_WEB_SITE || join(top, 'build-web', 'site');
// The build's programs, one "NAME CAPACITY" a line.
export const kCapacities = Object.fromEntries(
  (await readFile(join(top, 'build-web', 'wasm', 'pen-programs.txt'), 'utf8'))
    .split('\n').filter(Boolean).map((line) => line.split(' ')).map(([n, c]) => [n, Number(c)]));
export const kPrograms = Object.keys(kCapacities);

// A page's HTML with script running ahead of the page's own.
const WithHeadScript = (html, script) => html.replace('<head>', `<head>\n${script}`);

// A program's page as built, with script ahead of its own: the shipped page and module are the
// same as ever.
export async function ProgramPageWith(name, script) {
  return WithHeadScript(await readFile(join(kSite, name, 'index.html'), 'utf8'), script);
}

// The pages of a folder (its own and its programs', the benchmark pages among them) with the
// engine's head script.
async function AddHeadScript(folder, script) {
  const folders = (await readdir(folder, { withFileTypes: true })).filter((e) => e.isDirectory());
  for (const f of [folder, ...folders.map((e) => join(folder, e.name))]) {
    for (const page of (await readdir(f)).filter((name) => name.endsWith('.html')).map((name) => join(f, name))) {
      const html = await readFile(page, 'utf8');
      await writeFile(page, WithHeadScript(html, script));
    }
  }
}

async function ServeFolder(folder, temporary) {
  const server = await serve(folder);
  if (temporary) server.on('close', () => rm(folder, { recursive: true, force: true }));
  return { server, url: `http://127.0.0.1:${server.address().port}` };
}

// The site (or another build's, from), as it is or, for an engine with a head script, in a copy
// that carries it.
export async function ServeSite(engine = null, from = kSite) {
  if (!engine?.headScript) return ServeFolder(from, false);
  const folder = await mkdtemp(join(tmpdir(), 'pen-web-site-'));
  await cp(from, folder, { recursive: true });
  await AddHeadScript(folder, engine.headScript);
  return ServeFolder(folder, true);
}

// A copy of one program's folder with some pictures replaced (null removes one).
export async function ServeProgramWith(name, pictures, engine = null) {
  const folder = await mkdtemp(join(tmpdir(), 'pen-web-site-'));
  const target = join(folder, name);
  await mkdir(target);
  for (const file of await readdir(join(kSite, name))) {
    await copyFile(join(kSite, name, file), join(target, file));
  }
  for (const [file, contents] of Object.entries(pictures)) {
    if (contents === null) await rm(join(target, file), { force: true });
    else await writeFile(join(target, file), contents);
  }
  if (engine?.headScript) await AddHeadScript(folder, engine.headScript);
  return ServeFolder(folder, true);
}

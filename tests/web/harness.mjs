// The browser side of the tests: Debian's Chromium, headless with WebGL on SwiftShader, driven
// through puppeteer-core; the pages served from loopback by web/serve.mjs; page screenshots
// decoded here and judged by their pixels.
import { mkdtemp, rm, readFile, copyFile, writeFile, mkdir, readdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

const top = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const kSite = process.env.PEN_WEB_SITE || join(top, 'build-web', 'site');
// The build's programs, one "NAME CAPACITY" a line.
export const kCapacities = Object.fromEntries(
  (await readFile(join(top, 'build-web', 'wasm', 'pen-programs.txt'), 'utf8'))
    .split('\n').filter(Boolean).map((line) => line.split(' ')).map(([n, c]) => [n, Number(c)]));
export const kPrograms = Object.keys(kCapacities);

export const kWidth = 800;
export const kHeight = 600;
export const kDeadline = 30000;

// What the browser says on its own; the programs themselves say nothing.
const kAllowedConsole = [
  // The browser's GL (ANGLE on SwiftShader) on long frames: a performance note, no error.
  /^\[\.WebGL-0x[0-9a-f]+\]GL Driver Message \(OpenGL, Performance, [A-Z_]+, [A-Za-z]+\): Running out of reserved outsideRenderPass queueSerial\. ending renderPass now\.( \(this message will no longer repeat\))?$/,
  // A picture the server does not have: the page asks, and the browser reports the answer.
  /^Failed to load resource: the server responded with a status of 404 \(Not Found\)$/,
];

export function UnexpectedConsole(lines) {
  return lines.filter((line) => !kAllowedConsole.some((allowed) => allowed.test(line)));
}

// Headless, or with a window on the X display given.
export async function LaunchBrowser({ width = kWidth, height = kHeight, display = null } = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'pen-web-profile-'));
  const args = [
    ...(display ? ['--window-position=0,0'] : ['--headless=new']),
    // WebGL on the CPU, as on a machine without a GPU.
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`,
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.PEN_CHROMIUM || '/usr/bin/chromium',
    headless: !display,
    args,
    ignoreDefaultArgs: ['--headless'],
    env: display ? { ...process.env, DISPLAY: display } : process.env,
  });
  browser.on('disconnected', () =>
    rm(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }).catch(() => {}));
  return browser;
}

// One browser and the site's server for the tests of a file, started before them and stopped
// after them: the returned object has them as browser and site.
export function WithBrowserAndSite() {
  const env = {};
  before(async () => {
    env.browser = await LaunchBrowser();
    env.site = await ServeSite();
  });
  after(async () => {
    await env.browser?.close();
    env.site?.server.close();
  });
  return env;
}

// The site, and a copy of one program's folder with some pictures replaced (null removes one).
export async function ServeSite() {
  const server = await serve(kSite);
  return { server, url: `http://127.0.0.1:${server.address().port}` };
}

export async function ServeProgramWith(name, pictures) {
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
  const server = await serve(folder);
  server.on('close', () => rm(folder, { recursive: true, force: true }));
  return { server, url: `http://127.0.0.1:${server.address().port}` };
}

// One program's page in a fresh tab, with its console collected.
export class ProgramPage {
  static async Open(browser, baseUrl, name, { waitForToolBar = true } = {}) {
    const page = await browser.newPage();
    await page.setViewport({ width: kWidth, height: kHeight });
    const p = new ProgramPage(page, name);
    await page.goto(`${baseUrl}/${name}/`);
    if (waitForToolBar) await p.WaitForToolBar();
    return p;
  }

  constructor(page, name) {
    this.page = page;
    this.name = name;
    this.console = [];
    this.errors = [];
    page.on('console', (message) => this.console.push(message.text()));
    page.on('pageerror', (error) => this.errors.push(String(error)));
  }

  async Close() {
    await this.page.close();
  }

  // The canvas's size as the page lays it out.
  async CanvasSize() {
    return this.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.width, height: c.height };
    });
  }

  // A screenshot of the viewport, the page's controls hidden, as { width, height, At(x, y) }.
  async Shot() {
    await this.page.evaluate(() => { document.getElementById('controls').style.visibility = 'hidden'; });
    const png = await this.page.screenshot({ type: 'png' });
    await this.page.evaluate(() => { document.getElementById('controls').style.visibility = ''; });
    return DecodePng(png);
  }

  async WaitFor(what, condition, deadline = kDeadline) {
    const end = Date.now() + deadline;
    for (;;) {
      if (await condition()) return;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await Sleep(50);
    }
  }

  // Waits for a screenshot that passes test; the last one is kept in a file when none does.
  async WaitForShot(what, test, deadline = kDeadline) {
    let shot;
    try {
      await this.WaitFor(what, async () => test((shot = await this.Shot())), deadline);
    } catch (error) {
      const file = join(tmpdir(), `pen-web-${this.name}-${Date.now()}.png`);
      await this.page.screenshot({ path: file }).catch(() => {});
      error.message += ` (the page as it was: ${file})`;
      throw error;
    }
    return shot;
  }

  // The tool bar at the lower left is drawn once the program runs.
  async WaitForToolBar(height = kHeight) {
    await this.WaitForShot('the tool bar', (s) =>
      Count(s, { x: 0, y: height - 32, width: 64, height: 32 }, NotBlack) > 100);
  }

  async Click(x, y) {
    await this.page.mouse.move(x, y);
    await this.page.mouse.down();
    await this.page.mouse.up();
  }

  async Drag(x0, y0, x1, y1, steps = 8) {
    await this.page.mouse.move(x0, y0);
    await this.page.mouse.down();
    await this.page.mouse.move(x1, y1, { steps });
    await this.page.mouse.up();
  }

  async Move(x, y) {
    await this.page.mouse.move(x, y);
  }

  async Key(key) {
    await this.page.keyboard.press(key);
  }

  // A key as the browser delivers it with Caps Lock on: the DevTools protocol has no lock keys,
  // so the event is made on the page, with its modifier state.
  async KeyWithCapsLock(letter) {
    await this.page.evaluate((l) => {
      const init = { key: l.toUpperCase(), code: `Key${l.toUpperCase()}`, keyCode: l.toUpperCase().charCodeAt(0),
                     which: l.toUpperCase().charCodeAt(0), modifierCapsLock: true, bubbles: true, cancelable: true };
      window.dispatchEvent(new KeyboardEvent('keydown', init));
      window.dispatchEvent(new KeyboardEvent('keyup', init));
    }, letter);
  }

  // Everything the page has taken in has been handled once a frame shows the tool it was sent
  // last: a tool key after the input under test, and a wait for the tool bar to show it.
  async SettleWithTool(key) {
    const before = Region(await this.Shot(), this.ToolBarRect());
    await this.Key(key === 'p' ? 'v' : 'p');
    await this.WaitForShot('the tool to change', (s) => !SamePixels(Region(s, this.ToolBarRect()), before));
    await this.Key(key);
    await this.WaitForShot('the tool to change back', (s) => SamePixels(Region(s, this.ToolBarRect()), before));
  }

  ToolBarRect() {
    return { x: 0, y: kHeight - 32, width: 64, height: 32 };
  }

  async Ended() {
    return this.page.evaluate(() => {
      const e = document.getElementById('ended');
      return e.hidden ? null : { status: Number(e.dataset.status), text: e.textContent };
    });
  }

  async DialogsShown() {
    return this.page.evaluate(() => Number(document.getElementById('dialog').dataset.shown || 0));
  }

  async Dialog() {
    return this.page.evaluate(() => {
      const d = document.getElementById('dialog');
      if (d.hidden) return null;
      return {
        caption: document.getElementById('dialog-caption').textContent,
        text: document.getElementById('dialog-text').textContent,
      };
    });
  }
}

export function Sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

// Screenshots as Chromium writes them: 8-bit RGB or RGBA, not interlaced.
export function DecodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG layout');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`unexpected PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  const previous = Buffer.alloc(stride);
  const row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
    row.copy(previous);
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) pixels[(y * width + x) * 3 + k] = row[x * channels + k];
    }
  }
  return MakeImage(width, height, pixels);
}

export function MakeImage(width, height, pixels) {
  return {
    width, height, pixels,
    At(x, y) {
      const i = (y * width + x) * 3;
      return { r: pixels[i], g: pixels[i + 1], b: pixels[i + 2] };
    },
  };
}

export function Region(image, rect) {
  const out = Buffer.alloc(rect.width * rect.height * 3);
  for (let y = 0; y < rect.height; ++y) {
    image.pixels.copy(out, y * rect.width * 3, ((rect.y + y) * image.width + rect.x) * 3,
                      ((rect.y + y) * image.width + rect.x + rect.width) * 3);
  }
  return MakeImage(rect.width, rect.height, out);
}

export function SamePixels(a, b) {
  return a.width === b.width && a.height === b.height && a.pixels.equals(b.pixels);
}

// Pixels of rect (clipped to the image) that pass test.
export function Count(image, rect, test) {
  let n = 0;
  const x1 = Math.min(image.width, rect.x + rect.width), y1 = Math.min(image.height, rect.y + rect.height);
  for (let y = Math.max(0, rect.y); y < y1; ++y) {
    for (let x = Math.max(0, rect.x); x < x1; ++x) if (test(image.At(x, y))) ++n;
  }
  return n;
}

export function Around(p, radius) {
  return { x: p.x - radius, y: p.y - radius, width: 2 * radius + 1, height: 2 * radius + 1 };
}

export const IsBlack = (c) => c.r === 0 && c.g === 0 && c.b === 0;
export const NotBlack = (c) => !IsBlack(c);
export const IsBright = (c) => c.r >= 200 && c.g >= 200 && c.b >= 200;
// The page's own background around a canvas smaller than the page.
export const IsPage = (c) => c.r === 0x40 && c.g === 0x40 && c.b === 0x40;

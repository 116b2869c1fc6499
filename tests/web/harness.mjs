// The browser side of the tests: the pages served from loopback by web/serve.mjs, driven in three
// engines as a person would (pointer moves and presses, key presses), page screenshots decoded
// here and judged by their pixels.
//   chromium  Debian's Chromium, headless, WebGL on SwiftShader, through puppeteer-core (CDP)
//   firefox   Debian's Firefox ESR with a window on a private Xvfb (headless it has no WebGL
//             here), WebGL on Mesa, through puppeteer-core (WebDriver BiDi)
//   webkit    Debian's WebKitGTK MiniBrowser with a window on a private Xvfb, WebGL on Mesa,
//             through WebKitWebDriver and selenium-webdriver (classic WebDriver)
// PEN_WEB_ENGINES (say "chromium,webkit") runs the engine-parameterised tests in some of them.
import { execFile, spawn } from 'node:child_process';
import { cp, mkdtemp, rm, readFile, copyFile, writeFile, mkdir, readdir } from 'node:fs/promises';
import { createServer } from 'node:net';
import { constants, tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { inflateSync } from 'node:zlib';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';
import { Builder, Button, By, Key, Origin } from 'selenium-webdriver';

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
  // A pixel read back that waits for the frame being drawn: a frame slower than the paints is
  // waited for so, and the tests read the canvas so.
  /^\[\.WebGL-0x[0-9a-f]+\]GL Driver Message \(OpenGL, Performance, [A-Z_]+, [A-Za-z]+\): GPU stall due to ReadPixels( \(this message will no longer repeat\))?$/,
  // A picture the server does not have: the page asks, and the browser reports the answer.
  /^Failed to load resource: the server responded with a status of 404 \(Not Found\)$/,
];

export function UnexpectedConsole(lines) {
  return lines.filter((line) => !kAllowedConsole.some((allowed) => allowed.test(line)));
}

// The processes the tests start themselves, each the leader of its own group: ended with the
// test that started them, and, should the test process end first (an uncaught error, a signal
// from the test runner), on its way out.
const gChildren = new Set();
let gExitHandlers = false;

function Start(command, args, options) {
  if (!gExitHandlers) {
    gExitHandlers = true;
    process.on('exit', () => { for (const child of gChildren) Signal(child, 'SIGTERM'); });
    for (const name of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
      process.on(name, () => process.exit(128 + constants.signals[name]));
    }
  }
  const child = spawn(command, args, { ...options, detached: true });
  gChildren.add(child);
  child.once('exit', () => gChildren.delete(child));
  return child;
}

function Signal(child, name) {
  try {
    process.kill(-child.pid, name);
  } catch {
    // The group has gone already.
  }
}

// The promise's outcome, or an error once ms have passed without one.
async function Within(promise, ms, what) {
  let timer;
  const late = new Promise((done, fail) => { timer = setTimeout(() => fail(new Error(what)), ms); });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// Ends a process started by Start and whatever it started in its group.
async function Stop(child) {
  if (!gChildren.has(child)) return;
  const gone = new Promise((done) => child.once('exit', done));
  Signal(child, 'SIGTERM');
  const timer = setTimeout(() => Signal(child, 'SIGKILL'), 5000);
  await gone;
  clearTimeout(timer);
}

// A private X server on a display it picks itself (a fixed number would collide with other
// servers on the machine): { display, Stop() }.
export async function StartXvfb({ screen = '1280x1024x24' } = {}) {
  const xvfb = Start('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp', '-noreset'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((done, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done(`:${text.trim()}`);
    });
    xvfb.once('exit', () => fail(new Error('Xvfb did not start')));
  });
  xvfb.stdio[3].destroy();
  return { display, Stop: () => Stop(xvfb) };
}

// Chromium, headless, or with a window on the X display given; extraArgs are more switches.
export async function LaunchBrowser({ width = kWidth, height = kHeight, display = null, extraArgs = [] } = {}) {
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
    ...extraArgs,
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

// A tab of puppeteer's, in Chromium or Firefox: the console and page errors come as events.
class PuppeteerTab {
  constructor(page) {
    this.page = page;
    this.console = [];
    this.errors = [];
    page.on('console', (message) => this.console.push(message.text()));
    page.on('pageerror', (error) => this.errors.push(String(error)));
  }

  Goto(url) { return this.page.goto(url); }
  Evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  Screenshot() { return this.page.screenshot({ type: 'png' }); }
  MouseMove(x, y) { return this.page.mouse.move(x, y); }
  // button: 'left' (the default), 'right', 'back' or 'forward'.
  MouseDown(button = 'left') { return this.page.mouse.down({ button }); }
  MouseUp(button = 'left') { return this.page.mouse.up({ button }); }
  Press(key) { return this.page.keyboard.press(key); }
  TouchStart(x, y) { return this.page.touchscreen.touchStart(x, y); }
  TouchMove(x, y) { return this.page.touchscreen.touchMove(x, y); }
  TouchEnd() { return this.page.touchscreen.touchEnd(); }
  ClickElement(selector) { return this.page.click(selector); }
  // The page's size in CSS pixels, as a window resized to it would give.
  Resize(width, height) { return this.page.setViewport({ width, height }); }
  async Messages() { return { console: [...this.console], errors: [...this.errors] }; }
  Close() { return this.page.close(); }
}

// What the tests see of an engine: its name, renderer (what WebGL's renderer string shows, null
// where the engine hides it), display (the X display of its window, null when headless),
// headScript (what the pages it loads must carry first in their head, or null), touch (why its
// tabs cannot touch, or null when they can), Pid() (the process the browser's own descend from),
// OpenTab() and Close(); cleanUp ends what the engine needed besides the browser.
class Engine {
  constructor({ name, renderer = null, display = null, headScript = null, touch = null, cleanUp = async () => {} }) {
    Object.assign(this, { name, renderer, display, headScript, touch, cleanUp });
  }
}

class PuppeteerEngine extends Engine {
  constructor(browser, options) {
    super(options);
    this.browser = browser;
  }

  Pid() { return this.browser.process().pid; }

  async OpenTab() {
    const page = await this.browser.newPage();
    await page.setViewport({ width: kWidth, height: kHeight });
    return new PuppeteerTab(page);
  }

  // A browser that does not close in time is ended with the processes it started.
  async Close() {
    const browser = this.browser.process();
    try {
      await Within(this.browser.close(), 15000, `${this.name} did not close`);
    } finally {
      if (browser && browser.exitCode === null && browser.signalCode === null) Signal(browser, 'SIGKILL');
      await this.cleanUp();
    }
  }
}

// WebDriver has no console log: this script, first in the page's head, keeps what the page says
// and what fails on it where the tests can read it.
const kCollector = `<script>
(() => {
  const said = [], failed = [];
  window.penTestMessages = () => ({ console: said, errors: failed });
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level];
    console[level] = function (...parts) {
      said.push(parts.map(String).join(' '));
      return original.apply(this, parts);
    };
  }
  addEventListener('error', (event) => {
    if (event instanceof ErrorEvent) failed.push(String(event.error ?? event.message));
  });
  addEventListener('unhandledrejection', (event) => failed.push(String(event.reason)));
})();
</script>`;

// WebKit through WebDriver: one session with one window, which each tab loads anew.
const kWebDriverKeys = {
  Backspace: Key.BACK_SPACE, Delete: Key.DELETE, Enter: Key.ENTER, Escape: Key.ESCAPE, F11: Key.F11,
};

const kWebDriverButtons = { left: Button.LEFT, right: Button.RIGHT, back: Button.BACK, forward: Button.FORWARD };

class WebDriverTab {
  constructor(engine) {
    this.engine = engine;
    this.driver = engine.driver;
    this.pointer = { x: 0, y: 0 };
  }

  get console() { throw new Error('WebDriver has no console log: read Messages()'); }
  get errors() { throw new Error('WebDriver has no console log: read Messages()'); }

  async Goto(url) {
    await this.driver.get(url);
    // The collector is served in every program page: a page without it would pass silently.
    if (!(await this.driver.executeScript('return typeof window.penTestMessages === "function"'))) {
      throw new Error(`${url} was served without the console collector`);
    }
  }

  Evaluate(fn, ...args) {
    return this.driver.executeScript(typeof fn === 'string' ? `return (${fn});` : fn, ...args);
  }

  // The driver's screenshot shows the last frame painted, which may be older than the page's
  // last change: two animation frames make sure that change is painted.
  async Screenshot() {
    await this.driver.executeScript(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    return Buffer.from(await this.driver.takeScreenshot(), 'base64');
  }

  // Each action list starts where the pointer is, so that a press lands there whatever the
  // driver keeps between lists.
  Pointer() {
    return this.driver.actions().move({ ...this.pointer, origin: Origin.VIEWPORT, duration: 0 });
  }

  MouseMove(x, y) {
    this.pointer = { x: Math.round(x), y: Math.round(y) };
    return this.Pointer().perform();
  }

  MouseDown(button = 'left') { return this.Pointer().press(kWebDriverButtons[button]).perform(); }
  MouseUp(button = 'left') { return this.Pointer().release(kWebDriverButtons[button]).perform(); }
  Press(key) {
    const k = kWebDriverKeys[key] ?? key;
    return this.driver.actions().keyDown(k).keyUp(k).perform();
  }

  async ClickElement(selector) { await (await this.driver.findElement(By.css(selector))).click(); }
  Resize(width, height) { return SetPageSize(this.driver, width, height); }
  Messages() { return this.driver.executeScript('return window.penTestMessages()'); }
  async Close() {
    if (this.engine.tab !== this) return;
    this.engine.tab = null;
    await this.driver.get('about:blank');
  }
}

class WebDriverEngine extends Engine {
  constructor(driver, options) {
    super({ ...options, headScript: kCollector, touch: 'its driver hands touch actions on as a mouse' });
    this.driver = driver;
    this.tab = null;
  }

  Pid() { return this.driverPid; }

  // WebKitWebDriver drives one session at a time, and one window is all the tests need: a new
  // tab takes it over from the last one (which a failed test may have left open).
  async OpenTab() {
    this.tab = new WebDriverTab(this);
    return this.tab;
  }

  // The driver, which ends the browser as it goes, is ended either way.
  async Close() {
    try {
      await Within(this.driver.quit(), 15000, `${this.name} did not close`);
    } finally {
      await this.cleanUp();
    }
  }
}

async function FreePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

// WebKitGTK's own browser, in the library's folder of this machine's architecture.
async function MiniBrowser() {
  const { stdout } = await promisify(execFile)('dpkg', ['-L', 'libwebkit2gtk-4.1-0']);
  const binary = stdout.split('\n').find((line) => line.endsWith('/MiniBrowser'));
  if (!binary) throw new Error('libwebkit2gtk-4.1-0 has no MiniBrowser');
  return binary;
}

// The window's own bars take part of its height: grown by them, the page is width by height.
// The page takes a new window size some time after the driver has answered.
async function SetPageSize(driver, width, height) {
  const window = driver.manage().window();
  const Inner = () => driver.executeScript('return [innerWidth, innerHeight]');
  for (let tries = 0; ; ++tries) {
    const [w, h] = await Inner();
    if (w === width && h === height) break;
    if (tries === 10) throw new Error(`WebKit's page is ${w}x${h}, not ${width}x${height}`);
    const rect = await window.getRect();
    await window.setRect({ x: 0, y: 0, width: rect.width + width - w, height: rect.height + height - h });
    const end = Date.now() + 2000;
    for (let now = await Inner(); now[0] === w && now[1] === h && Date.now() < end; now = await Inner()) {
      await Sleep(20);
    }
  }
}

async function LaunchWebKit() {
  const x = await StartXvfb();
  let driverProcess = null;
  const cleanUp = async () => {
    if (driverProcess) await Stop(driverProcess);
    await x.Stop();
  };
  try {
    const port = await FreePort();
    // Without DISPLAY in its environment the driver's session never starts.
    driverProcess = Start(process.env.PEN_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`],
                          { stdio: 'ignore', env: { ...process.env, DISPLAY: x.display } });
    const url = `http://127.0.0.1:${port}`;
    const end = Date.now() + kDeadline;
    while (!(await fetch(`${url}/status`).then((r) => r.ok, () => false))) {
      if (Date.now() > end) throw new Error('WebKitWebDriver did not answer');
      await Sleep(50);
    }
    const driver = await new Builder().usingServer(url).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {
        binary: process.env.PEN_MINIBROWSER || await MiniBrowser(),
        args: ['--automation'],
      },
    }).build();
    const engine = new WebDriverEngine(driver, { name: 'webkit', display: x.display, cleanUp });
    engine.driverPid = driverProcess.pid;
    try {
      await SetPageSize(driver, kWidth, kHeight);
    } catch (error) {
      await engine.Close();
      throw error;
    }
    return engine;
  } catch (error) {
    await cleanUp();
    throw error;
  }
}

// A puppeteer browser with a window on a private Xvfb, which ends with the browser.
async function LaunchOnXvfb(Launch, options) {
  const x = await StartXvfb();
  try {
    return new PuppeteerEngine(await Launch(x.display), { ...options, display: x.display, cleanUp: x.Stop });
  } catch (error) {
    await x.Stop();
    throw error;
  }
}

const LaunchFirefox = (display) => puppeteer.launch({
  browser: 'firefox',
  executablePath: process.env.PEN_FIREFOX || '/usr/bin/firefox-esr',
  headless: false,
  env: { ...process.env, DISPLAY: display },
});

const kSwiftShader = /SwiftShader/;

export const kEngineNames = ['chromium', 'firefox', 'webkit'];
export const kEngines = process.env.PEN_WEB_ENGINES ? process.env.PEN_WEB_ENGINES.split(',') : kEngineNames;

// One engine, as Engine describes it. Chromium runs headless unless window is asked for; the
// others always have a window.
export async function LaunchEngine(name, { window = false } = {}) {
  if (name === 'chromium' && window) {
    return LaunchOnXvfb((display) => LaunchBrowser({ display }), { name, renderer: kSwiftShader });
  }
  if (name === 'chromium') return new PuppeteerEngine(await LaunchBrowser(), { name, renderer: kSwiftShader });
  if (name === 'firefox') return LaunchOnXvfb(LaunchFirefox, { name, renderer: /llvmpipe/ });
  if (name === 'webkit') return LaunchWebKit();
  throw new Error(`no engine ${name}`);
}

// One engine and the site's server for the tests of a file or suite, started before them and
// stopped after them, whatever happened: the returned object has them as engine and site.
export function WithEngineAndSite(name, options = {}) {
  const env = {};
  before(async () => {
    env.engine = await LaunchEngine(name, options);
    // Puppeteer's own browser, for what only the DevTools protocol offers (undefined in WebKit).
    env.browser = env.engine.browser;
    env.site = await ServeSite(env.engine);
  });
  after(async () => {
    try {
      await env.engine?.Close();
    } finally {
      env.site?.server.close();
    }
  });
  return env;
}

// Chromium and the site, for the tests of the DevTools protocol's emulation.
export function WithBrowserAndSite() {
  return WithEngineAndSite('chromium');
}

// The pages of a folder (its own and its programs', the benchmark pages among them) with the
// engine's head script.
async function AddHeadScript(folder, script) {
  const folders = (await readdir(folder, { withFileTypes: true })).filter((e) => e.isDirectory());
  for (const f of [folder, ...folders.map((e) => join(folder, e.name))]) {
    for (const page of (await readdir(f)).filter((name) => name.endsWith('.html')).map((name) => join(f, name))) {
      const html = await readFile(page, 'utf8');
      await writeFile(page, html.replace('<head>', `<head>\n${script}`));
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

// One program's page in a fresh tab. Input goes in as a person's would, through the engine's
// pointer and keys, at page coordinates.
export class ProgramPage {
  // From an engine of LaunchEngine, or a puppeteer browser; at names another page to start
  // from, one that leads to the program's.
  static async Open(engineOrBrowser, baseUrl, name, { waitForToolBar = true, at = `${baseUrl}/${name}/` } = {}) {
    const tab = engineOrBrowser.OpenTab
      ? await engineOrBrowser.OpenTab()
      : await new PuppeteerEngine(engineOrBrowser, { name: 'chromium', renderer: kSwiftShader }).OpenTab();
    const p = new ProgramPage(tab, name);
    await tab.Goto(at);
    if (waitForToolBar) await p.WaitForToolBar();
    return p;
  }

  constructor(tabOrPage, name) {
    this.tab = tabOrPage.Goto ? tabOrPage : new PuppeteerTab(tabOrPage);
    // Puppeteer's page, for what only puppeteer's engines offer.
    this.page = this.tab.page;
    this.name = name;
  }

  // Collected since the page loaded, as puppeteer's events or the head script saw them.
  get console() { return this.tab.console; }
  get errors() { return this.tab.errors; }
  Messages() { return this.tab.Messages(); }

  async Close() {
    await this.tab.Close();
  }

  Evaluate(fn, ...args) {
    return this.tab.Evaluate(fn, ...args);
  }

  ClickElement(selector) {
    return this.tab.ClickElement(selector);
  }

  Resize(width, height) {
    return this.tab.Resize(width, height);
  }

  // The canvas's size as the page lays it out.
  async CanvasSize() {
    return this.Evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.width, height: c.height };
    });
  }

  // A screenshot of the viewport, the page's controls hidden, as { width, height, At(x, y) }.
  async Shot() {
    return DecodePng(await this.RawShot());
  }

  async RawShot() {
    const Show = (visibility) => {
      const controls = document.getElementById('controls');
      if (controls) controls.style.visibility = visibility;
    };
    await this.Evaluate(Show, 'hidden');
    const png = await this.tab.Screenshot();
    await this.Evaluate(Show, '');
    return png;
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
      await this.tab.Screenshot().then((png) => writeFile(file, png)).catch(() => {});
      error.message += ` (the page as it was: ${file})`;
      throw error;
    }
    return shot;
  }

  // The program runs, and has drawn at the size the page gave it, once its tool bar shows at the
  // lower left of bar's place (by default the page's): the page's own grey there, or the black
  // of a canvas still at its first size, is no tool bar.
  async WaitForToolBar(bar = ToolBarRect()) {
    await this.WaitForShot('the tool bar', (s) => ToolBarDrawn(s, bar));
  }

  async Click(x, y) {
    await this.Move(x, y);
    await this.tab.MouseDown();
    await this.tab.MouseUp();
  }

  // A press, steps moves on the straight line, a release at the end.
  async Drag(x0, y0, x1, y1, steps = 8) {
    await this.Move(x0, y0);
    await this.tab.MouseDown();
    for (let i = 1; i <= steps; ++i) {
      await this.Move(x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps);
    }
    await this.tab.MouseUp();
  }

  async Move(x, y) {
    await this.tab.MouseMove(x, y);
  }

  // One finger, as Drag does with the mouse.
  async TouchDrag(x0, y0, x1, y1, steps = 8) {
    await this.tab.TouchStart(x0, y0);
    for (let i = 1; i <= steps; ++i) {
      await this.tab.TouchMove(x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps);
    }
    await this.tab.TouchEnd();
  }

  async Key(key) {
    await this.tab.Press(key);
  }

  // A key (a letter, or Escape) as the browser delivers it with Caps Lock on, and Shift if
  // asked: neither protocol has lock keys, so the event is made on the page, with its modifier
  // state.
  async KeyWithCapsLock(key, { shift = false } = {}) {
    await this.Evaluate(({ key, shift }) => {
      const letter = key.length === 1;
      const keyCode = letter ? key.toUpperCase().charCodeAt(0) : { Escape: 27 }[key];
      const init = { key: letter ? (shift ? key.toLowerCase() : key.toUpperCase()) : key,
                     code: letter ? `Key${key.toUpperCase()}` : key, keyCode, which: keyCode, shiftKey: shift,
                     modifierCapsLock: true, modifierShift: shift, bubbles: true, cancelable: true };
      window.dispatchEvent(new KeyboardEvent('keydown', init));
      window.dispatchEvent(new KeyboardEvent('keyup', init));
    }, { key, shift });
  }

  // Everything the page has taken in has been handled once a frame shows the tool it was sent
  // last: with the tool key already chosen, the other tool's key and then its own after the
  // input under test, and a wait for the tool bar to show each. (The bar as it looks before
  // would not do: a frame may not show the input handled last yet.)
  async SettleWithTool(key, bar = ToolBarRect()) {
    const other = key === 'p' ? 'v' : 'p';
    await this.Key(other);
    await this.WaitForShot(`the tool bar showing ${other}`, (s) => ToolShown(s, bar) === other);
    await this.Key(key);
    await this.WaitForShot(`the tool bar showing ${key}`, (s) => ToolShown(s, bar) === key);
  }

  ToolBarRect() {
    return ToolBarRect();
  }

  async Ended() {
    return this.Evaluate(() => {
      const e = document.getElementById('ended');
      return e.hidden ? null : { status: Number(e.dataset.status), text: e.textContent };
    });
  }

  async DialogsShown() {
    return this.Evaluate(() => Number(document.getElementById('dialog').dataset.shown || 0));
  }

  async Dialog() {
    return this.Evaluate(() => {
      const d = document.getElementById('dialog');
      if (d.hidden) return null;
      return {
        caption: document.getElementById('dialog-caption').textContent,
        text: document.getElementById('dialog-text').textContent,
      };
    });
  }
}

// The tool bar of a window height CSS pixels high, 64 by 32 of them at its lower left, in the
// pixels of a screenshot at the given pixel ratio.
export function ToolBarRect(height = kHeight, ratio = 1) {
  return { x: 0, y: Math.round((height - 32) * ratio), width: Math.round(64 * ratio), height: Math.round(32 * ratio) };
}

// The two icon squares of the tool bar in bar (ToolBarRect), a little inside their edges.
function IconSquares(bar) {
  const icon = bar.width / 2, inset = Math.ceil(icon / 16);
  return [0, icon].map((x) => ({
    x: Math.round(bar.x + x) + inset, y: bar.y + inset, width: Math.floor(icon) - 2 * inset,
    height: bar.height - 2 * inset,
  }));
}

// Whether the tool bar is drawn in bar: both icons show white, as the pen and the arrow do, and
// an icon without a picture does all over. The page's flat grey and a blank canvas show none.
export function ToolBarDrawn(shot, bar = ToolBarRect()) {
  return IconSquares(bar).every((r) => Count(shot, r, IsBright) >= (r.width * r.height) / 32);
}

// The tool the tool bar in bar (ToolBarRect) shows chosen ('p', the pen, or 'v', the select
// tool), or null where no tool bar is: the chosen one's icon stands on grey, the other's on
// black. A page's flat grey lights both, a blank canvas neither.
export function ToolShown(shot, bar = ToolBarRect()) {
  const Grey = (c) => c.r >= 64 && c.r <= 192 && c.g === c.r && c.b === c.r;
  const squares = IconSquares(bar);
  const lit = squares.map((r) => Count(shot, r, Grey));
  const area = squares[0].width * squares[0].height;
  if (Math.max(...lit) < area / 4 || Math.min(...lit) > area / 8) return null;
  return lit[0] > lit[1] ? 'p' : 'v';
}

export function Sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

// Screenshots as the engines write them: 8-bit RGB or RGBA, not interlaced.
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

// For the tests that start a server of their own: started and ended as the engines are.
export { FreePort, Start as StartProcess, Stop as StopProcess };

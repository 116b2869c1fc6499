// The engines the browser tests drive the pages in, as a person would (pointer moves and presses,
// key presses), each behind one adapter with the same tabs:
//   chromium  Debian's Chromium, headless, WebGL on SwiftShader, through puppeteer-core (CDP)
//   firefox   Debian's Firefox ESR with a window on a private Xvfb (headless it has no WebGL
//             here), WebGL on Mesa, through puppeteer-core (WebDriver BiDi)
//   webkit    Debian's WebKitGTK MiniBrowser with a window on a private Xvfb, WebGL on Mesa,
//             through WebKitWebDriver and selenium-webdriver (classic WebDriver)
// PEN_WEB_ENGINES (say "chromium,webkit") runs the engine-parameterised tests in some of them.
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';
import { Builder, Button, By, Key, Origin } from 'selenium-webdriver';

import { FreePort, kDeadline, Signal, Sleep, StartProcess, StopProcess, Within } from './processes.mjs';
import { ServeSite } from './site.mjs';
import { StartXvfb } from './x_server.mjs';

// The page's size in CSS pixels in every tab an engine opens.
export const kWidth = 800;
export const kHeight = 600;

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
export class PuppeteerTab {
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

export class PuppeteerEngine extends Engine {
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
  // A page with a drawing asks before it is left, and WebKit's driver cannot answer the
  // browser's question: its next navigation would wait on it for good. The page is left as a
  // person who chose to leave would, its question taken back first.
  async Close() {
    if (this.engine.tab !== this) return;
    this.engine.tab = null;
    await this.driver.executeScript(() => {
      if (typeof askBeforeLeaving === 'function') removeEventListener('beforeunload', askBeforeLeaving);
    }).catch(() => {});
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
    if (driverProcess) await StopProcess(driverProcess);
    await x.Stop();
  };
  try {
    const port = await FreePort();
    // Without DISPLAY in its environment the driver's session never starts.
    driverProcess = StartProcess(process.env.PEN_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`],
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

export const kSwiftShader = /SwiftShader/;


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


// One program's page in a tab of an engine, driven as a person would and read by screenshots.
import { writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { kSwiftShader, PuppeteerEngine, PuppeteerTab } from './engines.mjs';
import { DecodePng } from './png.mjs';
import { kDeadline, Sleep } from './processes.mjs';
import { ToolBarDrawn, ToolBarRect, ToolShown } from './tool_bar.mjs';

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


// What the page says when the program cannot run: a browser without WebGL, a browser whose WebGL
// cannot make the program's drawing, a drawing surface lost and not given back, and a script or
// module that does not arrive whole.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';

import { UnexpectedConsole } from './console.mjs';
import { kEngines, LaunchBrowser, WithBrowserAndSite, WithEngineAndSite } from './engines.mjs';
import { Around, Count, NotBlack } from './pixels.mjs';
import { Sleep } from './processes.mjs';
import { ProgramPage } from './program_page.mjs';
import { kPrograms, kSite, ProgramPageWith, ServeProgramWith, ServeSite } from './site.mjs';

const Problem = (page) => page.Evaluate(() => {
  const p = document.getElementById('problem');
  return p.hidden ? null : {
    kind: p.dataset.problem, text: document.getElementById('problem-text').textContent,
    reload: !document.getElementById('problem-reload').hidden,
    controls: !document.getElementById('controls').hidden,
  };
});

async function WaitForProblem(page) {
  await page.WaitFor('the page\'s message', async () => (await Problem(page)) !== null);
  // Whatever would fail after it has had the time to.
  await Sleep(300);
  return Problem(page);
}

const name = kPrograms[0];
const wasm = await readFile(join(kSite, name, `${name}.wasm`));
// The program's page with the browser's WebGL changed by a script ahead of the page's own.
const PageWithWebGl = (change) => ProgramPageWith(name, `<script>
for (const gl of [WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
  (${change})(gl.prototype);
}
</script>`);

for (const engine of kEngines) {
  describe(`${engine}: a WebGL that cannot make the drawing`, () => {
    const env = WithEngineAndSite(engine);

    // Each case: what the browser's WebGL does wrong.
    const cases = [
      ['a shader that does not compile', (gl) => {
        const source = gl.shaderSource;
        gl.shaderSource = function (shader, text) { source.call(this, shader, `not a shader\n${text}`); };
      }],
      ['shaders that do not link', (gl) => {
        // The fragment shader reads a varying that the vertex shader never writes.
        const source = gl.shaderSource;
        gl.shaderSource = function (shader, text) {
          source.call(this, shader, text.includes('gl_FragColor')
            ? text.replace('precision mediump float;', 'precision mediump float;\nvarying float vMissing;')
              .replace('gl_FragColor = ', 'gl_FragColor = vMissing * ')
            : text);
        };
      }],
      ['a vertex buffer that cannot be made', (gl) => { gl.createBuffer = () => null; }],
    ];
    for (const [what, change] of cases) {
      test(`${what}: the page says so on its cover, and the program ends with status 1`, async () => {
        const served = await ServeProgramWith(name, { 'index.html': await PageWithWebGl(change) }, env.engine);
        try {
          const page = await ProgramPage.Open(env.engine, served.url, name, { waitForToolBar: false });
          const problem = await WaitForProblem(page);
          assert.equal(problem.kind, 'no-drawing');
          assert.equal(problem.text, `This browser could not make the drawing of ${name}: its WebGL ` +
            'refused what the program draws with. Reload the page to try again, or open it in another browser.');
          assert.equal(problem.controls, false);
          assert.equal(await page.Evaluate(() => EXITSTATUS), 1);
          assert.equal(await page.Ended(), null, 'the end of the program hid the message');
          assert.equal(await page.DialogsShown(), 0, 'an Error box');
          const { console, errors } = await page.Messages();
          assert.deepEqual(errors, []);
          assert.deepEqual(UnexpectedConsole(console), []);
          await page.Close();
        } finally {
          served.server.close();
        }
      });
    }

    const SurfaceLineShown = (page) => page.Evaluate(() => !document.getElementById('surface').hidden);

    // The program knows of the loss: the surface comes back, and the program draws on it, quietly.
    async function BackAndDrawing(page) {
      await page.WaitFor('the line about the lost surface', () => SurfaceLineShown(page));
      assert.equal(await Problem(page), null, 'the loss taken for a failure');
      await page.Evaluate(() => window.penLose.restoreContext());
      await page.WaitFor('the line gone', async () => !(await SurfaceLineShown(page)));
      await page.Click(300, 250);
      await page.Move(600, 100);
      await page.WaitForShot('a node placed on the surface given back', (s) =>
        Count(s, Around({ x: 300, y: 250 }, 6), NotBlack) >= 6);
      assert.equal(await Problem(page), null);
      assert.equal(await page.Ended(), null);
      const { console, errors } = await page.Messages();
      assert.deepEqual(errors, []);
      assert.deepEqual(UnexpectedConsole(console), []);
      await page.Close();
    }

    test('a surface lost again before the renderer is made anew is a loss, not a failure', async () => {
      const page = await ProgramPage.Open(env.engine, env.site.url, name);
      // As the program takes the surface back, it is lost again, and the news of it kept from the
      // program: the program's next frames make the renderer on a surface it believes is there.
      await page.Evaluate(() => {
        const lose = Module.ctx.getExtension('WEBGL_lose_context');
        window.penLose = lose;
        window.penKeep = (event) => {
          event.preventDefault();
          event.stopImmediatePropagation();
          window.penKept = true;
        };
        Module.canvas.addEventListener('webglcontextrestored', () => {
          window.addEventListener('webglcontextlost', window.penKeep, true);
          lose.loseContext();
        }, { once: true });
        lose.loseContext();
      });
      await page.WaitFor('the line about the lost surface', () => SurfaceLineShown(page));
      await page.Evaluate(() => window.penLose.restoreContext());
      await page.WaitFor('the second loss kept from the program', () => page.Evaluate(() => window.penKept === true));
      // The program draws at every animation frame, and so makes its renderer there.
      await page.Evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      assert.equal(await Problem(page), null, 'the loss taken for a failure');
      // The news arrives after all.
      await page.Evaluate(() => {
        window.removeEventListener('webglcontextlost', window.penKeep, true);
        Module.canvas.dispatchEvent(new Event('webglcontextlost', { cancelable: true }));
      });
      await BackAndDrawing(page);
    });

    test('a surface lost while the renderer is made anew is a loss, not a failure', async () => {
      // The loss comes as the shaders are linked, the first time after the surface came back.
      const served = await ServeProgramWith(name, {
        'index.html': await PageWithWebGl((gl) => {
          const link = gl.linkProgram;
          gl.linkProgram = function (program) {
            link.call(this, program);
            if (window.penLoseWhileMaking) {
              window.penLoseWhileMaking = false;
              window.penLose.loseContext();
            }
          };
        }),
      }, env.engine);
      try {
        const page = await ProgramPage.Open(env.engine, served.url, name);
        await page.Evaluate(() => {
          window.penLose = Module.ctx.getExtension('WEBGL_lose_context');
          window.penLose.loseContext();
        });
        await page.WaitFor('the line about the lost surface', () => SurfaceLineShown(page));
        await page.Evaluate(() => {
          window.penLoseWhileMaking = true;
          window.penLose.restoreContext();
        });
        await page.WaitFor('the loss while the renderer was made', () => page.Evaluate(() => !window.penLoseWhileMaking));
        await BackAndDrawing(page);
      } finally {
        served.server.close();
      }
    });
  });
}

describe('without WebGL', () => {
  let browser, site;
  before(async () => {
    browser = await LaunchBrowser({ extraArgs: ['--disable-3d-apis'] });
    site = await ServeSite();
  });
  after(async () => {
    await browser?.close();
    site?.server.close();
  });

  for (const program of kPrograms) {
    test(`${program} says in words that WebGL is missing, with no page error`, async () => {
      const page = await ProgramPage.Open(browser, site.url, program, { waitForToolBar: false });
      const problem = await WaitForProblem(page);
      assert.equal(problem.kind, 'no-webgl');
      assert.match(problem.text, new RegExp(`^${program} draws with WebGL`));
      assert.match(problem.text, /Turn on hardware acceleration/);
      assert.equal(problem.controls, false, 'the controls stay, with nothing to control');
      assert.equal(await page.Ended(), null, 'the end of the program hid the message');
      assert.deepEqual(page.errors, []);
      assert.deepEqual(UnexpectedConsole(page.console), []);
      await page.Close();
    });
  }
});

describe('with WebGL', () => {
  const env = WithBrowserAndSite();

  const SurfaceLineShown = (page) => page.page.evaluate(() => !document.getElementById('surface').hidden);

  test('a surface not given back within the page\'s wait ends the program, said so; Reload starts it again', async () => {
    const page = await ProgramPage.Open(env.browser, env.site.url, kPrograms[0], {
      at: `${env.site.url}/${kPrograms[0]}/?surface-wait=2`,
    });
    const lostAt = Date.now();
    await page.page.evaluate(() => Module.ctx.getExtension('WEBGL_lose_context').loseContext());
    await page.WaitFor('the line about the lost surface', () => SurfaceLineShown(page));
    const problem = await WaitForProblem(page);
    assert.ok(Date.now() - lostAt >= 2000, 'the page gave up before its wait');
    assert.equal(problem.kind, 'context-lost');
    assert.equal(problem.text, `${kPrograms[0]} lost its drawing surface (the graphics driver or the browser ` +
      'reset it), and the browser did not give it back within 2 seconds: the program has ended, and the ' +
      'drawing with it. Reload the page to start again.');
    assert.ok(problem.reload);
    assert.equal(problem.controls, false);
    assert.equal(await SurfaceLineShown(page), false);
    assert.equal(await page.page.evaluate(() => EXITSTATUS), 1);
    assert.deepEqual(page.errors, []);
    assert.deepEqual(UnexpectedConsole(page.console), []);
    await Promise.all([page.page.waitForNavigation(), page.page.click('#problem-reload')]);
    await page.WaitForToolBar();
    assert.equal(await Problem(page), null);
    await page.Close();
  });

  test('a page back from the background finds its surface gone, and then back, without being told', async () => {
    const page = await ProgramPage.Open(env.browser, env.site.url, kPrograms[0]);
    // The context's own events kept from the program (the loss still cancelled, so that the
    // context may come back); only the page's return says what happened.
    await page.page.evaluate(() => {
      for (const type of ['webglcontextlost', 'webglcontextrestored']) {
        window.addEventListener(type, (event) => {
          event.preventDefault();
          event.stopImmediatePropagation();
        }, true);
      }
      window.penLoseContext = Module.ctx.getExtension('WEBGL_lose_context');
      window.penLoseContext.loseContext();
    });
    const Returned = () => page.page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    await page.WaitFor('the context lost', () => page.page.evaluate(() => Module.ctx.isContextLost()));
    await Returned();
    assert.equal(await SurfaceLineShown(page), true);
    await page.page.evaluate(() => window.penLoseContext.restoreContext());
    await page.WaitFor('the context back', () => page.page.evaluate(() => !Module.ctx.isContextLost()));
    await Returned();
    assert.equal(await SurfaceLineShown(page), false);
    await page.Click(300, 250);
    await page.Move(600, 100);
    await page.WaitForShot('a node placed on the surface given back', (s) =>
      Count(s, Around({ x: 300, y: 250 }, 6), NotBlack) >= 6);
    assert.equal(await Problem(page), null);
    assert.deepEqual(page.errors, []);
    assert.deepEqual(UnexpectedConsole(page.console), []);
    await page.Close();
  });

  // Each case: the files of the program's folder replaced.
  const cases = [
    ['a script the server does not have', { [`${name}.js`]: null }],
    ['a module cut short', { [`${name}.wasm`]: wasm.subarray(0, wasm.length >> 1) }],
    ['a module that is not one', { [`${name}.wasm`]: 'not found\n' }],
  ];
  for (const [what, files] of cases) {
    test(`${what} is said so, with no page error`, async () => {
      const served = await ServeProgramWith(name, files);
      try {
        const page = await ProgramPage.Open(env.browser, served.url, name, { waitForToolBar: false });
        const problem = await WaitForProblem(page);
        assert.equal(problem.kind, 'load');
        assert.match(problem.text, new RegExp(`^${name} could not be loaded`));
        assert.ok(problem.reload);
        assert.deepEqual(page.errors, []);
        await page.Close();
      } finally {
        served.server.close();
      }
    });
  }
});

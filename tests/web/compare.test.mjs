// pen-plain and pen-rays in each engine against the desktop programs: the same input replayed
// on both (the desktop's under Xvfb by pen-replay-input), the settled screens compared pixel by
// pixel (compare.mjs says what may differ).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { UnexpectedConsole } from './console.mjs';
import { kEngines, WithEngineAndSite } from './engines.mjs';
import { ProgramPage } from './program_page.mjs';
import { AssertDrawsAsDesktop, kNative, NativeShot, ReplayOnPage, SettledShot } from './compare.mjs';

// The README's sample path: five nodes with dragged handles, one picked and nudged with the
// select tool, the pen chosen again, the pointer resting at the upper right.
const kScript = [
  'drag 260 140 340 100', 'drag 540 150 620 220', 'drag 590 390 520 460',
  'drag 340 440 250 420', 'drag 200 300 190 220', 'key v', 'click 700 540',
  'drag 590 390 560 370', 'key c', 'key c', 'key p', 'move 720 90',
];

let folder;
before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'pen-web-compare-'));
});
after(async () => {
  if (folder) await rm(folder, { recursive: true, force: true });
});

async function BrowserShot(env, name) {
  const page = await ProgramPage.Open(env.engine, env.site.url, name);
  await ReplayOnPage(page, kScript);
  const shot = await SettledShot(page);
  const { console: said, errors } = await page.Messages();
  assert.deepEqual(errors, []);
  assert.deepEqual(UnexpectedConsole(said), []);
  await page.Close();
  return shot;
}

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);
    for (const name of ['pen-plain', 'pen-rays']) {
      test(`${name} draws as on the desktop for the same input`, { skip: !kNative && 'PEN_NATIVE_BUILD unset' }, async () => {
        const [native, web] = await Promise.all([NativeShot(folder, name, kScript), BrowserShot(env, name)]);
        const { differing, maxBlock, atypical, typicalLevels } = AssertDrawsAsDesktop(name, native, web);
        console.log(`# ${engine} ${name}: ${differing} pixels differ, all near lines; blocks differ by at most ` +
                    `${maxBlock.toFixed(1)} levels, ${atypical} by more than ${typicalLevels}`);
      });
    }
  });
}

// A short run of soak.mjs in every engine: random input on a program that stands still and on one
// that animates, and pen-plain against the desktop at checkpoints of a random stream. The seeds
// are fixed and each run is a number of steps, so that a failure repeats; tests/web/soak.sh runs
// long soaks from a seed of the clock. PEN_SOAK_SEED runs one seed of one's own instead.
//   99740641  once sent the tool bar's click from a canvas still at its full-screen height, and
//             an element's click in WebKit while the page left the browser's full screen
//   2026      the long soak's measured seed
import { describe, test } from 'node:test';

import { kEngines, WithEngineAndSite } from './engines.mjs';
import { CompareWithDesktop, Describe, SoakPage } from './soak.mjs';
import { kNative } from './compare.mjs';

const kSeeds = process.env.PEN_SOAK_SEED ? [Number(process.env.PEN_SOAK_SEED)] : [99740641, 2026];
const kSteps = 300;

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);
    for (const seed of kSeeds) {
      for (const name of ['pen-plain', 'pen-echo']) {
        test(`${name} lives through ${kSteps} steps of random input (seed ${seed}), quietly, its memory flat`, async () => {
          console.log(`# ${Describe(engine, name, await SoakPage(env.engine, env.site, name, { steps: kSteps, seed }))}`);
        });
      }
    }
    test(`pen-plain draws as the desktop does at each checkpoint of a random stream (seed ${kSeeds[0]})`,
         { skip: !kNative && 'PEN_NATIVE_BUILD unset' }, async () => {
      for (const f of await CompareWithDesktop(env.engine, env.site, 'pen-plain', kSeeds[0], { steps: 30, checkpoints: 2 })) {
        console.log(`# ${engine} after ${f.steps} steps: ${f.differing} pixels differ near lines, blocks within ${f.maxBlock.toFixed(1)}`);
      }
    });
  });
}

// A short run of soak.mjs in every engine: random input on a program that stands still and on one
// that animates, and pen-plain against the desktop at checkpoints of a random stream. The seed
// comes from the clock unless PEN_SOAK_SEED gives it; the tests' names carry it.
import { describe, test } from 'node:test';

import { kEngines, WithEngineAndSite } from './harness.mjs';
import { CompareWithDesktop, Describe, SoakPage } from './soak.mjs';
import { kNative } from './compare.mjs';

const kSeed = Number(process.env.PEN_SOAK_SEED ?? Date.now() % 1e9);
const kSeconds = 20;

for (const engine of kEngines) {
  describe(engine, () => {
    const env = WithEngineAndSite(engine);
    for (const name of ['pen-plain', 'pen-echo']) {
      test(`${name} lives through ${kSeconds} s of random input (seed ${kSeed}), quietly, its memory flat`, async () => {
        console.log(`# ${Describe(engine, name, await SoakPage(env.engine, env.site, name, kSeconds, kSeed))}`);
      });
    }
    test(`pen-plain draws as the desktop does at each checkpoint of a random stream (seed ${kSeed})`,
         { skip: !kNative && 'PEN_NATIVE_BUILD unset' }, async () => {
      for (const f of await CompareWithDesktop(env.engine, env.site, 'pen-plain', kSeed, { steps: 30, checkpoints: 2 })) {
        console.log(`# ${engine} after ${f.steps} steps: ${f.differing} pixels differ near lines, blocks within ${f.maxBlock.toFixed(1)}`);
      }
    });
  });
}

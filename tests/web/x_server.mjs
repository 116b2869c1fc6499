// A private X server for the browsers that need a window.
import { StartProcess, StopProcess } from './processes.mjs';

// A private X server on a display it picks itself (a fixed number would collide with other
// servers on the machine): { display, Stop() }.
export async function StartXvfb({ screen = '1280x1024x24' } = {}) {
  const xvfb = StartProcess('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp', '-noreset'],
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
  return { display, Stop: () => StopProcess(xvfb) };
}

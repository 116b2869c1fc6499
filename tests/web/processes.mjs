// The processes the tests start themselves (browsers, drivers, X servers, web servers), free
// ports for them, and the waits around them.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { constants } from 'node:os';

// How long a test waits for what it waits for before it fails.
export const kDeadline = 30000;

// The processes the tests start themselves, each the leader of its own group: ended with the
// test that started them, and, should the test process end first (an uncaught error, a signal
// from the test runner), on its way out.
const gChildren = new Set();
let gExitHandlers = false;

export function StartProcess(command, args, options) {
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

export function Signal(child, name) {
  try {
    process.kill(-child.pid, name);
  } catch {
    // The group has gone already.
  }
}

// The promise's outcome, or an error once ms have passed without one.
export async function Within(promise, ms, what) {
  let timer;
  const late = new Promise((done, fail) => { timer = setTimeout(() => fail(new Error(what)), ms); });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// Ends a process started by StartProcess and whatever it started in its group.
export async function StopProcess(child) {
  if (!gChildren.has(child)) return;
  const gone = new Promise((done) => child.once('exit', done));
  Signal(child, 'SIGTERM');
  const timer = setTimeout(() => Signal(child, 'SIGKILL'), 5000);
  await gone;
  clearTimeout(timer);
}


export async function FreePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

export function Sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

// What condition gives once it gives anything truthy, asked every `every` ms; an error naming
// what once deadline ms have passed without it.
export async function Poll(what, condition, deadline = kDeadline, every = 50) {
  const end = Date.now() + deadline;
  for (;;) {
    const result = await condition();
    if (result) return result;
    if (Date.now() > end) throw new Error(`no ${what} in ${deadline} ms`);
    await Sleep(every);
  }
}

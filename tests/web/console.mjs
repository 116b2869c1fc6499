// What the browser may say on a program's page on its own; the programs themselves say nothing.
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

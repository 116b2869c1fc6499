// The latency floor page (latency_floor.html): a white square of kSide pixels centred on the
// pointer's last pointermove, drawn in the page's animation frame on a black WebGL canvas that
// fills the page, the least a page can do to show a move at the next paint. Scissored clears
// only: no shader, no buffer. With desynchronized=1 in the address the context is a low-latency
// one (desynchronized: true), which the browser may show without waiting for its compositor.
'use strict';

const kSide = 9;

const canvas = document.getElementById('canvas');
canvas.width = document.documentElement.clientWidth;
canvas.height = document.documentElement.clientHeight;
const desynchronized = new URLSearchParams(location.search).get('desynchronized') === '1';
const gl = canvas.getContext('webgl', { antialias: false, depth: false, alpha: false, desynchronized });
const pointer = { x: -100, y: -100 };
canvas.addEventListener('pointermove', (event) => {
  pointer.x = Math.round(event.clientX);
  pointer.y = Math.round(event.clientY);
});

function Frame() {
  requestAnimationFrame(Frame);
  gl.disable(gl.SCISSOR_TEST);
  gl.clearColor(0, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.enable(gl.SCISSOR_TEST);
  gl.scissor(pointer.x - (kSide >> 1), canvas.height - 1 - pointer.y - (kSide >> 1), kSide, kSide);
  gl.clearColor(1, 1, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
}
requestAnimationFrame(Frame);
window.floorReady = true;

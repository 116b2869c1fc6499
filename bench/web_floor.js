// The floor page (floor.html?capture=NAME-N): the frame that NAME-capture recorded on the
// desktop, drawn the cheapest correct way WebGL has: the vertices with their matrices applied
// once, in one buffer filled by one bufferSubData per frame; each fan and strip one draw, runs of
// lines and of quads one draw each; one trivial shader, blending on. Every frame is timed as the
// program's own frame is on its bench page (the upload, the draws and one pixel read back; the
// median), and the result is left in window.floorResult for bench/web_bench.mjs.
'use strict';

const kTimedSeconds = 3.0;
const kMinFrames = 5;
const kMaxFrames = 300;

const GL_LINES = 1, GL_LINE_LOOP = 2, GL_LINE_STRIP = 3, GL_TRIANGLES = 4, GL_TRIANGLE_FAN = 6;
const GL_QUADS = 7, GL_POLYGON = 9;
const kFloats = 5;  // x, y, s, t and the colour's four bytes

// "%a" as C prints it: [-]0xH.HHHp[+-]D.
function HexFloat(text) {
  const m = /^(-?)0x([0-9a-f])(?:\.([0-9a-f]*))?p([+-]\d+)$/i.exec(text);
  if (!m) throw new Error(`not a number: ${text}`);
  const fraction = m[3] || '';
  const mantissa = parseInt(m[2] + fraction, 16) / Math.pow(16, fraction.length);
  return (m[1] ? -1 : 1) * mantissa * Math.pow(2, Number(m[4]));
}

function Multiply(a, b) {
  const r = new Float64Array(16);
  for (let c = 0; c < 4; ++c)
    for (let row = 0; row < 4; ++row) {
      let sum = 0;
      for (let k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = sum;
    }
  return r;
}
const Identity = () => Float64Array.from([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);

// The capture's calls as vertices (clip coordinates) and draws.
function Build(text) {
  const lines = text.split('\n');
  const header = {};
  let i = 0;
  for (; i < lines.length && !lines[i].startsWith('calls '); ++i) {
    const [key, ...rest] = lines[i].split(' ');
    header[key] = rest;
  }
  const [width, height] = header.size.map(Number);
  // The programs' projection: glOrtho(0, width, height, 0, near, far); z stays 0, and with it
  // the depth test passes everything.
  const projection = Identity();
  projection[0] = 2 / width;
  projection[5] = -2 / height;
  projection[12] = -1;
  projection[13] = 1;

  const calls = lines.slice(i + 1).filter((l) => l.length > 0).map((l) => l.split(' '));
  const textures = calls.filter((c) => c[0] === 'glBindTexture').map((c) => HexFloat(c[2]));
  let texture = textures.length ? textures[textures.length - 1] : 0;  // where the last frame left it

  const words = [];    // x, y, s, t of each vertex
  const colours = [];  // its four bytes
  const draws = [];
  let stack = [Identity()];
  let transform = projection;
  let colour = [255, 255, 255, 255];
  let coordinate = [0, 0];
  let mode = 0, start = 0, first = null;
  const Put = (x, y) => {
    const t = transform;
    words.push(t[0] * x + t[4] * y + t[12], t[1] * x + t[5] * y + t[13], coordinate[0],
               coordinate[1]);
    colours.push(...colour);
  };
  const Count = () => words.length / 4;
  // Appends to the last draw when it is a list of the same kind with the same texture.
  const Open = (glMode) => {
    const last = draws[draws.length - 1];
    const list = glMode === GL_LINES || glMode === GL_TRIANGLES;
    if (!(list && last && last.mode === glMode && last.texture === texture &&
          last.first + last.count === Count())) {
      draws.push({ mode: glMode, texture, first: Count(), count: 0 });
    }
  };
  const Close = () => { draws[draws.length - 1].count = Count() - draws[draws.length - 1].first; };
  const quad = [];
  for (const [name, ...args] of calls) {
    const a = args.map(HexFloat);
    switch (name) {
      case 'glLoadIdentity': stack[stack.length - 1] = Identity(); break;
      case 'glPushMatrix': stack.push(stack[stack.length - 1].slice()); break;
      case 'glPopMatrix': stack.pop(); break;
      case 'glTranslatef': {
        const t = Identity(); t[12] = a[0]; t[13] = a[1]; t[14] = a[2];
        stack[stack.length - 1] = Multiply(stack[stack.length - 1], t);
        break;
      }
      case 'glRotatef': {
        // The programs turn about z only.
        const r = Identity(), rad = a[0] * Math.PI / 180;
        r[0] = Math.cos(rad); r[1] = Math.sin(rad); r[4] = -Math.sin(rad); r[5] = Math.cos(rad);
        stack[stack.length - 1] = Multiply(stack[stack.length - 1], r);
        break;
      }
      case 'glColor4f':
        colour = a.map((c) => Math.round(Math.min(Math.max(c, 0), 1) * 255));
        break;
      case 'glTexCoord2f': coordinate = a; break;
      case 'glBindTexture': texture = a[1]; break;
      case 'glBegin':
        transform = Multiply(projection, stack[stack.length - 1]);
        mode = a[0];
        quad.length = 0;
        first = null;
        Open(mode === GL_QUADS ? GL_TRIANGLES : mode === GL_POLYGON ? GL_TRIANGLE_FAN
             : mode === GL_LINE_LOOP ? GL_LINE_STRIP : mode);
        start = Count();
        break;
      case 'glVertex3f':
        if (mode === GL_QUADS) {
          quad.push([a[0], a[1], colour.slice(), coordinate.slice()]);
          if (quad.length === 4) {
            for (const k of [0, 1, 2, 0, 2, 3]) {
              const [x, y, c, st] = quad[k];
              const [savedColour, savedCoordinate] = [colour, coordinate];
              colour = c; coordinate = st;
              Put(x, y);
              colour = savedColour; coordinate = savedCoordinate;
            }
            quad.length = 0;
          }
        } else {
          if (first === null) first = [a[0], a[1]];
          Put(a[0], a[1]);
        }
        break;
      case 'glEnd':
        if (mode === GL_LINE_LOOP && first !== null) Put(first[0], first[1]);
        Close();
        break;
      case 'glRectf': {
        transform = Multiply(projection, stack[stack.length - 1]);
        Open(GL_TRIANGLES);
        const [x1, y1, x2, y2] = a;
        for (const [x, y] of [[x1, y1], [x2, y1], [x2, y2], [x1, y1], [x2, y2], [x1, y2]]) Put(x, y);
        Close();
        break;
      }
      default: break;  // glClear, glRenderMode, glMatrixMode, the swap: the frame's own loop has them
    }
  }
  const data = new ArrayBuffer(Count() * kFloats * 4);
  const asFloats = new Float32Array(data), asBytes = new Uint8Array(data);
  for (let v = 0; v < Count(); ++v) {
    asFloats.set(words.slice(v * 4, v * 4 + 4), v * kFloats);
    asBytes.set(colours.slice(v * 4, v * 4 + 4), (v * kFloats + 4) * 4);
  }
  return { width, height, data: asBytes, vertices: Count(), draws: draws.filter((d) => d.count > 0) };
}

// A picture of the page's folder as the program makes its icon textures: the colour from one
// 24-bit BMP, the alpha from the other's first channel.
async function IconPixels(colourFile, maskFile) {
  const Read = async (file) => {
    const b = new DataView(await (await fetch(file)).arrayBuffer());
    const width = b.getInt32(18, true), height = b.getInt32(22, true);
    const offset = b.getUint32(10, true), row = Math.ceil((width * 3) / 4) * 4;
    return { width, height, at: (x, y, k) => b.getUint8(offset + y * row + x * 3 + (2 - k)) };
  };
  const colour = await Read(colourFile), mask = await Read(maskFile);
  const pixels = new Uint8Array(colour.width * colour.height * 4);
  for (let y = 0; y < colour.height; ++y)
    for (let x = 0; x < colour.width; ++x) {
      const j = (y * colour.width + x) * 4;
      for (let k = 0; k < 3; ++k) pixels[j + k] = colour.at(x, y, k);
      pixels[j + 3] = mask.at(x, y, 0);
    }
  return { width: colour.width, height: colour.height, pixels };
}

async function Run() {
  const name = new URLSearchParams(location.search).get('capture');
  const program = name.replace(/-[^-]*$/, '');
  const frame = Build(await (await fetch(`captures/${name}.calls`)).text());
  const canvas = document.getElementById('canvas');
  canvas.width = frame.width;
  canvas.height = frame.height;
  const gl = canvas.getContext('webgl', { antialias: false, depth: true, alpha: false });

  const Shader = (kind, source) => {
    const s = gl.createShader(kind);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    return s;
  };
  const shaders = gl.createProgram();
  gl.attachShader(shaders, Shader(gl.VERTEX_SHADER, `
    attribute vec2 position; attribute vec2 coordinate; attribute vec4 colour;
    varying vec2 vCoordinate; varying vec4 vColour;
    void main() { gl_Position = vec4(position, 0.0, 1.0); vCoordinate = coordinate; vColour = colour; }`));
  gl.attachShader(shaders, Shader(gl.FRAGMENT_SHADER, `
    precision mediump float; uniform sampler2D picture;
    varying vec2 vCoordinate; varying vec4 vColour;
    void main() { gl_FragColor = vColour * texture2D(picture, vCoordinate); }`));
  gl.bindAttribLocation(shaders, 0, 'position');
  gl.bindAttribLocation(shaders, 1, 'coordinate');
  gl.bindAttribLocation(shaders, 2, 'colour');
  gl.linkProgram(shaders);
  gl.useProgram(shaders);

  // The program's texture names are 1 and 2 in the order it makes them; 0 draws untextured.
  const textures = new Map();
  const Texture = (image) => {
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, image.width, image.height, 0, gl.RGBA,
                  gl.UNSIGNED_BYTE, image.pixels);
    return t;
  };
  textures.set(0, Texture({ width: 1, height: 1, pixels: new Uint8Array([255, 255, 255, 255]) }));
  textures.set(1, Texture(await IconPixels(`${program}/white.bmp`, `${program}/pen.bmp`)));
  textures.set(2, Texture(await IconPixels(`${program}/white.bmp`, `${program}/arrow.bmp`)));

  const buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, frame.data.byteLength, gl.DYNAMIC_DRAW);
  const stride = kFloats * 4;
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, stride, 0);
  gl.enableVertexAttribArray(1);
  gl.vertexAttribPointer(1, 2, gl.FLOAT, false, stride, 8);
  gl.enableVertexAttribArray(2);
  gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, stride, 16);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
  gl.clearColor(0, 0, 0, 0);
  gl.viewport(0, 0, frame.width, frame.height);

  const pixel = new Uint8Array(4);
  const Frame = () => {
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, frame.data);
    let bound = -1;
    for (const d of frame.draws) {
      if (d.texture !== bound) gl.bindTexture(gl.TEXTURE_2D, textures.get(d.texture) || textures.get(0));
      bound = d.texture;
      gl.drawArrays(d.mode, d.first, d.count);
    }
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  };
  const times = [];
  const end = performance.now() + kTimedSeconds * 1000;
  while (times.length < kMinFrames || (times.length < kMaxFrames && performance.now() < end)) {
    const t0 = performance.now();
    Frame();
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  window.floorResult = { frameMs: times[Math.floor(times.length / 2)], draws: frame.draws.length,
                         vertices: frame.vertices };
}

Run().catch((e) => { window.floorResult = { error: String(e && e.stack || e) }; });

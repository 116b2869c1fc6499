// The browser side of glut_bridge.cpp: pointer input and keys as the desktop's GLUT delivers
// them, GLUT's timers run at the page's animation frames, the canvas laid out on the page, and
// the page told when the program cannot run.
//
// The program's window is measured in CSS pixels: its size, the reshape sizes and the pointer
// positions. The canvas's drawing buffer has the screen's own pixels, so the renderer scales the
// viewport the program sets by their ratio (PenWebSetViewportScale in gl_bridge.cpp).

// The window's size before the program gives its own (PenWebInitWindowSize), as the shell does.
var kPenWebStartWidth = 640;
var kPenWebStartHeight = 480;

mergeInto(LibraryManager.library, {
  $PenWeb__deps: ['$GLUT', '$Browser', '$handleException', 'emscripten_force_exit'],
  $PenWeb: {
    // The program's window, whether it fills the page, and its size before it did.
    width: kPenWebStartWidth,
    height: kPenWebStartHeight,
    // The canvas's size on the page, in CSS pixels, from its corner at the page's.
    cssWidth: kPenWebStartWidth,
    cssHeight: kPenWebStartHeight,
    fill: false,
    windowed: [kPenWebStartWidth, kPenWebStartHeight],
    ratio: 0,
    ratioFrame: 0,
    // The primary pointer that pressed on the canvas, the GLUT buttons it holds, and where the
    // program last saw it.
    pointer: null,
    buttons: 0,
    x: -1,
    y: -1,
    listeners: [],

    // GLUT's button of each bit of PointerEvent.buttons (left, right, middle, back, forward):
    // back and forward as the desktop's GLUT numbers the X server's buttons 8 and 9.
    glutButtons: [0, 2, 1, 7, 8],
    glutDown: 0,
    glutUp: 1,

    // KeyboardEvent.keyCode of the keys the desktop hands over as characters, the characters it
    // hands over for them, and the letters, whose codes are their capitals'.
    keyBackspace: 8,
    keyDelete: 46,
    charBackspace: 8,
    charDelete: 127,
    keyA: 65,
    keyZ: 90,
    caseBit: 32,

    // GLUT's timers, run at the page's animation frames: a tick whose interval has passed runs
    // after the input that came before the frame, and the frame it draws is the one the paint
    // shows. A tick due between paints waits for the next one; none is skipped. Inside an
    // animation frame the clock is the frame's own time, as every callback of the frame sees it,
    // so a frame's drawing does not push the tick it re-arms past the next paint. The timers are
    // kept in arrays that grow only when more are pending at once than ever before (made by the
    // first timer: the library's objects are written out as literals, which typed arrays are not).
    timerSlots: 4,  // the arrays' first length
    timerDue: null,
    timerSerial: null,
    timerFunc: null,
    timerValue: null,
    timerCount: 0,
    timerSerials: 0,
    frameTime: -1,
    // The timer callbacks run so far, for the benchmarks and the tests.
    ticks: 0,

    now: function() {
      return PenWeb.frameTime >= 0 ? PenWeb.frameTime : performance.now();
    },

    addTimer: function(ms, func, value) {
      if (PenWeb.timerDue === null) {
        PenWeb.timerDue = new Float64Array(PenWeb.timerSlots);
        PenWeb.timerSerial = new Float64Array(PenWeb.timerSlots);
        PenWeb.timerFunc = new Int32Array(PenWeb.timerSlots);
        PenWeb.timerValue = new Int32Array(PenWeb.timerSlots);
      } else if (PenWeb.timerCount === PenWeb.timerDue.length) {
        ['timerDue', 'timerSerial', 'timerFunc', 'timerValue'].forEach(function(name) {
          var grown = new PenWeb[name].constructor(PenWeb[name].length * 2);
          grown.set(PenWeb[name]);
          PenWeb[name] = grown;
        });
      }
      var i = PenWeb.timerCount++;
      PenWeb.timerDue[i] = PenWeb.now() + ms;
      PenWeb.timerSerial[i] = PenWeb.timerSerials++;
      PenWeb.timerFunc[i] = func;
      PenWeb.timerValue[i] = value;
    },

    // Runs the ticks due at time in the order they fell due, those armed on the way waiting
    // for the next frame.
    runTimers: function(time) {
      var armedBefore = PenWeb.timerSerials;
      while (!ABORT && !runtimeExited) {
        var pick = -1;
        for (var i = 0; i < PenWeb.timerCount; ++i) {
          if (PenWeb.timerSerial[i] >= armedBefore || PenWeb.timerDue[i] > time) continue;
          if (pick < 0 || PenWeb.timerDue[i] < PenWeb.timerDue[pick] ||
              (PenWeb.timerDue[i] === PenWeb.timerDue[pick] &&
               PenWeb.timerSerial[i] < PenWeb.timerSerial[pick])) {
            pick = i;
          }
        }
        if (pick < 0) return;
        var func = PenWeb.timerFunc[pick];
        var value = PenWeb.timerValue[pick];
        var last = --PenWeb.timerCount;
        PenWeb.timerDue[pick] = PenWeb.timerDue[last];
        PenWeb.timerSerial[pick] = PenWeb.timerSerial[last];
        PenWeb.timerFunc[pick] = PenWeb.timerFunc[last];
        PenWeb.timerValue[pick] = PenWeb.timerValue[last];
        ++PenWeb.ticks;
        try {
          // Called directly: makeDynCall's wrapper makes a function and an array every call.
          dynCall_vi(func, value);
        } catch (e) {
          handleException(e);
        }
      }
    },

    pageSize: function() {
      var page = document.documentElement;
      return [page.clientWidth, page.clientHeight];
    },

    // Sizes the canvas for the window (scaled down whole where the page is smaller) and its
    // drawing buffer for the screen, and tells the program.
    layout: function() {
      if (ABORT) return;
      var canvas = Module['canvas'];
      var page = PenWeb.pageSize();
      if (PenWeb.fill) {
        PenWeb.width = Math.max(1, page[0]);
        PenWeb.height = Math.max(1, page[1]);
      }
      var scale = PenWeb.fill ? 1 : Math.min(1, page[0] / PenWeb.width, page[1] / PenWeb.height);
      var cssWidth = PenWeb.width * scale;
      var cssHeight = PenWeb.height * scale;
      var ratio = window.devicePixelRatio || 1;
      canvas.style.width = cssWidth + 'px';
      canvas.style.height = cssHeight + 'px';
      PenWeb.cssWidth = cssWidth;
      PenWeb.cssHeight = cssHeight;
      var width = Math.max(1, Math.round(cssWidth * ratio));
      var height = Math.max(1, Math.round(cssHeight * ratio));
      if (Module.ctx && (canvas.width !== width || canvas.height !== height)) _PenWebCanvasCleared();
      if (canvas.width !== width) canvas.width = width;
      if (canvas.height !== height) canvas.height = height;
      PenWeb.ratio = ratio;
      if (Module.ctx) _PenWebSetViewportScale(width / PenWeb.width);
      if (GLUT.reshapeFunc) {
        {{{ makeDynCall('vii', 'GLUT.reshapeFunc') }}}(PenWeb.width, PenWeb.height);
      }
    },

    // Every animation frame, the timers due run, and the newest frame the program completed is
    // drawn for the paint that follows. Browser zoom and a move to another screen change the
    // ratio without always resizing the page, or telling a query on it at once: every frame
    // looks.
    animationFrame: function(time) {
      PenWeb.ratioFrame = window.requestAnimationFrame(PenWeb.animationFrame);
      PenWeb.frameTime = time;
      try {
        PenWeb.inAnimationFrame(PenWeb.frameWork);
      } finally {
        PenWeb.frameTime = -1;
      }
    },

    frameWork: function() {
      var interval = PenWeb.frameTime - PenWeb.lastFrameTime;
      PenWeb.lastFrameTime = PenWeb.frameTime;
      if (interval > 0 && (PenWeb.paintInterval === 0 || interval < PenWeb.paintInterval)) {
        PenWeb.paintInterval = interval;
      }
      var ticks = PenWeb.ticks;
      PenWeb.runTimers(PenWeb.frameTime);
      if (ABORT) return;
      if (Module.ctx) _PenWebPaint();
      if ((window.devicePixelRatio || 1) !== PenWeb.ratio) PenWeb.layout();
      if (PenWeb.ticks !== ticks && interval > PenWeb.slowFrame * PenWeb.paintInterval) {
        PenWeb.waitForDrawing();
      }
    },

    // Frames slower than the screen's paints are waited for before the next animation frame,
    // by a pixel read back, which returns once the browser's GPU side has drawn the frame. The
    // browser would otherwise begin the next animation frame while it still draws this one, and
    // the frame the next tick sends would queue behind it, to be shown a whole frame after the
    // input it was drawn for. Frames at the screen's rate are not waited for: nothing queues.
    lastFrameTime: -1,
    // The shortest between animation frames so far, the screen's; 0 until two have run. (Not
    // Infinity: the library's objects are written out as literals, where Infinity becomes null,
    // and every frame would be slow.)
    paintInterval: 0,
    slowFrame: 1.5,
    pixel: null,
    waitForDrawing: function() {
      var gl = Module.ctx;
      if (PenWeb.pixel === null) PenWeb.pixel = new Uint8Array(4);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, PenWeb.pixel);
    },

    // A frame the program completes inside an animation frame (GLUT's display callback, or a
    // layout) may come after this paint's own callback, and is drawn at once: no other paint
    // would show it in time.
    inAnimationFrame: function(callback) {
      if (ABORT) return;
      if (Module.ctx) _PenWebInAnimationFrame(1);
      try {
        callback();
      } finally {
        if (Module.ctx && !ABORT) _PenWebInAnimationFrame(0);
      }
    },

    listen: function(target, type, handler, options) {
      target.addEventListener(type, handler, options);
      PenWeb.listeners.push([target, type, handler, options]);
    },

    // Where the pointer is in the window's own pixels. The page does not scroll, so the canvas's
    // corner is the page's, and nothing is measured (or made) per event.
    moveTo: function(event) {
      var x = Math.floor(event.clientX * PenWeb.width / PenWeb.cssWidth);
      var y = Math.floor(event.clientY * PenWeb.height / PenWeb.cssHeight);
      Browser.mouseX = x;
      Browser.mouseY = y;
      if (x === PenWeb.x && y === PenWeb.y) return false;
      PenWeb.x = x;
      PenWeb.y = y;
      return true;
    },

    motion: function() {
      var callback = PenWeb.buttons !== 0 ? GLUT.motionFunc : GLUT.passiveMotionFunc;
      if (callback) {{{ makeDynCall('vii', 'callback') }}}(PenWeb.x, PenWeb.y);
    },

    // Hands the program a press or release for every button whose state differs from held.
    setButtons: function(held) {
      for (var bit = 0; bit < PenWeb.glutButtons.length; ++bit) {
        var mask = 1 << bit;
        if ((held & mask) === (PenWeb.buttons & mask)) continue;
        PenWeb.buttons ^= mask;
        if (GLUT.mouseFunc && !ABORT) {
          {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(PenWeb.glutButtons[bit],
                                                        (held & mask) ? PenWeb.glutDown : PenWeb.glutUp,
                                                        PenWeb.x, PenWeb.y);
        }
      }
      if (PenWeb.buttons === 0) PenWeb.pointer = null;
    },

    // Mouse, touch and pen alike. A second finger is not the primary pointer and does nothing;
    // a pointer that pressed elsewhere is not the program's until it lets go. A button pressed
    // or released while another is held comes as a move.
    onPointer: function(event) {
      if (!event.isPrimary || ABORT) return;
      var type = event.type;
      if (type === 'pointerdown') {
        event.preventDefault();
        if (PenWeb.pointer === null) PenWeb.pointer = event.pointerId;
      }
      var own = PenWeb.pointer === event.pointerId;
      if (!own && (PenWeb.pointer !== null || event.buttons !== 0)) return;
      GLUT.saveModifiers(event);
      if (PenWeb.moveTo(event)) PenWeb.motion();
      if (!own) return;
      PenWeb.setButtons(type === 'pointercancel' ? 0 : event.buttons);
      // The drag goes on outside the canvas, as the desktop grabs the pointer. Chromium lets go
      // of a mouse when a second button changes, so the capture is taken again.
      if (PenWeb.pointer !== null && !Module['canvas'].hasPointerCapture(event.pointerId)) {
        try {
          Module['canvas'].setPointerCapture(event.pointerId);
        } catch (e) {
          // A pointer that is no longer down cannot be captured, and needs no capture.
        }
      }
    },

    // The wheel, and what the browser does by default on a canvas, do nothing.
    refuse: function(event) {
      event.preventDefault();
    },

    // The runtime ends for good; its timers stop by themselves, these do not.
    stopInput: function() {
      var listeners = {keydown: 'onKeydown', keyup: 'onKeyup'};
      for (var type in listeners) window.removeEventListener(type, GLUT[listeners[type]], true);
      PenWeb.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
      PenWeb.listeners = [];
      window.cancelAnimationFrame(PenWeb.ratioFrame);
      PenWeb.timerCount = 0;
      clearTimeout(PenWeb.lostTimer);
      PenWeb.surfaceAway = false;
      PenWeb.showSurfaceAway(false);
    },

    // What the page says when the program cannot go on (its words are the page's).
    report: function(problem) {
      if (Module['reportProblem']) Module['reportProblem'](problem);
    },

    // Ends the runtime for good (the page hears of it through onExit) and returns to the caller,
    // which returns at once: the exit unwinds by throwing, which is not to reach the browser as an
    // uncaught exception from a key or context handler.
    cannotRun: 1,  // the status of a program that could not go on
    end: function(status) {
      try {
        _emscripten_force_exit(status);
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
      PenWeb.stopInput();
    },

    // A lost drawing surface is asked back (by cancelling the event), and the program goes on
    // meanwhile with its frames drawn into nothing and its input handled as always. The renderer
    // gives the context that comes back everything it held. Only a surface not back within the
    // page's wait, counted while the page is in view (a browser may give a hidden page nothing
    // back), ends the program.
    surfaceAway: false,
    lostTimer: 0,
    surfaceWaitMs: 60000,  // unless the page gives its own wait
    onContextLost: function(event) {
      if (event) event.preventDefault();
      if (ABORT || PenWeb.surfaceAway) return;
      PenWeb.surfaceAway = true;
      _PenWebLoseSurface();
      PenWeb.showSurfaceAway(true);
      PenWeb.waitForSurface();
    },

    waitForSurface: function() {
      clearTimeout(PenWeb.lostTimer);
      PenWeb.lostTimer = setTimeout(PenWeb.giveUpSurface, Module['surfaceWait'] || PenWeb.surfaceWaitMs);
    },

    onContextRestored: function() {
      if (ABORT || !PenWeb.surfaceAway) return;
      clearTimeout(PenWeb.lostTimer);
      PenWeb.surfaceAway = false;
      _PenWebRestoreSurface();
      PenWeb.showSurfaceAway(false);
    },

    showSurfaceAway: function(away) {
      if (Module['showSurfaceAway']) Module['showSurfaceAway'](away);
    },

    giveUpSurface: function() {
      if (document.visibilityState === 'hidden') return;
      PenWeb.surfaceAway = false;
      PenWeb.showSurfaceAway(false);
      PenWeb.report('context-lost');
      PenWeb.end(PenWeb.cannotRun);
    },

    // A page back from the background may find its surface gone, or back, without having been
    // told; one still waiting for it waits its whole time again.
    onVisible: function() {
      if (document.visibilityState !== 'visible' || !Module.ctx || ABORT) return;
      var lost = Module.ctx.isContextLost();
      if (lost && !PenWeb.surfaceAway) {
        PenWeb.onContextLost(null);
      } else if (lost) {
        PenWeb.waitForSurface();
      } else if (PenWeb.surfaceAway) {
        PenWeb.onContextRestored();
      }
    },

    // A key from the page's own controls, as the keyboard would hand it to callback.
    press: function(callback, key) {
      if (callback && !ABORT) {
        GLUT.modifiers = 0;
        {{{ makeDynCall('viii', 'callback') }}}(key, Browser.mouseX, Browser.mouseY);
      }
    },
  },

  PenWebInstallInput__deps: ['$PenWeb'],
  PenWebInstallInput: function() {
    // GLUT's own pointer listeners follow the mouse only, and a touch only where the page had
    // ontouchstart when it started; they go, and the canvas's pointer events take their place.
    var glutListeners = {mousemove: 'onMousemove', mousedown: 'onMouseButtonDown',
                         mouseup: 'onMouseButtonUp', mousewheel: 'onMouseWheel',
                         DOMMouseScroll: 'onMouseWheel', touchstart: 'touchHandler',
                         touchmove: 'touchHandler', touchend: 'touchHandler'};
    for (var type in glutListeners) {
      window.removeEventListener(type, GLUT[glutListeners[type]], true);
    }
    var canvas = Module['canvas'];
    ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function(type) {
      PenWeb.listen(canvas, type, PenWeb.onPointer);
    });
    ['wheel', 'contextmenu', 'selectstart', 'dragstart', 'auxclick'].forEach(function(type) {
      PenWeb.listen(canvas, type, PenWeb.refuse, {passive: false});
    });
    PenWeb.listen(window, 'resize', PenWeb.layout);
    var request = Browser.requestAnimationFrame;
    Browser.requestAnimationFrame = function(callback) {
      request(function(time) {
        PenWeb.inAnimationFrame(function() { callback(time); });
      });
    };
    PenWeb.animationFrame();

    // Backspace and Delete are characters (8 and 127) on the desktop, not special keys, and Caps
    // Lock turns letters to capitals there.
    var special = GLUT.getSpecialKey;
    GLUT.getSpecialKey = function(keyCode) {
      return keyCode === PenWeb.keyBackspace || keyCode === PenWeb.keyDelete ? null : special(keyCode);
    };
    var ascii = GLUT.getASCIIKey;
    GLUT.getASCIIKey = function(event) {
      var key = ascii(event);
      if (event['ctrlKey'] || event['altKey'] || event['metaKey']) return key;
      var code = event['keyCode'];
      if (code === PenWeb.keyBackspace) return PenWeb.charBackspace;
      if (code === PenWeb.keyDelete) return PenWeb.charDelete;
      if (key !== null && code >= PenWeb.keyA && code <= PenWeb.keyZ && event.getModifierState &&
          event.getModifierState('CapsLock')) {
        key ^= PenWeb.caseBit;
      }
      return key;
    };
    // The page's own controls: keys a touch screen has not, and F11, which the browser keeps
    // for itself.
    Module['pressKey'] = function(key) { PenWeb.press(GLUT.keyboardFunc, key); };
    Module['pressSpecialKey'] = function(key) { PenWeb.press(GLUT.specialFunc, key); };
    Object.defineProperty(Module, 'ticks', {get: function() { return PenWeb.ticks; }});
  },

  PenWebTimerFunc__deps: ['$PenWeb'],
  PenWebTimerFunc: function(ms, func, value) {
    PenWeb.addTimer(ms, func, value);
  },

  // A window needs WebGL: without it the page says so, and the program ends before it draws.
  // The exit unwinds through main, which returns quietly.
  PenWebMakeWindow__deps: ['$PenWeb', 'glutCreateWindow'],
  PenWebMakeWindow: function(title) {
    var id = _glutCreateWindow(title);
    if (id === 0) {
      PenWeb.report('no-webgl');
      PenWeb.stopInput();
      _emscripten_force_exit(PenWeb.cannotRun);
    }
    PenWeb.listen(Module['canvas'], 'webglcontextlost', PenWeb.onContextLost);
    PenWeb.listen(Module['canvas'], 'webglcontextrestored', PenWeb.onContextRestored);
    PenWeb.listen(document, 'visibilitychange', PenWeb.onVisible);
    return id;
  },

  PenWebForceExit__deps: ['$PenWeb'],
  PenWebForceExit: function(status) {
    PenWeb.end(status);
  },

  // The renderer (webgl_output.cpp) could not be made in a context that is there. The program
  // ends once the call that found it has returned: found inside main, main's own return would
  // set the status otherwise.
  PenWebCannotDraw__deps: ['$PenWeb'],
  PenWebCannotDraw: function() {
    PenWeb.report('no-drawing');
    setTimeout(function() {
      if (!ABORT) PenWeb.end(PenWeb.cannotRun);
    });
  },

  // GLUT's own main loop unwinds the stack by throwing, which after the Error box has resumed
  // the program would reach the browser as an uncaught exception. The loop is the browser's
  // anyway: this starts the frames and returns, and main returns with the runtime kept alive.
  PenWebMainLoop__deps: ['$PenWeb', 'glutPostRedisplay'],
  PenWebMainLoop: function() {
    PenWeb.layout();
    _glutPostRedisplay();
  },

  // The start-up window, laid out before the program asks for the page.
  PenWebInitWindowSize__deps: ['$PenWeb'],
  PenWebInitWindowSize: function(width, height) {
    GLUT.initWindowWidth = width;
    GLUT.initWindowHeight = height;
    PenWeb.width = width;
    PenWeb.height = height;
    PenWeb.layout();
  },

  PenWebWindowWidth__deps: ['$PenWeb'],
  PenWebWindowWidth: function() {
    return PenWeb.width;
  },

  PenWebWindowHeight__deps: ['$PenWeb'],
  PenWebWindowHeight: function() {
    return PenWeb.height;
  },

  PenWebFillPage__deps: ['$PenWeb'],
  PenWebFillPage: function() {
    if (!PenWeb.fill) PenWeb.windowed = [PenWeb.width, PenWeb.height];
    PenWeb.fill = true;
    PenWeb.layout();
  },

  // Back to the size the window had before it filled the page.
  PenWebLeavePage__deps: ['$PenWeb'],
  PenWebLeavePage: function() {
    if (!PenWeb.fill) return;
    PenWeb.fill = false;
    PenWeb.width = PenWeb.windowed[0];
    PenWeb.height = PenWeb.windowed[1];
    PenWeb.layout();
  },

  PenWebSetCanvas__deps: ['$PenWeb'],
  PenWebSetCanvas: function(width, height) {
    PenWeb.fill = false;
    PenWeb.width = width;
    PenWeb.height = height;
    PenWeb.layout();
  },
});

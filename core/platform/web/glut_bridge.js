// The browser side of glut_bridge.cpp: keys as the desktop's GLUT delivers them, and the canvas
// either filling the page (the programs' full screen) or at a fixed size.
mergeInto(LibraryManager.library, {
  $PenWeb__deps: ['$GLUT', '$Browser'],
  $PenWeb: {
    fill: false,
    windowed: [0, 0],

    layout: function(width, height) {
      if (ABORT) return;
      Browser.setCanvasSize(width, height, true);
      if (GLUT.reshapeFunc) {
        {{{ makeDynCall('vii', 'GLUT.reshapeFunc') }}}(width, height);
      }
    },

    fillPage: function() {
      if (PenWeb.fill) PenWeb.layout(window.innerWidth, window.innerHeight);
    },
  },

  PenWebInstallInput__deps: ['$PenWeb'],
  PenWebInstallInput: function() {
    // The browser's GLUT hands the motion callbacks the position before the move.
    window.removeEventListener('mousemove', GLUT.onMousemove, true);
    GLUT.onMousemove = function(event) {
      var lastX = Browser.mouseX;
      var lastY = Browser.mouseY;
      Browser.calculateMouseEvent(event);
      if (Browser.mouseX == lastX && Browser.mouseY == lastY) return;
      var callback = GLUT.buttons == 0 ? (event.target == Module['canvas'] ? GLUT.passiveMotionFunc : 0)
                                       : GLUT.motionFunc;
      if (callback) {
        event.preventDefault();
        GLUT.saveModifiers(event);
        {{{ makeDynCall('vii', 'callback') }}}(Browser.mouseX, Browser.mouseY);
      }
    };
    window.addEventListener('mousemove', GLUT.onMousemove, true);

    // Backspace and Delete are characters (8 and 127) on the desktop, not special keys, and Caps
    // Lock turns letters to capitals there.
    var special = GLUT.getSpecialKey;
    GLUT.getSpecialKey = function(keyCode) {
      return keyCode === 8 || keyCode === 46 ? null : special(keyCode);
    };
    var ascii = GLUT.getASCIIKey;
    GLUT.getASCIIKey = function(event) {
      var key = ascii(event);
      if (event['ctrlKey'] || event['altKey'] || event['metaKey']) return key;
      var code = event['keyCode'];
      if (code === 8) return 8;
      if (code === 46) return 127;
      if (key !== null && code >= 65 && code <= 90 && event.getModifierState &&
          event.getModifierState('CapsLock')) {
        key ^= 32;
      }
      return key;
    };
    window.addEventListener('resize', PenWeb.fillPage);
    // The page's own controls: F11 where the browser keeps the key for itself.
    Module['pressSpecialKey'] = function(key) {
      if (GLUT.specialFunc && !ABORT) {
        {{{ makeDynCall('viii', 'GLUT.specialFunc') }}}(key, Browser.mouseX, Browser.mouseY);
      }
    };
  },

  // Ends the runtime for good (the page hears of it through onExit) and returns to the caller,
  // which returns at once: the exit unwinds by throwing, which is not to reach the browser as an
  // uncaught exception from a key handler.
  PenWebForceExit__deps: ['emscripten_force_exit', '$PenWeb'],
  PenWebForceExit: function(status) {
    try {
      _emscripten_force_exit(status);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
    // The timers stop by themselves once the runtime has ended; GLUT's input listeners call the
    // program directly and must go.
    var listeners = {keydown: 'onKeydown', keyup: 'onKeyup', mousemove: 'onMousemove',
                     mousedown: 'onMouseButtonDown', mouseup: 'onMouseButtonUp',
                     mousewheel: 'onMouseWheel', DOMMouseScroll: 'onMouseWheel'};
    for (var type in listeners) window.removeEventListener(type, GLUT[listeners[type]], true);
    window.removeEventListener('resize', PenWeb.fillPage);
  },

  // GLUT's own main loop unwinds the stack by throwing, which after the Error box has resumed
  // the program would reach the browser as an uncaught exception. The loop is the browser's
  // anyway: this starts the frames and returns, and main returns with the runtime kept alive.
  PenWebMainLoop__deps: ['glutReshapeWindow', 'glutPostRedisplay'],
  PenWebMainLoop: function() {
    _glutReshapeWindow(Module['canvas'].width, Module['canvas'].height);
    _glutPostRedisplay();
  },

  PenWebFillPage__deps: ['$PenWeb'],
  PenWebFillPage: function() {
    if (!PenWeb.fill) PenWeb.windowed = [Module['canvas'].width, Module['canvas'].height];
    PenWeb.fill = true;
    PenWeb.fillPage();
  },

  // Back to the size the canvas had before it filled the page.
  PenWebLeavePage__deps: ['$PenWeb'],
  PenWebLeavePage: function() {
    if (!PenWeb.fill) return;
    PenWeb.fill = false;
    PenWeb.layout(PenWeb.windowed[0], PenWeb.windowed[1]);
  },

  PenWebSetCanvas__deps: ['$PenWeb'],
  PenWebSetCanvas: function(width, height) {
    PenWeb.fill = false;
    PenWeb.layout(width, height);
  },
});

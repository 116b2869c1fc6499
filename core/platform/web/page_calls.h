// The calls the page's script makes into the module: glut_bridge.js, the page itself, and the
// browser tests through Module. They are exported by name (EXPORTED_FUNCTIONS in
// web/web.cmake), which keeps them in the module however little of it calls them.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The canvas's drawing buffer has this many of its pixels to one CSS pixel of the program's
// window: the viewports the program sets are scaled by it.
void PenWebSetViewportScale(float scale);

// The WebGL context was lost: frames go on, drawn into nothing.
void PenWebLoseSurface(void);
// The context came back, between frames.
void PenWebRestoreSurface(void);

// At each of the page's animation frames: the held frame is drawn.
void PenWebPaint(void);
// Around every callback that runs in an animation frame (inside is 1, then 0).
void PenWebInAnimationFrame(int inside);
// A resize has cleared the canvas.
void PenWebCanvasCleared(void);

// The bytes the module's allocator has handed out and not had back.
int PenWebHeapInUse(void);

// 1 while leaving the page would lose a drawing (the path holds a node, or a held press is
// placing one), else 0; the page asks before it is left only then. Each program's own file
// (path_state.cpp), as PenApp's layout is the program's.
int PenWebPathHoldsNode(void);

#ifdef __cplusplus
}
#endif

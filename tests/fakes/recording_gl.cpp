/*
 * Defines the GL and GLUT entry points a program links against so that they draw nothing and
 * instead update one shared recorder. An entry point that changes current state, such as colour,
 * binding or matrix depth, does so whether or not logging is on, then passes its name and
 * arguments to a common logger. That logger drops the call, folds it into a running digest or
 * appends it to the call list, depending on two flags. Vertices also collect in the primitive
 * opened by the last begin, stamped with the state current at that moment. Callbacks are stored
 * and not run here, so a test invokes them itself.
 */
#include "recording_gl.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/window_identity.h"
#include "platform/window_manager.h"

namespace rec {

// Built on first use and the same object from then on. Reset assigns into it in place, so a
// reference held across a reset stays valid.
Recorder& Gl() {
    static Recorder recorder;
    return recorder;
}

// Returns copies, so the result survives a later ClearLog.
std::vector<Call> Recorder::CallsNamed(const char* name) const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.Is(name)) out.push_back(c);
    return out;
}

// The outer loop runs over the log, so the result follows call order and the order of the list has
// no effect: logged A, B, C, A with the list {C, A} gives A, C, A.
std::vector<std::string> Recorder::Sequence(std::initializer_list<const char*> only) const {
    std::vector<std::string> out;
    for (const Call& c : calls)
        for (const char* n : only)
            if (c.Is(n)) out.push_back(c.name);
    return out;
}

// Looks only at kept calls; those folded into the digest are counted, without their names, in
// digestedCalls.
int Recorder::Count(const char* name) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.Is(name); }));
}

}  // namespace rec

namespace {

// Whether primitives and calls are kept, rather than only folded into the digest.
bool Keeping(const rec::Recorder& r) {
    return r.logging && !r.digesting;
}

void FoldWord(uint64_t& digest, uint64_t word) {
    // Unsigned arithmetic wraps, and multiplying by an odd number loses nothing, but it carries
    // differences only towards the high bits. The shift below brings them back down, so they reach
    // the low bits in later rounds.
    digest = (digest ^ word) * 1099511628211ull;
    digest ^= digest >> 29;
}

// The name, the argument count and every argument's bits, so that any change of a call, of its
// arguments or of their order changes the digest.
void Fold(rec::Recorder& r, const char* name, std::initializer_list<double> args) {
    for (const char* c = name; *c != '\0'; ++c) FoldWord(r.callDigest, uint8_t(*c));
    FoldWord(r.callDigest, args.size());
    for (double a : args) {
        uint64_t bits;
        // Taking the bits makes the comparison exact: 0.0 and -0.0 compare equal as doubles but
        // give different digests.
        std::memcpy(&bits, &a, sizeof bits);
        FoldWord(r.callDigest, bits);
    }
    ++r.digestedCalls;
}

// The recorder keeps the name pointer and not a copy, so callers pass string literals. Integer
// arguments are cast by the callers because braces reject a narrowing conversion to double, which
// holds any 32-bit value exactly.
void Log(const char* name, std::initializer_list<double> args = {}) {
    rec::Recorder& r = rec::Gl();
    if (!r.logging) return;
    if (r.digesting) return Fold(r, name, args);
    rec::Call c{name, {}, static_cast<int>(args.size())};
    // The copy is unchecked and a Call has room for nine arguments; the longest list passed here,
    // from glTexImage2D, has eight. Unused slots stay zero, and argCount tells them from real
    // zeros.
    std::copy(args.begin(), args.end(), c.args.begin());
    r.calls.push_back(c);
}

}  // namespace

extern "C" {

void glBegin(GLenum mode) {
    rec::Recorder& r = rec::Gl();
    r.inBegin = true;
    Log("glBegin", {double(mode)});
    // The texture is taken here, once per primitive, while colour and texture coordinate are taken
    // at each vertex.
    if (Keeping(r)) r.primitives.push_back(rec::Primitive{mode, r.boundTexture, {}});
}
void glEnd() {
    rec::Gl().inBegin = false;
    Log("glEnd");
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    rec::Recorder& r = rec::Gl();
    Log("glVertex3f", {x, y, z});
    // A glBegin made with logging off sets inBegin but adds no primitive, so the list can be empty
    // here. Coordinates are stored as passed, with no matrix applied.
    if (Keeping(r) && r.inBegin && !r.primitives.empty())
        r.primitives.back().vertices.push_back(rec::Vertex{x, y, z, r.colour, r.texCoord});
}
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    rec::Gl().colour = {red, green, blue, alpha};
    Log("glColor4f", {red, green, blue, alpha});
}
void glTexCoord2f(GLfloat s, GLfloat t) {
    rec::Gl().texCoord = {s, t};
    Log("glTexCoord2f", {s, t});
}
void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
    Log("glRectf", {x1, y1, x2, y2});
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    Log("glTranslatef", {x, y, z});
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    Log("glRotatef", {angle, x, y, z});
}
void glPushMatrix() {
    rec::Recorder& r = rec::Gl();
    // One counter serves all matrix modes. Push, push, pop, push leaves the depth at 2 and the
    // maximum at 2.
    r.maxMatrixDepth = std::max(r.maxMatrixDepth, ++r.matrixDepth);
    Log("glPushMatrix");
}
void glPopMatrix() {
    // There is no floor, so a pop without a push shows as a negative depth.
    --rec::Gl().matrixDepth;
    Log("glPopMatrix");
}
void glLoadIdentity() {
    Log("glLoadIdentity");
}
void glMatrixMode(GLenum mode) {
    Log("glMatrixMode", {double(mode)});
}
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    Log("glOrtho", {l, r, b, t, n, f});
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    Log("glViewport", {double(x), double(y), double(w), double(h)});
}
void glEnable(GLenum cap) {
    Log("glEnable", {double(cap)});
}
void glDisable(GLenum cap) {
    Log("glDisable", {double(cap)});
}
void glLineWidth(GLfloat width) {
    Log("glLineWidth", {width});
}
void glDepthFunc(GLenum func) {
    Log("glDepthFunc", {double(func)});
}
void glClearDepth(GLclampd depth) {
    Log("glClearDepth", {depth});
}
void glShadeModel(GLenum mode) {
    Log("glShadeModel", {double(mode)});
}
void glBlendFunc(GLenum s, GLenum d) {
    Log("glBlendFunc", {double(s), double(d)});
}
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    Log("glClearColor", {r, g, b, a});
}
void glClear(GLbitfield mask) {
    Log("glClear", {double(mask)});
}
GLint glRenderMode(GLenum mode) {
    Log("glRenderMode", {double(mode)});
    return 0;
}
void glGenTextures(GLsizei n, GLuint* names) {
    rec::Recorder& r = rec::Gl();
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = r.nextTextureName++;
        // Indexing creates the empty entry. On a fresh recorder two names come out as 1 and 2, so
        // 0 is never handed out.
        r.textures[names[i]];
    }
    Log("glGenTextures", {double(n)});
}
void glBindTexture(GLenum target, GLuint name) {
    rec::Gl().boundTexture = name;
    Log("glBindTexture", {double(target), double(name)});
}
void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    rec::Recorder& r = rec::Gl();
    // Applies to whatever name was bound last, whichever target is given, and creates the entry if
    // the name was not generated.
    r.textures[r.boundTexture].params[pname] = param;
    Log("glTexParameteri", {double(target), double(pname), double(param)});
}
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    rec::Recorder& r = rec::Gl();
    rec::Texture& t = r.textures[r.boundTexture];
    t.width = width;
    t.height = height;
    t.internalFormat = internalFormat;
    t.format = format;
    t.type = type;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    // Four bytes per pixel are copied whatever format and type say, so a 2 by 3 image needs 24
    // readable bytes at pixels. The caller may free its buffer afterwards.
    t.pixels.assign(bytes, bytes + size_t(width) * height * 4);
    Log("glTexImage2D", {double(target), double(level), double(internalFormat), double(width),
                         double(height), double(border), double(format), double(type)});
}

void glutInit(int*, char**) {
    Log("glutInit");
}
void glutInitDisplayMode(unsigned int mode) {
    Log("glutInitDisplayMode", {double(mode)});
}
void glutInitWindowSize(int w, int h) {
    Log("glutInitWindowSize", {double(w), double(h)});
}
void glutInitWindowPosition(int x, int y) {
    Log("glutInitWindowPosition", {double(x), double(y)});
}
int glutCreateWindow(const char* title) {
    // Only the title's length is logged, since arguments are numbers.
    Log("glutCreateWindow", {double(std::strlen(title))});
    return 1;
}
void glutDisplayFunc(void (*f)()) {
    rec::Gl().displayFunc = f;
    Log("glutDisplayFunc");
}
void glutReshapeFunc(void (*f)(int, int)) {
    rec::Gl().reshapeFunc = f;
    Log("glutReshapeFunc");
}
void glutMouseFunc(void (*f)(int, int, int, int)) {
    rec::Gl().mouseFunc = f;
    Log("glutMouseFunc");
}
void glutKeyboardFunc(void (*f)(unsigned char, int, int)) {
    rec::Gl().keyboardFunc = f;
    Log("glutKeyboardFunc");
}
void glutSpecialFunc(void (*f)(int, int, int)) {
    rec::Gl().specialFunc = f;
    Log("glutSpecialFunc");
}
void glutPassiveMotionFunc(void (*f)(int, int)) {
    rec::Gl().passiveMotionFunc = f;
    Log("glutPassiveMotionFunc");
}
void glutMotionFunc(void (*f)(int, int)) {
    rec::Gl().motionFunc = f;
    Log("glutMotionFunc");
}
void glutTimerFunc(unsigned int ms, void (*f)(int), int value) {
    rec::Recorder& r = rec::Gl();
    // A single slot: a later registration replaces the earlier one, and no time passes here.
    r.timerFunc = f;
    r.timerMs = ms;
    r.timerValue = value;
    Log("glutTimerFunc", {double(ms), double(value)});
}
// Returns at once, so the caller's code after the loop runs too.
void glutMainLoop() {
    Log("glutMainLoop");
}
int glutGet(GLenum what) {
    const rec::Recorder& r = rec::Gl();
    Log("glutGet", {double(what)});
    switch (what) {
        case GLUT_WINDOW_X:
            return r.windowX;
        case GLUT_WINDOW_Y:
            return r.windowY;
        case GLUT_WINDOW_WIDTH:
            return r.windowWidth;
        case GLUT_WINDOW_HEIGHT:
            return r.windowHeight;
        case GLUT_WINDOW_BORDER_WIDTH:
            return r.borderWidth;
        case GLUT_WINDOW_HEADER_HEIGHT:
            return r.headerHeight;
        default:
            return 0;
    }
}
void glutFullScreen() {
    Log("glutFullScreen");
}
void glutLeaveFullScreen() {
    Log("glutLeaveFullScreen");
}
void glutReshapeWindow(int w, int h) {
    // The size glutGet reports does not change and the reshape callback is not called; a test does
    // both itself.
    Log("glutReshapeWindow", {double(w), double(h)});
}
void glutPositionWindow(int x, int y) {
    Log("glutPositionWindow", {double(x), double(y)});
}
void glutSwapBuffers() {
    ++rec::Gl().swapCount;
    Log("glutSwapBuffers");
}

}  // extern "C"

// The window's identity goes to the window system beside GLUT; it is logged among GLUT's calls
// so that tests see where in the start-up it happens.
void AnnounceWindow() {
    Log("AnnounceWindow");
}

void PrepareGlutStart(int, char**) {
    Log("PrepareGlutStart");
}
void GlutStarted() {
    Log("GlutStarted");
}

// Not logged, so asking leaves no trace in the call sequence.
bool WindowManagerDoesFullScreen() {
    return rec::Gl().managerFullScreen;
}

void CoverScreenByHand() {
    Log("CoverScreenByHand");
}

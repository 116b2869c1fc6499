/*
 * Walks the runs in order and issues their GL calls, with one pointer moving through the flat
 * argument array for the whole frame. A run does not say where its arguments start: that follows
 * from the runs before it, so each case must consume as many words as AppendCall stored for the
 * operation.
 */
#include <GL/freeglut.h>

#include "frame_calls.h"

namespace {

// count calls of one operation, each taking its arguments from a and moving a past them.
template <typename Call>
void Repeat(uint32_t count, const GlWord*& a, int argCount, Call call) {
    // a is a reference, so the caller's pointer ends at the next run's first argument: two
    // glVertex3f calls move it six words.
    for (uint32_t i = 0; i < count; ++i, a += argCount) call(a);
}

}  // namespace

void Replay(const FrameCalls& calls) {
    // May be null when no call has arguments; the cases with argument count 0 do not read through
    // it.
    const GlWord* a = calls.args.data();
    for (const GlRun& run : calls.runs) {
        const uint32_t n = run.count;
        switch (run.op) {
            case GlOp::Begin:
                // Enums, masks and names are read through u and the other arguments through f,
                // matching the member AppendCall wrote.
                Repeat(n, a, 1, [](const GlWord* w) { glBegin(w[0].u); });
                break;
            case GlOp::End:
                // With no arguments a stays put, and count alone sets the number of calls.
                Repeat(n, a, 0, [](const GlWord*) { glEnd(); });
                break;
            case GlOp::Vertex3f:
                Repeat(n, a, 3, [](const GlWord* w) { glVertex3f(w[0].f, w[1].f, w[2].f); });
                break;
            case GlOp::Color4f:
                Repeat(n, a, 4, [](const GlWord* w) { glColor4f(w[0].f, w[1].f, w[2].f, w[3].f); });
                break;
            case GlOp::TexCoord2f:
                Repeat(n, a, 2, [](const GlWord* w) { glTexCoord2f(w[0].f, w[1].f); });
                break;
            case GlOp::Rectf:
                Repeat(n, a, 4, [](const GlWord* w) { glRectf(w[0].f, w[1].f, w[2].f, w[3].f); });
                break;
            case GlOp::Translatef:
                Repeat(n, a, 3, [](const GlWord* w) { glTranslatef(w[0].f, w[1].f, w[2].f); });
                break;
            case GlOp::Rotatef:
                Repeat(n, a, 4, [](const GlWord* w) { glRotatef(w[0].f, w[1].f, w[2].f, w[3].f); });
                break;
            case GlOp::PushMatrix:
                Repeat(n, a, 0, [](const GlWord*) { glPushMatrix(); });
                break;
            case GlOp::PopMatrix:
                Repeat(n, a, 0, [](const GlWord*) { glPopMatrix(); });
                break;
            case GlOp::LoadIdentity:
                Repeat(n, a, 0, [](const GlWord*) { glLoadIdentity(); });
                break;
            case GlOp::MatrixMode:
                Repeat(n, a, 1, [](const GlWord* w) { glMatrixMode(w[0].u); });
                break;
            case GlOp::BindTexture:
                Repeat(n, a, 2, [](const GlWord* w) { glBindTexture(w[0].u, w[1].u); });
                break;
            case GlOp::Clear:
                Repeat(n, a, 1, [](const GlWord* w) { glClear(w[0].u); });
                break;
            case GlOp::RenderMode:
                Repeat(n, a, 1, [](const GlWord* w) { glRenderMode(w[0].u); });
                break;
            case GlOp::SwapBuffers:
                // Acts on freeglut's current window, so one must exist before a replay with swaps.
                Repeat(n, a, 0, [](const GlWord*) { glutSwapBuffers(); });
                break;
        }
    }
}

#include <GL/freeglut.h>

#include "frame_calls.h"

void Replay(const FrameCalls& calls) {
    const GlWord* a = calls.args.data();
    for (GlOp op : calls.ops) {
        switch (op) {
            case GlOp::Begin:
                glBegin(a[0].u);
                a += 1;
                break;
            case GlOp::End:
                glEnd();
                break;
            case GlOp::Vertex3f:
                glVertex3f(a[0].f, a[1].f, a[2].f);
                a += 3;
                break;
            case GlOp::Color4f:
                glColor4f(a[0].f, a[1].f, a[2].f, a[3].f);
                a += 4;
                break;
            case GlOp::TexCoord2f:
                glTexCoord2f(a[0].f, a[1].f);
                a += 2;
                break;
            case GlOp::Rectf:
                glRectf(a[0].f, a[1].f, a[2].f, a[3].f);
                a += 4;
                break;
            case GlOp::Translatef:
                glTranslatef(a[0].f, a[1].f, a[2].f);
                a += 3;
                break;
            case GlOp::Rotatef:
                glRotatef(a[0].f, a[1].f, a[2].f, a[3].f);
                a += 4;
                break;
            case GlOp::PushMatrix:
                glPushMatrix();
                break;
            case GlOp::PopMatrix:
                glPopMatrix();
                break;
            case GlOp::LoadIdentity:
                glLoadIdentity();
                break;
            case GlOp::MatrixMode:
                glMatrixMode(a[0].u);
                a += 1;
                break;
            case GlOp::BindTexture:
                glBindTexture(a[0].u, a[1].u);
                a += 2;
                break;
            case GlOp::Clear:
                glClear(a[0].u);
                a += 1;
                break;
            case GlOp::RenderMode:
                glRenderMode(a[0].u);
                a += 1;
                break;
            case GlOp::SwapBuffers:
                glutSwapBuffers();
                break;
        }
    }
}

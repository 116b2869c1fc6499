// What the page asks of the program's path. Built into each program's page (PenApp's layout is
// the program's own), beside the browser layer that every program shares.
#include "editor/pen_app.h"

extern "C" {

// Whether leaving the page would lose a drawing: the path holds a node, or a held press is
// placing one.
int PenWebPathHoldsNode(void) {
    return gApp != nullptr && gApp->DrawnCount() > 0 ? 1 : 0;
}

}  // extern "C"

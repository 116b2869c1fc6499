// What the page asks of the program's path. Built into each program's page (PenApp's layout is
// the program's own), beside the browser layer that every program shares.
#include "editor/pen_app.h"
#include "page_calls.h"

extern "C" {

int PenWebPathHoldsNode(void) {
    return gApp != nullptr && gApp->DrawnCount() > 0 ? 1 : 0;
}

}  // extern "C"

// What the module's allocator has handed out and not had back, for the long runs of random input
// in the browser tests: the module's memory never grows, so a leak shows only here.
#include <malloc.h>

#include "page_calls.h"

extern "C" int PenWebHeapInUse(void) {
    return static_cast<int>(mallinfo().uordblks);
}

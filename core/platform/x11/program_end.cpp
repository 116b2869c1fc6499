/*
 * Ends the process with status 0 through exit, so atexit handlers and static destructors still
 * run.
 */
#include "platform/program_end.h"

#include <cstdlib>

void EndProgram() {
    exit(0);
}

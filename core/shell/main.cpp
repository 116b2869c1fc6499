/*
 * Process entry point: hands the command line to RunPenProgram, then returns 0.
 */
#include "shell/shell.h"

int main(int argc, char** argv) {
    RunPenProgram(&argc, argv);
    return 0;
}

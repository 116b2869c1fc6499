#pragma once

// Initialises GLUT with the command line, creates the application and runs the event loop.
void RunPenProgram(int* argc, char** argv);

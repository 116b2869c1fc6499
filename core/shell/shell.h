#pragma once

// Initialises GLUT with the command line, creates the application and runs the event loop.
void RunPenProgram(int* argc, char** argv);

// Hands GLUT's callbacks to gApp and starts the redraw timer: what RunPenProgram does between
// creating the application and the event loop, for a benchmark's page that prepares its own.
void InstallCallbacks();

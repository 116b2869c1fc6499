// The hooks of a program that draws the model itself and keeps no display state: nothing to set
// up, nothing to do on a press or for a new node. This defines them, so only the program's
// render.cpp includes it.
#pragma once

#include "editor/pen_app.h"

void PenApp::InitDisplayState() {}
void PenApp::OnCanvasPress() {}
void PenApp::OnNodePlaced(int) {}

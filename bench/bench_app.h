// A started program on the recording GL with its logging off, holding the benchmarks' scene.
#pragma once

#include "recording_gl.h"
#include "scene.h"

// Whether the working folder has the pictures does not matter: the icons are made once at start
// and cost a frame nothing.
class BenchApp {
public:
    explicit BenchApp(int nodes) {
        rec::Gl().Reset();
        rec::Gl().logging = false;
        CreateApp();
        gApp->Reshape(kSceneWidth, kSceneHeight);
        PrepareScene(*gApp, nodes, kSceneWidth, kSceneHeight, kSettleFrames);
    }
    ~BenchApp() {
        delete gApp;
        gApp = nullptr;
    }
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;
    PenApp& App() { return *gApp; }
};

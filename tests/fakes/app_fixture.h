// A started program on the recording GL: CreateApp has run in an empty folder (no pictures), the
// window has been reshaped to 640 by 480, and the log is clear.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "editor/pen_app.h"
#include "recording_gl.h"
#include "recording_message_box.h"

// A fresh empty folder that the test runs in, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/pen-test-XXXXXX";
        path_ = mkdtemp(pattern);
        char* old = getcwd(nullptr, 0);
        previous_ = old;
        free(old);
        if (chdir(path_.c_str()) != 0) std::abort();
    }
    ~ScratchDir() {
        if (chdir(previous_.c_str()) != 0) std::abort();
        std::string command = "rm -rf '" + path_ + "'";
        if (std::system(command.c_str()) != 0) std::abort();
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Gl().Reset();
        ShownMessages().clear();
        StartApp();
    }
    void TearDown() override {
        delete gApp;
        gApp = nullptr;
    }
    // Starts the program in the current folder (a scratch one unless the test set it up).
    void StartApp() {
        StartAppLogged();
        gApp->Reshape(640, 480);
        rec::Gl().ClearLog();
    }
    // CreateApp alone, with its calls left in the log.
    void StartAppLogged() {
        delete gApp;
        rec::Gl().ClearLog();
        CreateApp();
    }
    PenApp& App() { return *gApp; }
    rec::Recorder& Gl() { return rec::Gl(); }

    // One frame, recorded from a clear log.
    void Frame() {
        Gl().ClearLog();
        App().RenderScene();
    }
    void Click(int x, int y) {
        App().MousePress(x, y);
        App().MouseRelease(x, y);
    }
    void Drag(int x0, int y0, int x1, int y1) {
        App().MousePress(x0, y0);
        App().MouseMotion(x1, y1);
        App().MouseRelease(x1, y1);
    }
    // Places corner nodes at the given points with the pen.
    void PlaceNodes(std::initializer_list<std::pair<int, int>> points) {
        App().tool = Tool::Pen;
        for (auto [x, y] : points) Click(x, y);
    }

    ScratchDir dir_;
};

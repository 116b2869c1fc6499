// The command-line options shared by the probe's two executables.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/pen_app.h"

// "--name value" pairs; a bare name is a flag.
class BenchArgs {
public:
    BenchArgs(int argc, char** argv) : argc_(argc), argv_(argv) {}
    const char* Value(const char* name) const {
        for (int i = 1; i + 1 < argc_; ++i)
            if (std::strcmp(argv_[i], name) == 0) return argv_[i + 1];
        return nullptr;
    }
    bool Flag(const char* name) const {
        for (int i = 1; i < argc_; ++i)
            if (std::strcmp(argv_[i], name) == 0) return true;
        return false;
    }
    double Number(const char* name, double fallback) const {
        const char* v = Value(name);
        return v != nullptr ? std::atof(v) : fallback;
    }
    // A node count: a number, or "max" for the program's capacity. Clamped to 0 .. kMaxNodes.
    int Nodes(const char* name, int fallback) const {
        const char* v = Value(name);
        if (v == nullptr) return fallback;
        const int n = std::strcmp(v, "max") == 0 ? kMaxNodes : std::atoi(v);
        return n < 0 ? 0 : (n > kMaxNodes ? kMaxNodes : n);
    }

private:
    int argc_;
    char** argv_;
};

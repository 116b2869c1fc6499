// A recording stand-in for libGL and libglut, linked in their place by the tests. Every call is
// logged with its arguments, vertices are gathered into primitives with the colour and texture
// coordinate current at each, and the GLUT requests and registrations are kept for inspection.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace rec {

struct Vertex {
    float x, y, z;
    std::array<float, 4> colour;
    std::array<float, 2> texCoord;
};

struct Primitive {
    unsigned mode;
    unsigned texture;  // bound while the primitive was drawn
    std::vector<Vertex> vertices;
};

struct Call {
    const char* name;
    std::array<double, 9> args;
    int argCount;
    bool Is(const char* n) const { return std::strcmp(name, n) == 0; }
};

struct Texture {
    int width = 0, height = 0, internalFormat = 0;
    unsigned format = 0, type = 0;
    std::vector<uint8_t> pixels;
    std::map<unsigned, int> params;
};

struct Recorder {
    static constexpr uint64_t kDigestStart = 14695981039346656037ull;

    // With logging off the functions keep only the state (colour, texture coordinate, bound
    // texture, matrix depth), so a frame can be run without the recorder allocating.
    bool logging = true;
    // With digesting on as well, each call is folded into callDigest and counted instead of
    // being kept, so that a frame of millions of calls can be compared whole in little memory.
    bool digesting = false;
    uint64_t callDigest = kDigestStart;
    int64_t digestedCalls = 0;
    std::vector<Call> calls;
    std::vector<Primitive> primitives;

    std::array<float, 4> colour{1, 1, 1, 1};
    std::array<float, 2> texCoord{0, 0};
    unsigned boundTexture = 0;
    int matrixDepth = 0;
    int maxMatrixDepth = 0;
    bool inBegin = false;
    unsigned nextTextureName = 1;
    std::map<unsigned, Texture> textures;

    // What glutGet reports.
    int windowX = 101, windowY = 120, windowWidth = 640, windowHeight = 480;
    int borderWidth = 1, headerHeight = 19;
    // Whether a window manager carries out full-screen requests.
    bool managerFullScreen = true;

    // Registrations
    void (*displayFunc)() = nullptr;
    void (*reshapeFunc)(int, int) = nullptr;
    void (*mouseFunc)(int, int, int, int) = nullptr;
    void (*keyboardFunc)(unsigned char, int, int) = nullptr;
    void (*specialFunc)(int, int, int) = nullptr;
    void (*passiveMotionFunc)(int, int) = nullptr;
    void (*motionFunc)(int, int) = nullptr;
    void (*timerFunc)(int) = nullptr;
    unsigned timerMs = 0;
    int timerValue = -1;
    int swapCount = 0;

    void ClearLog() {
        calls.clear();
        primitives.clear();
        callDigest = kDigestStart;
        digestedCalls = 0;
    }
    void Reset() { *this = Recorder{}; }

    // The calls named name, in order.
    std::vector<Call> CallsNamed(const char* name) const;
    // The names of the calls, in order, keeping only those in the list.
    std::vector<std::string> Sequence(std::initializer_list<const char*> only) const;
    int Count(const char* name) const;
};

Recorder& Gl();

}  // namespace rec

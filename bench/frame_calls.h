// One frame's GL calls as data: the capture file that the recording side writes, and the compact
// form the replays make them from. A replay is meant to cost nothing but the GL calls
// themselves, so the calls are decoded once into runs of one operation (a frame's vertices come
// by the hundred in a row) and a flat array of 32-bit arguments, and the replay loop is a switch
// per run and a tight loop of calls within it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class GlOp : uint8_t {
    Begin,
    End,
    Vertex3f,
    Color4f,
    TexCoord2f,
    Rectf,
    Translatef,
    Rotatef,
    PushMatrix,
    PopMatrix,
    LoadIdentity,
    MatrixMode,
    BindTexture,
    Clear,
    RenderMode,
    SwapBuffers,
};

union GlWord {
    float f;
    uint32_t u;
};

// count calls of op in a row.
struct GlRun {
    GlOp op;
    uint32_t count;
};

struct FrameCalls {
    std::vector<GlRun> runs;
    std::vector<GlWord> args;
};

// Appends one call given by its GL name and arguments (each argument as the double it converts
// to exactly). False for a call that a frame is not expected to make or a wrong argument count.
bool AppendCall(FrameCalls& calls, const char* name, const double* args, int argCount);

// Makes every call of calls, in order, on whatever GL the program is linked with.
void Replay(const FrameCalls& calls);

// What a capture file holds besides the calls: how the frame was made, so that the probe can
// rebuild the same state and confirm that it did.
struct CaptureInfo {
    std::string program;
    int nodes = 0;
    int width = 0, height = 0;
    int settleFrames = 0;
    uint64_t digest = 0;
};

// The file: a header of "key value" lines, a "calls N" line, then one call per line as its name
// and its arguments in hexadecimal floating point, which read back exactly.
class CaptureWriter {
public:
    CaptureWriter(const std::string& path, const CaptureInfo& info, int callCount);
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;
    void Call(const char* name, const double* args, int argCount);
    bool Ok() const { return ok_; }

private:
    FILE* file_;
    bool ok_;
};

// Reads a capture file; on failure gives false and says why in error.
bool ReadCapture(const std::string& path, CaptureInfo& info, FrameCalls& calls, std::string& error);

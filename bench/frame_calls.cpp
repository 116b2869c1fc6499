/*
 * Turns a frame's GL calls into a text file and back into runs and flat arguments. CaptureWriter
 * puts out a header and then one line per call. ReadCapture parses the same layout and hands each
 * line to AppendCall, which looks the name up in kOps, the table that decides which calls are
 * accepted and how their arguments are stored. The header's format strings in the writer and the
 * reader have to change together.
 */
#include "frame_calls.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct OpInfo {
    const char* name;
    GlOp op;
    int argCount;
    bool integers;  // the arguments are enums, masks or names rather than floats
};

// A new operation needs a row here, a GlOp value and a case in Replay whose argument count and
// union member agree with the row.
constexpr OpInfo kOps[] = {
    {"glBegin", GlOp::Begin, 1, true},
    {"glEnd", GlOp::End, 0, false},
    {"glVertex3f", GlOp::Vertex3f, 3, false},
    {"glColor4f", GlOp::Color4f, 4, false},
    {"glTexCoord2f", GlOp::TexCoord2f, 2, false},
    {"glRectf", GlOp::Rectf, 4, false},
    {"glTranslatef", GlOp::Translatef, 3, false},
    {"glRotatef", GlOp::Rotatef, 4, false},
    {"glPushMatrix", GlOp::PushMatrix, 0, false},
    {"glPopMatrix", GlOp::PopMatrix, 0, false},
    {"glLoadIdentity", GlOp::LoadIdentity, 0, false},
    {"glMatrixMode", GlOp::MatrixMode, 1, true},
    {"glBindTexture", GlOp::BindTexture, 2, true},
    {"glClear", GlOp::Clear, 1, true},
    {"glRenderMode", GlOp::RenderMode, 1, true},
    {"glutSwapBuffers", GlOp::SwapBuffers, 0, false},
};

// At least the largest argCount in kOps, since ReadCapture's args array has this size.
constexpr int kMaxArgs = 4;

}  // namespace

bool AppendCall(FrameCalls& calls, const char* name, const double* args, int argCount) {
    for (const OpInfo& info : kOps) {
        if (std::strcmp(info.name, name) != 0) continue;
        // Checked before anything is appended, so a refused call leaves calls as it was.
        if (argCount != info.argCount) return false;
        // Three glVertex3f calls in a row become one run with count 3 and nine words in args; a
        // glColor4f among them would split the run.
        if (!calls.runs.empty() && calls.runs.back().op == info.op)
            ++calls.runs.back().count;
        else
            calls.runs.push_back(GlRun{info.op, 1});
        for (int i = 0; i < argCount; ++i) {
            GlWord w;
            if (info.integers) {
                // A double holds every 32-bit integer exactly, so names and masks survive the trip
                // through the file.
                w.u = static_cast<uint32_t>(args[i]);
            } else {
                w.f = static_cast<float>(args[i]);
            }
            calls.args.push_back(w);
        }
        return true;
    }
    return false;
}

CaptureWriter::CaptureWriter(const std::string& path, const CaptureInfo& info, int callCount)
    : file_(std::fopen(path.c_str(), "w")), ok_(file_ != nullptr) {
    // After a failed open file_ is null, and ok_ keeps the writes here and in Call away from it.
    if (!ok_) return;
    std::fprintf(file_, "pen-frame-capture 1\nprogram %s\nnodes %d\nsize %d %d\nsettle %d\n",
                 info.program.c_str(), info.nodes, info.width, info.height, info.settleFrames);
    std::fprintf(file_, "digest %016" PRIx64 "\ncalls %d\n", info.digest, callCount);
}

CaptureWriter::~CaptureWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

void CaptureWriter::Call(const char* name, const double* args, int argCount) {
    if (!ok_) return;
    std::fputs(name, file_);
    for (int i = 0; i < argCount; ++i) std::fprintf(file_, " %a", args[i]);
    if (std::fputc('\n', file_) == EOF) ok_ = false;
}

bool ReadCapture(const std::string& path, CaptureInfo& info, FrameCalls& calls,
                 std::string& error) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    char program[256] = {};
    int version = 0, callCount = -1;
    // All eight fields must convert, in the order the constructor writes them; a space in the
    // format also matches a newline.
    const bool header =
        std::fscanf(f,
                    "pen-frame-capture %d program %255s nodes %d size %d %d settle %d "
                    "digest %" SCNx64 " calls %d",
                    &version, program, &info.nodes, &info.width, &info.height, &info.settleFrames,
                    &info.digest, &callCount) == 8 &&
        version == 1 && callCount >= 0;
    if (!header) {
        std::fclose(f);
        error = path + ": not a frame capture";
        return false;
    }
    info.program = program;
    calls = FrameCalls{};
    char name[64];
    for (int n = 0; n < callCount; ++n) {
        if (std::fscanf(f, "%63s", name) != 1) {
            error = path + ": ends after " + std::to_string(n) + " calls";
            std::fclose(f);
            return false;
        }
        double args[kMaxArgs];
        int argCount = 0;
        // Arguments run to the end of the line.
        for (int c = std::fgetc(f); c == ' ' && argCount < kMaxArgs; c = std::fgetc(f)) {
            if (std::fscanf(f, "%la", &args[argCount]) != 1) break;
            ++argCount;
        }
        // On failure calls still holds the n calls decoded before this one.
        if (!AppendCall(calls, name, args, argCount)) {
            error = path + ": cannot replay call " + std::to_string(n) + " (" + name + ")";
            std::fclose(f);
            return false;
        }
    }
    std::fclose(f);
    return true;
}

// NAME-capture: records the GL calls of one frame of the program, drawn from the probe's scene
// on the recording GL, into a capture file for NAME-probe to replay on the real GL.
//   NAME-capture --nodes N|max --out FILE [--settle FRAMES]
// Before it writes anything it replays the decoded calls through the recording GL and compares
// them with the frame's own, so a capture that would not replay the very same calls is refused.
#include <cstdio>
#include <string>

#include "bench_args.h"
#include "frame_calls.h"
#include "recording_gl.h"
#include "scene.h"

namespace {

bool SameCalls(const std::vector<rec::Call>& a, const std::vector<rec::Call>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].Is(b[i].name) || a[i].argCount != b[i].argCount) return false;
        for (int k = 0; k < a[i].argCount; ++k)
            if (a[i].args[k] != b[i].args[k]) return false;
    }
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", PEN_PROGRAM_NAME "-capture", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArgs args(argc, argv);
    const char* out = args.Value("--out");
    if (out == nullptr || args.Value("--nodes") == nullptr)
        return Fail("usage: --nodes N|max --out FILE [--settle FRAMES]");

    CaptureInfo info;
    info.program = PEN_PROGRAM_NAME;
    info.nodes = args.Nodes("--nodes", 0);
    info.width = kSceneWidth;
    info.height = kSceneHeight;
    info.settleFrames = static_cast<int>(args.Number("--settle", kSettleFrames));

    rec::Recorder& gl = rec::Gl();
    gl.logging = false;
    CreateApp();
    gApp->Reshape(info.width, info.height);
    PrepareScene(*gApp, info.nodes, info.width, info.height, info.settleFrames);
    const SceneSnapshot snapshot(*gApp);
    info.digest = StateDigest(snapshot.State());

    snapshot.Restore(*gApp);
    gl.logging = true;
    gl.ClearLog();
    gApp->RenderScene();
    gl.logging = false;
    const std::vector<rec::Call> frame = std::move(gl.calls);
    gl.ClearLog();

    // Written to a side file first so that a refused capture leaves no file behind.
    const std::string draft = std::string(out) + ".draft";
    {
        CaptureWriter writer(draft, info, static_cast<int>(frame.size()));
        for (const rec::Call& c : frame) writer.Call(c.name, c.args.data(), c.argCount);
        if (!writer.Ok()) return Fail("cannot write " + draft);
    }
    CaptureInfo readInfo;
    FrameCalls calls;
    std::string error;
    if (!ReadCapture(draft, readInfo, calls, error)) return Fail(error);

    gl.logging = true;
    Replay(calls);
    gl.logging = false;
    if (!SameCalls(frame, gl.calls)) {
        std::remove(draft.c_str());
        return Fail("the replayed calls differ from the frame's");
    }
    if (std::rename(draft.c_str(), out) != 0) return Fail(std::string("cannot write ") + out);
    return 0;
}

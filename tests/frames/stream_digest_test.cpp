// The whole call stream of one frame at capacity, drawn from the benchmarks' scene, folded into a
// digest and compared with the digest it had when these values were taken. Any change to what a
// frame sends (a vertex moved by a rounding, a call added, dropped or reordered) shows here, in
// every program, however the frame is computed.
#include <cinttypes>
#include <cstdint>
#include <cstring>

#include "app_fixture.h"
#include "scene.h"

namespace {

struct StreamDigest {
    const char* program;
    int64_t calls;
    uint64_t digest;
};

constexpr StreamDigest kExpected[] = {
    {"pen-plain", 2190045, 0xd2b9bef282b0b317}, {"pen-rays", 1390047, 0xd53c0ce6a690656c},
    {"pen-jitter", 143405, 0x32748f1838be4e18}, {"pen-cycle", 142381, 0xb80c5171997c3873},
    {"pen-echo", 402490, 0xef3e2fd500652b60},
};

class StreamDigestTest : public AppTest {};

TEST_F(StreamDigestTest, FrameAtCapacityIsUnchanged) {
    const StreamDigest* expected = nullptr;
    for (const StreamDigest& e : kExpected)
        if (std::strcmp(e.program, PEN_PROGRAM_NAME) == 0) expected = &e;
    Gl().logging = false;
    App().Reshape(kSceneWidth, kSceneHeight);
    PrepareScene(App(), kMaxNodes, kSceneWidth, kSceneHeight, kSettleFrames);
    ASSERT_EQ(App().nodeCount, kMaxNodes);
    const SceneSnapshot scene(App());
    scene.Restore(App());

    Gl().ClearLog();
    Gl().logging = true;
    Gl().digesting = true;
    App().RenderScene();
    Gl().digesting = false;

    char digest[32];
    std::snprintf(digest, sizeof digest, "0x%016" PRIx64, Gl().callDigest);
    // A program new to the build has no digest yet; this says what to keep for it.
    if (expected == nullptr) {
        GTEST_SKIP() << "no digest kept for " << PEN_PROGRAM_NAME << ": {\"" << PEN_PROGRAM_NAME
                     << "\", " << Gl().digestedCalls << ", " << digest << "}";
    }
    EXPECT_EQ(Gl().digestedCalls, expected->calls);
    EXPECT_EQ(Gl().callDigest, expected->digest) << "digest " << digest;
}

}  // namespace

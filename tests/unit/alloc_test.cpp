// Frames and input handlers allocate nothing: every operator new is counted, and so (outside
// the sanitizer builds, whose allocator glibc does not see) is every byte malloc hands out.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app_fixture.h"

namespace {
std::atomic<long> gNewCalls{0};
}

void* operator new(size_t size) {
    ++gNewCalls;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

struct Counts {
    long newCalls;
    size_t mallocBytes;
};

Counts Now() {
    return {gNewCalls.load(), mallinfo2().uordblks};
}

class Allocation : public AppTest {
protected:
    // Runs f with the recorder's log off (the log itself allocates) and expects no allocation.
    template <typename F>
    void ExpectNoAllocation(const char* what, F f) {
        Gl().logging = false;
        const Counts before = Now();
        f();
        const Counts after = Now();
        Gl().logging = true;
        EXPECT_EQ(after.newCalls, before.newCalls) << what;
        EXPECT_EQ(after.mallocBytes, before.mallocBytes) << what;
    }
};

TEST_F(Allocation, FramesAndInputEventsAllocateNothing) {
    for (int i = 0; i < 50; ++i) Drag(20 + 10 * i, 100 + (i % 7) * 30, 40 + 10 * i, 90);
    ExpectNoAllocation("a frame", [&] { App().RenderScene(); });
    ExpectNoAllocation("a pen stroke", [&] {
        App().MousePress(300, 300);
        App().MouseMotion(320, 330);
        App().RenderScene();
        App().MouseRelease(330, 340);
    });
    ExpectNoAllocation("a band, a move and a deletion", [&] {
        App().Keyboard('v', 0, 0);
        App().MousePress(10, 10);
        App().MouseMotion(400, 200);
        App().RenderScene();
        App().MouseRelease(400, 200);
        App().MousePress(300, 300);
        App().MouseMotion(310, 305);
        App().MouseRelease(310, 305);
        App().Keyboard(127, 0, 0);
        App().Keyboard('c', 0, 0);
        App().SpecialKey(11, 0, 0);
        App().RenderScene();
    });
}

}  // namespace

// The frames of pen-echo as recorded GL calls, and the echo layers they advance.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app_fixture.h"
#include "frame_helpers.h"

namespace {

using namespace frames;

constexpr Rgba4 kLink{1, 1, 1, 0.1f};
constexpr Rgba4 kOutline{1, 1, 1, 0.5f};
constexpr Rgba4 kLayerFill[kEchoLayerCount] = {
    {0, 0, 1, 0.1f}, {1, 0, 0, 0.1f}, {0, 1, 0, 0.1f}, {0, 0, 1, 0.1f}, {1, 0.5f, 1, 0.1f}};
// Layer L covers 1/(10 L) of the way per frame; layer 0, which that rule leaves without a value,
// covers 1/5.
constexpr int kDivisor[kEchoLayerCount] = {5, 10, 20, 30, 40};

float* Fields(PathNode& n) {
    return &n.anchorX;
}
const float* Fields(const PathNode& n) {
    return &n.anchorX;
}

float EasedInDouble(float echo, float target, int divisor) {
    return float(double(echo) + (double(target) - double(echo)) / divisor);
}

class EchoFrame : public AppTest {
protected:
    PathNode& Echo(int layer, int i) { return App().echoLayers[layer][i]; }
    // Nodes with their handles pulled out, so that every segment is a real curve.
    void PlaceCurvedNodes(std::initializer_list<std::pair<int, int>> points) {
        App().tool = Tool::Pen;
        for (auto [x, y] : points) Drag(x, y, x + 40, y - 25);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    std::vector<rec::Primitive> PrimitivesOfMode(unsigned mode) const {
        std::vector<rec::Primitive> out;
        for (const rec::Primitive& p : rec::Gl().primitives)
            if (p.mode == mode) out.push_back(p);
        return out;
    }
    // The two-point line lists: the pending handle mark and the handle lines, in order.
    std::vector<std::array<float, 4>> MarkLines() const {
        std::vector<std::array<float, 4>> out;
        for (const rec::Primitive& p : rec::Gl().primitives)
            if (p.mode == GL_LINES && p.vertices.size() == 2)
                out.push_back({p.vertices[0].x, p.vertices[0].y, p.vertices[1].x, p.vertices[1].y});
        return out;
    }
};

// Every field of every layer moves its layer's fraction of the way toward the model, in double
// precision: the values are chosen so that single-precision arithmetic lands on another float.
TEST_F(EchoFrame, EachLayerEasesEveryFieldByItsOwnFraction) {
    PlaceNodes({{10, 10}});
    const PathNode target{101.67f, 4.0f, 4.7f, 5.4f, 6.8f, 6.1f, 1.0f};
    const PathNode start{0.37f, 0.01f, 0.02f, 0.03f, 0.05f, 0.04f, 0.0f};
    App().nodes[0] = target;
    for (int layer = 0; layer < kEchoLayerCount; ++layer) Echo(layer, 0) = start;
    Frame();
    for (int layer = 0; layer < kEchoLayerCount; ++layer) {
        bool singleWouldDiffer = false;
        for (int f = 0; f < 7; ++f) {
            const float e = Fields(start)[f], n = Fields(target)[f];
            const float want = EasedInDouble(e, n, kDivisor[layer]);
            EXPECT_EQ(Fields(Echo(layer, 0))[f], want) << "layer " << layer << " field " << f;
            const float single = e + (n - e) / float(kDivisor[layer]);
            singleWouldDiffer = singleWouldDiffer || single != want;
        }
        EXPECT_TRUE(singleWouldDiffer)
            << "layer " << layer << " does not tell the precisions apart";
    }
}

TEST_F(EchoFrame, EntriesFromTheDrawnCountOnAreLeftAlone) {
    PlaceNodes({{100, 100}, {200, 100}});
    const PathNode sentinel{-1, -2, -3, -4, -5, -6, 0.5f};
    for (int layer = 0; layer < kEchoLayerCount; ++layer)
        for (int i = 2; i < 5; ++i) Echo(layer, i) = sentinel;
    // Above the committed nodes, and above the pending node while one is held.
    struct Case {
        bool pending;
        int firstUntouched;
    };
    for (Case c : {Case{false, 2}, Case{true, 3}}) {
        if (c.pending) App().MousePress(300, 300);
        const PathNode seeded = Echo(1, 2);
        Frame();
        for (int layer = 0; layer < kEchoLayerCount; ++layer) {
            for (int i = c.firstUntouched; i < 5; ++i)
                EXPECT_EQ(std::memcmp(&Echo(layer, i), &sentinel, sizeof sentinel), 0)
                    << "layer " << layer << " entry " << i;
        }
        if (c.pending) {
            EXPECT_NE(Echo(1, 2).anchorX, seeded.anchorX) << "the pending entry eases";
        }
    }
}

TEST_F(EchoFrame, ANewNodesEchoesStartOnTheNodeBeforeIt) {
    const PathNode old{7, 8, 9, 10, 11, 12, 0.25f};
    for (int layer = 0; layer < kEchoLayerCount; ++layer) Echo(layer, 0) = old;
    App().MousePress(100, 100);
    for (int layer = 0; layer < kEchoLayerCount; ++layer)
        EXPECT_EQ(std::memcmp(&Echo(layer, 0), &old, sizeof old), 0) << "the first node seeds none";
    App().MouseMotion(140, 80);
    App().MouseRelease(140, 80);

    App().MousePress(300, 200);
    const PathNode& before = App().nodes[0];
    EXPECT_EQ(before.selected, 0.0f) << "the press deselected it";
    for (int layer = 0; layer < kEchoLayerCount; ++layer)
        EXPECT_EQ(std::memcmp(&Echo(layer, 1), &before, sizeof before), 0) << "layer " << layer;

    // From there the echoes glide toward the new node, the quickest layer first.
    Frame();
    double previous = 0;
    for (int layer = kEchoLayerCount - 1; layer >= 0; --layer) {
        const double moved = std::fabs(Echo(layer, 1).anchorX - before.anchorX);
        EXPECT_GT(moved, previous) << "layer " << layer;
        previous = moved;
    }
}

TEST_F(EchoFrame, LinksChainEachAnchorsEchoesWheneverAnythingIsDrawn) {
    struct Case {
        const char* name;
        int committed;
        bool pending;
    };
    for (Case c : {Case{"empty", 0, false}, Case{"pending only", 0, true},
                   Case{"two nodes", 2, false}, Case{"two nodes and pending", 2, true}}) {
        SCOPED_TRACE(c.name);
        StartApp();
        if (c.committed) PlaceCurvedNodes({{100, 100}, {300, 200}});
        if (c.pending) App().MousePress(400, 300);
        Frame();
        const int drawn = c.committed + (c.pending ? 1 : 0);
        const auto& prims = Gl().primitives;
        ASSERT_GE(prims.size(), size_t(drawn));
        for (int i = 0; i < drawn; ++i) {
            const rec::Primitive& link = prims[i];
            EXPECT_EQ(link.mode, unsigned(GL_LINES));
            ASSERT_EQ(link.vertices.size(), 8u);
            for (int layer = 0; layer + 1 < kEchoLayerCount; ++layer) {
                for (int end = 0; end < 2; ++end) {
                    const rec::Vertex& v = link.vertices[2 * layer + end];
                    const PathNode& echo = Echo(layer + end, i);
                    EXPECT_EQ((std::array<float, 3>{v.x, v.y, v.z}),
                              (std::array<float, 3>{echo.anchorX, echo.anchorY, 0}));
                    EXPECT_EQ(v.colour, kLink);
                }
            }
        }
        if (drawn < int(prims.size())) {
            EXPECT_NE(prims[drawn].vertices.size(), 8u) << "one chain per drawn node";
        }
    }
}

TEST_F(EchoFrame, FiveLayerFillsAndAWhiteOutlineOnlyWithCommittedNodes) {
    struct Case {
        const char* name;
        int committed;
        bool closed;
        bool pending;
        size_t vertices;  // in each fill and in the outline
    };
    const Case cases[] = {
        {"pending only", 0, true, true, 0},
        {"one node, closed", 1, true, false, 60},
        {"one node, open", 1, false, false, 0},
        {"one node and pending, closed", 1, true, true, 120},
        {"three nodes, open", 3, false, false, 120},
        {"three nodes, closed", 3, true, false, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartApp();
        if (c.committed >= 1) PlaceCurvedNodes({{100, 100}});
        if (c.committed >= 3) PlaceCurvedNodes({{300, 150}, {200, 350}});
        App().closed = c.closed;
        if (c.pending) {
            App().MousePress(400, 300);
            App().MouseMotion(420, 330);
        }
        Frame();
        const auto fills = PrimitivesOfMode(GL_POLYGON);
        const auto paths = frames::PathPrimitives(Gl());
        if (c.committed == 0) {
            EXPECT_TRUE(fills.empty());
            EXPECT_EQ(paths.size(), 1u) << "only the link chain";
            continue;
        }
        ASSERT_EQ(fills.size(), size_t(kEchoLayerCount));
        const int drawn = c.committed + (c.pending ? 1 : 0);
        const int segments = drawn - 1 + (c.closed ? 1 : 0);
        for (int layer = 0; layer < kEchoLayerCount; ++layer) {
            ASSERT_EQ(fills[layer].vertices.size(), c.vertices);
            const PathNode* echo = App().echoLayers[layer];
            for (int s = 0; s < segments; ++s)
                frames::ExpectSegment(fills[layer].vertices, 60 * s, echo[s], echo[(s + 1) % drawn],
                                      kCurveSteps);
            if (c.vertices) {
                EXPECT_EQ(fills[layer].vertices[0].colour, kLayerFill[layer]);
            }
        }
        // The outline is the last path primitive: the path itself, not a layer.
        const rec::Primitive& outline = paths.back();
        EXPECT_EQ(outline.mode, unsigned(GL_LINES));
        ASSERT_EQ(outline.vertices.size(), c.vertices);
        for (int s = 0; s < segments; ++s)
            frames::ExpectSegment(outline.vertices, 60 * s, App().nodes[s],
                                  App().nodes[(s + 1) % drawn], kCurveSteps);
        if (c.vertices) {
            EXPECT_EQ(outline.vertices[0].colour, kOutline);
        }
    }
}

// Layer 1's handles, the dragged handle from the model, the handle lines bent at the model's
// anchor, and the model's anchor squares.
TEST_F(EchoFrame, MarksComeInFourPasses) {
    PlaceCurvedNodes({{100, 100}});
    App().MousePress(300, 200);
    App().MouseMotion(340, 230);
    Frame();
    const PathNode& n0 = App().nodes[0];
    const PathNode& pending = App().nodes[1];
    const PathNode& h0 = Echo(1, 0);
    const PathNode& h1 = Echo(1, 1);
    ASSERT_NE(h1.outX, pending.outX) << "the layer still trails";
    const std::vector<Mark> marks = frames::Marks(Gl());
    const std::vector<Mark> want = {
        {Mark::Square, h0.outX, h0.outY, kHandleUn},
        {Mark::Square, h0.inX, h0.inY, kHandleUn},
        {Mark::Square, h1.outX, h1.outY, kHandleSel},
        {Mark::Square, h1.inX, h1.inY, kHandleSel},
        {Mark::Square, pending.outX, pending.outY, kHandleSel},
        {Mark::Line, pending.outX, pending.outY, kHandleSel},
        {Mark::Line, h0.inX, h0.inY, kLineUn},
        {Mark::Line, n0.anchorX, n0.anchorY, kLineUn},
        {Mark::Line, h1.inX, h1.inY, kLineSel},
        {Mark::Line, pending.anchorX, pending.anchorY, kLineSel},
        {Mark::Square, n0.anchorX, n0.anchorY, kAnchorUn},
        {Mark::Square, pending.anchorX, pending.anchorY, kAnchorSel},
    };
    EXPECT_EQ(marks, want);
    const std::vector<std::array<float, 4>> lines = {
        {pending.outX, pending.outY, pending.anchorX, pending.anchorY},
        {h0.inX, h0.inY, n0.anchorX, n0.anchorY},
        {n0.anchorX, n0.anchorY, h0.outX, h0.outY},
        {h1.inX, h1.inY, pending.anchorX, pending.anchorY},
        {pending.anchorX, pending.anchorY, h1.outX, h1.outY},
    };
    EXPECT_EQ(MarkLines(), lines);
    EXPECT_EQ(Gl().matrixDepth, 0);

    // Released, the node is committed: no pending mark any more.
    App().MouseRelease(340, 230);
    Frame();
    EXPECT_EQ(MarkLines().size(), 4u);
    EXPECT_EQ(Gl().Count("glRectf"), 6);
}

// The handle marks take the model's selection, as the anchor squares do: layer 1's eased copy of
// `selected` stalls a few units in the last place below 1.0 and would never show them selected.
TEST_F(EchoFrame, HandleMarksOfASelectedNodeShowSelected) {
    PlaceCurvedNodes({{100, 100}, {300, 200}});
    App().tool = Tool::Select;
    Click(300, 200);
    ASSERT_EQ(App().nodes[1].selected, 1.0f);
    Frames(400);
    EXPECT_NE(Echo(1, 1).selected, 1.0f);
    EXPECT_GT(Echo(1, 1).selected, 0.999f);
    const std::vector<Mark> marks = frames::Marks(Gl());
    ASSERT_EQ(marks.size(), 10u);
    const Rgba4 want[] = {kHandleUn, kHandleUn, kHandleSel, kHandleSel, kLineUn,
                          kLineUn,   kLineSel,  kLineSel,   kAnchorUn,  kAnchorSel};
    for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i].colour, want[i]) << marks[i];
}

TEST_F(EchoFrame, EveryLayerStaysFiniteAndSettlesOnAPathAtRest) {
    // Near the end each step rounds back to the float it started from: a layer settles within
    // half its divisor of units in the last place, 20 for the slowest.
    constexpr float kSettled = 20 * 1.2e-7f;
    // Echoes seeded far away, so that every layer has a long way to go.
    PlaceCurvedNodes({{100, 100}, {500, 120}, {300, 400}});
    for (int layer = 0; layer < kEchoLayerCount; ++layer)
        for (int i = 0; i < 3; ++i) Echo(layer, i) = PathNode{-900, 900, 2000, -700, 0, 0, 0};
    for (int frame = 0; frame < 1500; ++frame) {
        Frame();
        for (int layer = 0; layer < kEchoLayerCount; ++layer)
            for (int i = 0; i < 3; ++i)
                for (int f = 0; f < 7; ++f)
                    ASSERT_TRUE(std::isfinite(Fields(Echo(layer, i))[f]))
                        << "frame " << frame << " layer " << layer << " entry " << i;
    }
    for (int layer = 0; layer < kEchoLayerCount; ++layer)
        for (int i = 0; i < 3; ++i)
            for (int f = 0; f < 7; ++f)
                EXPECT_NEAR(Fields(Echo(layer, i))[f], Fields(App().nodes[i])[f],
                            kSettled * std::max(1.0f, std::fabs(Fields(App().nodes[i])[f])))
                    << "layer " << layer << " entry " << i << " field " << f;
    // Converged, the handle lines straighten into one line through each anchor.
    const auto lines = MarkLines();
    ASSERT_EQ(lines.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        const PathNode& n = App().nodes[i];
        EXPECT_NEAR(lines[2 * i][0], n.inX, 0.01);
        EXPECT_NEAR(lines[2 * i + 1][2], n.outX, 0.01);
    }
}

// The layers follow indices: after a deletion the echoes at index i glide from wherever they were
// toward the node that now holds index i.
TEST_F(EchoFrame, LayersKeepTheirEntriesThroughADeletion) {
    PlaceCurvedNodes({{100, 100}, {300, 120}, {200, 300}});
    Frames(3);
    PathNode before[kEchoLayerCount][3];
    for (int layer = 0; layer < kEchoLayerCount; ++layer)
        for (int i = 0; i < 3; ++i) before[layer][i] = Echo(layer, i);
    App().tool = Tool::Select;
    Click(20, 20);  // clears the selection the last pen press left
    Click(100, 100);
    App().Keyboard(127, 0, 0);
    ASSERT_EQ(App().nodeCount, 2);
    for (int layer = 0; layer < kEchoLayerCount; ++layer)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::memcmp(&Echo(layer, i), &before[layer][i], sizeof(PathNode)), 0);
    Frame();
    for (int layer = 0; layer < kEchoLayerCount; ++layer) {
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(
                Echo(layer, i).anchorX,
                EasedInDouble(before[layer][i].anchorX, App().nodes[i].anchorX, kDivisor[layer]));
        EXPECT_EQ(std::memcmp(&Echo(layer, 2), &before[layer][2], sizeof(PathNode)), 0)
            << "no longer drawn";
    }

    // Emptied and started again, the new first node's echoes begin where entry 0 was left.
    App().MousePress(5, 5);
    App().MouseMotion(600, 470);
    App().MouseRelease(600, 470);
    App().Keyboard(127, 0, 0);
    ASSERT_EQ(App().nodeCount, 0);
    PathNode left[kEchoLayerCount];
    for (int layer = 0; layer < kEchoLayerCount; ++layer) left[layer] = Echo(layer, 0);
    App().tool = Tool::Pen;
    App().MousePress(50, 60);
    for (int layer = 0; layer < kEchoLayerCount; ++layer)
        EXPECT_EQ(std::memcmp(&Echo(layer, 0), &left[layer], sizeof(PathNode)), 0);
}

TEST_F(EchoFrame, OrderOfThePasses) {
    PlaceNodes({{100, 100}});
    App().tool = Tool::Select;
    App().MousePress(400, 400);
    App().MouseMotion(450, 420);
    Frame();
    std::vector<Rgba4> want = {kLink};
    want.insert(want.end(), std::begin(kLayerFill), std::end(kLayerFill));
    for (const Rgba4& c : {kOutline, kHandleUn, kLineUn, kAnchorUn, Rgba4{1, 1, 1, 0.2f},
                           Rgba4{1, 1, 1, 1}, Rgba4{1, 1, 1, 1}, Rgba4{1, 1, 1, 0.5f}})
        want.push_back(c);
    EXPECT_EQ(frames::ColourSequence(Gl()), want);
    EXPECT_EQ(Gl().Count("glRectf"), 4) << "the node's three squares and the band, no pending mark";
}

}  // namespace

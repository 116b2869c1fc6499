// pen-plain with its "Error" box: finding the box, checking how it is made and looks, answering it.
#pragma once

#include <X11/keysym.h>

#include <set>

#include "pen_plain_fixture.h"

namespace plain {

enum class Dismissal { ClickOk, Return, KeypadEnter, Escape, CloseRequest };

class ErrorBoxFixture : public PenPlainTest {
protected:
    // Waits for a mapped "Error" box of the program and checks how it is made and drawn.
    e2e::Window WaitForBox() {
        e2e::Window box = e2e::kNoWindow;
        Session().WaitFor("an Error box", [&] {
            for (e2e::Window candidate : Session().TopLevelsNamed("Error")) {
                if (Session().IsMapped(candidate) &&
                    Session().PidOf(candidate) == program_->Pid()) {
                    box = candidate;
                    return true;
                }
            }
            return false;
        });
        if (box != e2e::kNoWindow) {
            Session().WatchDestruction(box);
            EXPECT_EQ(Session().TransientFor(box), window_);
            e2e::Window text = Session().ChildNamed(box, "text");
            EXPECT_NE(text, e2e::kNoWindow);
            EXPECT_NE(Session().ChildNamed(box, "OK"), e2e::kNoWindow);
            if (text != e2e::kNoWindow) {
                ExpectTextFillsItsWindow(text);
            }
        }
        return box;
    }

    // The text window is as wide as its text (ink within a few pixels of either side), drawn
    // in smoothed shades (more than a bitmap font's two levels) unless the test expects the
    // core font.
    void ExpectTextFillsItsWindow(e2e::Window text) {
        Image shot;
        ASSERT_TRUE(Session().WaitFor("the text to be drawn", [&] {
            // Ink on the box's face; a compositing manager may show a window black at first.
            shot = Session().CaptureContents(text);
            return shot.Count([](Rgb c) { return c.r < 100; }) > 20 &&
                   shot.Count([](Rgb c) { return e2e::IsBright(c, 200); }) > 20;
        }));
        std::set<int> levels;
        int left = shot.area.width;
        int right = -1;
        for (int y = 0; y < shot.area.height; ++y) {
            for (int x = 0; x < shot.area.width; ++x) {
                Rgb c = shot.At(x, y);
                levels.insert(c.r << 16 | c.g << 8 | c.b);
                if (c.r < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        EXPECT_LE(left, 3) << "text window " << shot.area;
        EXPECT_GE(right, shot.area.width - 4) << "text window " << shot.area;
        if (expectCoreFont_) {
            EXPECT_EQ(levels.size(), 2u) << "the core font draws in two levels";
        } else {
            EXPECT_GE(levels.size(), 6u) << "the text is not smoothed";
        }
    }

    void Dismiss(e2e::Window box, Dismissal how) {
        switch (how) {
            case Dismissal::ClickOk: {
                e2e::Window ok = Session().ChildNamed(box, "OK");
                Rect area = Session().Geometry(ok);
                Session().Click(ok, area.width / 2, area.height / 2);
                break;
            }
            case Dismissal::Return:
                Session().Key(box, XK_Return);
                break;
            case Dismissal::KeypadEnter:
                Session().Key(box, XK_KP_Enter);
                break;
            case Dismissal::Escape:
                Session().Key(box, XK_Escape);
                break;
            case Dismissal::CloseRequest:
                Session().RequestClose(box);
                break;
        }
    }

    bool expectCoreFont_ = false;
};

}  // namespace plain

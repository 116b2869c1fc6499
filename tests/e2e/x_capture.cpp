/*
 * Reads pixels back with XGetImage and polls them until a condition holds. Capture reads the root,
 * so it sees whatever covers the window, while CaptureContents reads the window itself; both pass
 * the shot to CopyPixels, which turns raw pixels into 8-bit channels. The two waits take a fresh
 * Capture at each poll and add the last count to a failure. Whatever could not be read keeps the
 * Rgb{} the image was filled with.
 */
#include "x_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace e2e {

XCapture::XCapture(XServer& server, XWindows& windows)
    : server_(server), windows_(windows), display_(server.Connection()) {}

namespace {

// Puts the pixels of shot into image, shot's corner at (x, y) of the image.
void CopyPixels(XImage* shot, int x, int y, Image* image) {
    // Scales a channel of any width to 0..255: for mask 0xF800 the shift is 11 and top is 31, so a
    // field of 31 gives 255 and one of 16 gives 131.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        // An empty mask has no set bit for the loop below to stop at.
        if (mask == 0) {
            return uint8_t{0};
        }
        int shift = 0;
        while (((mask >> shift) & 1) == 0) {
            ++shift;
        }
        unsigned long top = mask >> shift;
        return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
    };
    for (int row = 0; row < shot->height; ++row) {
        for (int column = 0; column < shot->width; ++column) {
            unsigned long pixel = XGetPixel(shot, column, row);
            // Nothing is checked here: the caller must have sized the image so that the shot fits
            // at (x, y).
            Rgb& c = image->pixels[static_cast<size_t>(y + row) * image->area.width + x + column];
            c.r = channel(pixel, shot->red_mask);
            c.g = channel(pixel, shot->green_mask);
            c.b = channel(pixel, shot->blue_mask);
        }
    }
}

}  // namespace

Image XCapture::Capture(Window window, const Rect& rect) {
    Image image;
    image.area = rect;
    image.pixels.assign(static_cast<size_t>(std::max(rect.width, 0)) * std::max(rect.height, 0),
                        Rgb{});
    Rect client = windows_.Geometry(window);
    int rootX = client.x + rect.x;
    int rootY = client.y + rect.y;
    // The root shows what is on screen, boxes over the window included, and unlike the window
    // itself it can be read when the window reaches past the screen's edge.
    int x0 = std::max(rootX, 0);
    int y0 = std::max(rootY, 0);
    int x1 = std::min(rootX + rect.width, server_.ScreenWidth());
    int y1 = std::min(rootY + rect.height, server_.ScreenHeight());
    // Nothing of rect is on screen. A negative size cast to unsigned below would ask for a huge
    // image.
    if (x1 <= x0 || y1 <= y0) {
        return image;
    }
    XImage* shot = XGetImage(display_, server_.Root(), x0, y0, static_cast<unsigned>(x1 - x0),
                             static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (shot == nullptr) {
        return image;
    }
    // The clipped part keeps its place: with rootX at -20, x0 is 0 and the shot starts at column
    // 20.
    CopyPixels(shot, x0 - rootX, y0 - rootY, &image);
    XDestroyImage(shot);
    return image;
}

Image XCapture::Capture(Window window) {
    Rect client = windows_.Geometry(window);
    return Capture(window, {0, 0, client.width, client.height});
}

Image XCapture::CaptureContents(Window window) {
    Rect inside = windows_.Geometry(window);
    Image image;
    image.area = {0, 0, inside.width, inside.height};
    image.pixels.assign(static_cast<size_t>(inside.width) * inside.height, Rgb{});
    if (inside.width <= 0 || inside.height <= 0) {
        return image;
    }
    // The server answers BadMatch unless the window is viewable and this area lies on the screen.
    XImage* shot = XGetImage(display_, window, 0, 0, static_cast<unsigned>(inside.width),
                             static_cast<unsigned>(inside.height), AllPlanes, ZPixmap);
    if (shot != nullptr) {
        CopyPixels(shot, 0, 0, &image);
        XDestroyImage(shot);
    }
    return image;
}

::testing::AssertionResult XCapture::WaitForPixels(Window window, const Rect& rect,
                                                   const PixelTest& test, int minimum,
                                                   double seconds) {
    int seen = 0;
    auto result = server_.WaitFor(
        "pixels in " + ToString(rect),
        [&] {
            seen = Capture(window, rect).Count(test);
            return seen >= minimum;
        },
        seconds);
    if (!result) {
        result << " (wanted " << minimum << ", saw " << seen << ")";
    }
    return result;
}

::testing::AssertionResult XCapture::WaitForNoPixels(Window window, const Rect& rect,
                                                     const PixelTest& test, double seconds) {
    int seen = 0;
    auto result = server_.WaitFor(
        "no matching pixels in " + ToString(rect),
        [&] {
            seen = Capture(window, rect).Count(test);
            // The first poll without a match ends the wait; pixels that appear later go unnoticed.
            return seen == 0;
        },
        seconds);
    if (!result) {
        result << " (still " << seen << ")";
    }
    return result;
}

}  // namespace e2e

// The window's keys, drags and wheel, without a window: each control against the view
// before it, the view after it and what the window then does.
#include "caption.h"
#include "colors.h"
#include "controls.h"
#include "fixtures.h"
#include "keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace kit::vestil;
namespace device = kit::device;

// The view changed by f.
windowview with(windowview w, const std::function<void(windowview&)>& f) {
    f(w);
    return w;
}

control key(int k) {
    return {control::pressed, k, 0, 0};
}

TEST(Controls, EachKeyDragAndWheelStepsTheView) {
    viewstate start;
    start.colors.linewidth = 3;
    const windowview began{start};
    // Turned, nearer and in another scheme, with the keys listed.
    const windowview turned = with(began, [&](windowview& w) {
        w.view.angles[0] = 355;
        w.view.angles[2] = 2;
        w.view.zoom = 2;
        w.view.axes = true;
        w.schemes = 2;
        w.view.colors = scheme(start.colors, 2);
        w.help = true;
    });
    const auto zoomed = [&](double z) {
        return with(turned, [z](windowview& w) { w.view.zoom = z; });
    };
    const auto mode = [&](linemode m) {
        return with(turned, [m](windowview& w) { w.view.mode = m; });
    };
    struct row {
        const char* what;
        control c;
        windowview before, after;
        effect does;
    };
    const row rows[] = {
        // Arrows turn 5 degrees about z (left, right) and x (up, down), across 0 and 360.
        {"left", key(device::keyleft), turned,
         with(turned, [](windowview& w) { w.view.angles[2] = 357; }), effect::redraw},
        {"right", key(device::keyright), turned,
         with(turned, [](windowview& w) { w.view.angles[2] = 7; }), effect::redraw},
        {"up", key(device::keyup), turned,
         with(turned, [](windowview& w) { w.view.angles[0] = 350; }), effect::redraw},
        {"down", key(device::keydown), turned,
         with(turned, [](windowview& w) { w.view.angles[0] = 0; }), effect::redraw},
        // Half a degree a pixel: right turns about z, down about x.
        {"drag",
         {control::drag, 0, -10, 12},
         turned,
         with(turned,
              [](windowview& w) {
                  w.view.angles[2] = 357;
                  w.view.angles[0] = 1;
              }),
         effect::redraw},
        // 1.25 a step, nearer away from the user; held within 1/64 and 4096.
        {"wheel away", {control::wheel, 0, 0, 2}, turned, zoomed(3.125), effect::redraw},
        {"wheel back", {control::wheel, 0, 0, -1}, turned, zoomed(1.6), effect::redraw},
        {"+", key('+'), turned, zoomed(2.5), effect::redraw},
        {"=", key('='), turned, zoomed(2.5), effect::redraw},
        {"-", key('-'), turned, zoomed(1.6), effect::redraw},
        {"+ at the nearest", key('+'), zoomed(4096), zoomed(4096), effect::redraw},
        {"- at the farthest", key('-'), zoomed(1.0 / 64), zoomed(1.0 / 64), effect::redraw},
        {"wheel past the nearest",
         {control::wheel, 0, 0, 40},
         turned,
         zoomed(4096),
         effect::redraw},
        // The line modes in turn: visible, all, front, visible.
        {"l from visible", key('l'), mode(linemode::visible), mode(linemode::all), effect::redraw},
        {"l from all", key('l'), mode(linemode::all), mode(linemode::front), effect::redraw},
        {"l from front", key('l'), mode(linemode::front), mode(linemode::visible), effect::redraw},
        {"d", key('d'), turned, with(turned, [](windowview& w) { w.view.diagonals = true; }),
         effect::redraw},
        {"a", key('a'), turned, with(turned, [](windowview& w) { w.view.axes = false; }),
         effect::redraw},
        {"p", key('p'), turned, with(turned, [](windowview& w) { w.view.perspective = true; }),
         effect::redraw},
        {"h", key('h'), turned, with(turned, [](windowview& w) { w.help = false; }),
         effect::redraw},
        // The schemes step on from the start's look, and after the last return to it.
        {"c", key('c'), turned,
         with(turned,
              [&](windowview& w) {
                  w.schemes = 3;
                  w.view.colors = scheme(start.colors, 3);
              }),
         effect::redraw},
        {"c after the last", key('c'), with(turned, [](windowview& w) { w.schemes = 3; }),
         with(turned,
              [&](windowview& w) {
                  w.schemes = 4;
                  w.view.colors = start.colors;
              }),
         effect::redraw},
        // Back to the start and its look; the list of keys stays as it is.
        {"r", key('r'), turned, with(began, [](windowview& w) { w.help = true; }), effect::redraw},
        {"s", key('s'), turned, turned, effect::save},
        {"q", key('q'), turned, turned, effect::quit},
        {"Esc", key(27), turned, turned, effect::quit},
        {"x", key('x'), turned, turned, effect::none},
        {"page up", key(device::keypageup), turned, turned, effect::none},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const reaction got = react(r.before, r.c, start);
        EXPECT_EQ(got.does, r.does);
        // Angles and zoom up to rounding; everything else exactly.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got.after.view.angles[k], r.after.view.angles[k], 1e-9) << k;
        EXPECT_DOUBLE_EQ(got.after.view.zoom, r.after.view.zoom);
        windowview rest = got.after;
        std::copy(r.after.view.angles, r.after.view.angles + 3, rest.view.angles);
        rest.view.zoom = r.after.view.zoom;
        EXPECT_TRUE(rest == r.after);
    }
}

// The caption over the window's picture, and the PNG saved from it: each count with
// its noun in the singular or the plural as it takes.
TEST(Caption, CountsInTheSingularAndThePlural) {
    const auto model = [](const char* name, const std::string& text) {
        return loaded{name, fixtures::parse(text)};
    };
    const loaded point = {"one.dat",
                          fixtures::parse("1 0 0 0\n", kit::objectfile::separatorline::optional)};
    const loaded triangle = model("tri.dat", "1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n1 2 3.\n");
    const loaded edge = model("e.dat", "1 0 0 0\n2 1 0 0\nFaces:\n1 2.\n");
    viewstate v;
    EXPECT_EQ(caption({point}, v), "one.dat  1 vertex 0 faces 0 edges  angles 10 70 60  visible");
    EXPECT_EQ(caption({triangle, edge}, v),
              "tri.dat e.dat  5 vertices 1 face 1 edge  angles 10 70 60  visible");
    v.perspective = true;
    EXPECT_EQ(caption({model("ORBANE.DAT", fixtures::spheretext())}, v),
              "ORBANE.DAT  42 vertices 80 faces 0 edges  angles 10 70 60  visible  perspective");
}

} // namespace

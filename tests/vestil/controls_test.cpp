// The window's keys, drags and wheel, without a window: each control against the view
// before it, the view after it and what the window then does, from a table the tests of
// the web page's module read too.
#include "caption.h"
#include "colors.h"
#include "controls.h"
#include "fixtures.h"
#include "keys.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kit::vestil;
namespace device = kit::device;

linemode modenamed(const std::string& name) {
    EXPECT_TRUE(name == "all" || name == "front" || name == "visible") << name;
    return name == "all" ? linemode::all : name == "front" ? linemode::front : linemode::visible;
}

// A view of the table, from the window's start.
windowview viewof(const std::string& text, const viewstate& start) {
    std::istringstream in(text);
    windowview w{start};
    std::string mode;
    int diagonals = 0, axes = 0, perspective = 0, help = 0;
    in >> w.view.angles[0] >> w.view.angles[1] >> w.view.angles[2] >> w.view.zoom >> mode >>
        diagonals >> axes >> perspective >> w.schemes >> help;
    EXPECT_TRUE(in) << text;
    w.view.mode = modenamed(mode);
    w.view.diagonals = diagonals != 0;
    w.view.axes = axes != 0;
    w.view.perspective = perspective != 0;
    w.view.colors = scheme(start.colors, w.schemes);
    w.help = help != 0;
    return w;
}

control controlof(const std::string& text) {
    std::istringstream in(text);
    std::string type, key;
    control c;
    in >> type;
    if (type == "drag") {
        c.type = control::drag;
        in >> c.dx >> c.dy;
    } else if (type == "wheel") {
        c.type = control::wheel;
        in >> c.dy;
    } else {
        in >> key;
        const std::pair<const char*, int> named[] = {
            {"left", device::keyleft}, {"right", device::keyright},   {"up", device::keyup},
            {"down", device::keydown}, {"pageup", device::keypageup}, {"esc", 27}};
        c.key = key.size() == 1 ? static_cast<unsigned char>(key[0]) : 0;
        for (const auto& [name, code] : named)
            if (key == name)
                c.key = code;
        EXPECT_NE(c.key, 0) << text;
    }
    return c;
}

effect effectof(const std::string& name) {
    return name == "redraw" ? effect::redraw
           : name == "save" ? effect::save
           : name == "quit" ? effect::quit
                            : effect::none;
}

TEST(Controls, EachKeyDragAndWheelStepsTheView) {
    viewstate start;
    start.colors.linewidth = 3;
    for (const auto& r : tables::read("controls.txt")) {
        ASSERT_EQ(r.size(), 5u);
        SCOPED_TRACE(r[0]);
        const windowview want = viewof(r[3], start);
        const reaction got = react(viewof(r[1], start), controlof(r[2]), start);
        EXPECT_EQ(got.does, effectof(r[4]));
        // Angles and zoom up to rounding; everything else exactly.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got.after.view.angles[k], want.view.angles[k], 1e-9) << k;
        EXPECT_DOUBLE_EQ(got.after.view.zoom, want.view.zoom);
        windowview rest = got.after;
        std::copy(want.view.angles, want.view.angles + 3, rest.view.angles);
        rest.view.zoom = want.view.zoom;
        EXPECT_TRUE(rest == want);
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

// Pointers and the wheel over a page's picture: what each event of the browser comes to,
// in runs of events from a fresh set of pointers over a 640 x 480 picture.
#include "pointers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kit::vestil::gesture;
using kit::vestil::pointerevent;
using kit::vestil::pointers;

// One event and the gesture it must come to. Positions go in as the browser gives them and come
// out in picture pixels: shown at half size, 10 becomes 10 * 2 - 0.5 = 19.5.
struct step {
    pointerevent::kind type;
    int id;
    double x, y;
    gesture::kind want;
    // For a release that a second finger brings about, this is the second finger's place, not the
    // first's.
    double wantx = 0, wanty = 0; // press, drag, release, hover
    // A drag counts in the browser's pixels whatever the shown size, a wheel in steps held in dy.
    int dx = 0, dy = 0;          // drag, wheel
};

constexpr auto down = pointerevent::down, move = pointerevent::move, up = pointerevent::up;

// Events that build on one another, with the size at which the page shows the 640 x 480 picture.
struct run {
    std::string what;
    double shownwidth, shownheight;
    std::vector<step> steps;
};

// The pinch run starts with the fingers 100 apart: 139 apart is not yet a step, 141 gives one
// step, and closing to 60 gives two back. When one finger lifts, the other drags on without a new
// press.
TEST(Pointers, EachEventComesToItsGesture) {
    const std::vector<run> runs = {
        {"a click is a press and a release at the pixel's centre",
         640,
         480,
         {{down, 1, 10, 20, gesture::press, 9.5, 19.5},
          {up, 1, 10, 20, gesture::release, 9.5, 19.5}}},
        {"a picture shown at half its size: positions scale, a drag's pixels do not",
         320,
         240,
         {{down, 1, 10, 20, gesture::press, 19.5, 39.5},
          {move, 1, 13, 20, gesture::drag, 25.5, 39.5, 3, 0}}},
        {"a drag's fractions are kept until whole",
         640,
         480,
         {{down, 1, 0, 0, gesture::press, -0.5, -0.5},
          {move, 1, 0.4, -0.4, gesture::drag, -0.1, -0.9, 0, 0},
          {move, 1, 0.8, -0.8, gesture::drag, 0.3, -1.3, 0, 0},
          {move, 1, 1.2, -1.2, gesture::drag, 0.7, -1.7, 1, -1}}},
        {"a second finger ends the press, and spreading pinches by whole steps",
         640,
         480,
         {{down, 1, 100, 100, gesture::press, 99.5, 99.5},
          {down, 2, 200, 100, gesture::release, 199.5, 99.5},
          {move, 2, 239, 100, gesture::none},
          {move, 2, 241, 100, gesture::wheel, 240.5, 99.5, 0, 1},
          {move, 1, 181, 100, gesture::wheel, 180.5, 99.5, 0, -2},
          {up, 2, 241, 100, gesture::none},
          {move, 1, 182, 100, gesture::drag, 181.5, 99.5, 1, 0},
          {up, 1, 182, 100, gesture::release, 181.5, 99.5}}},
        {"with nothing held the pointer hovers; a pointer the page never saw down does nothing",
         640,
         480,
         {{move, 7, 50, 60, gesture::hover, 49.5, 59.5},
          {up, 7, 50, 60, gesture::none},
          {down, 1, 5, 5, gesture::press, 4.5, 4.5},
          {down, 1, 5, 5, gesture::none},
          {move, 7, 50, 60, gesture::none}}},
    };
    for (const run& r : runs) {
        // Fingers held and fractions kept must not leak from one run into the next.
        pointers p(640, 480);
        for (std::size_t k = 0; k < r.steps.size(); ++k) {
            const step& s = r.steps[k];
            const gesture g = p.take({s.type, s.id, s.x, s.y, r.shownwidth, r.shownheight});
            const std::string at = r.what + ", event " + std::to_string(k + 1);
            // A wrong type ends the whole test, as the later events rest on this one.
            ASSERT_EQ(g.type, s.want) << at;
            if (s.want == gesture::none)
                continue;
            if (s.want != gesture::wheel) {
                // Compared to within rounding, since places such as 0.4 - 0.5 are not exact in
                // binary.
                EXPECT_DOUBLE_EQ(g.x, s.wantx) << at;
                EXPECT_DOUBLE_EQ(g.y, s.wanty) << at;
            }
            EXPECT_EQ(g.dx, s.dx) << at;
            EXPECT_EQ(g.dy, s.dy) << at;
        }
    }
}

// A positive delta gives negative steps, and what falls short of a step waits for the next turn:
// 50 pixels give 0, 50 more give -1. The 100 after a NaN still gives -1, so the NaN has not
// spoiled the kept rest.
TEST(Pointers, TheWheelStepsByItsModesUnitAndKeepsTheRest) {
    const struct {
        std::string what;
        std::vector<double> deltas;
        int mode;
        // One entry for each delta, as both are read by the same index.
        std::vector<int> steps;
    } rows[] = {
        {"pixels, 100 a step, towards the user", {50, 50, 50, 50}, 0, {0, -1, 0, -1}},
        {"pixels away from the user", {-250}, 0, {2}},
        {"lines, 3 a step", {1.5, 1.5, 3}, 1, {0, -1, -1}},
        {"pages, one a step", {-1, 2}, 2, {1, -2}},
        {"a mode beyond the known is taken as pages", {1}, 9, {-1}},
        {"not a number is nothing", {std::nan(""), 100}, 0, {0, -1}},
    };
    for (const auto& r : rows) {
        pointers p(640, 480);
        for (std::size_t k = 0; k < r.deltas.size(); ++k)
            EXPECT_EQ(p.wheel(r.deltas[k], r.mode), r.steps[k]) << r.what << ", turn " << k + 1;
    }
}

} // namespace

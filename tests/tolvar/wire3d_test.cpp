// The drawing primitives through the recording device: exact results of the view, the
// exact call sequences of the faces and axes, and the sample counts of the curves.
#include "recorder.h"
#include "wire3d.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using namespace kit::wire3d;
using namespace kit::device;
using namespace kit::view3d;

using recorder::call;
using recorder::count;
using recorder::counts;
using recorder::rec;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The demonstration's view, or the identity view (x to the right, y down, z as depth).
view v;

void freshview(double xrot, double yrot, double zrot, int16_t x, int16_t y) {
    recorder::reset();
    v = view{};
    v.sc = 1.0;
    v.xc = x;
    v.yc = y;
    set3d(v, xrot, yrot, zrot);
}
void demoview(int16_t x = 0, int16_t y = 0) {
    freshview(10.0, 70.0, 60.0, x, y);
}
void identityview(int16_t x = 0, int16_t y = 0) {
    freshview(0.0, 0.0, 0.0, x, y);
}

std::array<int, 3> transformed(double x, double y, double z) {
    const projected p = calc3d(v, x, y, z);
    return {p.xp, p.yp, p.zp};
}

TEST(Calc3d, DemonstrationViewGivesTheWorkedResults) {
    struct row {
        double x, y, z;
        std::array<int, 3> want;
    };
    const row rows[] = {
        {100, 0, 0, {49, 37, 78}},   {0, 100, 0, {-85, 2, 52}},     {0, 0, 100, {17, -92, 33}},
        {50, 50, 50, {-9, -25, 82}}, {-50, -50, -50, {9, 25, -82}},
    };
    demoview();
    for (const auto& r : rows)
        EXPECT_EQ(transformed(r.x, r.y, r.z), r.want) << r.x << " " << r.y << " " << r.z;
}

TEST(Calc3d, IdentityViewTruncatesTowardZeroAndSaturates) {
    struct row {
        double x, y, z;
        std::array<int, 3> want;
    };
    const row rows[] = {
        {2.7, -2.7, 0, {2, -2, 0}},
        {-9.34, 2.97, -0.99, {-9, 2, 0}},
        {32767.9, -32768.9, 40000, {32767, -32768, 32767}},
        {1e300, -1e300, 1e300, {32767, -32768, 32767}},
        {inf, 0, 0, {32767, 0, 0}}, // inf times a zero cell is NaN: those results give 0
        {nan, nan, nan, {0, 0, 0}},
    };
    identityview();
    for (const auto& r : rows)
        EXPECT_EQ(transformed(r.x, r.y, r.z), r.want) << r.x << " " << r.y << " " << r.z;
}

// The view is a rotation: the images of the x, y and z axes keep their lengths, and the
// image of z is the cross product of those of x and y. With x right and y down on the
// screen, depth then grows into the screen, away from the viewer.
TEST(Transform, IsARotationSoDepthGrowsAwayFromTheViewer) {
    const double views[][3] = {{0, 0, 0}, {10, 70, 60}, {-35, 200, 13}, {95, 10, 40}};
    for (const auto& a : views) {
        view w;
        set3d(w, a[0], a[1], a[2]);
        const exact x = transform(w, 1, 0, 0), y = transform(w, 0, 1, 0), z = transform(w, 0, 0, 1);
        EXPECT_NEAR(std::hypot(x.x, x.y, x.z), 1, 1e-9);
        EXPECT_NEAR(std::hypot(y.x, y.y, y.z), 1, 1e-9);
        EXPECT_NEAR(z.x, x.y * y.z - x.z * y.y, 1e-9) << a[0] << " " << a[1] << " " << a[2];
        EXPECT_NEAR(z.y, x.z * y.x - x.x * y.z, 1e-9);
        EXPECT_NEAR(z.z, x.x * y.y - x.y * y.x, 1e-9);
    }
}

TEST(Line3d, ScreenSumsWrapIn16Bits) {
    identityview(32000, -32000);
    line3d(v, 1000, -1000, 0, 0, 0, 0, 0);
    EXPECT_EQ(rec.calls, (std::vector<call>{{"line", {-32536, 32536, 32000, -32000}, ""}}));
}

// Each face as its four corners, taken from the box's corner names; the device calls
// must follow them in order.
TEST(Line3d, EachBoxValueDrawsItsFaceInOrder) {
    const double x1 = 10, y1 = 20, z1 = 30, x2 = 70, y2 = 110, z2 = 150;
    struct corner {
        double x, y, z;
    };
    const std::array<corner, 4> faces[6] = {
        {{{x1, y1, z1}, {x1, y2, z1}, {x1, y2, z2}, {x1, y1, z2}}},
        {{{x1, y1, z1}, {x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}}},
        {{{x1, y1, z1}, {x2, y1, z1}, {x2, y2, z1}, {x1, y2, z1}}},
        {{{x2, y1, z1}, {x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}}},
        {{{x1, y2, z1}, {x2, y2, z1}, {x2, y2, z2}, {x1, y2, z2}}},
        {{{x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}}},
    };
    for (int16_t box = 1; box <= 6; ++box) {
        demoview(319, 239);
        std::array<std::array<int, 3>, 4> s;
        for (int i = 0; i < 4; ++i) {
            const auto& p = faces[box - 1][i];
            s[i] = transformed(p.x, p.y, p.z);
            s[i][0] += 319;
            s[i][1] += 239;
        }
        line3d(v, x1, y1, z1, x2, y2, z2, box);
        const std::vector<call> want = {
            {"line", {s[0][0], s[0][1], s[1][0], s[1][1]}, ""},
            {"moveto", {s[1][0], s[1][1]}, ""},
            {"lineto", {s[2][0], s[2][1]}, ""},
            {"lineto", {s[3][0], s[3][1]}, ""},
            {"lineto", {s[0][0], s[0][1]}, ""},
        };
        EXPECT_EQ(rec.calls, want) << "box " << box;
    }
}

TEST(Line3d, BoxZeroIsOneSegment) {
    demoview(319, 239);
    line3d(v, 100, 0, 0, 0, 100, 0, 0);
    EXPECT_EQ(rec.calls,
              (std::vector<call>{{"line", {319 + 49, 239 + 37, 319 - 85, 239 + 2}, ""}}));
}

TEST(Line3d, BoxOutOfRangeDrawsNothing) {
    for (int16_t box : {7, -1, 32767, -32768}) {
        demoview();
        line3d(v, -50, -50, -50, 50, 50, 50, box);
        EXPECT_TRUE(rec.calls.empty()) << "box " << box;
    }
}

TEST(Line3d, DegenerateFaceIsStillDrawn) {
    identityview();
    line3d(v, 5, 1, 2, 5, 9, 7, 2); // x1 = x2: the y = y1 face collapses onto a segment
    EXPECT_EQ(count(rec.calls), (counts{1, 1, 3}));
}

TEST(Axis3d, ThreeSegmentsXThenYThenZ) {
    demoview(319, 239);
    axis3d(v, -100, 100, -100, 100, -100, 100);
    const std::vector<call> want = {
        {"moveto", {319 - 49, 239 - 37}, ""}, {"lineto", {319 + 49, 239 + 37}, ""},
        {"moveto", {319 + 85, 239 - 2}, ""},  {"lineto", {319 - 85, 239 + 2}, ""},
        {"moveto", {319 - 17, 239 + 92}, ""}, {"lineto", {319 + 17, 239 - 92}, ""},
    };
    EXPECT_EQ(rec.calls, want);
}

TEST(Arc3d, SampleCountsAndGuards) {
    struct row {
        const char* name;
        double starta, enda, incra, radius;
        int16_t axis;
        counts want;
    };
    const row rows[] = {
        {"full circle", 0, 360, 15, 50, 1, {0, 1, 24}},
        {"full circle about y", 0, 360, 15, 50, 2, {0, 1, 24}},
        {"full circle about x", 0, 360, 15, 50, 3, {0, 1, 24}},
        {"range not a multiple of the step", 0, 100, 15, 50, 1, {0, 1, 6}},
        {"start after end", 90, 0, 15, 50, 1, {}},
        {"start equals end", 45, 45, 15, 50, 1, {0, 1, 0}},
        {"axis 0", 0, 360, 15, 50, 0, {}},
        {"axis 4", 0, 360, 15, 50, 4, {}},
        {"negative axis", 0, 360, 15, 50, -1, {}},
        {"zero step", 0, 360, 0, 50, 1, {}},
        {"negative step", 0, 360, -15, 50, 1, {}},
        {"NaN step", 0, 360, nan, 50, 1, {}},
        {"NaN end", 0, nan, 15, 50, 1, {}},
        {"step too small to move on", 1e20, 2e20, 1, 50, 1, {0, 1, 0}},
        {"start at minus infinity", -inf, 0, 15, 50, 1, {0, 1, 0}},
    };
    for (const auto& r : rows) {
        identityview(300, 200);
        arc3d(v, 0, 0, 0, r.starta, r.enda, r.incra, r.radius, r.axis);
        EXPECT_EQ(count(rec.calls), r.want) << r.name;
    }
}

TEST(Arc3d, FullCircleClosesOnItsStart) {
    demoview(319, 239);
    arc3d(v, 0, 0, 0, 0, 360, 15, 50, 3);
    ASSERT_EQ(rec.calls.size(), 25u);
    EXPECT_EQ(rec.calls.front().args, rec.calls.back().args);
}

TEST(Arc3d, ZeroRadiusStaysOnTheCentre) {
    identityview(300, 200);
    arc3d(v, 10.5, 20.5, 0, 0, 30, 15, 0, 1);
    const std::vector<call> want = {
        {"moveto", {310, 220}, ""}, {"lineto", {310, 220}, ""}, {"lineto", {310, 220}, ""}};
    EXPECT_EQ(rec.calls, want);
}

// One sample at 0 and one at 90 degrees in the identity view, where the screen shows x
// and y; z is checked through a second view that turns z onto the screen's x.
TEST(Arc3d, EachAxisTurnsInItsOwnPlane) {
    struct row {
        int16_t axis;
        double angle;
        std::array<int, 3> want;
    };
    const row rows[] = {
        {1, 0, {150, 200, 300}},  {1, 90, {100, 250, 300}}, {2, 0, {150, 200, 300}},
        {2, 90, {100, 200, 350}}, {3, 0, {100, 200, 350}},  {3, 90, {100, 250, 300}},
    };
    for (const auto& r : rows) {
        identityview();
        arc3d(v, 100.5, 200.5, 300.5, r.angle, r.angle, 15, 50.25, r.axis);
        EXPECT_EQ(rec.calls, (std::vector<call>{{"moveto", {r.want[0], r.want[1]}, ""}}))
            << "axis " << r.axis << " at " << r.angle;
        // Turned by 90 degrees about x, the screen's x shows z.
        identityview();
        set3d(v, 90.0, 0.0, 0.0);
        arc3d(v, 100.5, 200.5, 300.5, r.angle, r.angle, 15, 50.25, r.axis);
        ASSERT_EQ(rec.calls.size(), 1u);
        EXPECT_EQ(rec.calls[0].args[0], r.want[2]) << "axis " << r.axis << " at " << r.angle;
    }
}

enum class routine { meridian, parallel, globe, spike, sector };

// The sphere of radius 75 (and 90 for the second ellipsoid) about the origin.
void drawsphere(routine fn, double t0, double t1, double p0, double p1, double step) {
    switch (fn) {
    case routine::meridian:
        return meridian3d(v, 0, 0, 0, 75, 75, 75, t0, t1, p0, p1, step);
    case routine::parallel:
        return parallel3d(v, 0, 0, 0, 75, 75, 75, t0, t1, p0, p1, step);
    case routine::globe:
        return globe3d(v, 0, 0, 0, 75, 75, 75, t0, t1, p0, p1, step);
    case routine::spike:
        return spike3d(v, 0, 0, 0, 75, 75, 75, 90, 90, 90, t0, t1, p0, p1, step);
    case routine::sector:
        return sector3d(v, 0, 0, 0, 75, 75, 75, 90, 90, 90, t0, t1, p0, p1, step);
    }
}

TEST(SphereGrids, SampleCountsOfScenesAndEmptyRanges) {
    struct row {
        const char* name;
        routine fn;
        double t0, t1, p0, p1, step;
        counts want;
    };
    using enum routine;
    const row rows[] = {
        {"scene 4 meridians", meridian, -90, 90, 180, 360, 15, {0, 13, 169}},
        {"scene 5 parallels", parallel, -90, 90, 0, 180, 15, {0, 13, 169}},
        {"scene 6 globe", globe, -90, 90, 0, 360, 15, {0, 38, 650}},
        {"scene 7 spikes", spike, -90, 90, 0, 360, 15, {0, 338, 338}},
        {"scene 8 sector", sector, -90, 90, 90, 105, 15, {0, 69, 143}},
        {"meridians, longitudes empty", meridian, -90, 90, 100, 0, 15, {}},
        {"meridians, latitudes empty", meridian, 10, 0, 0, 90, 15, {0, 7, 0}},
        {"meridians, one latitude", meridian, 0, 0, 0, 90, 15, {0, 7, 7}},
        {"meridians, 0 to 100 by 15", meridian, -90, 90, 0, 100, 15, {0, 7, 91}},
        {"parallels, longitudes empty", parallel, -90, 90, 100, 0, 15, {0, 13, 0}},
        {"parallels, latitudes empty", parallel, 10, 0, 0, 90, 15, {}},
        {"parallels, one latitude", parallel, 0, 0, 0, 90, 15, {0, 1, 7}},
        {"spikes, longitudes empty", spike, -90, 90, 100, 0, 15, {0, 13, 13}},
        {"spikes, latitudes empty", spike, 10, 0, 0, 90, 15, {}},
        {"spikes, 0 to 100 by 15", spike, 0, 0, 0, 100, 15, {0, 8, 8}},
        {"sector, longitudes empty", sector, -90, 90, 100, 0, 15, {0, 39, 13}},
        {"sector, latitudes empty", sector, 10, 0, 90, 105, 15, {0, 4, 0}},
        {"meridians, step too small to move on", meridian, 0, 1, 1e20, 2e20, 1, {0, 1, 2}},
    };
    for (const auto& r : rows) {
        demoview(319, 239);
        drawsphere(r.fn, r.t0, r.t1, r.p0, r.p1, r.step);
        EXPECT_EQ(count(rec.calls), r.want) << r.name;
    }
    for (routine fn : {meridian, parallel, globe, spike, sector})
        for (double step : {0.0, -15.0, nan}) {
            demoview(319, 239);
            drawsphere(fn, -90, 90, 0, 360, step);
            EXPECT_TRUE(rec.calls.empty()) << static_cast<int>(fn) << " step " << step;
        }
}

TEST(SphereGrids, FirstLineOfACurveIsADotAtItsStart) {
    for (routine fn : {routine::meridian, routine::parallel}) {
        demoview(319, 239);
        drawsphere(fn, -45, 45, 0, 90, 15);
        ASSERT_GE(rec.calls.size(), 2u);
        EXPECT_EQ(rec.calls[0].op, "moveto");
        EXPECT_EQ(rec.calls[1].op, "lineto");
        EXPECT_EQ(rec.calls[0].args, rec.calls[1].args);
    }
}

// Unequal radii in the identity view: the equator is an ellipse of 100 by 50, the
// poles lie 75 from the centre. The centre sits half a unit off the grid so that the
// values land clear of truncation.
TEST(SphereGrids, UnequalRadiiGiveAnEllipsoid) {
    identityview(300, 200);
    parallel3d(v, 0.5, 0.5, 0.5, 100, 50, 75, 0, 0, 0, 90, 90);
    EXPECT_EQ(rec.calls, (std::vector<call>{{"moveto", {400, 200}, ""},
                                            {"lineto", {400, 200}, ""},
                                            {"lineto", {300, 250}, ""}}));
    // The poles, seen with z turned onto the screen's x.
    identityview(300, 200);
    set3d(v, 90.0, 0.0, 0.0);
    meridian3d(v, 0.5, 0.5, 0.5, 100, 50, 75, -90, 90, 0, 0, 180);
    EXPECT_EQ(rec.calls.back().args[0], 300 + 75);
    identityview(300, 200);
    set3d(v, 90.0, 0.0, 0.0);
    meridian3d(v, 0.5, 0.5, 0.5, 100, 50, 75, -90, -90, 0, 0, 180);
    EXPECT_EQ(rec.calls.back().args[0], 300 - 74);
}

TEST(Spike3d, RunsFromTheFirstEllipsoidToTheSecondAndRepeatsStartphi) {
    identityview(300, 200);
    spike3d(v, 0.5, 0.5, 0.5, 10, 10, 10, 20, 30, 40, 0, 0, 90, 90, 15);
    const std::vector<call> one = {{"moveto", {300, 210}, ""}, {"lineto", {300, 230}, ""}};
    std::vector<call> want = one;
    want.insert(want.end(), one.begin(), one.end());
    EXPECT_EQ(rec.calls, want);
}

// globe3d is meridian3d then parallel3d; sector3d is the first globe, the second globe,
// then the spikes, all with the arguments handed on unchanged.
TEST(SphereGrids, GlobeAndSectorAreMadeOfTheirParts) {
    const auto calls = [](auto draw) {
        demoview(319, 239);
        draw();
        return rec.calls;
    };
    auto want = calls([] { meridian3d(v, 1, 2, 3, 40, 50, 60, -60, 60, 10, 70, 20); });
    auto more = calls([] { parallel3d(v, 1, 2, 3, 40, 50, 60, -60, 60, 10, 70, 20); });
    want.insert(want.end(), more.begin(), more.end());
    EXPECT_EQ(calls([] { globe3d(v, 1, 2, 3, 40, 50, 60, -60, 60, 10, 70, 20); }), want);

    want = calls([] { globe3d(v, 1, 2, 3, 40, 50, 60, -60, 60, 10, 70, 20); });
    more = calls([] { globe3d(v, 1, 2, 3, 80, 70, 90, -60, 60, 10, 70, 20); });
    want.insert(want.end(), more.begin(), more.end());
    more = calls([] { spike3d(v, 1, 2, 3, 40, 50, 60, 80, 70, 90, -60, 60, 10, 70, 20); });
    want.insert(want.end(), more.begin(), more.end());
    EXPECT_EQ(calls([] { sector3d(v, 1, 2, 3, 40, 50, 60, 80, 70, 90, -60, 60, 10, 70, 20); }),
              want);
}

} // namespace

// Files of points: the marks, the control polygon and the control net, checked in the
// pictures the program writes against points projected here from the geometry alone.
#include "fixtures.h"
#include "harness.h"
#include "lines.h"
#include "pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace {

namespace harness = kit::harness;
using kit::device::canvas;

struct xy {
    double x = 0, y = 0;
};

// The identity view (angles 0,0,0) seen by handedness: x to the right, y down. The
// bounding sphere about the box's centre fills the smaller side less a margin of 5%.
std::vector<xy> projected(const std::vector<std::array<double, 3>>& pts, int w, int h) {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const auto& p : pts)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    double c[3], r = 0;
    for (int k = 0; k < 3; ++k)
        c[k] = (lo[k] + hi[k]) / 2;
    for (const auto& p : pts)
        r = std::max(r, std::hypot(p[0] - c[0], p[1] - c[1], p[2] - c[2]));
    const double side = std::min(w, h), scale = (side / 2 - side * 0.05) / r;
    std::vector<xy> out;
    for (const auto& p : pts)
        out.push_back(
            {(w - 1) / 2.0 + scale * (p[0] - c[0]), (h - 1) / 2.0 + scale * (p[1] - c[1])});
    return out;
}

// Whether a pixel within reach of (x, y) is lit.
bool lit(const canvas& page, xy p, int reach) {
    const int cx = static_cast<int>(std::lround(p.x)), cy = static_cast<int>(std::lround(p.y));
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x)
            if (page.on(x, y))
                return true;
    return false;
}

xy along(xy a, xy b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Draws the file of points through the program, 200 x 200, in the identity view.
canvas draw(const std::string& points, const std::string& join) {
    harness::options o;
    o.args = {"--output", "p.png", "--size", "200x200", "--angles", "0,0,0"};
    std::istringstream words(join);
    for (std::string w; words >> w;)
        o.args.push_back(w);
    o.args.push_back("p.dat");
    o.files = {{"p.dat", points}};
    const auto res = harness::run(harness::program("vestil"), o);
    EXPECT_EQ(res.status, 0) << res.err;
    canvas page;
    EXPECT_TRUE(kit::testsupport::loadpng(page, (res.dir / "p.png").string()));
    return page;
}

// A 3 x 2 net, numbered along its rows, its middle column bent down: point (r, c) at
// (10c, 10r + 3 when c is 1, z). The records come in no order.
const char* const net3x2 = "4 0 10 1\n1 0 0 0\n2 10 3 0\n3 20 0 0\n6 20 10 1\n5 10 13 2\n";
const std::vector<std::array<double, 3>> net3x2points = {{0, 0, 0},  {10, 3, 0},  {20, 0, 0},
                                                         {0, 10, 1}, {10, 13, 2}, {20, 10, 1}};

TEST(Points, AMarkAtEachPointAndNothingBetween) {
    const canvas page = draw(net3x2, "");
    const auto at = projected(net3x2points, 200, 200);
    for (const xy& p : at)
        EXPECT_TRUE(lit(page, p, 0)) << p.x << ", " << p.y;
    // A mark is a few pixels wide, and the points are not joined.
    for (const xy& p : at)
        EXPECT_TRUE(lit(page, {p.x + 3, p.y + 3}, 1) && lit(page, {p.x - 3, p.y + 3}, 1));
    EXPECT_FALSE(lit(page, along(at[0], at[1], 0.5), 3));
    EXPECT_FALSE(lit(page, along(at[0], at[3], 0.5), 3));
}

TEST(Points, NetJoinsRowsAndColumnsAsTheSurfaceGeneratorNumbersThem) {
    const canvas page = draw(net3x2, "--net 3x2");
    const auto at = projected(net3x2points, 200, 200);
    const std::pair<int, int> joined[] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}};
    for (auto [a, b] : joined)
        for (double t : {0.3, 0.5, 0.7})
            EXPECT_TRUE(lit(page, along(at[a], at[b], t), 1)) << a + 1 << "-" << b + 1;
    // Not across the cells, and not as a 2 x 3 net would join them (1-3 along a row).
    for (auto [a, b] : {std::pair{0, 4}, std::pair{1, 3}, std::pair{0, 2}})
        EXPECT_FALSE(lit(page, along(at[a], at[b], 0.5), 2)) << a + 1 << "-" << b + 1;
}

TEST(Points, PolygonJoinsThePointsInFileOrder) {
    // The corners of a square, given in the order 1 3 2 4: two diagonals and a side.
    const canvas page = draw("1 0 0 0\n3 10 10 0\n2 10 0 0\n4 0 10 0\n", "--polygon");
    const auto at = projected({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 200, 200);
    for (auto [a, b] : {std::pair{0, 2}, std::pair{2, 1}, std::pair{1, 3}})
        for (double t : {0.25, 0.75})
            EXPECT_TRUE(lit(page, along(at[a], at[b], t), 1)) << a + 1 << "-" << b + 1;
    for (auto [a, b] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{3, 0}})
        EXPECT_FALSE(lit(page, along(at[a], at[b], 0.5), 2)) << a + 1 << "-" << b + 1;
}

// Of two points on either side of another file's square, the one beyond it (larger z in
// the identity view) loses its mark in the visible mode; the nearer one, left of the
// middle, keeps it.
TEST(Points, OnlyTheFacesOfOtherFilesHidePoints) {
    const std::string points = "1 0.3 0.5 -5\n2 0.7 0.5 5\nFaces:\n";
    const std::string square = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\nFaces:\n1 2 3.\n1 3 4.\n"
                               "1 3 2.\n1 4 3.\n";
    kit::vestil::viewstate s;
    s.angles[0] = s.angles[1] = s.angles[2] = 0;
    for (kit::vestil::linemode m : {kit::vestil::linemode::visible, kit::vestil::linemode::all}) {
        s.mode = m;
        const std::vector<kit::vestil::loaded> both = {{"points", fixtures::parse(points)},
                                                       {"square", fixtures::parse(square)}};
        const auto pic = kit::vestil::compose(both, s, 100, 100);
        EXPECT_EQ(pic.marks.size(), m == kit::vestil::linemode::visible ? 1u : 2u);
        for (const auto& k : pic.marks)
            EXPECT_EQ(k.ink, 0u);
        ASSERT_FALSE(pic.marks.empty());
        EXPECT_LT(pic.marks[0].x, 49.5);
    }
}

} // namespace

#include "caption.h"
#include "colors.h"
#include "fixtures.h"
#include "lines.h"
#include "merisk.h"
#include "pictures.h"
#include "preview.h"
#include "render.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

namespace {

using namespace kit::vestil;
using fixtures::sphere;
using edgeset = std::set<std::pair<int, int>>;

// The edges a picture draws whole, found by matching segment ends with vertices.
edgeset drawnedges(const std::vector<loaded>& models, const viewstate& state) {
    const fitting at = fit(models, state, 640, 480);
    const auto& m = models[0].model;
    const auto vertexat = [&](double x, double y) {
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            const auto& v = m.vertices[i];
            const screenpoint p = at.place(v.x, v.y, v.z);
            if (std::fabs(p.x - x) < 1e-6 && std::fabs(p.y - y) < 1e-6)
                return static_cast<int>(i + 1);
        }
        ADD_FAILURE() << "a segment end at no vertex: " << x << ", " << y;
        return 0;
    };
    edgeset drawn;
    const picture pic = compose(models, state, 640, 480);
    for (const auto& s : pic.lines) {
        const int a = vertexat(s.x1, s.y1), b = vertexat(s.x2, s.y2);
        EXPECT_TRUE(drawn.insert({std::min(a, b), std::max(a, b)}).second) << "drawn twice";
    }
    return drawn;
}

viewstate mode(linemode m, bool diagonals = false) {
    viewstate s;
    s.mode = m;
    s.diagonals = diagonals;
    return s;
}

TEST(Lines, FrontDrawsTheEdgesOfFacesTurnedToTheViewerAndNoneOfTheBack) {
    const auto models = sphere();
    const auto& m = models[0].model;
    // No view along an axis: the sphere's mirror vertices would meet on screen and the
    // segment ends could not tell them apart.
    const double views[][3] = {{10, 70, 60}, {20, -30, 5}, {95, 10, 40}, {-35, 200, 13}};
    for (const auto& a : views) {
        SCOPED_TRACE(std::to_string(a[0]) + "," + std::to_string(a[1]) + "," +
                     std::to_string(a[2]));
        viewstate s = mode(linemode::front);
        std::copy(a, a + 3, s.angles);
        const fitting at = fit(models, s, 640, 480);
        // On a sphere about the origin a face is turned to the viewer when its middle is
        // nearer than the centre, at smaller depth; faces near the rim are left undecided.
        const double rim = 0.15 * at.scale;
        edgeset front, maybe;
        for (const auto& f : m.faces) {
            double z = 0;
            for (int16_t v : f.v) {
                const auto& p = m.vertices[static_cast<std::size_t>(v) - 1];
                z += at.place(p.x, p.y, p.z).z / 3;
            }
            if (z > rim)
                continue;
            for (int e = 0; e < 3; ++e) {
                const std::pair<int, int> edge{std::min(f.v[e], f.v[(e + 1) % 3]),
                                               std::max(f.v[e], f.v[(e + 1) % 3])};
                maybe.insert(edge);
                if (z < -rim)
                    front.insert(edge);
            }
        }
        const edgeset drawn = drawnedges(models, s);
        EXPECT_GT(front.size(), 40u);
        for (const auto& e : front)
            EXPECT_TRUE(drawn.count(e)) << e.first << "-" << e.second << " missing";
        for (const auto& e : drawn)
            EXPECT_TRUE(maybe.count(e)) << e.first << "-" << e.second << " is on the back";
    }
}

TEST(Lines, CubeShowsThreeSidesInFrontAndDiagonalsOnlyWhenAsked) {
    const auto cube = fixtures::one(fixtures::cube);
    struct row {
        linemode m;
        bool diagonals;
        std::size_t edges;
    };
    const row rows[] = {{linemode::all, false, 12},
                        {linemode::all, true, 18},
                        {linemode::front, false, 9},
                        {linemode::front, true, 12}};
    for (const auto& r : rows)
        EXPECT_EQ(drawnedges(cube, mode(r.m, r.diagonals)).size(), r.edges)
            << static_cast<int>(r.m) << " " << r.diagonals;
}

// The lines each mode keeps and the caption, from the table the page's module is tested
// against too.
TEST(Lines, TheTableOfLinesAndCaptions) {
    for (const auto& r : tables::read("lines.txt")) {
        ASSERT_EQ(r.size(), 5u);
        SCOPED_TRACE(r[0] + " " + r[1] + " " + r[2]);
        std::ifstream in(std::string(KIT_TABLES_DIR) + "/" + r[0]);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const std::vector<loaded> models{{r[0], fixtures::parse(text)}};
        viewstate s = mode(r[1] == "all"     ? linemode::all
                           : r[1] == "front" ? linemode::front
                                             : linemode::visible,
                           r[2] == "1");
        const auto placed = placeall(fit(models, s, 640, 480), models[0].model);
        EXPECT_EQ(modellines(models[0], placed, s).size(), std::stoul(r[3]));
        EXPECT_EQ(caption(models, s), r[4]);
    }
}

TEST(Lines, SurfaceShowsItsGridOnceAndNoDiagonalUntilAsked) {
    // A 5 x 4 net sampled 2 x 3 per patch: a grid of 4 x 5 vertices, gently bent.
    std::string text;
    ASSERT_NO_FATAL_FAILURE(fixtures::surfacetext(
        5, 4, 2, 3, [](int c, int r) { return (c * r % 3) * 0.3; }, text));
    const auto s = fixtures::one(text);
    const int rows = 3, cols = 4; // cells of the 4 x 5 grid
    const std::size_t grid = rows * (cols + 1) + cols * (rows + 1);
    EXPECT_EQ(drawnedges(s, mode(linemode::all)).size(), grid);
    EXPECT_EQ(drawnedges(s, mode(linemode::all, true)).size(), grid + rows * cols);
    // Each triangle comes in both orientations, so one of each faces the viewer.
    EXPECT_EQ(drawnedges(s, mode(linemode::front)).size(), grid);
    EXPECT_EQ(drawnedges(s, mode(linemode::front, true)).size(), grid + rows * cols);
}

kit::device::canvas draw(const std::vector<loaded>& models, const viewstate& s) {
    kit::device::rgbcanvas page(640, 480);
    render(models, s, page);
    return kit::testsupport::seen(page);
}

TEST(Lines, VisibleOnAClosedSphereIsTheFrontAndHidesTheBack) {
    const auto models = sphere();
    const auto front = draw(models, mode(linemode::front));
    const auto visible = draw(models, mode(linemode::visible));
    const auto all = draw(models, mode(linemode::all));
    long onfront = 0, onall = 0, differ = 0;
    for (std::size_t i = 0; i < front.px.size(); ++i) {
        onfront += front.px[i];
        onall += all.px[i];
        differ += front.px[i] != visible.px[i];
    }
    EXPECT_LT(differ, onfront / 50) << "visible should match front on a convex surface";
    EXPECT_GT(onall - onfront, onfront / 2);
}

// A sheet folded over itself, seen at angles 0, 0, 0, where depth is z and the viewer
// looks toward larger z: the near half at z = 0 with a marked diagonal, the far half at
// z = 2 with a plain one, joined along x = 4. Both halves run counterclockwise on the
// screen, so both turn their front to the viewer.
const char* const fold = "1 0 0 0\n2 4 0 0\n3 4 4 0\n4 0 4 0\n"
                         "5 0 0 2\n6 4 0 2\n7 4 4 2\n8 0 4 2\nFaces:\n"
                         "1 4 -2.\n2 -4 3.\n5 8 7.\n5 7 6.\n2 3 7.\n2 7 6.\n";

// Hidden lines leave no crumbs: along an outline, where the depth test flickers, no run
// shorter than half a pixel is drawn, and no two runs of one edge lie on one line with
// no more than two pixels between them (no two edges of the sphere lie on one line).
TEST(Lines, VisibleRunsLeaveNoCrumbs) {
    const auto m = sphere();
    for (double turn : {0.0, 17.0, 45.0, 90.0}) {
        viewstate v;
        v.angles[0] += turn;
        const picture pic = compose(m, v, 640, 480);
        SCOPED_TRACE(turn);
        for (std::size_t i = 0; i < pic.lines.size(); ++i) {
            const segment& a = pic.lines[i];
            const double dx = a.x2 - a.x1, dy = a.y2 - a.y1, len = std::hypot(dx, dy);
            EXPECT_GE(len, 0.5) << a.x1 << "," << a.y1;
            for (std::size_t k = i + 1; len > 0 && k < pic.lines.size(); ++k) {
                const segment& b = pic.lines[k];
                // On a's line (within a tenth of a pixel), and a short gap away.
                const auto off = [&](double x, double y) {
                    return std::fabs((x - a.x1) * dy - (y - a.y1) * dx) / len;
                };
                if (off(b.x1, b.y1) > 0.1 || off(b.x2, b.y2) > 0.1)
                    continue;
                const double gap = std::min(
                    {std::hypot(b.x1 - a.x2, b.y1 - a.y2), std::hypot(b.x2 - a.x1, b.y2 - a.y1),
                     std::hypot(b.x1 - a.x1, b.y1 - a.y1), std::hypot(b.x2 - a.x2, b.y2 - a.y2)});
                // Two edges that meet at a vertex end exactly there.
                EXPECT_TRUE(gap == 0 || gap > 2.9) << "runs touching at " << a.x1 << "," << a.y1;
            }
        }
    }
}

TEST(Lines, VisibleHidesWhatAFoldCoversAndFrontDoesNot) {
    const auto models = fixtures::one(fold);
    viewstate s;
    s.angles[0] = s.angles[1] = s.angles[2] = 0;
    const fitting at = fit(models, s, 640, 480);
    const auto pixelon = [&](const kit::device::canvas& page, double x, double y, double z) {
        const screenpoint p = at.place(x, y, z);
        return page.on(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    };
    s.mode = linemode::front;
    const auto front = draw(models, s);
    s.mode = linemode::visible;
    const auto visible = draw(models, s);
    for (double t : {1.0, 1.7, 3.0}) {
        EXPECT_TRUE(pixelon(front, t, t, 2)) << t;      // the far diagonal
        EXPECT_FALSE(pixelon(visible, t, t, 2)) << t;   // behind the near half
        EXPECT_TRUE(pixelon(visible, t, 0, 0)) << t;    // the near border stays
        EXPECT_FALSE(pixelon(front, 4 - t, t, 0)) << t; // the marked diagonal
    }
}

// The fold again, with a far sheet of 70 x 70 cells, enough faces and edges that a
// machine with two processors splits the depth buffer's rows and the edges between two
// threads. The near square covers the left half of the sheet from top to bottom, across
// where the rows and the edges are split: what it covers is hidden in both halves, and
// the rest of the sheet's grid stays.
TEST(Lines, ALargeSheetIsHiddenAlikeWhereverTheWorkIsSplit) {
    constexpr int cells = 70;
    std::ostringstream text;
    const auto at = [](int c, int r) { return r * (cells + 1) + c + 1; };
    for (int r = 0; r <= cells; ++r)
        for (int c = 0; c <= cells; ++c)
            text << at(c, r) << " " << 4.0 * c / cells << " " << 4.0 * r / cells << " 2\n";
    const int near = at(cells, cells) + 1;
    text << near << " 0 0 0\n"
         << near + 1 << " 2 0 0\n"
         << near + 2 << " 2 4 0\n"
         << near + 3 << " 0 4 0\nFaces:\n";
    for (int r = 0; r < cells; ++r)
        for (int c = 0; c < cells; ++c)
            text << at(c, r) << " " << at(c, r + 1) << " " << -at(c + 1, r + 1) << ".\n"
                 << at(c, r) << " " << -at(c + 1, r + 1) << " " << at(c + 1, r) << ".\n";
    text << near << " " << near + 3 << " " << -(near + 2) << ".\n"
         << near << " " << -(near + 2) << " " << near + 1 << ".\n";
    const auto models = fixtures::one(text.str());
    viewstate s = mode(linemode::visible);
    s.angles[0] = s.angles[1] = s.angles[2] = 0;
    const fitting fitted = fit(models, s, 640, 480);
    const auto page = draw(models, s);
    const auto on = [&](double x, double y) {
        const screenpoint p = fitted.place(x, y, 2);
        return page.on(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    };
    for (int k : {3, 10, 17, 25, 31}) { // grid lines at x = 4k / 70 < 2, under the square
        const double x = 4.0 * k / cells;
        for (double y : {0.3, 1.1, 1.9, 2.1, 2.9, 3.7})
            EXPECT_FALSE(on(x, y)) << x << ", " << y;
    }
    for (int k : {38, 45, 52, 60, 67}) { // and beside it
        const double x = 4.0 * k / cells;
        for (double y : {0.3, 1.1, 1.9, 2.1, 2.9, 3.7})
            EXPECT_TRUE(on(x, y)) << x << ", " << y;
    }
    // Its edges are enough to be walked in two halves on two processors, the second half
    // held apart until the first is in place: worked in bands instead, every segment
    // comes out the same and in the same order.
    const picture whole = compose(models, s, 640, 480);
    const picture banded = compose(models, s, 640, 480, {}, nullptr, 640 * 50);
    ASSERT_GT(whole.lines.size(), 4096u);
    ASSERT_EQ(banded.lines.size(), whole.lines.size());
    for (std::size_t i = 0; i < whole.lines.size(); ++i) {
        const segment &a = whole.lines[i], &b = banded.lines[i];
        ASSERT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2) << i;
    }
}

TEST(Lines, CurvesShowEveryEdgeInEveryMode) {
    const std::string curve = "1 0 0 1\n2 1 1 1\n3 2 0 1\n4 3 1 1\nFaces:\n1 2.\n2 3.\n3 4.\n";
    // A sheet in front of the curve (at smaller depth) does not hide it.
    std::vector<loaded> models = {{"sheet", fixtures::parse("1 -1 -1 -1\n2 4 -1 -1\n3 4 2 -1\n"
                                                            "Faces:\n1 2 3.\n")},
                                  {"curve", fixtures::parse(curve)}};
    viewstate s;
    s.angles[0] = s.angles[1] = s.angles[2] = 0;
    for (linemode m : {linemode::all, linemode::front, linemode::visible}) {
        s.mode = m;
        const picture pic = compose(models, s, 640, 480);
        // The sheet's three edges, cut or not, come first; the curve's three last.
        ASSERT_GE(pic.lines.size(), 3u);
        const fitting at = fit(models, s, 640, 480);
        const screenpoint end = at.place(3, 1, 1);
        EXPECT_NEAR(pic.lines.back().x2, end.x, 1e-6);
        EXPECT_NEAR(pic.lines.back().y2, end.y, 1e-6);
        EXPECT_EQ(drawnedges({models[1]}, s).size(), 3u);
    }
}

// The workbench's net is drawn over its surface in the window's quick frames: a model
// on top is hidden by no face, and hides none, while the faces behind a sheet are
// hidden by it as ever.
TEST(Lines, AModelOnTopIsDrawnOverTheFacesInFrontOfIt) {
    // A square far back (at greater depth) and a sheet in front of all of it.
    const std::string back = "1 0 0 1\n2 3 0 1\n3 3 3 1\n4 0 3 1\nFaces:\n1 2 3.\n1 3 4.\n";
    const std::string sheet =
        "1 -2 -2 -1\n2 5 -2 -1\n3 5 5 -1\n4 -2 5 -1\nFaces:\n1 2 3.\n1 3 4.\n";
    viewstate s;
    s.angles[0] = s.angles[1] = s.angles[2] = 0;
    s.mode = linemode::visible;
    for (const bool ontop : {true, false}) {
        std::vector<loaded> models = {{"back", fixtures::parse(back)},
                                      {"sheet", fixtures::parse(sheet)}};
        models[0].ontop = ontop;
        const fitting at = fit(models, s, 320, 240);
        kit::device::rgbcanvas page(320, 240);
        kit::vestil::edit::preview quick;
        quick.draw(models, s, &at.s, kit::vestil::edit::pixelsof(page));
        const kit::device::colour ink = tocolour(inkfor(s.colors, 0));
        const auto inked = [&](double x, double y, double z) {
            const screenpoint p = at.place(x, y, z);
            const kit::device::colour c =
                page.at(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
            return c.r == ink.r && c.g == ink.g && c.b == ink.b;
        };
        for (double t : {0.7, 1.5, 2.3}) {
            EXPECT_EQ(inked(t, 0, 1), ontop) << "the square's lower side at " << t;
            EXPECT_EQ(inked(3, t, 1), ontop) << "its right side at " << t;
        }
    }
}

// The quick frames draw the axes the view asks for where compose() puts them: what the
// axes add to a frame lies on them.
TEST(Lines, QuickFramesDrawTheAxesWhereComposePutsThem) {
    const auto models = sphere();
    viewstate s;
    s.angles[0] = 30;
    s.angles[1] = 20;
    kit::device::rgbcanvas without(320, 240), with(320, 240);
    kit::vestil::edit::preview quick;
    quick.draw(models, s, nullptr, kit::vestil::edit::pixelsof(without));
    s.axes = true;
    quick.draw(models, s, nullptr, kit::vestil::edit::pixelsof(with));
    const picture pic = compose(models, s, 320, 240);
    ASSERT_EQ(pic.axes.size(), 3u);
    const auto onaxis = [&](int x, int y) {
        return std::any_of(pic.axes.begin(), pic.axes.end(), [&](const segment& a) {
            const double dx = a.x2 - a.x1, dy = a.y2 - a.y1;
            const double t =
                std::clamp(((x - a.x1) * dx + (y - a.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            return std::hypot(x - a.x1 - t * dx, y - a.y1 - t * dy) <= 1;
        });
    };
    int added = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const kit::device::colour a = without.at(x, y), b = with.at(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b)
                continue;
            ++added;
            EXPECT_TRUE(onaxis(x, y)) << x << "," << y;
        }
    EXPECT_GT(added, 50);
}

TEST(Lines, FitKeepsTheModelInsideTheMarginAtEveryAngle) {
    auto models = sphere();
    for (auto& p : models[0].model.vertices) // move it off the origin and stretch it
        p = {p.x * 3 + 100, p.y - 7, p.z * 0.5f};
    for (const auto& size : {std::pair{640, 480}, std::pair{100, 300}}) {
        for (double a : {0.0, 33.0, 90.0, 250.0}) {
            viewstate s;
            s.angles[0] = a;
            s.angles[1] = a / 2;
            s.angles[2] = 10;
            const fitting at = fit(models, s, size.first, size.second);
            const double room = std::min(size.first, size.second) * (0.5 - margin);
            const screenpoint c = at.place(at.s.cx, at.s.cy, at.s.cz);
            EXPECT_DOUBLE_EQ(c.x, (size.first - 1) / 2.0);
            EXPECT_DOUBLE_EQ(c.y, (size.second - 1) / 2.0);
            double far = 0;
            for (const auto& p : models[0].model.vertices) {
                const screenpoint q = at.place(p.x, p.y, p.z);
                far = std::max(far, std::hypot(q.x - c.x, q.y - c.y));
            }
            EXPECT_LE(far, room + 1e-6);
            EXPECT_GT(far, room * 0.5);
        }
    }
}

// The window's canvas is its own size up to the largest picture; beyond, it keeps the
// window's shape at that bound and the window scales it up.
TEST(Canvas, FollowsTheWindowUpToTheLargestPicture) {
    struct row {
        int w, h, cw, ch;
    };
    const row rows[] = {
        {640, 480, 640, 480},     {1, 1, 1, 1},
        {8192, 8192, 8192, 8192}, {9000, 300, 8192, 273},
        {300, 20000, 122, 8192},  {16384, 16384, 8192, 8192},
        {32767, 1, 8192, 1},      {8193, 8192, 8192, 8191},
    };
    for (const auto& r : rows) {
        int cw = 0, ch = 0;
        canvassize(r.w, r.h, cw, ch);
        EXPECT_EQ(cw, r.cw) << r.w << "x" << r.h;
        EXPECT_EQ(ch, r.ch) << r.w << "x" << r.h;
    }
}

TEST(Lines, DegenerateInputDrawsNothingWrong) {
    // One vertex, no vertex, a zero-size picture, a huge zoom: no crash, lines in the picture.
    const std::vector<std::vector<loaded>> cases = {
        fixtures::one("Faces:\n"), fixtures::one("1 5 5 5\nFaces:\n1 1 1.\n"),
        fixtures::one("1 3e38 -3e38 0\n2 -3e38 3e38 1\nFaces:\n1 2.\n")};
    for (const auto& models : cases) {
        for (double zoom : {1.0, 1e12}) {
            viewstate s;
            s.zoom = zoom;
            const picture pic = compose(models, s, 64, 48);
            for (const auto& l : pic.lines)
                for (double v : {l.x1, l.x2})
                    EXPECT_TRUE(v >= -1.5 && v <= 64.5) << v;
            EXPECT_TRUE(compose(models, s, 0, 10).lines.empty());
        }
    }
}

} // namespace

namespace {

// The extent across x of the segments of one ink.
double extent(const picture& pic, uint32_t ink) {
    double lo = 1e300, hi = -1e300;
    for (const auto& s : pic.lines)
        if (s.ink == ink) {
            lo = std::min({lo, s.x1, s.x2});
            hi = std::max({hi, s.x1, s.x2});
        }
    return hi - lo;
}

// The two opposite squares of the unit cube, each a file of its own, seen head on: the
// near one (z = 0, on the viewer's side) draws larger than the far one in perspective, by
// the ratio of their distances from the eye; in the parallel view they coincide.
TEST(Perspective, TheNearFaceOfACubeDrawsLargerThanItsFarFace) {
    const std::vector<loaded> squares = {
        {"near", fixtures::parse("1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\nFaces:\n1 2.\n2 3.\n3 4.\n"
                                 "4 1.\n")},
        {"far", fixtures::parse("1 0 0 1\n2 1 0 1\n3 1 1 1\n4 0 1 1\nFaces:\n1 2.\n2 3.\n3 4.\n"
                                "4 1.\n")}};
    viewstate s;
    s.angles[0] = s.angles[1] = s.angles[2] = 0;
    const picture parallel = compose(squares, s, 640, 480);
    EXPECT_NEAR(extent(parallel, 0), extent(parallel, 1), 1e-9);
    for (double fov : {30.0, 60.0}) {
        s.perspective = true;
        s.fov = fov;
        const picture pic = compose(squares, s, 640, 480);
        // The eye stands where the cube's bounding sphere just fills the field of view.
        const double r = std::sqrt(3.0) / 2, eye = r / std::sin(fov / 2 * std::acos(-1.0) / 180);
        EXPECT_NEAR(extent(pic, 0) / extent(pic, 1), (eye + 0.5) / (eye - 0.5), 1e-6) << fov;
    }
}

// In perspective the fitted sphere's outline is the circle the parallel view fills.
TEST(Perspective, TheFittedSphereFillsThePictureAsInParallel) {
    const auto models = sphere();
    viewstate s;
    s.mode = linemode::all;
    double reach[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        s.perspective = k == 1;
        for (const auto& l : compose(models, s, 640, 480).lines)
            for (const auto& [x, y] : {std::pair{l.x1, l.y1}, std::pair{l.x2, l.y2}})
                reach[k] = std::max(reach[k], std::hypot(x - 319.5, y - 239.5));
    }
    const double room = 240 - 480 * margin;
    EXPECT_LE(reach[1], room + 1e-6);
    EXPECT_NEAR(reach[1], reach[0], room * 0.05);
}

// A picture worked in bands of rows, its depth table too small for the whole, is the
// picture one table gives: the same segments in the same order, the same marks, and
// points of another file hidden alike. A band of a single row is the narrowest.
TEST(Visible, BandsOfRowsGiveThePictureOfOneTable) {
    auto models = sphere();
    std::string points;
    int n = 0;
    for (const auto& p : models[0].model.vertices)
        for (double f : {0.5, 1.1})
            points += std::to_string(++n) + ' ' + std::to_string(p.x * f) + ' ' +
                      std::to_string(p.y * f) + ' ' + std::to_string(p.z * f) + '\n';
    models.push_back({"points", fixtures::parse(points + "Faces:\n")});
    models.push_back({"curve", fixtures::parse(fixtures::curve)});
    viewstate s;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        s.perspective = k == 1;
        s.angles[0] = 30.0 * k;
        const picture whole = compose(models, s, 320, 200);
        ASSERT_GT(whole.lines.size(), 40u);
        ASSERT_GT(whole.marks.size(), 10u);
        ASSERT_LT(whole.marks.size(), 2u * 42);
        for (std::size_t pixels :
             {std::size_t{320 * 3}, std::size_t{320 * 9}, std::size_t{320 * 70}}) {
            SCOPED_TRACE(pixels);
            const picture banded = compose(models, s, 320, 200, {}, nullptr, pixels);
            ASSERT_EQ(banded.lines.size(), whole.lines.size());
            for (std::size_t i = 0; i < whole.lines.size(); ++i) {
                const segment &a = whole.lines[i], &b = banded.lines[i];
                EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
                            a.ink == b.ink)
                    << i;
            }
            ASSERT_EQ(banded.marks.size(), whole.marks.size());
            for (std::size_t i = 0; i < whole.marks.size(); ++i)
                EXPECT_TRUE(whole.marks[i].x == banded.marks[i].x &&
                            whole.marks[i].y == banded.marks[i].y)
                    << i;
        }
    }
}

// However wide the field of view, the models take the box they take in the parallel
// view: centred as there, the perspective picture's box inside the parallel one's and
// nearly as long along one side (the circle the parallel view fills may hold it back a
// little). The sphere alone left them small and off centre at 170 degrees, where only
// a small cap of it reaches the edge of the picture.
TEST(Perspective, AnyFieldOfViewTakesTheParallelBox) {
    const auto models = sphere();
    // The box of the lines' ends, and how far they reach from the picture centre.
    const auto box = [](const picture& pic) {
        std::array<double, 5> b{1e300, 1e300, -1e300, -1e300, 0};
        for (const auto& l : pic.lines)
            for (const auto& [x, y] : {std::pair{l.x1, l.y1}, std::pair{l.x2, l.y2}}) {
                b[0] = std::min(b[0], x);
                b[1] = std::min(b[1], y);
                b[2] = std::max(b[2], x);
                b[3] = std::max(b[3], y);
                b[4] = std::max(b[4], std::hypot(x - 319.5, y - 239.5));
            }
        return b;
    };
    const double room = 240 - 480 * margin;
    for (const auto& angles : {std::array<double, 3>{10, 70, 60}, std::array<double, 3>{0, 0, 0},
                               std::array<double, 3>{33, -20, 75}}) {
        viewstate s;
        s.mode = linemode::all;
        std::copy(angles.begin(), angles.end(), s.angles);
        const auto parallel = box(compose(models, s, 640, 480));
        for (double fov : {30.0, 90.0, 170.0}) {
            SCOPED_TRACE(fov);
            s.perspective = true;
            s.fov = fov;
            const auto drawn = box(compose(models, s, 640, 480));
            for (int d = 0; d < 2; ++d)
                EXPECT_NEAR(drawn[d] + drawn[d + 2], parallel[d] + parallel[d + 2], 1e-6) << d;
            const double across = (drawn[2] - drawn[0]) / (parallel[2] - parallel[0]);
            const double down = (drawn[3] - drawn[1]) / (parallel[3] - parallel[1]);
            const double side = std::max(across, down);
            EXPECT_LE(side, 1.0 + 1e-9);
            EXPECT_LE(drawn[4], room + 1e-6);
            // Held back by the box or by the circle, and filling it.
            EXPECT_TRUE(side > 1.0 - 1e-9 || drawn[4] > room - 1e-6) << side << ' ' << drawn[4];
        }
    }
}

} // namespace

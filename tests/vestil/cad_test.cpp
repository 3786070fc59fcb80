// The exact spline for CAD. FreeCAD judges the files: it opens each STEP and IGES file
// vestil writes and must find one B-spline surface (or curve) of degree 3 with the
// net's control points as poles, whose points at the parameters merisk (or kavlen)
// samples are merisk's vertices. Without the library the formats are refused.
#include "cadexport.h"
#include "curve.h"
#include "harness.h"
#include "surfacefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kit;
using namespace kit::vestil;
namespace fs = std::filesystem;

const char* const freecad = "/usr/bin/freecadcmd";

std::string readfile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The points of a kit file of vertex lines numbered 1 to k in order.
std::vector<objectfile::point> pointsof(const std::string& text) {
    std::vector<objectfile::point> points;
    std::istringstream in(text);
    int number = 0;
    objectfile::point p{};
    while (in >> number >> p.x >> p.y >> p.z)
        points.push_back(p);
    return points;
}

// A 13 x 13 net of no symmetry, so a swapped direction or a shifted knot shows.
std::string net13() {
    std::string text;
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c)
            text += std::to_string(r * 13 + c + 1) + " " + std::to_string(c + 0.25 * r) + " " +
                    std::to_string(r * 1.5) + " " +
                    std::to_string(std::sin(c * 0.7) * std::cos(r * 0.4) + 0.1 * c) + "\n";
    return text;
}

struct shapecase {
    const char* name;
    std::string points; // the control points, a kit file numbered in order
    bool net;
    int m, n;         // the net's size; m is the polygon's count
    int M, N;         // merisk's steps per patch (along a row, across rows); kavlen's N
    const char* file; // what vestil writes
};

struct xyz {
    double x, y, z;
};

struct report {
    std::string counts;
    std::vector<int> degree, poles;
    std::vector<double> range;
    std::vector<xyz> polelist, pointlist;
};

// The parameter of merisk's (or kavlen's) sample k along one direction at steps per
// patch: the patch's start plus the step rounded to float, as the generators take it.
std::string parameter(std::size_t k, int steps) {
    const std::size_t patch = k / static_cast<std::size_t>(steps),
                      j = k % static_cast<std::size_t>(steps);
    char text[40];
    std::snprintf(text, sizeof text, "%.17g",
                  static_cast<double>(patch) +
                      static_cast<double>(static_cast<float>(static_cast<double>(j) / steps)));
    return text;
}

report readreport(const std::string& text) {
    report r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        const auto numbers = [&words]<class T>(std::vector<T>& into) {
            for (T v; words >> v;)
                into.push_back(v);
        };
        if (key == "faces") {
            r.counts = line;
        } else if (key == "degree") {
            numbers(r.degree);
        } else if (key == "poles") {
            numbers(r.poles);
        } else if (key == "range") {
            numbers(r.range);
        } else if (key == "pole" || key == "point") {
            xyz p{0, 0, 0};
            words >> p.x >> p.y >> p.z;
            (key == "pole" ? r.polelist : r.pointlist).push_back(p);
        }
    }
    return r;
}

TEST(Cad, FreeCadFindsTheExactSplineWithMerisksPoints) {
    if (!cadbuilt())
        GTEST_SKIP() << "vestil is built without OpenCASCADE: no STEP or IGES to judge";
    if (!fs::exists(freecad))
        GTEST_SKIP() << "FreeCAD is not installed (scripts/install-deps.sh test installs it)";
    const std::string net5x4 = readfile(fs::path(KIT_EXAMPLES_DIR) / "net5x4.dat");
    const std::string helix = readfile(fs::path(KIT_EXAMPLES_DIR) / "points-helix.dat");
    const std::vector<shapecase> cases = {
        {"net 5x4, STEP", net5x4, true, 5, 4, 3, 5, "net.step"},
        {"net 5x4, IGES", net5x4, true, 5, 4, 3, 5, "net.igs"},
        {"net 13x13, STEP", net13(), true, 13, 13, 4, 4, "big.step"},
        {"net 13x13, IGES", net13(), true, 13, 13, 4, 4, "big.iges"},
        {"helix, STEP", helix, false, 0, 0, 0, 8, "helix.step"},
        {"helix, IGES", helix, false, 0, 0, 0, 8, "helix.iges"},
    };
    for (const shapecase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<objectfile::point> control = pointsof(c.points);
        ASSERT_GE(control.size(), 4u);
        // merisk's vertices, or kavlen's curve points, and the parameters of each in the
        // spline's range: a patch or segment per unit, starting at 0.
        std::vector<objectfile::point> expected;
        std::string params;
        if (c.net) {
            bspline::net net{c.m, c.n, {}};
            for (const objectfile::point& p : control)
                net.points.push_back({p.x, p.y, p.z});
            splinefile::surfacevertices(net, c.M, c.N, expected);
            const int A = (c.m - 3) * c.M + 1;
            for (std::size_t k = 0; k < expected.size(); ++k)
                params += parameter(k % static_cast<std::size_t>(A), c.M) + " " +
                          parameter(k / static_cast<std::size_t>(A), c.N) + "\n";
        } else {
            std::vector<bspline::point> P;
            for (const objectfile::point& p : control)
                P.push_back({p.x, p.y, p.z});
            for (const bspline::point& p : bspline::curvepoints(P, c.N))
                expected.push_back({p.x, p.y, p.z});
            for (std::size_t k = 0; k < expected.size(); ++k)
                params += parameter(k, c.N) + "\n";
        }
        harness::options o;
        o.files = {{"points.dat", c.points}, {"params", params}};
        o.args = {"--export", c.file, "points.dat"};
        if (c.net)
            o.args.insert(o.args.end(), {"--net", std::to_string(c.m) + "x" + std::to_string(c.n)});
        else
            o.args.emplace_back("--polygon");
        const auto written = harness::run(harness::program("vestil"), o);
        ASSERT_EQ(written.status, 0) << written.err;
        ASSERT_TRUE(written.exists(c.file));

        harness::options f;
        f.args = {KIT_FREECAD_SCRIPT};
        f.env = {{"KIT_CAD_FILE", (written.dir / c.file).string()},
                 {"KIT_CAD_PARAMS", (written.dir / "params").string()},
                 {"KIT_CAD_REPORT", (written.dir / "report").string()},
                 {"HOME", written.dir.string()}};
        f.timeoutseconds = 300;
        const auto judged = harness::run(freecad, f);
        ASSERT_EQ(judged.status, 0) << judged.out << judged.err;
        const report r = readreport(written.file("report"));
        EXPECT_NE(r.counts.find(c.net ? "surfaces 1 curves 0" : "surfaces 0 curves 1"),
                  std::string::npos)
            << r.counts;
        const std::vector<int> degree = c.net ? std::vector<int>(2, 3) : std::vector<int>(1, 3);
        EXPECT_EQ(r.degree, degree);
        // Poles in FreeCAD's order: along U (a row of the net), each with its V column.
        const std::vector<int> poles = c.net ? std::vector<int>({c.m, c.n})
                                             : std::vector<int>({static_cast<int>(control.size())});
        EXPECT_EQ(r.poles, poles);
        // The range is the sampled one, no wider: what merisk covers, and nothing more.
        const double segments = c.net ? c.m - 3 : static_cast<double>(control.size()) - 3;
        ASSERT_GE(r.range.size(), 2u);
        EXPECT_NEAR(r.range[0], 0, 1e-12);
        EXPECT_NEAR(r.range[1], segments, 1e-12);
        if (c.net) {
            ASSERT_EQ(r.range.size(), 4u);
            EXPECT_NEAR(r.range[2], 0, 1e-12);
            EXPECT_NEAR(r.range[3], c.n - 3, 1e-12);
        }
        double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (const objectfile::point& p : expected)
            for (int a = 0; a < 3; ++a) {
                const double v = a == 0 ? p.x : a == 1 ? p.y : p.z;
                lo[a] = std::min(lo[a], v);
                hi[a] = std::max(hi[a], v);
            }
        const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
        // The poles are the control points: each file's decimals read back as the very
        // floats the points have (IGES carries nine digits, enough for a float). FreeCAD
        // reads a lone IGES curve cut to its range, which clamps its knots: the same curve
        // (its points are checked below) with other poles, though the file holds ours.
        ASSERT_EQ(r.polelist.size(), control.size());
        const bool recut = !c.net && std::string(c.file).ends_with(".iges");
        for (std::size_t k = 0; k < control.size() && !recut; ++k) {
            const std::size_t at = c.net ? (k % c.n) * c.m + k / c.n : k;
            EXPECT_EQ(static_cast<float>(r.polelist[k].x), control[at].x) << "pole " << k;
            EXPECT_EQ(static_cast<float>(r.polelist[k].y), control[at].y) << "pole " << k;
            EXPECT_EQ(static_cast<float>(r.polelist[k].z), control[at].z) << "pole " << k;
        }
        ASSERT_EQ(r.pointlist.size(), expected.size());
        double worst = 0;
        for (std::size_t k = 0; k < expected.size(); ++k)
            worst = std::max({worst, std::fabs(r.pointlist[k].x - expected[k].x),
                              std::fabs(r.pointlist[k].y - expected[k].y),
                              std::fabs(r.pointlist[k].z - expected[k].z)});
        EXPECT_LE(worst, 1e-6 * extent) << "extent " << extent;
    }
}

// --format names the file for standard output, as the extension does for a file.
TEST(Cad, StandardOutputTakesTheFormatByName) {
    if (!cadbuilt())
        GTEST_SKIP() << "vestil is built without OpenCASCADE: no STEP or IGES to write";
    for (const auto& [format, begins] :
         {std::pair{"step", "ISO-10303-21;"}, std::pair{"iges", "S0000001"},
          std::pair{"igs", "S0000001"}}) {
        SCOPED_TRACE(format);
        harness::options o;
        o.args = {"--export", "-",         "--format",
                  format,     "--polygon", std::string(KIT_EXAMPLES_DIR) + "/points-helix.dat"};
        const auto res = harness::run(harness::program("vestil"), o);
        ASSERT_EQ(res.status, 0) << res.err;
        EXPECT_NE(res.out.substr(0, 80).find(begins), std::string::npos) << res.out.substr(0, 80);
    }
}

// Without the library the formats are refused, naming what to install; and a spline
// needs one file of points joined as a net of at least 4 x 4 or a polygon of at least 4.
TEST(Cad, RefusesWithoutTheLibraryOrWithoutOneSpline) {
    for (const cadformat f : {cadformat::step, cadformat::iges}) {
        const std::string why = cadunavailable(f, false);
        EXPECT_NE(why.find("OpenCASCADE"), std::string::npos) << why;
        EXPECT_NE(why.find("libocct-data-exchange-dev"), std::string::npos) << why;
        EXPECT_NE(why.find(f == cadformat::step ? "STEP" : "IGES"), std::string::npos) << why;
        EXPECT_EQ(cadunavailable(f, true), "");
    }
    const auto pointsfile = [](int count) {
        loaded l("points.dat", {});
        for (int k = 0; k < count; ++k)
            l.model.vertices.push_back({static_cast<float>(k), static_cast<float>(k * k), 0});
        return l;
    };
    loaded faces = pointsfile(16);
    faces.model.type = objectfile::kind::faces;
    struct refusal {
        const char* name;
        std::vector<loaded> models;
        joining join;
        int m, n;
        const char* says; // "" when taken
    };
    const std::vector<refusal> cases = {
        {"net 4x4", {pointsfile(16)}, joining::net, 4, 4, ""},
        {"polygon of 4", {pointsfile(4)}, joining::polygon, 0, 0, ""},
        {"points not joined", {pointsfile(16)}, joining::marks, 0, 0, "--net MxN or --polygon"},
        {"two files", {pointsfile(16), pointsfile(16)}, joining::net, 4, 4, "one file of points"},
        {"a model of faces", {faces}, joining::net, 4, 4, "one file of points"},
        {"net of 3 rows", {pointsfile(12)}, joining::net, 4, 3, "at least 4 points in each"},
        {"polygon of 3", {pointsfile(3)}, joining::polygon, 0, 0, "at least 4 points, and"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        viewstate view;
        view.join = c.join;
        view.netm = c.m;
        view.netn = c.n;
        std::vector<objectfile::point> points;
        const std::string why = cadpoints(c.models, view, points);
        if (*c.says == 0) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(points.size(), c.models[0].model.vertices.size());
        } else {
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
        }
    }
}

// A polygon's points go to the spline in the order of its file, not by number.
TEST(Cad, APolygonTakesItsPointsInFileOrder) {
    loaded l("points.dat", {}, {3, 1, 4, 2});
    for (int k = 0; k < 4; ++k)
        l.model.vertices.push_back({static_cast<float>(k + 1), 0, 0});
    viewstate view;
    view.join = joining::polygon;
    std::vector<objectfile::point> points;
    ASSERT_EQ(cadpoints({l}, view, points), "");
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 3);
    EXPECT_EQ(points[1].x, 1);
    EXPECT_EQ(points[2].x, 4);
    EXPECT_EQ(points[3].x, 2);
}

} // namespace

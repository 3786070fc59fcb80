// The exact spline for CAD. FreeCAD judges the files: it opens each STEP and IGES file
// vestil writes and must find one B-spline surface (or curve) of degree 3 with the
// net's control points as poles, whose points at the parameters merisk (or kavlen)
// samples are merisk's vertices. Without the library the formats are refused.
#include "cadexport.h"
#include "cadread.h"
#include "curve.h"
#include "editoptions.h"
#include "harness.h"
#include "load.h"
#include "loadbytes.h"
#include "session.h"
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
    bool recut = false; // a clamped curve, its poles solved back to the unclamped ones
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
        } else if (key == "recut") {
            r.recut = true;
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
        // reads a lone IGES curve cut to its range, which clamps its knots; the script
        // then solves for the unclamped poles, ours again up to rounding.
        ASSERT_EQ(r.polelist.size(), control.size());
        const bool recut = !c.net && std::string(c.file).ends_with(".iges");
        EXPECT_EQ(r.recut, recut);
        for (std::size_t k = 0; k < control.size(); ++k) {
            const std::size_t at = c.net ? (k % c.n) * c.m + k / c.n : k;
            const xyz& p = r.polelist[k];
            if (recut) {
                EXPECT_NEAR(p.x, control[at].x, 1e-9 * extent) << "pole " << k;
                EXPECT_NEAR(p.y, control[at].y, 1e-9 * extent) << "pole " << k;
                EXPECT_NEAR(p.z, control[at].z, 1e-9 * extent) << "pole " << k;
                continue;
            }
            EXPECT_EQ(static_cast<float>(p.x), control[at].x) << "pole " << k;
            EXPECT_EQ(static_cast<float>(p.y), control[at].y) << "pole " << k;
            EXPECT_EQ(static_cast<float>(p.z), control[at].z) << "pole " << k;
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

// Round trip: the workbench reads the STEP or IGES file vestil wrote, and the points it
// saves are the original file's records, byte for byte: the coordinates as merisk
// writes them.
TEST(Cad, TheWorkbenchReadsBackTheSplineItWrote) {
    if (!cadbuilt())
        GTEST_SKIP() << "vestil is built without OpenCASCADE: no STEP or IGES to read";
    struct trip {
        const char* example;
        const char* file;
        bool net;
        int m, n;
    };
    for (const trip& c :
         {trip{"net5x4.dat", "net.step", true, 5, 4}, trip{"net5x4.dat", "net.iges", true, 5, 4},
          trip{"points-helix.dat", "helix.stp", false, 0, 0},
          trip{"points-helix.dat", "helix.igs", false, 0, 0}}) {
        SCOPED_TRACE(c.file);
        const std::string original = readfile(fs::path(KIT_EXAMPLES_DIR) / c.example);
        harness::options o;
        o.files = {{"points.dat", original}};
        const std::string format = fs::path(c.file).extension().string().substr(1);
        o.args = {"--export", "-", "--format", format == "stp" ? "step" : format, "points.dat"};
        if (c.net)
            o.args.insert(o.args.end(), {"--net", std::to_string(c.m) + "x" + std::to_string(c.n)});
        else
            o.args.emplace_back("--polygon");
        const auto written = harness::run(harness::program("vestil"), o);
        ASSERT_EQ(written.status, 0) << written.err;
        const std::string cadfile = (written.dir / c.file).string();
        std::ofstream(cadfile, std::ios::binary) << written.out;

        settings s;
        s.files = {cadfile};
        s.edit.on = true;
        s.view.join = c.net ? joining::net : joining::polygon;
        s.view.netm = c.m;
        s.view.netn = c.n;
        ASSERT_EQ(checkedit(s), "");
        std::vector<loaded> models;
        ASSERT_EQ(loadfiles(s.files, models), "");
        ASSERT_EQ(models.size(), 1u);
        EXPECT_FALSE(models[0].kitfile) << "another tool's file is never written over";
        // From standard input, which has no name, its first line tells the format.
        std::vector<loaded> piped;
        ASSERT_EQ(loadbytes("<stdin>", written.out, piped, nullptr), "");
        ASSERT_EQ(piped.size(), 1u);
        EXPECT_EQ(piped[0].splinem, models[0].splinem);
        ASSERT_EQ(piped[0].model.vertices.size(), models[0].model.vertices.size());
        for (std::size_t k = 0; k < piped[0].model.vertices.size(); ++k)
            EXPECT_EQ(piped[0].model.vertices[k].z, models[0].model.vertices[k].z) << k;
        EXPECT_EQ(splinerefusal(models[0], s.view), "");
        edit::editstate state;
        int status = 0;
        ASSERT_EQ(edit::start(s, models[0], state, status), "");
        edit::savingplace place = edit::placefor(models[0], "");
        const edit::saveresult saved =
            edit::save(state, edit::numberingof(models[0], state.kind), place, "");
        ASSERT_TRUE(saved.ok) << saved.told;
        EXPECT_EQ(place.points, edit::kitname(cadfile));
        // The records alone: a separator line ending the points is no part of a spline.
        std::string records = original;
        if (records.ends_with("Faces:\n"))
            records.resize(records.size() - 7);
        EXPECT_EQ(readfile(place.points), records);
    }
}

// A STEP or IGES file holding anything but the kit's one spline is refused, saying what
// it holds; a spline is joined only as what it is, a net of its own size or a polygon.
TEST(Cad, RefusesWhatIsNotTheKitsSplineSayingWhatItHolds) {
    struct joined {
        const char* name;
        int m, n; // the spline's poles each way, n 0 for a curve
        joining join;
        int netm, netn;
        const char* says; // "" when taken
    };
    for (const joined& c : {
             joined{"surface as its net", 5, 4, joining::net, 5, 4, ""},
             joined{"surface as marks", 5, 4, joining::marks, 0, 0, ""},
             joined{"surface turned", 5, 4, joining::net, 4, 5,
                    "--net 5x4 takes it, not --net 4x5"},
             joined{"surface as a polygon", 5, 4, joining::polygon, 0, 0, "not --polygon"},
             joined{"curve as a polygon", 7, 0, joining::polygon, 0, 0, ""},
             joined{"curve as a net", 8, 0, joining::net, 4, 2, "--polygon takes it, not --net"},
         }) {
        SCOPED_TRACE(c.name);
        loaded l("s.step", {});
        l.splinem = c.m;
        l.splinen = c.n;
        viewstate view;
        view.join = c.join;
        view.netm = c.netm;
        view.netn = c.netn;
        const std::string why = splinerefusal(l, view);
        if (*c.says == 0)
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    if (!cadbuilt())
        GTEST_SKIP() << "vestil is built without OpenCASCADE: no STEP or IGES to read";
    // Not STEP at all, though it begins as STEP does.
    harness::options o;
    o.files = {{"empty.step", "ISO-10303-21;\nHEADER;\nENDSEC;\n"}};
    o.args = {"--info", "empty.step"};
    const auto empty = harness::run(harness::program("vestil"), o);
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "empty.step: cannot be read as STEP\n");
    if (!fs::exists(freecad))
        GTEST_SKIP() << "FreeCAD is not installed (scripts/install-deps.sh test installs it)";
    // Files of FreeCAD's own, each holding one thing the kit does not write.
    const auto& folder = empty;
    harness::options f;
    f.args = {KIT_FREECAD_OTHERS};
    f.timeoutseconds = 300;
    f.env = {{"KIT_CAD_DIR", folder.dir.string()}, {"HOME", folder.dir.string()}};
    const auto made = harness::run(freecad, f);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    struct other {
        const char* file;
        const char* says;
    };
    for (const other& c : {
             other{"box.step", "holds 6 faces, not one B-spline surface or curve"},
             other{"plane.step", "holds a plane, not a B-spline surface"},
             other{"circle.step", "holds a circle, not a B-spline curve"},
             other{"clamped.step", "holds a B-spline surface whose knots are not uniform"},
             other{"quadratic.step", "holds a B-spline curve of degree 2, not 3"},
             other{"box.igs", "entities, none a B-spline surface or curve"},
         }) {
        SCOPED_TRACE(c.file);
        const std::string name = (folder.dir / c.file).string();
        std::vector<loaded> models;
        const std::string why = loadfiles({name}, models);
        EXPECT_TRUE(why.starts_with(name + ": ")) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

// --edit --cad: each save writes the spline of the points as saved, through a temporary
// file; a file already there is written over only where it holds the kit's own spline.
TEST(Cad, AnEditSavesTheSplineOverNothingButTheKitsOwn) {
    if (!cadbuilt()) {
        EXPECT_NE(cadsaverefusal("s.step", "").find("OpenCASCADE"), std::string::npos);
        GTEST_SKIP() << "vestil is built without OpenCASCADE: no STEP or IGES to write";
    }
    const std::string net = readfile(fs::path(KIT_EXAMPLES_DIR) / "net5x4.dat");
    harness::options o;
    o.files = {{"kit.step", ""}, {"points.step", net}, {"notes.igs", "a note\n"}};
    o.args = {"--export", "kit.step", "--net", "5x4", "points.step"};
    const auto run = harness::run(harness::program("vestil"), o);
    ASSERT_EQ(run.status, 0) << run.err;
    std::filesystem::create_directory(run.dir / "folder.step");
    const auto at = [&](const char* name) { return (run.dir / name).string(); };
    struct place {
        const char* name;
        const char* output; // the --surface file
        const char* says;   // "" when it may be written
    };
    for (const place& c : {
             place{"new.step", "", ""},
             place{"kit.step", "", ""},
             place{"points.step", "", "holds no spline of the kit's: --cad would write over it"},
             place{"notes.igs", "", "holds no spline of the kit's"},
             place{"folder.step", "", "is a folder"},
             place{"kit.step", "kit.step", "the spline would replace the other"},
         }) {
        SCOPED_TRACE(c.name);
        const std::string why = cadsaverefusal(at(c.name), *c.output ? at(c.output) : "");
        if (*c.says == 0)
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    // A save of a net moved since: the file holds the new points, read back exactly.
    std::string moved = net;
    moved.replace(moved.find("0.375000"), 8, "2.500000");
    viewstate view;
    view.join = joining::net;
    view.netm = 5;
    view.netn = 4;
    for (const char* name : {"kit.step", "new.iges"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(savecad(at(name), moved, view), "");
        std::vector<loaded> models;
        ASSERT_EQ(loadfiles({at(name)}, models), "");
        const std::vector<objectfile::point> want = pointsof(moved),
                                             got = models.at(0).model.vertices;
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k)
            EXPECT_TRUE(got[k].x == want[k].x && got[k].y == want[k].y && got[k].z == want[k].z)
                << "point " << k + 1;
        EXPECT_EQ(models[0].splinem, 5);
        EXPECT_EQ(models[0].splinen, 4);
    }
    EXPECT_EQ(readfile(at("points.step")), net) << "another's file is left as it was";
}

} // namespace

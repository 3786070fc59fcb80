#include "export.h"
#include "fixtures.h"
#include "info.h"
#include "lines.h"
#include "options.h"
#include "svg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace kit::vestil;
using fixtures::curve;
using fixtures::sphere;

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

TEST(Svg, HoldsOnePathCommandPairPerSegment) {
    const auto models = sphere();
    for (linemode m : {linemode::all, linemode::visible}) {
        viewstate s;
        s.mode = m;
        s.axes = true;
        const picture pic = compose(models, s, 320, 200);
        std::ostringstream out;
        ASSERT_TRUE(writesvg(pic, out));
        const std::string svg = out.str();
        EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
        EXPECT_NE(svg.find("width=\"320\" height=\"200\""), std::string::npos);
        EXPECT_NE(svg.find("fill=\"black\""), std::string::npos);
        EXPECT_NE(svg.find("stroke=\"white\""), std::string::npos);
        EXPECT_EQ(count(svg, "<path"), 2u);
        EXPECT_EQ(count(svg, "M"), pic.lines.size() + pic.axes.size());
        EXPECT_EQ(count(svg, "<text"), pic.labels.size());
        EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    }
}

// A large picture is split into paths of bounded size, which XML readers take, and
// still draws the same segments in the same order, with the rest of the document as it
// was.
TEST(Svg, SplitsLongPathsWithoutChangingThePicture) {
    viewstate s;
    s.mode = linemode::all;
    s.axes = true;
    const picture pic = compose(sphere(), s, 320, 200);
    ASSERT_GT(pic.lines.size(), 14u);
    // Each path line as its id and its path data; every other line as it stands.
    struct parts {
        std::vector<std::pair<std::string, std::string>> paths;
        std::string rest;
    };
    const auto split = [&pic](std::size_t persegments) {
        std::ostringstream out;
        EXPECT_TRUE(writesvg(pic, out, persegments));
        parts p;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            const std::string head = "<path id=\"";
            if (line.rfind(head, 0) != 0) {
                p.rest += line + "\n";
                continue;
            }
            const std::size_t idend = line.find('"', head.size());
            const std::size_t d = line.find(" d=\"", idend) + 4;
            p.paths.emplace_back(line.substr(head.size(), idend - head.size()),
                                 line.substr(d, line.find('"', d) - d));
        }
        return p;
    };
    const parts whole = split(pathsegments), bounded = split(7);
    EXPECT_EQ(bounded.rest, whole.rest);
    std::map<std::string, std::string> joined; // "lines" or "axes": the data in order
    std::set<std::string> ids;
    for (const auto& [id, d] : bounded.paths) {
        EXPECT_TRUE(ids.insert(id).second) << "the id " << id << " twice";
        EXPECT_LE(count(d, "M"), 7u) << id;
        joined[id.substr(0, id.find('-'))] += d;
    }
    ASSERT_EQ(whole.paths.size(), 2u);
    EXPECT_EQ(joined["lines"], whole.paths[0].second);
    EXPECT_EQ(joined["axes"], whole.paths[1].second);
    EXPECT_TRUE(ids.count("lines-3")) << "the lines were not split";
}

// An independent reading of the OBJ the export writes: v, f and l lines only.
struct objfile {
    std::vector<kit::objectfile::point> v;
    std::vector<std::vector<long>> f, l;
};

objfile readobj(const std::string& text) {
    objfile o;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "v") {
            kit::objectfile::point p;
            ls >> p.x >> p.y >> p.z;
            o.v.push_back(p);
        } else if (tag == "f" || tag == "l") {
            std::vector<long> idx;
            for (long i; ls >> i;)
                idx.push_back(i);
            (tag == "f" ? o.f : o.l).push_back(idx);
        } else {
            EXPECT_TRUE(tag.empty() || tag[0] == '#') << line;
        }
    }
    return o;
}

std::string exported(const std::vector<loaded>& models, exportformat f, bool binary = false) {
    std::ostringstream out;
    EXPECT_EQ(exportrefusal(models, f), "");
    EXPECT_TRUE(writeexport(models, f, binary, out));
    return out.str();
}

TEST(Export, ObjRoundTripKeepsEveryVertexAndFaceAndDropsTheMarks) {
    auto models = sphere();
    models.push_back({"cube", fixtures::parse(fixtures::cube)});
    models.push_back({"curve", fixtures::parse(curve)});
    const objfile o = readobj(exported(models, exportformat::obj));
    ASSERT_EQ(o.v.size(), 42u + 8 + 3);
    ASSERT_EQ(o.f.size(), 80u + 12);
    ASSERT_EQ(o.l.size(), 2u);
    std::size_t vi = 0, fi = 0;
    long base = 0;
    for (const auto& l : models) {
        for (const auto& p : l.model.vertices) {
            EXPECT_EQ(o.v[vi].x, p.x);
            EXPECT_EQ(o.v[vi].y, p.y);
            EXPECT_EQ(o.v[vi].z, p.z);
            ++vi;
        }
        for (const auto& f : l.model.faces) {
            ASSERT_EQ(o.f[fi].size(), 3u);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(o.f[fi][k], base + f.v[k]); // positive: the mark is gone
            ++fi;
        }
        base += static_cast<long>(l.model.vertices.size());
    }
    EXPECT_EQ(o.l[1], (std::vector<long>{52, 53})); // after 42 + 8 vertices
}

TEST(Export, PlyAndStlHoldTheCounts) {
    const auto models = sphere();
    const std::string ply = exported(models, exportformat::ply);
    EXPECT_EQ(ply.rfind("ply\nformat ascii 1.0\n", 0), 0u);
    EXPECT_NE(ply.find("\nelement vertex 42\n"), std::string::npos);
    EXPECT_NE(ply.find("element face 80\n"), std::string::npos);
    EXPECT_EQ(count(ply, "\n3 "), 80u);
    const std::string plyb = exported(models, exportformat::ply, true);
    const std::size_t header = plyb.find("end_header\n") + 11;
    EXPECT_EQ(plyb.size() - header, 42u * 12 + 80u * 13);

    const std::string stl = exported(models, exportformat::stl);
    EXPECT_EQ(count(stl, "facet normal"), 80u);
    EXPECT_EQ(count(stl, "vertex "), 240u);
    const std::string stlb = exported(models, exportformat::stl, true);
    ASSERT_EQ(stlb.size(), 84u + 80 * 50);
    EXPECT_NE(stlb.substr(0, 5), "solid");
    uint32_t n;
    std::memcpy(&n, stlb.data() + 80, 4);
    EXPECT_EQ(n, 80u);
    // The normal of the first face points outward, away from the centre.
    float f[12];
    std::memcpy(f, stlb.data() + 84, sizeof f);
    EXPECT_GT(f[0] * (f[3] + f[6] + f[9]) + f[1] * (f[4] + f[7] + f[10]) +
                  f[2] * (f[5] + f[8] + f[11]),
              0.0f);
}

TEST(Export, PlyAndStlRefuseCurvesAndFormatsFollowTheExtension) {
    const std::vector<loaded> models = {{"c.dat", fixtures::parse(curve)}};
    EXPECT_EQ(exportrefusal(models, exportformat::obj), "");
    EXPECT_NE(exportrefusal(models, exportformat::ply).find("c.dat holds edges"),
              std::string::npos);
    EXPECT_NE(exportrefusal(models, exportformat::stl).find("STL"), std::string::npos);
    const std::pair<const char*, int> names[] = {{"a.obj", 0}, {"b.PLY", 1},  {"x.y.Stl", 2},
                                                 {"obj", -1},  {"a.off", -1}, {".stl", -1}};
    for (const auto& [name, want] : names) {
        exportformat f;
        const bool ok = exportformatfor(name, f);
        EXPECT_EQ(ok ? static_cast<int>(f) : -1, want) << name;
    }
}

// The one test of an extension that --output, --export and the choice of SVG share.
TEST(Options, AnExtensionMatchesInAnyCaseAfterAName) {
    const std::pair<const char*, bool> names[] = {
        {"a.svg", true},  {"A.SvG", true}, {"x.png.svg", true}, {"dir/.svg", true},
        {".svg", false},  {"svg", false},  {"", false},         {"a.svgz", false},
        {"a_svg", false}, {"a.sv", false}, {"a.png", false},    {"a.svg ", false},
    };
    for (const auto& [name, want] : names)
        EXPECT_EQ(hasextension(name, ".svg"), want) << name;
}

// The exports load in assimp when the tool is installed.
TEST(Export, AssimpReadsTheExports) {
    if (std::system("command -v assimp >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "assimp is not installed (Debian package assimp-utils)";
    const auto models = sphere();
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("vestil-assimp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(reinterpret_cast<std::uintptr_t>(&models)));
    std::filesystem::create_directories(dir);
    const std::pair<const char*, bool> files[] = {
        {"s.obj", false}, {"s.ply", false}, {"b.ply", true}, {"s.stl", false}, {"b.stl", true}};
    for (const auto& [name, binary] : files) {
        exportformat f;
        ASSERT_TRUE(exportformatfor(name, f));
        const auto path = dir / name;
        std::ofstream(path, std::ios::binary) << exported(models, f, binary);
        const auto report = dir / "report.txt";
        const std::string cmd =
            "assimp info '" + path.string() + "' > '" + report.string() + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << name;
        std::ifstream in(report);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("Faces:              80"), std::string::npos) << name << "\n" << text;
    }
    std::filesystem::remove_all(dir);
}

TEST(Info, ChecksTheShapeOfEachKind) {
    std::string surface; // flat, over a 4 x 4 net sampled 2 x 2 per patch
    ASSERT_NO_FATAL_FAILURE(fixtures::surfacetext(
        4, 4, 2, 2, [](int, int) { return 0.0; }, surface));

    struct row {
        const char* what;
        kit::objectfile::model m;
        bool closed, paired, wellformed;
        std::size_t lines, diagonals;
    };
    const row rows[] = {
        {"sphere", sphere()[0].model, true, false, true, 120, 0},
        {"cube", fixtures::parse(fixtures::cube), true, false, true, 18, 6},
        {"surface", fixtures::parse(surface), false, true, true, 16, 4},
        {"open sheet", fixtures::parse("1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n1 2 3.\n"), false, false,
         true, 3, 0},
        {"degenerate face", fixtures::parse(fixtures::degenerate), false, false, false, 2, 0},
        {"curve", fixtures::parse(curve), false, false, true, 2, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const summary s = summarise(r.m);
        EXPECT_EQ(s.closed, r.closed);
        EXPECT_EQ(s.paired, r.paired);
        EXPECT_EQ(s.wellformed(), r.wellformed);
        EXPECT_EQ(s.lines, r.lines);
        EXPECT_EQ(s.diagonals, r.diagonals);
    }
    std::ostringstream out;
    writeinfo(out, "ORBANE.DAT", summarise(sphere()[0].model));
    EXPECT_EQ(out.str(), "file: ORBANE.DAT\nkind: faces\nvertices: 42\nfaces: 80\nedges: 0\n"
                         "distinct edges: 120\ndiagonal edges: 0\nunused vertices: 0\n"
                         "bounds: x -0.951056 to 0.951056, y -1 to 1, z -1 to 1\n"
                         "closed: yes\npaired orientations: no\ndegenerate: 0\nwell-formed: yes\n");
}

} // namespace

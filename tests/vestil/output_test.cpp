#include "edges.h"
#include "export.h"
#include "fixtures.h"
#include "floattext.h"
#include "info.h"
#include "lines.h"
#include "meshreader.h"
#include "options.h"
#include "pdf.h"
#include "process.h"
#include "svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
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
        EXPECT_NE(svg.find("fill=\"#000000\""), std::string::npos);
        EXPECT_NE(svg.find("stroke=\"#ffffff\""), std::string::npos);
        EXPECT_EQ(count(svg, "<path"), 2u);
        EXPECT_EQ(count(svg, "M"), pic.lines.size() + pic.axes.size());
        EXPECT_EQ(count(svg, "<text"), pic.labels.size());
        EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    }
}

// The line width keeps its digits, never rounded to 0 (the thinnest line a device has);
// a width that needs no more than two decimals is written with two.
TEST(Pdf, WritesTheLineWidthWithTheDigitsItNeeds) {
    const std::pair<double, const char*> rows[] = {
        {1, "\n1.00 w "},           {1.5, "\n1.50 w "},
        {100, "\n100.00 w "},       {0.004, "\n0.004 w "},
        {1.0 / 3, "\n0.333333 w "}, {2.345, "\n2.345 w "},
        {1e-7, "\n0.0000001 w "},   {0.123456789, "\n0.123457 w "},
    };
    for (const auto& [width, text] : rows) {
        SCOPED_TRACE(width);
        viewstate s;
        s.colors.linewidth = width;
        std::ostringstream out;
        ASSERT_TRUE(writepdf(compose(sphere(), s, 64, 48), out));
        EXPECT_NE(out.str().find(text), std::string::npos);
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
    std::vector<std::string> ids;
    for (const auto& [id, d] : bounded.paths) {
        ids.push_back(id);
        EXPECT_LE(count(d, "M"), 7u) << id;
        joined[id.substr(0, id.find('-'))] += d;
    }
    ASSERT_EQ(whole.paths.size(), 2u);
    EXPECT_EQ(joined["lines"], whole.paths[0].second);
    EXPECT_EQ(joined["axes"], whole.paths[1].second);
    // The pieces of a path are numbered from its second, "lines-2", as the header says.
    const std::pair<std::string, std::size_t> paths[] = {{"lines", pic.lines.size()},
                                                         {"axes", pic.axes.size()}};
    std::vector<std::string> wanted;
    for (const auto& [name, segments] : paths)
        for (std::size_t k = 0; k * 7 < segments; ++k)
            wanted.push_back(name + (k ? "-" + std::to_string(k + 1) : ""));
    ASSERT_GT(wanted.size(), 4u) << "the lines were not split";
    EXPECT_EQ(ids, wanted);
}

// The models as the export that format (a --format word) names writes them, through
// the format table's refusal and writer, as vestil does.
std::string exported(const std::vector<loaded>& models, const std::string& format,
                     exportstyle style = {}) {
    const outputformat* f = formatforword(format, true);
    if (!f) {
        ADD_FAILURE() << format << " is no export format";
        return "";
    }
    settings s;
    s.binary = style.binary;
    s.triangles = style.triangles;
    s.normals = style.normals;
    outputjob job{models, s, {}, {}, {}};
    if (f->refusal) {
        EXPECT_EQ(f->refusal(job), "");
    }
    std::ostringstream out;
    EXPECT_TRUE(f->write(job, out));
    return out.str();
}

meshreader::mesh readback(const std::string& bytes, const std::string& format) {
    return format == "obj"   ? meshreader::obj(bytes)
           : format == "ply" ? meshreader::ply(bytes)
                             : meshreader::stl(bytes);
}

// The 5 x 4 net of the demo with 2 x 2 steps a patch, lifted into a saddle: 15 vertices
// in 3 rows of 5, so 4 x 2 grid cells.
std::vector<loaded> surface() {
    std::string text;
    fixtures::surfacetext(
        5, 4, 2, 2, [](int c, int r) { return 0.3 * (c - 2) * (r - 1.5); }, text);
    return {{"surface.dat", fixtures::parse(text)}};
}

// The faces as they go out, from small sheets whose answer follows from their numbers.
TEST(Export, EachFaceOnceAndGridCellsAsQuads) {
    using poly = std::vector<int>;
    struct row {
        const char* what;
        const char* faces; // after vertices 1 to 5
        bool quads;
        std::vector<poly> want;
    };
    // A cell of merisk's grid: P = 1, A = 2, the diagonal from 1 to 4. Each triangle
    // stands in both windings; the one of the right-hand rule (along the row from 1 to
    // 2, then down to 3) goes out, in the place of the first: the quad runs P + A + 1,
    // P + A, P, P + 1 as the triangle 4 1 2 does.
    const char* const cell = "1 -4 2.\n4 -1 3.\n1 -4 3.\n4 -1 2.\n";
    const row rows[] = {
        {"merisk cell", cell, true, {{4, 3, 1, 2}}},
        {"merisk cell kept as triangles", cell, false, {{4, 1, 2}, {1, 4, 3}}},
        {"reverse skipped, first kept", "2 1 3.\n1 2 3.\n", true, {{2, 1, 3}}},
        {"rotated reverse skipped", "1 2 3.\n3 2 1.\n2 1 3.\n", true, {{1, 2, 3}}},
        {"same face again skipped", "1 2 3.\n2 3 1.\n", true, {{1, 2, 3}}},
        {"faces sharing two vertices", "1 2 3.\n1 2 4.\n", true, {{1, 2, 3}, {1, 2, 4}}},
        {"shared edge without a mark", "1 2 3.\n2 1 4.\n", true, {{1, 2, 3}, {2, 1, 4}}},
        {"marked edge run the same way twice", "1 -2 3.\n1 -2 4.\n", true, {{1, 2, 3}, {1, 2, 4}}},
        {"mark on the first number", "-1 2 3.\n1 -3 4.\n", true, {{3, 4, 1, 2}}},
        {"a third face on a diagonal stays a triangle",
         "1 -2 3.\n2 -1 4.\n2 -1 5.\n",
         true,
         {{1, 4, 2, 3}, {2, 1, 5}}},
        {"degenerate face goes out as it is", "1 2 2.\n", true, {{1, 2, 2}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const auto m = fixtures::parse(
            std::string("1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\nFaces:\n") + r.faces);
        std::vector<poly> got;
        for (const polygon& p : exportfaces(m, r.quads))
            got.emplace_back(p.v, p.v + p.corners);
        EXPECT_EQ(got, r.want);
    }
}

// A surface goes out facing the way its grid turns by the right-hand rule: a net whose
// rows run along +x and whose columns run along +y faces +z, and one whose columns run
// along -y faces -z; in quads and in triangles alike.
TEST(Export, SurfacesFaceUpByTheRightHandRule) {
    for (int down : {1, -1}) {
        std::string text;
        ASSERT_NO_FATAL_FAILURE(fixtures::surfacetext(
            5, 4, 3, 2, [](int c, int r) { return (c * r) % 3; }, text));
        auto m = fixtures::parse(text);
        for (auto& p : m.vertices)
            p.y *= static_cast<float>(down);
        for (bool quads : {true, false}) {
            SCOPED_TRACE(std::string(quads ? "quads" : "triangles") + (down > 0 ? ", +y" : ", -y"));
            double n[3] = {0, 0, 0}; // Newell's normal: twice the area, projected
            for (const polygon& f : exportfaces(m, quads))
                for (int k = 0; k < f.corners; ++k) {
                    const auto& p = m.vertices[f.v[k] - 1];
                    const auto& q = m.vertices[f.v[(k + 1) % f.corners] - 1];
                    n[0] += (static_cast<double>(p.y) - q.y) * (p.z + q.z);
                    n[1] += (static_cast<double>(p.z) - q.z) * (p.x + q.x);
                    n[2] += (static_cast<double>(p.x) - q.x) * (p.y + q.y);
                }
            EXPECT_NEAR(n[2], 2 * 2 * 1 * down, 1e-3); // the surface spans 2 x 1 of its net
        }
    }
}

// Every export read back by a reader of its own: the counts, each inner edge run once
// each way (one sheet, oriented throughout), the sphere enclosing positive volume.
TEST(Export, ReadsBackAsOneOrientedSheet) {
    const auto sph = sphere();
    const auto sur = surface();
    const std::vector<loaded> cube = {{"cube", fixtures::parse(fixtures::cube)}};
    const std::vector<loaded> crv = {{"curve.dat", fixtures::parse(fixtures::kavlencurve())}};
    const exportstyle text, binary{true, false}, triangles{false, true};
    struct row {
        const char* what;
        const std::vector<loaded>& models;
        std::string format;
        exportstyle style;
        std::size_t vertices, faces, corners, segments, inner, border;
        // Of a closed sheet, at most this and over 0.8 of it (the sphere's corners lie on
        // the unit ball, so 4/3 pi); 0 when open.
        double volume;
    };
    const row rows[] = {
        {"sphere obj", sph, "obj", text, 42, 80, 3, 0, 120, 0, 4.18879},
        {"sphere ply", sph, "ply", text, 42, 80, 3, 0, 120, 0, 4.18879},
        {"sphere binary ply", sph, "ply", binary, 42, 80, 3, 0, 120, 0, 4.18879},
        {"sphere stl", sph, "stl", text, 42, 80, 3, 0, 120, 0, 4.18879},
        {"sphere binary stl", sph, "stl", binary, 42, 80, 3, 0, 120, 0, 4.18879},
        {"cube obj", cube, "obj", text, 8, 6, 4, 0, 12, 0, 1},
        {"cube obj triangles", cube, "obj", triangles, 8, 12, 3, 0, 18, 0, 1},
        {"cube stl", cube, "stl", text, 8, 12, 3, 0, 18, 0, 1},
        // 4 x 2 cells: 12 edges on the border, 10 grid edges inside, 8 diagonals.
        {"surface obj", sur, "obj", text, 15, 8, 4, 0, 10, 12, 0},
        {"surface ply", sur, "ply", text, 15, 8, 4, 0, 10, 12, 0},
        {"surface binary ply", sur, "ply", binary, 15, 8, 4, 0, 10, 12, 0},
        {"surface obj triangles", sur, "obj", triangles, 15, 16, 3, 0, 18, 12, 0},
        {"surface ply triangles", sur, "ply", triangles, 15, 16, 3, 0, 18, 12, 0},
        {"surface stl", sur, "stl", text, 15, 16, 3, 0, 18, 12, 0},
        {"surface binary stl", sur, "stl", binary, 15, 16, 3, 0, 18, 12, 0},
        {"curve obj", crv, "obj", text, 13, 0, 0, 12, 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const meshreader::mesh m = readback(exported(r.models, r.format, r.style), r.format);
        EXPECT_EQ(m.v.size(), r.vertices);
        EXPECT_EQ(m.faces.size(), r.faces);
        for (const auto& f : m.faces)
            EXPECT_EQ(f.size(), r.corners);
        EXPECT_EQ(m.segments.size(), r.segments);
        const meshreader::edgeuse u = meshreader::edges(m);
        EXPECT_EQ(u.faulty, 0u);
        EXPECT_EQ(u.inner, r.inner);
        EXPECT_EQ(u.border, r.border);
        if (r.volume > 0) {
            const double v = meshreader::volume(m);
            EXPECT_GT(v, 0.8 * r.volume);
            EXPECT_LE(v, r.volume);
        }
        if (r.format == "obj") {
            EXPECT_EQ(m.objects, std::vector<std::string>{r.models[0].name});
        }
    }
}

// Several files in one OBJ: an object each, named after its file, vertices as they
// are, numbered on from the files before; the marks gone.
TEST(Export, ObjKeepsEachFileAnObjectOfItsOwn) {
    auto models = sphere();
    models.push_back({"cube", fixtures::parse(fixtures::cube)});
    models.push_back({"curve", fixtures::parse(curve)});
    // A kit file goes by its base name, without the folder it was typed with; an object
    // of another tool's file by its own name.
    models[0].name = "models/today/ORBANE.DAT";
    models[2].object = "helix";
    const std::string text = exported(models, "obj");
    const meshreader::mesh o = meshreader::obj(text);
    EXPECT_EQ(o.objects, (std::vector<std::string>{"ORBANE.DAT", "cube", "helix"}));
    // Each o line comes before the vertices of its file.
    EXPECT_LT(text.find("o cube\n"), text.find("v 0 0 0\n"));
    ASSERT_EQ(o.v.size(), 42u + 8 + 3);
    std::size_t vi = 0;
    for (const auto& l : models)
        for (const auto& p : l.model.vertices) {
            EXPECT_EQ(o.v[vi], (meshreader::vec{p.x, p.y, p.z})) << vi;
            ++vi;
        }
    ASSERT_EQ(o.faces.size(), 80u + 6);
    for (std::size_t fi = 0; fi < 80; ++fi)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(o.faces[fi][static_cast<std::size_t>(k)], models[0].model.faces[fi].v[k] - 1);
    // The cube's first square, 1 4 3 2 of its own numbers, after the sphere's 42.
    EXPECT_EQ(o.faces[80], (std::vector<long>{42, 45, 44, 43}));
    EXPECT_EQ(o.segments, (std::vector<std::array<long, 2>>{{50, 51}, {51, 52}}));
}

// A file name holding line feeds must not turn into vertices or faces of the output.
TEST(Export, NamesCannotAddLines) {
    const std::string name = "x\nv 9 9 9\nf 1 2 3\r\x7f.dat";
    std::vector<loaded> models = sphere();
    models[0].name = name;
    EXPECT_EQ(printablename(name), "x\\x0av 9 9 9\\x0af 1 2 3\\x0d\\x7f.dat");
    for (const std::string f : {"obj", "ply"}) {
        const meshreader::mesh m = readback(exported(models, f), f);
        EXPECT_EQ(m.v.size(), 42u);
        EXPECT_EQ(m.faces.size(), 80u);
        const std::vector<std::string>& named = f == "obj" ? m.objects : m.comments;
        EXPECT_NE(std::find_if(named.begin(), named.end(),
                               [&](const std::string& s) {
                                   return s.find(printablename(name)) != std::string::npos;
                               }),
                  named.end());
    }
}

// STL normals of triangles at the ends of the float range: the unit normal of the
// counterclockwise side, never 0 0 0.
TEST(Export, StlNormalsAtTheEndsOfTheFloatRange) {
    for (const float s : {3e38f, 1e-30f, 1e-44f}) {
        SCOPED_TRACE(s);
        kit::objectfile::model m;
        m.type = kit::objectfile::kind::faces;
        m.vertices = {{-s, -s, s}, {s, -s, s}, {-s, s, s}};
        m.faces.resize(1);
        m.faces[0].v[1] = 2;
        m.faces[0].v[2] = 3;
        for (const exportstyle style : {exportstyle{}, exportstyle{true, false}}) {
            std::vector<meshreader::vec> normals;
            meshreader::stl(exported({{"big", m}}, "stl", style), &normals);
            ASSERT_EQ(normals.size(), 1u);
            EXPECT_EQ(normals[0], (meshreader::vec{0, 0, 1}));
        }
    }
}

TEST(Export, PlyAndStlHoldTheCounts) {
    const auto models = sphere();
    const std::string ply = exported(models, "ply");
    EXPECT_EQ(ply.rfind("ply\nformat ascii 1.0\n", 0), 0u);
    EXPECT_NE(ply.find("\nelement vertex 42\n"), std::string::npos);
    EXPECT_NE(ply.find("element face 80\n"), std::string::npos);
    EXPECT_EQ(count(ply, "\n3 "), 80u);
    const std::string plyb = exported(models, "ply", {true, false});
    const std::size_t header = plyb.find("end_header\n") + 11;
    EXPECT_EQ(plyb.size() - header, 42u * 12 + 80u * 13);

    const std::string stl = exported(models, "stl");
    EXPECT_EQ(count(stl, "facet normal"), 80u);
    EXPECT_EQ(count(stl, "vertex "), 240u);
    const std::string stlb = exported(models, "stl", {true, false});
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
    const settings s;
    outputjob job{models, s, {}, {}, {}};
    const std::pair<const char*, const char*> refusals[] = {
        {"obj", ""},
        {"ply", "c.dat holds edges (a curve), and PLY holds faces only: export it as .obj"},
        {"stl", "c.dat holds edges (a curve), and STL holds faces only: export it as .obj"},
    };
    for (const auto& [word, want] : refusals) {
        const outputformat* f = formatforword(word, true);
        ASSERT_NE(f, nullptr) << word;
        EXPECT_EQ(f->refusal ? f->refusal(job) : "", want) << word;
    }
    // The export a file's name names: its extension, in any case, after a name.
    const std::pair<const char*, std::string_view> names[] = {
        {"a.obj", "obj"}, {"b.PLY", "ply"}, {"x.y.Stl", "stl"}, {"obj", ""},
        {"a.off", ""},    {".stl", ""},     {"a.png", ""},
    };
    for (const auto& [name, want] : names) {
        const outputformat* f = formatforname(name, true);
        EXPECT_EQ(f ? f->name : "", want) << name;
    }
}

// The one test of an extension that --output, --export and the choice of SVG share.
// The exports and --info write coordinates as the shortest text that reads back as the
// same float: exact for the short ones, bit for bit for every other.
TEST(Text, ShortestFloatReadsBackBitForBit) {
    const std::pair<float, const char*> exact[] = {
        {0.1f, "0.1"}, {1.0f, "1"}, {-0.0f, "-0"}, {1e30f, "1e+30"}, {-2.5f, "-2.5"}};
    for (const auto& [v, text] : exact)
        EXPECT_EQ(shortest(v), text);
    using limits = std::numeric_limits<float>;
    for (const float v : {limits::max(), -limits::max(), limits::min(), limits::denorm_min(),
                          0.951056f, 1.0f / 3, 16777215.0f}) {
        const std::string text = shortest(v);
        const float back = std::strtof(text.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
}

// What an option's value sets: each word of a value list its own setting, and a field
// of view a perspective.
TEST(Options, ValuesSetWhatTheyName) {
    struct row {
        const char* args;
        bool (*holds)(const settings&);
    };
    const row rows[] = {
        {"--fov 45", [](const settings& s) { return s.view.perspective && s.view.fov == 45; }},
        {"--lines all", [](const settings& s) { return s.view.mode == linemode::all; }},
        {"--lines front", [](const settings& s) { return s.view.mode == linemode::front; }},
        {"--lines visible", [](const settings& s) { return s.view.mode == linemode::visible; }},
        {"--up x", [](const settings& s) { return s.frame.up == 1; }},
        {"--up -y", [](const settings& s) { return s.frame.up == -2; }},
        {"--up z", [](const settings& s) { return s.frame.up == 3; }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.args);
        std::vector<std::string> args = {"vestil", "m.dat"};
        std::istringstream words(r.args);
        for (std::string w; words >> w;)
            args.push_back(w);
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        settings s;
        ASSERT_EQ(parseoptions(static_cast<int>(argv.size()), argv.data(), s), "");
        EXPECT_TRUE(r.holds(s));
    }
    // Without them, the view is parallel and every line hidden that faces hide.
    const settings plain;
    EXPECT_FALSE(plain.view.perspective);
    EXPECT_EQ(plain.view.mode, linemode::visible);
}

TEST(Options, AnExtensionMatchesInAnyCaseAfterAName) {
    const std::pair<const char*, bool> names[] = {
        {"a.svg", true},  {"A.SvG", true}, {"x.png.svg", true}, {"dir/.svg", true},
        {".svg", false},  {"svg", false},  {"", false},         {"a.svgz", false},
        {"a_svg", false}, {"a.sv", false}, {"a.png", false},    {"a.svg ", false},
    };
    for (const auto& [name, want] : names)
        EXPECT_EQ(hasextension(name, ".svg"), want) << name;
}

// The value after "key:" on the line of a report that starts with it, "" without one.
std::string field(const std::string& report, const std::string& key) {
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) {
            const std::size_t at = line.find_first_not_of(' ', key.size() + 1);
            return at == std::string::npos ? "" : line.substr(at);
        }
    return "";
}

// The exports load in assimp, a reader other tools build on, when it is installed: raw,
// so it reports the polygons as the file holds them.
TEST(Export, AssimpReadsTheExports) {
    if (std::system("command -v assimp >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "assimp is not installed (Debian package assimp-utils)";
    kit::testsupport::tempfolder dir("vestil-assimp");
    const auto sph = sphere();
    const auto sur = surface();
    struct row {
        const std::vector<loaded>& models;
        const char* file;
        bool binary;
        const char* faces;
        const char* kind;
    };
    const row rows[] = {
        {sph, "s.obj", false, "80", "triangles"}, {sph, "s.ply", false, "80", "triangles"},
        {sph, "b.ply", true, "80", "triangles"},  {sph, "s.stl", false, "80", "triangles"},
        {sph, "b.stl", true, "80", "triangles"},  {sur, "q.obj", false, "8", "n-polygons"},
        {sur, "q.ply", false, "8", "n-polygons"}, {sur, "bq.ply", true, "8", "n-polygons"},
        {sur, "t.stl", false, "16", "triangles"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        const outputformat* f = formatforname(r.file, true);
        ASSERT_NE(f, nullptr);
        const auto path = dir.path() / r.file;
        std::ofstream(path, std::ios::binary)
            << exported(r.models, std::string(f->name), {r.binary, false});
        const auto report = dir.path() / "report.txt";
        const std::string cmd =
            "assimp info '" + path.string() + "' --raw > '" + report.string() + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        const std::string text = kit::testsupport::slurp(report.string());
        EXPECT_EQ(field(text, "Faces"), r.faces) << text;
        EXPECT_EQ(field(text, "Primitive Types"), r.kind) << text;
        if (f->name == "obj") {
            EXPECT_NE(text.find(r.models[0].name + " (mesh 0)"), std::string::npos) << text;
        }
    }
}

// Each edge once whichever way it is named; a diagonal only when every naming marks it.
TEST(Edges, EachOnceWithItsNamingsAndMarks) {
    const std::vector<edgeuse> uses = {{2, 1, true},  {3, 1, true},  {1, 2, true},
                                       {2, 3, false}, {1, 3, false}, {3, 3, false}};
    const auto edges = distinctedges(uses, 3);
    struct want {
        int16_t a, b;
        uint32_t uses;
        bool marked;
    };
    const want wanted[] = {{1, 2, 2, true}, {1, 3, 2, false}, {2, 3, 1, false}, {3, 3, 1, false}};
    // The highest vertex number a file may have keeps its marks apart from its number.
    const std::vector<edgeuse> highest = {
        {32767, 1, true}, {1, 32767, true}, {32767, 32766, false}, {32766, 32767, true}};
    const want wantedhighest[] = {{1, 32767, 2, true}, {32766, 32767, 2, false}};
    const auto check = [](const std::vector<distinctedge>& got, const auto& wants) {
        ASSERT_EQ(got.size(), std::size(wants));
        for (std::size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(got[k].a, wants[k].a);
            EXPECT_EQ(got[k].b, wants[k].b);
            EXPECT_EQ(got[k].uses, wants[k].uses);
            EXPECT_EQ(got[k].marked, wants[k].marked);
        }
    };
    check(edges, wanted);
    check(distinctedges(highest, 32767), wantedhighest);
}

TEST(Info, ChecksTheShapeOfEachKind) {
    std::string surface; // flat, over a 4 x 4 net sampled 2 x 2 per patch
    ASSERT_NO_FATAL_FAILURE(fixtures::surfacetext(
        4, 4, 2, 2, [](int, int) { return 0.0; }, surface));

    struct row {
        const char* what;
        kit::objectfile::model m;
        bool closed, paired;
        std::size_t degenerate;
        std::size_t lines, diagonals;
    };
    const row rows[] = {
        {"sphere", sphere()[0].model, true, false, 0, 120, 0},
        {"cube", fixtures::parse(fixtures::cube), true, false, 0, 18, 6},
        {"surface", fixtures::parse(surface), false, true, 0, 16, 4},
        {"open sheet", fixtures::parse("1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n1 2 3.\n"), false, false,
         0, 3, 0},
        {"degenerate face", fixtures::parse(fixtures::degenerate), false, false, 1, 2, 0},
        {"curve", fixtures::parse(curve), false, false, 0, 2, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const summary s = summarise(r.m);
        EXPECT_EQ(s.closed, r.closed);
        EXPECT_EQ(s.paired, r.paired);
        EXPECT_EQ(s.degenerate, r.degenerate);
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

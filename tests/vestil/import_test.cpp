// Other tools' models come into the kit: each feature of OBJ, PLY and STL as a small
// file, the kit object file written from them, the refusals, and the round trip of a
// surface.
#include "export.h"
#include "fixtures.h"
#include "harness.h"
#include "import.h"
#include "lines.h"
#include "load.h"
#include "objectfile.h"
#include "objread.h"
#include "within.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace kit::vestil;
namespace harness = kit::harness;
namespace fs = std::filesystem;

// A fresh folder for files read in this process, removed at the end of the test.
class folder {
  public:
    folder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("vestil-import-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    ~folder() { fs::remove_all(dir); }
    std::string put(const std::string& name, const std::string& content) const {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

  private:
    fs::path dir;
};

template <typename T> void append(std::string& out, T v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.append(b, sizeof v);
}

using triangle = std::array<float, 9>;

// A binary STL of the triangles; header is the 80 bytes' start.
std::string binarystl(const std::vector<triangle>& tris, const std::string& header = "") {
    std::string out = header;
    out.resize(80, ' ');
    append(out, static_cast<uint32_t>(tris.size()));
    for (const triangle& t : tris) {
        for (float n : {0.0f, 0.0f, 1.0f})
            append(out, n);
        for (float c : t)
            append(out, c);
        append(out, uint16_t{0});
    }
    return out;
}

std::string textstl(const std::vector<triangle>& tris) {
    std::ostringstream out;
    out << "solid square\n";
    for (const triangle& t : tris) {
        out << "facet normal 0 0 1\nouter loop\n";
        for (int k = 0; k < 9; k += 3)
            out << "vertex " << t[k] << ' ' << t[k + 1] << ' ' << t[k + 2] << '\n';
        out << "endloop\nendfacet\n";
    }
    out << "endsolid square\n";
    return out.str();
}

// The unit square in the plane z = 0, counterclockwise seen from +z. An OBJ is y-up
// unless its first comment line names its frame, so this one does.
const char* const squareobj = "# z up\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
const std::vector<triangle> squaretris = {{0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 0, 1, 0}};

const char* const plyhead = "ply\nformat %s 1.0\ncomment a square\nelement vertex 4\n"
                            "property float x\nproperty float y\nproperty float z\n"
                            "element face 1\nproperty list uchar int vertex_indices\nend_header\n";

std::string plyheader(const char* format) {
    char b[512];
    std::snprintf(b, sizeof b, plyhead, format);
    return b;
}

std::string binaryply() {
    std::string out = plyheader("binary_little_endian");
    for (float c : {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0})
        append(out, c);
    append(out, uint8_t{4});
    for (int32_t i : {0, 1, 2, 3})
        append(out, i);
    return out;
}

// The square again in big-endian bytes, its coordinates doubles and its indices
// unsigned, as some tools write them.
std::string bigendianply() {
    std::string out = "ply\nformat binary_big_endian 1.0\nelement vertex 4\n"
                      "property double x\nproperty double y\nproperty double z\n"
                      "element face 1\nproperty list uchar uint vertex_indices\nend_header\n";
    const auto big = [&out](auto v) {
        std::string b;
        append(b, v);
        out.append(b.rbegin(), b.rend());
    };
    for (double c : {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0})
        big(c);
    big(uint8_t{4});
    for (uint32_t i : {0u, 1u, 2u, 3u})
        big(i);
    return out;
}

// The kit object file written from the models, as --export FILE.dat writes it.
std::string kittext(const std::vector<loaded>& models) {
    kit::objectfile::model all;
    EXPECT_EQ(kitexport(models, all), "");
    std::ostringstream out;
    kit::objectfile::writemodel(out, all);
    return out.str();
}

const std::string square = "1 0.000000 0.000000 0.000000\n2 1.000000 0.000000 0.000000\n"
                           "3 1.000000 1.000000 0.000000\n4 0.000000 1.000000 0.000000\n"
                           "Faces:\n";
// A quad fanned from its first corner: the new edge 1-3 runs from each face line's
// first number to its second, and the second carries the mark.
const std::string squarequad = square + "3 -1 2.\n1 -3 4.\n";
const std::string squaretriangles = square + "1 2 3.\n1 3 4.\n";

TEST(Import, EachFeatureBecomesTheKitFileItMeans) {
    struct row {
        const char* name;
        std::string content;
        std::string kit;
    };
    const std::string points = "1 0.000000 0.000000 0.000000\n2 1.000000 0.000000 0.000000\n"
                               "3 0.000000 1.000000 0.000000\nFaces:\n";
    const row rows[] = {
        {"quad.obj", std::string("# made by hand, z up\n") + (squareobj + 7) + "f 1 2 3 4\n",
         squarequad},
        // Without a frame named, y up, as the tools that write OBJ write it: the square
        // in the plane y = 0, toward -z, turns to the kit's square.
        {"yup.obj", "v 0 0 0\nv 1 0 0\nv 1 0 -1\nv 0 0 -1\nf 1 2 3 4\n", squarequad},
        {"indices.obj",
         std::string(squareobj) + "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n" +
             "f 1/1/1 2/2/1 3/3/1\nf 1//1 3//1 4//1\n",
         squaretriangles},
        {"negative.obj", std::string(squareobj) + "f -4 -3 -2 -1\n", squarequad},
        {"groups.obj",
         "# z up\no first\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\ng second\nv 0 1 0\nf 1 3 4\n",
         squaretriangles},
        // A pentagon: a middle triangle has two new edges, so two marks.
        {"pentagon.obj", "# z up\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0.5 1.5 0\nv 0 1 0\nf 1 2 3 4 5\n",
         "1 0.000000 0.000000 0.000000\n2 1.000000 0.000000 0.000000\n"
         "3 1.000000 1.000000 0.000000\n4 0.500000 1.500000 0.000000\n"
         "5 0.000000 1.000000 0.000000\nFaces:\n3 -1 2.\n-1 -3 4.\n1 -4 5.\n"},
        {"lines.obj", "# z up\nv 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n", points + "1 2.\n2 3.\n"},
        {"points.obj", "# z up\nv 0 0 0\nv 1 0 0\nv 0 1 0\n", points},
        {"quad.ply", plyheader("ascii") + "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n", squarequad},
        {"binary.ply", binaryply(), squarequad},
        {"bigendian.ply", bigendianply(), squarequad},
        // Properties and elements the kit has no use for are passed over, in text as in
        // binary: normals, a colour, an element of edges before the faces.
        {"extra.ply",
         "ply\r\nformat ascii 1.0\r\nobj_info made by hand\r\nelement vertex 4\r\n"
         "property float x\r\nproperty float nx\r\nproperty float y\r\nproperty float z\r\n"
         "property uchar red\r\nelement edge 1\r\nproperty int vertex1\r\n"
         "property int vertex2\r\nelement face 1\r\nproperty list uchar int vertex_index\r\n"
         "end_header\r\n0 9 0 0 255\r\n1 9 0 0 255\r\n1 9 1 +0 255\r\n0 9 1 0e0 255\r\n"
         "0 1\r\n4 0 1 2 3\r\n",
         squarequad},
        {"points.ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
         "property float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n",
         points},
        // Each triangle carries its own corners; equal positions become one vertex.
        {"square.stl", textstl(squaretris), squaretriangles},
        {"binary.stl", binarystl(squaretris), squaretriangles},
        // The content decides, not the name: a header that begins like a kit file.
        {"objnamed.dat", std::string(squareobj) + "f 1 2 3 4\n", squarequad},
        {"stlnamed.dat", binarystl(squaretris, "12 solid"), squaretriangles},
    };
    folder d;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<loaded> models;
        ASSERT_EQ(loadfiles({d.put(r.name, r.content)}, models), "");
        EXPECT_EQ(kittext(models), r.kit);
    }
}

// The kit reads back every PLY it writes: binary PLY whose first byte of data is a line
// feed (the first coordinate 1.000459 begins 0a 0f 80 3f) in either order of its
// vertices, and text PLY, give back the model that was written.
TEST(Import, EveryPlyTheKitWritesReadsBack) {
    const std::string written = "1 1.000459 0.000000 0.000000\n2 0.000000 1.000000 0.000000\n"
                                "3 0.000000 0.000000 1.000000\nFaces:\n1 2 3.\n";
    folder d;
    std::vector<loaded> models;
    ASSERT_EQ(loadfiles({d.put("tri.dat", written)}, models), "");
    for (const exportstyle style : {exportstyle{true, false, false}, exportstyle{true, false, true},
                                    exportstyle{false, false, false}}) {
        SCOPED_TRACE(std::string(style.binary ? "binary" : "text") +
                     (style.normals ? " with normals" : ""));
        std::ostringstream ply;
        ASSERT_TRUE(writeply(models, style, ply));
        const std::string bytes = ply.str();
        if (style.binary) {
            const std::size_t data = bytes.find("end_header\n") + 11;
            ASSERT_EQ(bytes.at(data), '\n');
        }
        std::vector<loaded> back;
        ASSERT_EQ(loadfiles({d.put("tri.ply", bytes)}, back), "");
        EXPECT_EQ(kittext(back), written);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].frame, "z-up");
    }
}

// What the kit's PLY reader refuses, each with what is wrong, and never more than the
// bytes hold: counts are weighed against them before anything is sized.
TEST(Import, BrokenPlyIsRefusedWithWhy) {
    const std::string head = "ply\nformat binary_little_endian 1.0\nelement vertex 3\n"
                             "property float x\nproperty float y\nproperty float z\n";
    std::string three;
    for (float c : {0, 0, 0, 1, 0, 0, 0, 1, 0})
        append(three, c);
    const std::string face = "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
    std::string bigcount = three;
    append(bigcount, uint8_t{200});
    std::string outside = three;
    append(outside, uint8_t{3});
    for (int32_t i : {0, 1, 3})
        append(outside, i);
    std::string cut = three;
    append(cut, uint8_t{3});
    for (int32_t i : {0, 1})
        append(cut, i);
    std::string infinite;
    for (float c : {0.0f, 0.0f, INFINITY, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        append(infinite, c);
    const std::pair<std::string, std::string> rows[] = {
        {head + face + cut, "its data ends early"},
        {head + face + bigcount, "a list of its data has a count it cannot have"},
        {head + face + outside, "a face names a vertex its mesh does not have"},
        {head + "end_header\n" + infinite, "a coordinate that is not a finite number"},
        {"ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\n"
         "end_header\n0000",
         "its vertices have no x, y and z"},
        {"ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
         "property float z\nend_header\n0 zero 0\n",
         "holds a value that is no number"},
        {"ply\nformat binary_middle_endian 1.0\nend_header\n",
         "its format binary_middle_endian is none the kit reads"},
        {"ply\nformat ascii 1.0\nelement vertex 1\nproperty quad x\nend_header\n1\n",
         "its property x has a type the kit does not know"},
        {"ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\nproperty float y\n"
         "property float z\nend_header\n",
         "holds no face, line or point that shows"},
    };
    folder d;
    for (const auto& [content, why] : rows) {
        SCOPED_TRACE(why);
        std::vector<loaded> models;
        const std::string fault = loadfiles({d.put("broken.ply", content)}, models);
        EXPECT_NE(fault.find(why), std::string::npos) << fault;
        EXPECT_TRUE(models.empty());
    }
}

// A polygon of five or more corners is cut into triangles that cover exactly its area,
// each facing as the polygon does, so none is flat; the cuts are marked as diagonals.
// A concave star keeps its shape, and a corner on a straight side is no ear.
TEST(Import, ConcavePolygonsAreCutByEarsNotFanned) {
    const double pi = std::acos(-1.0), outer = 1.0, inner = 0.4;
    std::vector<std::array<double, 2>> star, turned;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer, a = pi / 2 + i * pi / 5, b = pi / 2 - i * pi / 5;
        star.push_back({r * std::cos(a), r * std::sin(a)});
        turned.push_back({r * std::cos(b), r * std::sin(b)});
    }
    struct row {
        const char* what;
        std::vector<std::array<double, 2>> corners;
        double area; // signed: below 0 when the polygon is seen from below
    };
    const double stararea = 5 * outer * inner * std::sin(pi / 5);
    const row rows[] = {
        {"a star seen from above", star, stararea},
        {"a star seen from below", turned, -stararea},
        {"a corner on a straight side", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 2},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        modelbuilder b;
        std::vector<int> corners;
        for (const auto& [x, y] : r.corners)
            corners.push_back(b.vertex({static_cast<float>(x), static_cast<float>(y), 0.5f}));
        b.polygon(corners);
        const kit::objectfile::model m = b.take();
        ASSERT_EQ(m.faces.size(), r.corners.size() - 2);
        double area = 0;
        int marks = 0;
        for (const kit::objectfile::face& f : m.faces) {
            const auto& p = m.vertices[f.v[0] - 1];
            const auto& q = m.vertices[f.v[1] - 1];
            const auto& s = m.vertices[f.v[2] - 1];
            const double twice = (q.x - p.x) * (s.y - p.y) - (q.y - p.y) * (s.x - p.x);
            EXPECT_GT(r.area < 0 ? -twice : twice, 1e-6) << "a triangle flat or turned back";
            area += twice / 2;
            marks += f.diagonal[0] + f.diagonal[1] + f.diagonal[2];
            EXPECT_TRUE(f.diagonal[0] || (!f.diagonal[1] && !f.diagonal[2]));
        }
        EXPECT_NEAR(area, r.area, 1e-6);
        EXPECT_EQ(marks, 2 * static_cast<int>(r.corners.size() - 3)); // each cut from both sides
    }
}

// What kavlen and merisk read of a file: getpoint until the separator, getvertex records.
TEST(Import, PointsAloneGoOutAsAVertexFileTheGeneratorsRead) {
    folder d;
    std::vector<loaded> models;
    ASSERT_EQ(loadfiles({d.put("p.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 2 2\n")}, models), "");
    const std::string text = kittext(models);
    kit::objectfile::reading in{text.data(), text.data() + text.size()};
    float x, y, z;
    int points = 0;
    while (kit::objectfile::getpoint(in, x, y, z) > 0)
        ++points;
    EXPECT_EQ(points, 4);
    EXPECT_EQ(x, 2.0f);
    in.next = text.data();
    int16_t n;
    for (int16_t want = 1; want <= 4; ++want) {
        ASSERT_EQ(kit::objectfile::getvertex(in, n, x, y, z), 4);
        EXPECT_EQ(n, want);
    }
}

// The segments of a picture, each with its ends in order and all sorted: the same
// lines, whichever way an edge runs.
std::vector<std::array<double, 4>> drawn(const std::vector<loaded>& models, const viewstate& view) {
    std::vector<std::array<double, 4>> out;
    for (const segment& s : compose(models, view, 320, 240).lines) {
        std::array<double, 4> e = {s.x1, s.y1, s.x2, s.y2};
        if (std::make_pair(e[2], e[3]) < std::make_pair(e[0], e[1]))
            e = {e[2], e[3], e[0], e[1]};
        out.push_back(e);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A surface's cells written as quads, by hand and by the OBJ export, come back as one triangle pair
// per cell, drawing the same grid as the kit's own file when the diagonals are hidden.
TEST(Import, QuadsOfASurfaceComeBackAsItsGrid) {
    std::string text;
    const int16_t cols = 5, rows = 4, across = 2, down = 2;
    ASSERT_NO_FATAL_FAILURE(fixtures::surfacetext(
        cols, rows, across, down, [](int c, int r) { return (c - 2) * (r - 1) * 0.5; }, text));
    const std::vector<loaded> kit = fixtures::one(text);
    // The vertex grid: row R, column Q has the number R * A + Q + 1.
    const int a = (cols - 3) * across + 1, cells = (rows - 3) * down;
    std::ostringstream obj;
    obj << "# z up\n";
    obj.precision(9); // every float exactly
    for (const auto& p : kit[0].model.vertices)
        obj << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
    for (int r = 0; r < cells; ++r)
        for (int q = 0; q + 1 < a; ++q) {
            const int p = r * a + q + 1;
            obj << "f " << p << ' ' << p + 1 << ' ' << p + a + 1 << ' ' << p + a << '\n';
        }
    // The hand-made quads, and the viewer's own OBJ export of the surface.
    std::ostringstream exported;
    ASSERT_TRUE(writeobj(kit, exportstyle{}, exported));
    for (const std::string& file : {obj.str(), exported.str()}) {
        folder d;
        std::vector<loaded> back;
        ASSERT_EQ(loadfiles({d.put("surface.obj", file)}, back), "");
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].model.vertices.size(), kit[0].model.vertices.size());
        EXPECT_EQ(back[0].model.faces.size(), 2u * cells * (a - 1));
        viewstate view;
        view.mode = linemode::all;
        EXPECT_EQ(drawn(back, view), drawn(kit, view));
        // Hidden lines: the same grid lines, hidden alike but for the pixels where the
        // depth of a triangle, its corners taken in another order, rounds otherwise.
        view.mode = linemode::visible;
        const auto length = [](const std::vector<std::array<double, 4>>& lines) {
            double sum = 0;
            for (const auto& l : lines)
                sum += std::hypot(l[2] - l[0], l[3] - l[1]);
            return sum;
        };
        const auto got = drawn(back, view), want = drawn(kit, view);
        EXPECT_NEAR(length(got), length(want), 0.03 * length(want));
        for (const auto& g : got) {
            bool online = false;
            for (const auto& w : want) {
                const double dx = w[2] - w[0], dy = w[3] - w[1], n = std::hypot(dx, dy);
                online = online ||
                         (n > 0 && std::fabs((g[0] - w[0]) * dy - (g[1] - w[1]) * dx) / n < 1e-3 &&
                          std::fabs((g[2] - w[0]) * dy - (g[3] - w[1]) * dx) / n < 1e-3);
            }
            EXPECT_TRUE(online) << g[0] << "," << g[1];
        }
    }
}

// The whole program, as a user runs it: the plain viewer hands these files over.
harness::result vestil(const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& files) {
    harness::options o;
    o.args = args;
    o.files = files;
    o.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    return harness::run(harness::program("vestil"), o);
}

TEST(Import, TheProgramReadsShowsAndConvertsOtherToolsModels) {
    const std::map<std::string, std::string> files = {
        {"shape.dat", std::string(squareobj) + "f 1 2 3 4\n"},
        {"square.stl", binarystl(squaretris)}};
    auto r = vestil({"--info", "shape.dat", "square.stl"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("file: shape.dat\nframe: z-up\nkind: faces\nvertices: 4\nfaces: 2\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("file: square.stl\nframe: z-up\nkind: faces\nvertices: 4\nfaces: 2\n"),
              std::string::npos)
        << r.out;
    r = vestil({"--export", "back.dat", "square.stl"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.file("back.dat"), squaretriangles);
    r = vestil({"--output", "p.png", "shape.dat"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.exists("p.png"));
}

// Each object of a file is a model of its own, with its name: listed by --info, an
// object of its own in OBJ, joined with the others in a kit file.
TEST(Import, ObjectsStayObjects) {
    const std::map<std::string, std::string> files = {
        {"two.obj", "# z up\no Cube\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                    "o Plane\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\n"}};
    auto r = vestil({"--info", "two.obj"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("file: two.obj\nobject: Cube\nframe: z-up\nkind: faces\nvertices: 3\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("file: two.obj\nobject: Plane\nframe: z-up\nkind: faces\nvertices: 3\n"),
              std::string::npos)
        << r.out;
    r = vestil({"--export", "back.obj", "two.obj"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string back = r.file("back.obj");
    EXPECT_NE(back.find("o Cube\n"), std::string::npos) << back;
    EXPECT_LT(back.find("o Cube\n"), back.find("o Plane\n")) << back;
    r = vestil({"--export", "one.dat", "two.obj"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.file("one.dat").substr(r.file("one.dat").find("Faces:")),
              "Faces:\n1 2 3.\n4 5 6.\n");
}

// An X3D triangle as a shape, inside what wraps it.
std::string x3dshape(const std::string& before, const std::string& after) {
    return before +
           R"(<Shape><IndexedFaceSet coordIndex="0 1 2 -1"><Coordinate point="0 0 0 1 0 0 0 1 0"/>)"
           R"(</IndexedFaceSet></Shape>)" +
           after;
}

// X3D objects arrive by the names of the transforms that place them, not of their
// meshes: as a scene of objects is written (the object's transform, its mesh's own
// transform, the mesh as a group), nested, and by hand.
TEST(Import, ObjectsOfX3DArriveByTheirNames) {
    const std::string written =
        x3dshape(R"(<Transform DEF="Base_TRANSFORM"><Transform DEF="Base_ifs_TRANSFORM">)"
                 R"(<Group DEF="group_ME_Cube_001">)",
                 "</Group></Transform>") +
        x3dshape(R"(<Transform DEF="Lid_TRANSFORM" translation="0 1 0">)"
                 R"(<Transform DEF="Lid_ifs_TRANSFORM"><Group DEF="group_ME_Cube_002">)",
                 "</Group></Transform></Transform></Transform>");
    const std::string byhand = x3dshape(R"(<Transform DEF="Wheel">)", "</Transform>");
    const std::map<std::string, std::string> files = {
        {"written.x3d",
         R"(<?xml version="1.0"?><X3D version="3.3"><Scene>)" + written + "</Scene></X3D>\n"},
        {"byhand.x3d",
         R"(<?xml version="1.0"?><X3D version="3.3"><Scene>)" + byhand + "</Scene></X3D>\n"}};
    const std::pair<const char*, std::vector<std::string>> rows[] = {
        {"written.x3d", {"Base", "Lid"}}, {"byhand.x3d", {"Wheel"}}};
    for (const auto& [file, names] : rows) {
        SCOPED_TRACE(file);
        const auto r = vestil({"--info", file}, files);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> got;
        for (std::size_t at = r.out.find("object: "); at != std::string::npos;
             at = r.out.find("object: ", at + 1))
            got.push_back(r.out.substr(at + 8, r.out.find('\n', at) - at - 8));
        EXPECT_EQ(got, names) << r.out;
    }
}

// --up and --scale say what a file that declares nothing means: the y-up square of an
// OBJ read as z-up stands upright, and --scale sizes it.
TEST(Import, UpAndScaleOverrideTheFile) {
    const std::map<std::string, std::string> files = {
        {"upright.obj", "v 0 0 0\nv 1 0 0\nv 1 0 -1\nv 0 0 -1\nf 1 2 3 4\n"}};
    auto r = vestil({"--info", "upright.obj"}, files);
    EXPECT_NE(r.out.find("frame: y-up → z-up\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bounds: x 0 to 1, y 0 to 1, z 0 to 0\n"), std::string::npos) << r.out;
    r = vestil({"--info", "--up", "z", "--scale", "2", "upright.obj"}, files);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frame: z-up, unit ×2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bounds: x 0 to 2, y 0 to 0, z -2 to 0\n"), std::string::npos) << r.out;
}

// Each refusal: a message naming why, status 1, and no file left behind.
TEST(Import, RefusalsLeaveNoFile) {
    std::vector<triangle> many; // 3 * 10923 = 32769 distinct corners
    for (int i = 0; i < 10923; ++i) {
        const float x = static_cast<float>(3 * i);
        many.push_back({x, 0, 0, x + 1, 0, 0, x + 2, 1, 0});
    }
    const std::map<std::string, std::string> files = {
        {"many.stl", binarystl(many)},
        {"mixed.obj", std::string(squareobj) + "f 1 2 3\nl 1 2 3\n"},
        {"hello.dat", "hello, world\n"},
        {"broken.ply", "ply\nformat ascii 1.0\nelement vertex 3\nend_header\n"},
        {"sphere.dat", fixtures::spheretext()},
        {"curve.dat", fixtures::curve}};
    struct row {
        std::vector<std::string> args;
        const char* err;
    };
    const row rows[] = {
        {{"--export", "m.dat", "many.stl"}, "more than 32767 distinct vertices"},
        {{"--info", "many.stl"}, "many.stl: more than 32767 distinct vertices"},
        {{"--export", "m.dat", "mixed.obj"}, "cannot write 1 face and 2 lines into one kit"},
        {{"--export", "m.dat", "sphere.dat", "curve.dat"}, "cannot write 80 faces and 2 lines"},
        {{"--export", "m.obj", "hello.dat"},
         "hello.dat: neither a kit object file nor a model any reader understands"},
        {{"--output", "m.png", "broken.ply"},
         "broken.ply: declares 3 vertices, more than its 0 bytes"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.args[0] + " " + r.args[1]);
        const auto res = vestil(r.args, files);
        EXPECT_EQ(res.status, 1);
        EXPECT_NE(res.err.find(r.err), std::string::npos) << res.err;
        std::vector<std::string> inputs;
        for (const auto& f : files)
            inputs.push_back(f.first);
        EXPECT_EQ(res.files(), inputs);
    }
}

} // namespace

namespace {

// Out of memory is named as such, with status 1 and no picture, never an abort.
TEST(Memory, RunningOutIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    harness::options o;
    o.args = {"-c", "ulimit -v 60000; exec \"$0\" --size 8192x8192 --output v.png ORBANE.DAT",
              harness::program("vestil")};
    o.files = {{"ORBANE.DAT", fixtures::spheretext()}};
    const auto r = harness::run("/bin/sh", o);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("vestil: out of memory"), std::string::npos) << r.err;
    EXPECT_FALSE(r.exists("v.png"));
}

} // namespace

namespace {

// Everything a model read from another tool's file carries, as text to compare.
std::string described(const std::vector<loaded>& models) {
    std::ostringstream out;
    for (const loaded& l : models) {
        out << "name " << l.name << "\nobject " << l.object << "\nframe " << l.frame << "\n";
        kit::objectfile::writemodel(out, l.model);
    }
    return out.str();
}

// The kit's own reader of plain OBJ gives exactly the library's models, or leaves the
// file to the library: each row a form it takes or one it must leave.
TEST(Import, PlainObjReadsAsTheLibraryReadsIt) {
    const std::string quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    struct row {
        const char* name;
        std::string text;
        bool plain; // the kit's reader takes it
        kit::vestil::frameoverride turn = {};
    };
    const row rows[] = {
        {"zup.obj", "# z up\n" + quad + "f 1 2 3 4\n", true},
        {"yup.obj", quad + "f 1 2 3 4\n", true},
        {"minusxup.obj", "# made by hand, -x up\n" + quad + "f 1 2 3\n", true},
        {"turned.obj", quad + "f 1 2 3 4\n", true, {3, 2.5}},
        {"negative.obj", quad + "f -4 -3 -2 -1\n", true},
        {"pentagon.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0.5 1.5 0\nv 0 1 0\nf 1 2 3 4 5\n", true},
        {"concave.obj", "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 1 0.5 0\nv 0 2 0\nv -1 1 0\nf 1 2 3 4 5 6\n",
         true},
        {"named.obj", "# z up\no Cube\n" + quad + "f 1 2 3\nf 1 3 4\n", true},
        {"crlf.obj", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", true},
        {"smooth.obj", quad + "s off\nf 1 2 3\ns 1\nf 1 3 4\n", true},
        {"numbers.obj",
         "v +1.5e0 -0.25 3E-2\nv 0.1234567891234 1e-7 -0\nv 7 8 9\nv 0.1 0.2 0.3\nf 1 2 3\n"
         "f 2 3 4\n",
         true},
        {"trailing.obj", "o Cube \t\n" + quad + "f 1 2 3\n", true},
        {"digits.obj",
         "v 123456789012345 0.333333333333333 1.000000059604645\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
         true},
        {"longdigits.obj",
         "v 123456789012345678901234567890 0.333333333333333333333333 1\nv 1 0 0\nv 0 1 0\n"
         "f 1 2 3\n",
         false},
        {"point.obj", "v 0 0 0\nv 1 0 0\nv 7 .5 9.\nf 1 2 3\n", false},
        {"blanks.obj", "\nv\t0 0 0 \nv 1 0 0\n\nv 0\t1 0\nf 1  2 3  \n# the end", true},
        {"indented.obj", "  v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n\t f 2 3 4\n", false},
        {"shared.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nf 4 5 3\n", true},
        {"repeated.obj", quad + "f 1 1 2\nf 1 2 3\n", true},
        {"later.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 1 1 0\nf 2 4 3\n", true},
        // Left to the library: forms the kit's reader does not take.
        {"textured.obj", quad + "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1\n", false},
        {"twoobjects.obj", "o A\n" + quad + "f 1 2 3\no B\nf 1 3 4\n", false},
        {"groups.obj", quad + "g one\nf 1 2 3\ng two\nf 1 3 4\n", false},
        {"material.obj", "mtllib m.mtl\n" + quad + "usemtl red\nf 1 2 3 4\n", false},
        {"lines.obj", quad + "l 1 2 3\n", false},
        {"points.obj", quad, false},
        {"weighted.obj", "v 0 0 0 1\nv 1 0 0 1\nv 0 1 0 1\nf 1 2 3\n", false},
        {"short.obj", "v 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", false},
        {"ahead.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n", false},
        {"outside.obj", quad + "f 1 2 9\n", false},
        {"edge.obj", quad + "f 1 2\nf 1 2 3\n", false},
        {"named-late.obj", quad + "f 1 2 3\no Late\nf 1 3 4\n", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<loaded> mine, theirs;
        std::string myfault, theirfault;
        const foreignread mine_read =
            readforeignwithin(r.name, r.text, "obj", {}, mine, myfault, {}, r.turn);
        const foreignread their_read =
            readforeignwithin(r.name, r.text, "obj", {}, theirs, theirfault, {}, r.turn, true);
        EXPECT_EQ(mine_read, their_read);
        EXPECT_EQ(myfault, theirfault);
        EXPECT_EQ(described(mine), described(theirs));
        std::vector<loaded> plain;
        EXPECT_EQ(readplainobj(r.name, r.text, {}, plain), r.plain);
    }
}

} // namespace

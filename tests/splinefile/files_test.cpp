// The surface and the curve as files and as models: the faces that cover the grid, the
// curve's chain, and a model made in memory, written with the kit's writer, reading back
// as the file the generators' writers make.
#include "curvefile.h"
#include "surfacefile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kit::splinefile;
using kit::bspline::net;
using kit::bspline::point;
namespace of = kit::objectfile;

// The seed fixes the whole sequence, so a net that fails a check comes back identical on the next
// run. The three draws in braces are evaluated left to right, which a plain call's arguments would
// not promise.
net randomnet(int m, int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-50.0f, 50.0f);
    net result{m, n, {}};
    for (int k = 0; k < m * n; ++k)
        result.points.push_back({d(gen), d(gen), d(gen)});
    return result;
}

// getline drops the newline and adds no empty entry for a final one: "a\nb\n" gives two strings,
// and empty text gives none.
std::vector<std::string> splitlines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// EXPECT is used since ASSERT cannot stand in a function that returns a value; after a failed read
// the caller still gets m in whatever state the reader left it.
of::model readback(const std::string& text) {
    std::istringstream in(text);
    of::model m;
    EXPECT_TRUE(of::readmodel(in, "file", m).ok);
    return m;
}

// An ASSERT here ends this function, not the test that called it. Each size is compared before its
// loop, so indexing b by a's count stays in range.
void expectsame(const of::model& a, const of::model& b) {
    ASSERT_EQ(a.type, b.type);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (std::size_t k = 0; k < a.vertices.size(); ++k) {
        // Exact equality is meant: both models come from text, and the same digits parse to the
        // same float.
        ASSERT_EQ(a.vertices[k].x, b.vertices[k].x) << "vertex " << k + 1;
        ASSERT_EQ(a.vertices[k].y, b.vertices[k].y) << "vertex " << k + 1;
        ASSERT_EQ(a.vertices[k].z, b.vertices[k].z) << "vertex " << k + 1;
    }
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (std::size_t f = 0; f < a.faces.size(); ++f)
        for (int e = 0; e < 3; ++e) {
            ASSERT_EQ(a.faces[f].v[e], b.faces[f].v[e]) << "face " << f;
            ASSERT_EQ(a.faces[f].diagonal[e], b.faces[f].diagonal[e]) << "face " << f;
        }
    ASSERT_EQ(a.edges.size(), b.edges.size());
    for (std::size_t k = 0; k < a.edges.size(); ++k) {
        ASSERT_EQ(a.edges[k].a, b.edges[k].a);
        ASSERT_EQ(a.edges[k].b, b.edges[k].b);
    }
}

// Nets of the smallest size, uneven sizes and samplings, and the largest grid.
TEST(Shapes, SurfaceModelIsTheSurfaceFile) {
    struct sizes {
        int m, n, M, N;
    };
    // By the sampling formula in the face test, 5x7 with M = 3, N = 2 is a grid of (5-3)*3+1 = 7
    // by (7-3)*2+1 = 9. The last row gives 181 by 181 = 32761, still within a signed 16-bit
    // number.
    for (const sizes s : {sizes{4, 4, 1, 1}, sizes{5, 7, 3, 2}, sizes{13, 13, 18, 18}}) {
        SCOPED_TRACE(std::to_string(s.m) + "x" + std::to_string(s.n));
        // From here to the end of the loop body, net names this object and hides the type. The
        // seeds are 4, 15 and 234, a different one for each row.
        const net net = randomnet(s.m, s.n, static_cast<unsigned>(s.m * s.M));
        std::ostringstream file, frommodel;
        writesurface(file, net, s.M, s.N);
        of::writemodel(frommodel, surfacemodel(net, s.M, s.N));
        // Both texts pass through the reader, so models are compared and a difference in text
        // alone does not fail.
        expectsame(readback(file.str()), readback(frommodel.str()));
        EXPECT_EQ(surfacemodel(net, s.M, s.N).vertices.size(),
                  static_cast<std::size_t>(surfacefilesize(s.m, s.n, s.M, s.N)));
    }
}

// The curve's vertices come in number order, so the model written is the file itself.
TEST(Shapes, CurveModelIsTheCurveFile) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> d(-900.0f, 900.0f);
    // Count 0 leaves P empty, and the two routes must agree there as well as on the longer lists.
    for (const std::size_t count : {0u, 3u, 4u, 9u}) {
        std::vector<point> P(count);
        for (point& p : P)
            p = {d(gen), d(gen), d(gen)};
        for (const int N : {1, 5}) {
            std::ostringstream file, frommodel;
            writecurve(file, P, N);
            of::writemodel(frommodel, curvemodel(P, N));
            EXPECT_EQ(frommodel.str(), file.str()) << count << " points, N " << N;
        }
    }
}

struct facecase {
    const char* name;
    int m, n, M, N;
    std::vector<std::string> first; // the first lines after the separator
    std::vector<std::string> last;  // the last lines
};

// googletest finds this by argument-dependent lookup, so it must stay in facecase's namespace;
// without it a failing row would print as raw bytes.
void PrintTo(const facecase& c, std::ostream* os) {
    *os << c.name;
}

class Faces : public testing::TestWithParam<facecase> {};

TEST_P(Faces, CoverEveryCellTwiceOver) {
    const facecase& c = GetParam();
    std::ostringstream out;
    {
        // fp lives in a block of its own so that it is destroyed before out is read: a buffer may
        // pass on its last text only then.
        of::linebuffer fp(out);
        writefaces(fp, c.m, c.n, c.M, c.N);
    }
    std::vector<std::string> lines = splitlines(out.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Faces:");
    lines.erase(lines.begin());
    const int A = (c.m - 3) * c.M + 1, rows = (c.n - 3) * c.N + 1;
    // Four lines for each cell: FiveByFour has A = 5 and rows = 3, so 4*2*4 = 32. Being an ASSERT,
    // it also stops a short list from reaching the iterator arithmetic below.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(4 * (rows - 1) * (A - 1)));
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.first.size()), c.first);
    EXPECT_EQ(std::vector<std::string>(lines.end() - c.last.size(), lines.end()), c.last);
    std::set<int> used;
    for (const std::string& line : lines) {
        int a = 0, b = 0, d = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d.", &a, &b, &d), 3) << line;
        EXPECT_TRUE(a > 0 && b < 0 && d > 0) << line;
        // The sign is taken off b, so the set holds plain vertex numbers.
        used.insert({a, -b, d});
    }
    // As many distinct numbers as vertices, with smallest 1 and largest rows * A, leave no gap:
    // each vertex is used and no number lies outside the grid.
    EXPECT_EQ(used.size(), static_cast<std::size_t>(rows * A));
    EXPECT_EQ(*used.begin(), 1);
    EXPECT_EQ(*used.rbegin(), rows * A);
}

// Vertices 1 2 over 3 4, split along 1-4 into two triangles. Each is listed in both directions, as
// 1 4 2 and 4 1 2, and the minus falls on the vertex that ends the shared diagonal.
const std::vector<std::string> onecell = {"1 -4 2.", "4 -1 3.", "1 -4 3.", "4 -1 2."};

// With A = 5, the first cell of FiveByFour is 1 2 6 7 and its last is 9 10 14 15. Unequal has A =
// 10 and 5 rows, so its last cell is 39 40 49 50.
INSTANTIATE_TEST_SUITE_P(
    Grids, Faces,
    testing::Values(
        facecase{"OneCell", 4, 4, 1, 1, onecell, onecell},
        facecase{"FiveByFour",
                 5,
                 4,
                 2,
                 2,
                 {"1 -7 2.", "7 -1 6.", "1 -7 6.", "7 -1 2."},
                 {"9 -15 10.", "15 -9 14.", "9 -15 14.", "15 -9 10."}},
        facecase{"Unequal", 6, 5, 3, 2, {"1 -12 2.", "12 -1 11."}, {"39 -50 49.", "50 -39 40."}}),
    [](const testing::TestParamInfo<facecase>& p) { return std::string(p.param.name); });

TEST(Curve, WrittenFileReadsBackAsOneNumberedChain) {
    std::vector<point> P = {{0, 0, 0}, {1, 2, -3}, {4, -1, 0.5f}, {2, 2, 2}, {-1, 0, 7}};
    const int N = 3;
    std::vector<point> curve = kit::bspline::curvepoints(P, N);
    std::ostringstream s;
    writecurve(s, P, N);

    const std::string text = s.str();
    // The reader holds pointers into text, so text must outlive it and stay unchanged.
    of::reading vertices{text.data(), text.data() + text.size()};
    for (std::size_t n = 0; n < curve.size(); ++n) {
        int16_t number = 0;
        float x = 0, y = 0, z = 0;
        ASSERT_EQ(of::getvertex(vertices, number, x, y, z), 4);
        EXPECT_EQ(number, static_cast<int16_t>(n + 1));
        // The file holds rounded decimals, so the coordinates are compared within a tolerance and
        // not exactly.
        EXPECT_NEAR(x, curve[n].x, 1e-6);
        EXPECT_NEAR(y, curve[n].y, 1e-6);
        EXPECT_NEAR(z, curve[n].z, 1e-6);
    }
    // Reading the vertices has moved next to the first unread character, and the rest is parsed as
    // words.
    std::istringstream in(std::string(vertices.next, vertices.end));
    std::string word;
    in >> word;
    EXPECT_EQ(word, "Faces:");
    for (std::size_t j = 1; j < curve.size(); ++j) {
        std::string edge;
        in >> word >> edge;
        EXPECT_EQ(word + " " + edge, std::to_string(j) + " " + std::to_string(j + 1) + ".");
    }
    // The extraction must fail, which shows that nothing but white space follows the last edge.
    EXPECT_FALSE(in >> word) << "after the last edge: " << word;
}

} // namespace

// The surface itself: coefficients, sampling, vertex numbering, faces and the net
// reader, called directly.
#include "harness.h"
#include "merisk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>

namespace {

namespace harness = kit::harness;

using namespace kit::merisk;
using namespace kit::objectfile;
using namespace kit::console;

// A net whose point k is given by f(row, column), both counted from 1.
template <typename F> net makenet(int16_t m, int16_t n, F f) {
    net result;
    result.m = m;
    result.n = n;
    // One slot more than there are points: slot 0 stays unused and point k sits at index k, with
    // no shift by one. Copying the filled array gives yy and zz the same length.
    result.xx.assign(m * n + 1, 0.0f);
    result.yy = result.xx;
    result.zz = result.xx;
    // Points are visited in the order of their numbers, row by row. randomnet relies on this,
    // because each call of f takes the next values from its generator.
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= m; ++c) {
            // In a net five wide, row 2, column 3 is point (2 - 1) * 5 + 3 = 8.
            const int k = (r - 1) * m + c;
            f(r, c, result.xx[k], result.yy[k], result.zz[k]);
        }
    }
    return result;
}

// Coordinates equal to column and row make the expected surface easy to work out: cubic B-splines
// reproduce linear functions, so the vertices lie evenly spaced between 2 and m - 1 across and 2
// and n - 1 down.
net flatnet(int16_t m, int16_t n) {
    return makenet(m, n, [](int r, int c, float& x, float& y, float& z) {
        x = static_cast<float>(c);
        y = static_cast<float>(r);
        z = 0;
    });
}

// A fixed seed repeats the same net on each run with one standard library. The distribution's
// algorithm is left to the library, so tests must work out what they expect from the net and not
// from remembered values.
net randomnet(int16_t m, int16_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    return makenet(m, n, [&](int, int, float& x, float& y, float& z) {
        x = d(gen);
        y = d(gen);
        z = d(gen);
    });
}

struct vertexline {
    int k;
    float x, y, z;
};

std::vector<vertexline> vertexlines(const std::string& text) {
    std::vector<vertexline> result;
    for (const std::string& line : harness::lines(text)) {
        vertexline v{};
        // A line without four readable fields is dropped, so a malformed vertex shows up as a
        // missing one in the callers' counts. %f also reads inf and nan, which keeps overflowed
        // vertices in the result.
        if (std::sscanf(line.c_str(), "%d %f %f %f", &v.k, &v.x, &v.y, &v.z) == 4)
            result.push_back(v);
    }
    return result;
}

// Goes through the printed text, so the values compared are those a user would find in the file,
// rounding included. The progress table is discarded.
std::vector<vertexline> surface(const net& net, int16_t M, int16_t N) {
    std::ostringstream fp, console;
    writevertices(fp, console, net, M, N);
    return vertexlines(fp.str());
}

// The uniform cubic B-spline weights, written out independently of the basis matrix.
double weight(int r, double t) {
    // The four weights add up to 1 for any t. At t = 0 they are 1/6, 4/6, 1/6, 0 and at t = 1 they
    // are 0, 1/6, 4/6, 1/6, so the end of one patch meets the start of the next.
    switch (r) {
    case 0:
        return (1 - t) * (1 - t) * (1 - t) / 6;
    case 1:
        return (3 * t * t * t - 6 * t * t + 4) / 6;
    case 2:
        return (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6;
    default:
        return t * t * t / 6;
    }
}

TEST(Coefficients, MatchTheExpandedForms) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> d(-100.0f, 100.0f);
    float g[4][4];
    for (auto& row : g)
        for (float& x : row)
            x = d(gen);
    float a[4][4];
    coefficients(g, a);
    // Widened to double so that the expected sums, which cancel heavily, lose next to nothing
    // before they are compared as floats.
    const auto x = [&](int r, int s) { return static_cast<double>(g[r][s]); };
    // The cubic terms of the weights have factors -1, 3, -3, 1 over 6. Multiplying one set for the
    // rows by one for the columns gives the 1, 3 and 9 here, over 36.
    const double a33 =
        ((x(0, 0) - x(0, 3) - x(3, 0) + x(3, 3)) +
         3 * (-x(0, 1) + x(0, 2) - x(1, 0) + x(1, 3) + x(2, 0) - x(2, 3) + x(3, 1) - x(3, 2)) +
         9 * (x(1, 1) - x(1, 2) - x(2, 1) + x(2, 2))) /
        36;
    // The constant terms are 1, 4, 1, 0 over 6, hence the 1, 4 and 16, and no point from the last
    // row or column.
    const double a00 = ((x(0, 0) + x(0, 2) + x(2, 0) + x(2, 2)) +
                        4 * (x(0, 1) + x(1, 0) + x(1, 2) + x(2, 1)) + 16 * x(1, 1)) /
                       36;
    EXPECT_FLOAT_EQ(a[3][3], static_cast<float>(a33));
    EXPECT_FLOAT_EQ(a[0][0], static_cast<float>(a00));
}

// Every vertex of a random, unsymmetric net against the weights evaluated directly,
// which catches swapped directions, wrong patch points and wrong numbering alike.
TEST(Surface, MatchesTheBSplineWeights) {
    const int16_t m = 7, n = 6, M = 3, N = 4;
    const net net = randomnet(m, n, 42);
    // Four patches of three cells share their edges, so a row has 4 * 3 + 1 = 13 vertices; three
    // patches of four cells give 13 rows as well, 169 vertices in all.
    const int A = (m - 3) * M + 1;
    const int rows = (n - 3) * N + 1;
    std::set<int> seen;
    for (const vertexline& v : surface(net, M, N)) {
        // Fatal checks, since a number out of range would lead to points outside the net below.
        ASSERT_GE(v.k, 1);
        ASSERT_LE(v.k, rows * A);
        EXPECT_TRUE(seen.insert(v.k).second) << "vertex " << v.k << " written twice";
        const int R = (v.k - 1) / A, Q = (v.k - 1) % A;
        // A boundary vertex belongs to both neighbours; take the earlier patch.
        const int pi = std::min(R / N, n - 4), pj = std::min(Q / M, m - 4);
        // Position within the patch, from 0 to 1. The last row, R = 12, would start a fourth
        // patch; held to patch 2 it gives (12 - 8) / 4 = 1, the far edge.
        const double u = static_cast<double>(R - pi * N) / N;
        const double w = static_cast<double>(Q - pj * M) / M;
        double expect[3] = {0, 0, 0};
        for (int r = 0; r < 4; ++r) {
            for (int s = 0; s < 4; ++s) {
                // The patch offsets count from 0 and points from 1: for the last patch's last
                // point, (2 + 3) * 7 + 3 + 3 + 1 = 42 = m * n.
                const int k = (pi + r) * m + pj + s + 1;
                const double b = weight(r, u) * weight(s, w);
                expect[0] += b * net.xx[k];
                expect[1] += b * net.yy[k];
                expect[2] += b * net.zz[k];
            }
        }
        EXPECT_NEAR(v.x, expect[0], 2e-5) << "vertex " << v.k;
        EXPECT_NEAR(v.y, expect[1], 2e-5) << "vertex " << v.k;
        EXPECT_NEAR(v.z, expect[2], 2e-5) << "vertex " << v.k;
    }
    // With no number out of range and none repeated, this count proves that each vertex was
    // written.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(rows * A));
}

TEST(Surface, VertexOrderFollowsThePatches) {
    std::vector<int> order;
    for (const vertexline& v : surface(flatnet(5, 4), 2, 2))
        order.push_back(v.k);
    // Rows are five vertices long. The first patch writes its full 3 x 3 block; the second leaves
    // out the column they share, 3, 8 and 13, and adds two vertices to each row.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 6, 7, 8, 11, 12, 13, 4, 5, 9, 10, 14, 15}));
}

TEST(Surface, FlatNetStopsShortOfItsBorder) {
    std::ostringstream fp, console;
    writevertices(fp, console, flatnet(5, 4), 2, 2);
    const std::vector<std::string> lines = harness::lines(fp.str());
    ASSERT_EQ(lines.size(), 15u);
    // The last vertex weighs columns 3, 4 and 5 by 1/6, 4/6 and 1/6, which gives 4, and rows 2, 3
    // and 4 likewise, which gives 3: one short of the net's edge both ways.
    EXPECT_EQ(lines.back(), "15 4.000000 3.000000 0.000000");
}

TEST(Surface, SingleBumpLiftsTheFirstVertex) {
    const net net = makenet(4, 4, [](int r, int c, float& x, float& y, float& z) {
        x = static_cast<float>(c);
        y = static_cast<float>(r);
        z = r == 2 && c == 2 ? 1.0f : 0.0f;
    });
    std::ostringstream fp, console;
    writevertices(fp, console, net, 1, 1);
    // The raised point has weight 4/6 in each direction at the patch's first corner, so z is
    // 16/36.
    EXPECT_EQ(harness::lines(fp.str()).front(), "1 2.000000 2.000000 0.444444");
    float g[4][4], c[4][4];
    for (int r = 0; r < 4; ++r)
        for (int s = 0; s < 4; ++s)
            g[r][s] = net.zz[r * 4 + s + 1];
    coefficients(g, c);
    // The same height straight from the coefficients, compared as a float and not at the six
    // decimals of the text.
    EXPECT_FLOAT_EQ(evaluate(c, 0, 0, 0, 0), 16.0f / 36.0f);
}

// The check before writing must agree with the vertices themselves: up to 1e36 the net
// alone decides, past it every vertex is computed.
TEST(Surface, FiniteWhereEveryVertexIsFinite) {
    // Neighbours have opposite signs, so the terms of a coefficient add up instead of cancelling.
    // The squared terms of the weights, 3, -6, 3 over 6, then reach 2 in each direction, 4 times
    // the size together: 4e37 fits a float, while 4e38 is past its largest value, about 3.4e38,
    // although no point is larger than 1e38.
    const auto alternating = [](float size) {
        return makenet(5, 4, [size](int r, int c, float& x, float& y, float& z) {
            x = (r + c) % 2 ? size : -size;
            y = -x;
            z = static_cast<float>(c);
        });
    };
    const struct {
        const char* name;
        kit::merisk::net points;
        bool finite;
    } cases[] = {
        {"small", randomnet(6, 5, 3), true},
        {"at the bound", alternating(1e36f), true},
        {"past the bound", alternating(1e37f), true},
        {"overflowing", alternating(1e38f), false},
    };
    for (const auto& c : cases) {
        const auto lines = surface(c.points, 3, 2);
        ASSERT_FALSE(lines.empty()) << c.name;
        const bool computed = std::all_of(lines.begin(), lines.end(), [](const vertexline& v) {
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        });
        EXPECT_EQ(computed, c.finite) << c.name;
        // Takes the same sampling as the call of surface above; with another, the two answers
        // would be about different vertices.
        EXPECT_EQ(finitesurface(c.points, 3, 2), c.finite) << c.name;
    }
}

TEST(Surface, ProgressTableListsThePatches) {
    std::ostringstream fp, console;
    writevertices(fp, console, flatnet(5, 5), 1, 1);
    // Two patches each way; the row changes slowest, and both numbers start at 2, the second point
    // of the first patch.
    EXPECT_EQ(console.str(), "  i   j\n  2   2\n  2   3\n  3   2\n  3   3\n");
}

struct facecase {
    const char* name;
    int16_t m, n, M, N;
    std::vector<std::string> first; // the first lines after the separator
    std::vector<std::string> last;  // the last lines
};

// Found by GoogleTest through the type's namespace, so it must stay beside the struct. Failures
// then show the case's name instead of its raw bytes.
void PrintTo(const facecase& c, std::ostream* os) {
    *os << c.name;
}

class Faces : public testing::TestWithParam<facecase> {};

TEST_P(Faces, CoverEveryCellTwiceOver) {
    const facecase& c = GetParam();
    std::ostringstream fp;
    writefaces(fp, c.m, c.n, c.M, c.N);
    std::vector<std::string> lines = harness::lines(fp.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Faces:");
    lines.erase(lines.begin());
    const int A = (c.m - 3) * c.M + 1, rows = (c.n - 3) * c.N + 1;
    // Four lines a cell: FiveByFour has 2 x 4 cells and so 32 lines. Fatal, because the slices
    // taken next would run past the end of a shorter list.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(4 * (rows - 1) * (A - 1)));
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.first.size()), c.first);
    EXPECT_EQ(std::vector<std::string>(lines.end() - c.last.size(), lines.end()), c.last);
    std::set<int> used;
    for (const std::string& line : lines) {
        int a = 0, b = 0, d = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d.", &a, &b, &d), 3) << line;
        EXPECT_TRUE(a > 0 && b < 0 && d > 0) << line;
        // The minus sign is only a mark on the second number and is taken off to get the vertex.
        used.insert({a, -b, d});
    }
    // As many different numbers as vertices, from 1 to the last, means that no vertex is left out
    // of the faces and none is invented.
    EXPECT_EQ(used.size(), static_cast<std::size_t>(rows * A));
    EXPECT_EQ(*used.begin(), 1);
    EXPECT_EQ(*used.rbegin(), rows * A);
}

// The cell is split along the diagonal from 1 to 4, and each triangle is listed twice, once in
// each direction: 1 4 2 and 4 1 2 are the same corners turned over. With one cell these four lines
// are both the first and the last.
const std::vector<std::string> onecell = {"1 -4 2.", "4 -1 3.", "1 -4 3.", "4 -1 2."};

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

struct sizecase {
    int16_t m, n, M, N;
    long size; // maxnumber + 1 stands for "too many"
};

// 151 x 217 = 32767 is exactly the limit, and one more step gives 32918. Sampling 32767 by 1 gives
// 32768 x 2 = 65536, which would wrap to 0 in 16 bits, and the largest case, near 1.15e18,
// overflows 32 bits as well.
TEST(GridSize, RefusesWhatSixteenBitsCannotNumber) {
    const sizecase cases[] = {
        {4, 4, 1, 1, 4},
        {5, 4, 2, 2, 15},
        {4, 4, 150, 216, 32767},
        {4, 4, 150, 217, maxnumber + 1},
        {4, 4, 32767, 32767, maxnumber + 1},
        {32767, 32767, 32767, 32767, maxnumber + 1},
        {4, 4, 32767, 1, maxnumber + 1},
    };
    for (const sizecase& c : cases)
        EXPECT_EQ(gridsize(c.m, c.n, c.M, c.N), c.size)
            << c.m << " " << c.n << " " << c.M << " " << c.N;
}

std::string records(const std::vector<int>& numbers) {
    std::string text;
    for (int k : numbers) {
        // The row length is fixed at 4. Using k as z makes each point different, so one stored in
        // the wrong place is noticed.
        const int r = (k - 1) / 4 + 1, c = (k - 1) % 4 + 1;
        text += std::to_string(k) + " " + std::to_string(c) + " " + std::to_string(r) + " " +
                std::to_string(k) + "\n";
    }
    return text;
}

struct readcase {
    const char* name;
    std::string input;
    std::string rest; // left unread: the line end after the last record read, and more
};

void PrintTo(const readcase& c, std::ostream* os) {
    *os << c.name;
}

class ReadNet : public testing::TestWithParam<readcase> {};

// Each input places point k at (column, row, k) of a 4 x 4 net.
TEST_P(ReadNet, PlacesPointsByNumber) {
    const readcase& c = GetParam();
    // Only points into the case's text, which must outlive it. The reader moves next forward as it
    // consumes fields.
    reading in{c.input.data(), c.input.data() + c.input.size()};
    net got;
    ASSERT_EQ(readnet(in, 4, 4, got), std::nullopt);
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(got.xx[k], static_cast<float>((k - 1) % 4 + 1)) << k;
        EXPECT_EQ(got.yy[k], static_cast<float>((k - 1) / 4 + 1)) << k;
        EXPECT_EQ(got.zz[k], static_cast<float>(k)) << k;
    }
    // Reading must stop right after the sixteenth record's last digit: its line end is left, and
    // so is a following record 17, whose number would otherwise be refused.
    EXPECT_EQ(std::string(in.next, in.end), c.rest);
}

// Order comes from the numbers and not from the position in the file, hence the descending case.
// Fields may be split by any blank or line end, and the count of records, not the end of the text,
// finishes the net.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadNet,
    testing::Values(
        readcase{"Ascending", records({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
                 "\n"},
        readcase{"Descending", records({16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}),
                 "\n"},
        readcase{"FieldsOnSeparateLines",
                 "1\n1\r\n1\n1 " + records({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
                 "\n"},
        readcase{"ObjectFileWithFaces",
                 records({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) +
                     "17 0 0 0\nFaces:\n1 -2 3.\n",
                 "\n17 0 0 0\nFaces:\n1 -2 3.\n"}),
    [](const testing::TestParamInfo<readcase>& p) { return std::string(p.param.name); });

} // namespace

// The surface's maths: coefficients, the vertices against the B-spline weights, the
// order of the visits, the overflow check and the grid's size.
#include "surface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kit::bspline;

// A net whose point in row r and column c (both from 0) is f(r, c).
template <typename F> net makenet(int m, int n, F f) {
    net result{m, n, {}};
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m; ++c)
            result.points.push_back(f(r, c));
    return result;
}

// Point (r, c) at (c + 1, r + 1, 0): the net the generators' tests draw by hand.
net flatnet(int m, int n) {
    return makenet(m, n, [](int r, int c) {
        return point{static_cast<float>(c + 1), static_cast<float>(r + 1), 0};
    });
}

net randomnet(int m, int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    return makenet(m, n, [&](int, int) { return point{d(gen), d(gen), d(gen)}; });
}

struct vertex {
    int k;
    point p;
};

std::vector<vertex> vertices(const net& net, int M, int N) {
    std::vector<vertex> result;
    eachvertex(
        net, M, N, [](int, int) {},
        [&](int k, float x, float y, float z) {
            result.push_back({k, {x, y, z}});
        });
    return result;
}

// The uniform cubic B-spline weights, written out independently of the basis matrix.
double weight(int r, double t) {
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
    const auto x = [&](int r, int s) { return static_cast<double>(g[r][s]); };
    const double a33 =
        ((x(0, 0) - x(0, 3) - x(3, 0) + x(3, 3)) +
         3 * (-x(0, 1) + x(0, 2) - x(1, 0) + x(1, 3) + x(2, 0) - x(2, 3) + x(3, 1) - x(3, 2)) +
         9 * (x(1, 1) - x(1, 2) - x(2, 1) + x(2, 2))) /
        36;
    const double a00 = ((x(0, 0) + x(0, 2) + x(2, 0) + x(2, 2)) +
                        4 * (x(0, 1) + x(1, 0) + x(1, 2) + x(2, 1)) + 16 * x(1, 1)) /
                       36;
    EXPECT_FLOAT_EQ(a[3][3], static_cast<float>(a33));
    EXPECT_FLOAT_EQ(a[0][0], static_cast<float>(a00));
}

// Every vertex of a random, unsymmetric net against the weights evaluated directly,
// which catches swapped directions, wrong patch points and wrong numbering alike.
TEST(Surface, MatchesTheBSplineWeights) {
    const int m = 7, n = 6, M = 3, N = 4;
    const net net = randomnet(m, n, 42);
    const int A = (m - 3) * M + 1;
    const int rows = (n - 3) * N + 1;
    EXPECT_EQ(gridcolumns(m, M), A);
    std::set<int> seen;
    for (const vertex& v : vertices(net, M, N)) {
        ASSERT_GE(v.k, 0);
        ASSERT_LT(v.k, rows * A);
        EXPECT_TRUE(seen.insert(v.k).second) << "vertex " << v.k << " visited twice";
        const int R = v.k / A, Q = v.k % A;
        // A boundary vertex belongs to both neighbours; take the earlier patch.
        const int pi = std::min(R / N, n - 4), pj = std::min(Q / M, m - 4);
        const double u = static_cast<double>(R - pi * N) / N;
        const double w = static_cast<double>(Q - pj * M) / M;
        double expect[3] = {0, 0, 0};
        for (int r = 0; r < 4; ++r) {
            for (int s = 0; s < 4; ++s) {
                const point& c = net.points[static_cast<std::size_t>((pi + r) * m + pj + s)];
                const double b = weight(r, u) * weight(s, w);
                expect[0] += b * c.x;
                expect[1] += b * c.y;
                expect[2] += b * c.z;
            }
        }
        EXPECT_NEAR(v.p.x, expect[0], 2e-5) << "vertex " << v.k;
        EXPECT_NEAR(v.p.y, expect[1], 2e-5) << "vertex " << v.k;
        EXPECT_NEAR(v.p.z, expect[2], 2e-5) << "vertex " << v.k;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(rows * A));
}

// Patches in rows, each announced before its vertices, and a patch's vertices row by
// row, leaving out the borders its neighbours visited.
TEST(Surface, VisitsPatchByPatch) {
    struct ordercase {
        int m, n, M, N;
        std::string visits; // "(i,j)" for a patch, the number for a vertex
    };
    for (const ordercase& c : {
             ordercase{4, 4, 1, 2, "(0,0) 0 1 2 3 4 5"},
             ordercase{5, 4, 2, 2, "(0,0) 0 1 2 5 6 7 10 11 12 (0,1) 3 4 8 9 13 14"},
             ordercase{5, 5, 1, 1, "(0,0) 0 1 3 4 (0,1) 2 5 (1,0) 6 7 (1,1) 8"},
         }) {
        std::string visits;
        eachvertex(
            flatnet(c.m, c.n), c.M, c.N,
            [&](int i, int j) {
                visits += "(" + std::to_string(i) + "," + std::to_string(j) + ") ";
            },
            [&](int k, float, float, float) { visits += std::to_string(k) + " "; });
        visits.pop_back();
        EXPECT_EQ(visits, c.visits) << c.m << "x" << c.n << " at " << c.M << "x" << c.N;
    }
}

// The flat net's surface runs from its second row and column to the last but one, and
// a lone raised point gives the product of two weights 4/6.
TEST(Surface, FlatAndRaisedNets) {
    const std::vector<vertex> flat = vertices(flatnet(5, 4), 2, 2);
    ASSERT_EQ(flat.size(), 15u);
    const vertex& last = *std::max_element(
        flat.begin(), flat.end(), [](const vertex& a, const vertex& b) { return a.k < b.k; });
    EXPECT_EQ(last.k, 14);
    EXPECT_EQ(last.p.x, 4.0f);
    EXPECT_EQ(last.p.y, 3.0f);
    EXPECT_EQ(last.p.z, 0.0f);

    net raised = flatnet(4, 4);
    raised.points[5].z = 1; // row 1, column 1
    const std::vector<vertex> bump = vertices(raised, 1, 1);
    ASSERT_FALSE(bump.empty());
    EXPECT_EQ(bump[0].k, 0);
    EXPECT_FLOAT_EQ(bump[0].p.z, 16.0f / 36.0f);
    float g[4][4], c[4][4];
    for (int r = 0; r < 4; ++r)
        for (int s = 0; s < 4; ++s)
            g[r][s] = raised.points[static_cast<std::size_t>(r * 4 + s)].z;
    coefficients(g, c);
    EXPECT_EQ(evaluate(c, 0, 0, 0, 0), bump[0].p.z);
}

// The check before writing must agree with the vertices themselves: up to 1e36 the net
// alone decides, past it every vertex is computed.
TEST(Surface, FiniteWhereEveryVertexIsFinite) {
    const auto alternating = [](float size) {
        return makenet(5, 4, [size](int r, int c) {
            const float x = (r + c) % 2 ? -size : size;
            return point{x, -x, static_cast<float>(c + 1)};
        });
    };
    const struct {
        const char* name;
        net points;
        bool finite;
    } cases[] = {
        {"small", randomnet(6, 5, 3), true},
        {"at the bound", alternating(1e36f), true},
        {"past the bound", alternating(1e37f), true},
        {"overflowing", alternating(1e38f), false},
    };
    for (const auto& c : cases) {
        const std::vector<vertex> made = vertices(c.points, 3, 2);
        ASSERT_FALSE(made.empty()) << c.name;
        const bool computed = std::all_of(made.begin(), made.end(), [](const vertex& v) {
            return std::isfinite(v.p.x) && std::isfinite(v.p.y) && std::isfinite(v.p.z);
        });
        EXPECT_EQ(computed, c.finite) << c.name;
        EXPECT_EQ(finitesurface(c.points, 3, 2), c.finite) << c.name;
    }
}

TEST(GridSize, CountsUpToTheLimitGiven) {
    struct sizecase {
        int m, n, M, N;
        long most, size;
    };
    for (const sizecase& c : {
             sizecase{4, 4, 1, 1, 32767, 4},
             sizecase{5, 4, 2, 2, 32767, 15},
             sizecase{4, 4, 150, 216, 32767, 32767},
             sizecase{4, 4, 150, 217, 32767, 32768},
             sizecase{4, 4, 32767, 1, 32767, 32768},
             sizecase{32767, 32767, 32767, 32767, 32767, 32768},
             // Another limit, and one the factors alone pass.
             sizecase{4, 4, 9, 9, 100, 100},
             sizecase{4, 4, 9, 10, 100, 101},
             sizecase{4, 4, 1000, 1, 100, 101},
             sizecase{4, 4, 1, 1, 0, 1},
             // Each factor near 2^62: their product must not wrap.
             sizecase{INT_MAX, INT_MAX, INT_MAX, INT_MAX, LONG_MAX - 1, LONG_MAX},
         })
        EXPECT_EQ(gridsize(c.m, c.n, c.M, c.N, c.most), c.size)
            << c.m << " " << c.n << " " << c.M << " " << c.N << " within " << c.most;
}

#ifndef NDEBUG
// Debug builds stop at a broken precondition rather than read past the net.
TEST(SurfaceDeathTest, AssertsItsPreconditions) {
    const net small = flatnet(4, 4);
    net missing = flatnet(4, 4);
    missing.points.pop_back();
    EXPECT_DEATH(gridsize(3, 4, 1, 1, 100), "");
    EXPECT_DEATH(gridsize(4, 4, 0, 1, 100), "");
    EXPECT_DEATH(finitesurface(missing, 1, 1), "");
    EXPECT_DEATH(finitesurface(small, 1, 0), "");
    EXPECT_DEATH(vertices(missing, 1, 1), "");
}
#endif

} // namespace

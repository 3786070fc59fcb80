// The curve's maths: coefficients, the points against the blending weights, their
// count and the overflow check.
#include "curve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using namespace kit::bspline;

TEST(Coefficients, CollinearPointsGiveAStraightStep) {
    segment s = coefficients({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});
    EXPECT_EQ(s.a3, 0);
    EXPECT_EQ(s.a2, 0);
    EXPECT_EQ(s.a1, 1);
    EXPECT_EQ(s.a0, 1);
    for (float c : {s.b0, s.b1, s.b2, s.b3, s.c0, s.c1, s.c2, s.c3})
        EXPECT_EQ(c, 0);
}

// The uniform cubic B-spline evaluated from its blending weights, independent of the
// coefficient form the program uses.
double blend(double A, double B, double C, double D, double t) {
    double u = 1 - t;
    return (u * u * u * A + (3 * t * t * t - 6 * t * t + 4) * B +
            (-3 * t * t * t + 3 * t * t + 3 * t + 1) * C + t * t * t * D) /
           6;
}

TEST(Curve, MatchesTheBlendingWeightsOnRandomPoints) {
    std::mt19937 gen(20261216);
    std::uniform_real_distribution<float> coord(-100, 100);
    struct shape {
        int m, N;
    };
    for (shape sh : {shape{4, 1}, shape{5, 4}, shape{9, 3}, shape{12, 7}}) {
        std::vector<point> P(static_cast<std::size_t>(sh.m));
        for (point& p : P)
            p = {coord(gen), coord(gen), coord(gen)};
        std::vector<point> curve = curvepoints(P, sh.N);
        ASSERT_EQ(curve.size(), static_cast<std::size_t>((sh.m - 3) * sh.N + 1))
            << "m " << sh.m << " N " << sh.N;
        // Curve point n lies on segment (n - 1) / N at step (n - 1) % N; the last one
        // closes the last segment at t = 1.
        for (std::size_t n = 0; n < curve.size(); ++n) {
            std::size_t i = n == curve.size() - 1 ? n / sh.N - 1 : n / sh.N;
            double t = static_cast<double>(n - i * sh.N) / sh.N;
            const point &A = P[i], &B = P[i + 1], &C = P[i + 2], &D = P[i + 3];
            SCOPED_TRACE("m " + std::to_string(sh.m) + " N " + std::to_string(sh.N) + " point " +
                         std::to_string(n + 1));
            EXPECT_NEAR(curve[n].x, blend(A.x, B.x, C.x, D.x, t), 1e-3);
            EXPECT_NEAR(curve[n].y, blend(A.y, B.y, C.y, D.y, t), 1e-3);
            EXPECT_NEAR(curve[n].z, blend(A.z, B.z, C.z, D.z, t), 1e-3);
        }
    }
}

TEST(Curve, SizeStaysWithinTheLimitGiven) {
    struct sizecase {
        std::size_t m;
        int N, most, k;
    };
    for (sizecase c : {
             sizecase{0, 1, 32767, 0},          // no points: no curve
             sizecase{3, 5, 32767, 0},          // no whole segment
             sizecase{4, 1, 32767, 2},          //
             sizecase{5, 4, 32767, 9},          //
             sizecase{4, 32766, 32767, 32767},  // the largest curve from one segment
             sizecase{4, 32767, 32767, -1},     // one too many
             sizecase{16386, 2, 32767, 32767},  // the largest curve from many segments
             sizecase{16387, 2, 32767, -1},     //
             sizecase{32767, 32767, 32767, -1}, // the product would overflow 32 bits too
             sizecase{SIZE_MAX, 1, 32767, -1},  // and a count beyond any int
             sizecase{4, 9, 10, 10},            // another limit
             sizecase{4, 10, 10, -1},           //
             sizecase{4, 1, 1, -1},             // a limit no curve keeps within
             sizecase{4, 0, 32767, -1},         // no parameter step
             sizecase{10, -3, 32767, -1},       //
         })
        EXPECT_EQ(curvesize(c.m, c.N, c.most), c.k)
            << "m " << c.m << " N " << c.N << " within " << c.most;
}

TEST(Curve, FiniteOnlyWhenNoCurvePointOverflows) {
    // Huge points need not overflow: the check must look at the points, not merely at
    // the size of the coefficients.
    const float big = 3e38f, max = 3.4028235e38f;
    struct finitecase {
        const char* name;
        std::vector<point> P;
        int N;
        bool finite;
    };
    for (const finitecase& c : {
             finitecase{"moderate", {{0, 1, 2}, {3, -4, 5}, {-6, 7, 8}, {9, 9, -9}}, 5, true},
             finitecase{"huge and equal",
                        {{big, big, big}, {big, big, big}, {big, big, big}, {big, big, big}},
                        7,
                        true},
             finitecase{
                 "largest float", {{max, 0, 0}, {max, 0, 0}, {max, 0, 0}, {max, 0, 0}}, 3, true},
             finitecase{"alternating",
                        {{2e38f, 0, 0}, {-2e38f, 0, 0}, {2e38f, 0, 0}, {-2e38f, 0, 0}},
                        4,
                        false},
             // Up to 1e37 the points alone decide; just past it every segment is looked at.
             finitecase{"alternating at the bound",
                        {{1e37f, -1e37f, 1e37f},
                         {-1e37f, 1e37f, -1e37f},
                         {1e37f, -1e37f, 1e37f},
                         {-1e37f, 1e37f, -1e37f}},
                        4,
                        true},
             finitecase{"alternating past the bound",
                        {{3e37f, 0, 0}, {-3e37f, 0, 0}, {3e37f, 0, 0}, {-3e37f, 0, 0}},
                        4,
                        true},
             finitecase{"last segment",
                        {{0, 0, 0},
                         {1, 1, 1},
                         {2, 2, 2},
                         {0, 0, 2e38f},
                         {0, 0, -2e38f},
                         {0, 0, 2e38f},
                         {0, 0, -2e38f}},
                        2,
                        false},
         }) {
        const std::vector<point> curve = curvepoints(c.P, c.N);
        const bool computed = std::all_of(curve.begin(), curve.end(), [](const point& p) {
            return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        });
        EXPECT_EQ(computed, c.finite) << c.name;
        EXPECT_EQ(finitecurve(c.P, c.N), c.finite) << c.name;
    }
}

#ifndef NDEBUG
// Debug builds stop at a broken precondition rather than divide by zero.
TEST(CurveDeathTest, AssertsItsPreconditions) {
    const std::vector<point> P(5, point{1, 2, 3});
    EXPECT_DEATH(parameter(1, 0), "");
    EXPECT_DEATH(curvepoints(P, 0), "");
    EXPECT_DEATH(finitecurve(P, -1), "");
    EXPECT_DEATH(curvesize(5, 1, 0), "");
}
#endif

} // namespace

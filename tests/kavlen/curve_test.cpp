/*
 * Checks the curve arithmetic, the limits on its size and range, the written file and the reading
 * of points. Computed points are held against an independent evaluation in double, and the written
 * text is parsed back with getvertex and compared with curvepoints. The remaining tests run tables
 * of cases, many of them in pairs on either side of a limit. Each test builds its own input, so
 * they can run in any order.
 */
#include "kavlen.h"
#include "objectfile.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>

namespace {

using namespace kit::kavlen;
using namespace kit::objectfile;
using namespace kit::console;

// With x at 0, 1, 2, 3 the spline starts at (0 + 4 * 1 + 2) / 6 = 1, which is a0, and moves by (2
// - 0) / 2 = 1 per unit of t, which is a1. The square and cubic terms cancel for evenly spaced
// points, and y and z are zero throughout.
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
    // The four weights add up to 6 for every t, hence the division. At t = 0 the result is (A + 4B
    // + C) / 6 and at t = 1 it is (B + 4C + D) / 6, so neighbouring segments meet.
    double u = 1 - t;
    return (u * u * u * A + (3 * t * t * t - 6 * t * t + 4) * B +
            (-3 * t * t * t + 3 * t * t + 3 * t + 1) * C + t * t * t * D) /
           6;
}

TEST(Curve, MatchesTheBlendingWeightsOnRandomPoints) {
    // The fixed seed gives the same points on each run, so a failure can be repeated.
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
        // Each of the m - 3 segments gives N points, and one more closes the curve: m 5 and N 4
        // give 2 * 4 + 1 = 9. A wrong size ends the test here, because the loop below derives its
        // indexes into P from it.
        ASSERT_EQ(curve.size(), static_cast<std::size_t>((sh.m - 3) * sh.N + 1))
            << "m " << sh.m << " N " << sh.N;
        // Curve point n lies on segment (n - 1) / N at step (n - 1) % N; the last one
        // closes the last segment at t = 1.
        for (std::size_t n = 0; n < curve.size(); ++n) {
            // For m 5 and N 4, n = 4 gives segment 1 at t = 0. The last point, n = 8, would give
            // segment 2, whose fourth point P[5] does not exist, so it is taken as segment 1 at t
            // = (8 - 4) / 4 = 1.
            std::size_t i = n == curve.size() - 1 ? n / sh.N - 1 : n / sh.N;
            double t = static_cast<double>(n - i * sh.N) / sh.N;
            const point &A = P[i], &B = P[i + 1], &C = P[i + 2], &D = P[i + 3];
            SCOPED_TRACE("m " + std::to_string(sh.m) + " N " + std::to_string(sh.N) + " point " +
                         std::to_string(n + 1));
            // The tolerance leaves room for float rounding on coordinates up to 100, since blend
            // works in double.
            EXPECT_NEAR(curve[n].x, blend(A.x, B.x, C.x, D.x, t), 1e-3);
            EXPECT_NEAR(curve[n].y, blend(A.y, B.y, C.y, D.y, t), 1e-3);
            EXPECT_NEAR(curve[n].z, blend(A.z, B.z, C.z, D.z, t), 1e-3);
        }
    }
}

// The expected k is (m - 3) * N + 1, 0 when there are fewer than four points, and -1 when the size
// or N is refused. The limit is 32767, the largest int16_t: 16386 points with N 2 give 16383 * 2 +
// 1 = 32767, while one point more gives 32769.
TEST(Curve, SizeStaysWithinVertexNumbers) {
    struct sizecase {
        int m, N, k;
    };
    for (sizecase c : {
             sizecase{0, 1, 0},          // no points: only the separator line
             sizecase{3, 5, 0},          // no whole segment
             sizecase{4, 1, 2},          //
             sizecase{5, 4, 9},          //
             sizecase{4, 32766, 32767},  // the largest curve from one segment
             sizecase{4, 32767, -1},     // one too many
             sizecase{16386, 2, 32767},  // the largest curve from many segments
             sizecase{16387, 2, -1},     //
             sizecase{32767, 32767, -1}, // the product would overflow 32 bits too
             sizecase{4, 0, -1},         // no parameter step
             sizecase{10, -3, -1},       //
         })
        EXPECT_EQ(curvesize(c.m, c.N), c.k) << "m " << c.m << " N " << c.N;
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
    // In "alternating" the points fit a float, but the spline's square term, (A - 2B + C) / 2, is
    // (2e38 + 4e38 + 2e38) / 2 = 4e38, past the largest float of about 3.4e38. With 3e37 the same
    // term is only 6e37. In "last segment" only the fourth and final segment has four alternating
    // points, so a check that stops early would miss it.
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
        // The computed points first confirm the table's own expectation; finitecurve must then
        // reach the same verdict.
        EXPECT_EQ(computed, c.finite) << c.name;
        EXPECT_EQ(finitecurve(c.P, c.N), c.finite) << c.name;
    }
}

TEST(Curve, WrittenFileReadsBackAsOneNumberedChain) {
    std::vector<point> P = {{0, 0, 0}, {1, 2, -3}, {4, -1, 0.5f}, {2, 2, 2}, {-1, 0, 7}};
    const int N = 3;
    std::vector<point> curve = curvepoints(P, N);
    std::ostringstream s;
    writecurve(s, P, N);

    // The reader below holds bare pointers into this string, so it needs a name and must outlive
    // the reader.
    const std::string text = s.str();
    reading vertices{text.data(), text.data() + text.size()};
    for (std::size_t n = 0; n < curve.size(); ++n) {
        int16_t number = 0;
        float x = 0, y = 0, z = 0;
        // A result of 4 means the number and all three coordinates were read.
        ASSERT_EQ(getvertex(vertices, number, x, y, z), 4);
        EXPECT_EQ(number, static_cast<int16_t>(n + 1));
        EXPECT_NEAR(x, curve[n].x, 1e-6);
        EXPECT_NEAR(y, curve[n].y, 1e-6);
        EXPECT_NEAR(z, curve[n].z, 1e-6);
    }
    // The rest of the text, from where the last vertex stopped, is read word by word, which skips
    // the line end left before the separator.
    std::istringstream in(std::string(vertices.next, vertices.end));
    std::string word;
    in >> word;
    EXPECT_EQ(word, "Faces:");
    // Five points with N 3 give 7 curve points and so 6 edges, from "1 2." to "6 7.".
    for (std::size_t j = 1; j < curve.size(); ++j) {
        std::string edge;
        in >> word >> edge;
        EXPECT_EQ(word + " " + edge, std::to_string(j) + " " + std::to_string(j + 1) + ".");
    }
    // One more read must fail, which shows that nothing but white space follows the last edge.
    EXPECT_FALSE(in >> word) << "after the last edge: " << word;
}

std::string records(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += std::to_string(n) + " 0 0 0\n";
    return text;
}

// An empty refusal means the input was accepted. The count m is compared only then, so in the
// refused cases it has no effect. The record numbers 5 and 3 in "tworecordsonaline" show that
// numbers need not start at 1 or rise.
TEST(ReadPoints, StopOnlyAtTheEndOrTheSeparator) {
    struct countcase {
        const char* name;
        std::string input;
        refusal result;
        int m;
    };
    for (const countcase& c : {
             countcase{"empty", "", {}, 0},
             countcase{"separatoronly", "Faces:\n", {}, 0},
             countcase{"wholeobjectfile", "1 0 0 0\n2 1 1 1\nFaces:\n1 2.\n", {}, 2},
             countcase{"tworecordsonaline", "5 1 2 3 3 4 5 6", {}, 2},
             countcase{"recordoverlines", "5\r\n1\r\n2\r\n3\r\n", {}, 1},
             countcase{"lastlacksz", "1 0 0 0\n2 1 1", "Bad point record on line 2", 1},
             countcase{"lacksbeforeseparator", "1 0 0 0\n2 1 1\nFaces:\n",
                       "Bad point record on line 2", 1},
             countcase{"coordinatebeyondfloat", "1 0 1e39 0\n2 0 0 0\n",
                       "Bad point record on line 1", 0},
             countcase{"mostpoints", records(maxpoints), {}, maxpoints},
             countcase{"onepointtoomany", records(maxpoints + 1), manypointsmessage, maxpoints},
         }) {
        // P starts with three points, so a count of 0, 1 or 2 shows that the old content was
        // replaced and not added to.
        std::vector<point> P(3);
        EXPECT_EQ(readpoints(c.input, P), c.result) << c.name;
        if (!c.result) {
            EXPECT_EQ(P.size(), static_cast<std::size_t>(c.m)) << c.name;
        }
    }
}

} // namespace

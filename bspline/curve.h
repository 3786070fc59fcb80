// The uniform cubic B-spline curve of a row of control points, sampled at N equal
// parameter steps per segment. Everything is counted from 0: control point i is P[i]
// and curve point k the k-th visited. The maths alone: how many points a file may
// hold, and how they are written, are the caller's.
//
// Preconditions are asserted in debug builds; a release build trusts them.
#pragma once

#include "point.h"

#include <cassert>
#include <cstddef>
#include <vector>

namespace kit::bspline {

// The cubic of one segment: x(t) = ((a3 t + a2) t + a1) t + a0, y with b, z with c.
struct segment {
    float a0, a1, a2, a3;
    float b0, b1, b2, b3;
    float c0, c1, c2, c3;
};

// The uniform cubic B-spline segment of four consecutive control points. It runs from
// (A + 4B + C) / 6 at t = 0 to (B + 4C + D) / 6 at t = 1. Each coefficient is computed
// in double and rounded to float.
inline segment coefficients(const point& A, const point& B, const point& C, const point& D);

// The parameter of step j of N, j / N rounded to float. Requires N >= 1.
inline float parameter(int j, int N);

// The point of the segment at t, each coordinate computed in double by Horner's rule
// and rounded to float.
inline point curvepoint(const segment& s, float t);

// The number of curve points for m control points and N steps per segment,
// (m - 3) N + 1: 0 when m is below 4, -1 when N is below 1 or when the count would be
// more than most. Never overflows, whatever m and N are. Requires most >= 1.
int curvesize(std::size_t m, int N, int most);

// Calls onpoint(p) for each curve point of P in order: N + 1 from the first segment and
// N from each later one, since a segment starts where the one before it ends; none
// when P has fewer than four points. The points are computed as they are visited, not
// stored: for a large curve, computing them again costs less than fresh memory to hold
// them. Requires N >= 1; the caller bounds the count with curvesize().
template <typename Point> void eachcurvepoint(const std::vector<point>& P, int N, Point onpoint);

// The curve points of P in the order eachcurvepoint() visits them. Requires N >= 1.
std::vector<point> curvepoints(const std::vector<point>& P, int N);

// True when every coordinate of the curve points of P sampled N times per segment is
// finite. Requires N >= 1.
bool finitecurve(const std::vector<point>& P, int N);

// The rest of this header is how the functions above are made: inline, so that a
// writer's loop over the points compiles as one, as fast as if it were written here.
namespace detail {

// The four coefficients of one coordinate, from the coordinates of A, B, C and D.
inline void cubic(double A, double B, double C, double D, float& p0, float& p1, float& p2,
                  float& p3) {
    p3 = static_cast<float>(((B - C) * 3 - A + D) / 6);
    p2 = static_cast<float>((A - 2 * B + C) / 2);
    p1 = static_cast<float>((C - A) / 2);
    p0 = static_cast<float>((A + 4 * B + C) / 6);
}

inline float horner(float p0, float p1, float p2, float p3, double t) {
    return static_cast<float>(((p3 * t + p2) * t + p1) * t + p0);
}

// A control point widened to double, as the coefficients are computed: each point is
// widened once, not once for each of the four segments it shapes.
struct widepoint {
    double x, y, z;
    explicit widepoint(const point& p) : x(p.x), y(p.y), z(p.z) {}
};

inline segment widecoefficients(const widepoint& A, const widepoint& B, const widepoint& C,
                                const widepoint& D) {
    segment s{};
    cubic(A.x, B.x, C.x, D.x, s.a0, s.a1, s.a2, s.a3);
    cubic(A.y, B.y, C.y, D.y, s.b0, s.b1, s.b2, s.b3);
    cubic(A.z, B.z, C.z, D.z, s.c0, s.c1, s.c2, s.c3);
    return s;
}

// Calls onsegment(s, first) for each segment of P in order, with the first step j of
// it that is a new curve point: the first segment is sampled from t = 0, every later
// one from j = 1, its t = 0 being the end of the segment before it.
template <typename Segment> void eachsegment(const std::vector<point>& P, Segment onsegment) {
    if (P.size() < 4)
        return;
    widepoint A(P[0]), B(P[1]), C(P[2]);
    int first = 0;
    for (std::size_t i = 3; i < P.size(); ++i) {
        const widepoint D(P[i]);
        onsegment(widecoefficients(A, B, C, D), first);
        A = B;
        B = C;
        C = D;
        first = 1;
    }
}

} // namespace detail

segment coefficients(const point& A, const point& B, const point& C, const point& D) {
    return detail::widecoefficients(detail::widepoint(A), detail::widepoint(B),
                                    detail::widepoint(C), detail::widepoint(D));
}

float parameter(int j, int N) {
    assert(N >= 1);
    return static_cast<float>(static_cast<double>(j) / static_cast<double>(N));
}

point curvepoint(const segment& s, float t) {
    return {detail::horner(s.a0, s.a1, s.a2, s.a3, t), detail::horner(s.b0, s.b1, s.b2, s.b3, t),
            detail::horner(s.c0, s.c1, s.c2, s.c3, t)};
}

template <typename Point> void eachcurvepoint(const std::vector<point>& P, int N, Point onpoint) {
    assert(N >= 1);
    detail::eachsegment(P, [&](const segment& s, int first) {
        for (int j = first; j <= N; ++j)
            onpoint(curvepoint(s, parameter(j, N)));
    });
}

} // namespace kit::bspline

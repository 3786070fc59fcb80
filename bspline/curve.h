// The uniform cubic B-spline curve of a row of control points, sampled at N equal
// parameter steps per segment: the maths of kavlen, and of anything else that must
// give kavlen's bytes.
#pragma once

#include "objectfile.h"

#include <ostream>
#include <vector>

namespace kit::bspline {

// The refusals of the curve, in kavlen's words.
inline constexpr const char* manycurvemessage = "Too many curve points";
inline constexpr const char* curveoverflowmessage = "Curve coordinates overflow";

// Vertex numbers are 16-bit, so neither the control points nor the curve points may
// go beyond this.
inline constexpr int maxpoints = objectfile::maxnumber;

struct point {
    float x, y, z;
};

// The cubic of one segment: x(t) = ((a3 t + a2) t + a1) t + a0, y with b, z with c.
struct segment {
    float a0, a1, a2, a3;
    float b0, b1, b2, b3;
    float c0, c1, c2, c3;
};

// The uniform cubic B-spline segment of four consecutive control points. It runs from
// (A + 4B + C) / 6 at t = 0 to (B + 4C + D) / 6 at t = 1. Each coefficient is computed
// in double and rounded to float.
segment coefficients(const point& A, const point& B, const point& C, const point& D);

// The parameter of step j of N (N at least 1), j / N rounded to float.
float parameter(int j, int N);

// The point of the segment at t, each coordinate computed in double by Horner's rule
// and rounded to float.
point curvepoint(const segment& s, float t);

// The number of curve points for m control points and N steps per segment:
// (m - 3) N + 1, 0 when m is below 4, -1 when it would exceed maxpoints or when N is
// below 1.
int curvesize(int m, int N);

// curvesize() of the points, however many there are.
int curvesize(const std::vector<point>& P, int N);

// The curve points in order: N + 1 from the first segment, N from each later one,
// since a segment starts where the one before it ends. Empty when there are fewer
// than four points, when N is below 1 or when the curve would exceed maxpoints.
std::vector<point> curvepoints(const std::vector<point>& P, int N);

// True when every coordinate of the curve points of P sampled N times per segment is
// finite.
bool finitecurve(const std::vector<point>& P, int N);

// Writes the whole object file of the curve of P sampled N times per segment: the
// curve points numbered 1 to k in order, the separator line and the edges 1-2, 2-3,
// ..., (k-1)-k. A curve that curvepoints() gives empty writes the separator alone.
void writecurve(std::ostream& fp, const std::vector<point>& P, int N);

} // namespace kit::bspline

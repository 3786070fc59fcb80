#include "curve.h"

#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace kit::bspline {

using namespace kit::objectfile;

namespace {

// The four coefficients of one coordinate, from the coordinates of A, B, C and D.
void cubic(double A, double B, double C, double D, float& p0, float& p1, float& p2, float& p3) {
    p3 = static_cast<float>(((B - C) * 3 - A + D) / 6);
    p2 = static_cast<float>((A - 2 * B + C) / 2);
    p1 = static_cast<float>((C - A) / 2);
    p0 = static_cast<float>((A + 4 * B + C) / 6);
}

float horner(float p0, float p1, float p2, float p3, double t) {
    return static_cast<float>(((p3 * t + p2) * t + p1) * t + p0);
}

// A control point widened to double, as the coefficients are computed.
struct widepoint {
    double x, y, z;
    explicit widepoint(const point& p) : x(p.x), y(p.y), z(p.z) {}
};

segment widecoefficients(const widepoint& A, const widepoint& B, const widepoint& C,
                         const widepoint& D) {
    segment s{};
    cubic(A.x, B.x, C.x, D.x, s.a0, s.a1, s.a2, s.a3);
    cubic(A.y, B.y, C.y, D.y, s.b0, s.b1, s.b2, s.b3);
    cubic(A.z, B.z, C.z, D.z, s.c0, s.c1, s.c2, s.c3);
    return s;
}

} // namespace

segment coefficients(const point& A, const point& B, const point& C, const point& D) {
    return widecoefficients(widepoint(A), widepoint(B), widepoint(C), widepoint(D));
}

float parameter(int j, int N) {
    return static_cast<float>(static_cast<double>(j) / static_cast<double>(N));
}

point curvepoint(const segment& s, float t) {
    return {horner(s.a0, s.a1, s.a2, s.a3, t), horner(s.b0, s.b1, s.b2, s.b3, t),
            horner(s.c0, s.c1, s.c2, s.c3, t)};
}

int curvesize(int m, int N) {
    if (N < 1)
        return -1;
    if (m < 4)
        return 0;
    // Compared by division so that a large m or N cannot overflow the product.
    if (m - 3 > (maxpoints - 1) / N)
        return -1;
    return (m - 3) * N + 1;
}

int curvesize(const std::vector<point>& P, int N) {
    // Past maxpoints + 3 the answer is -1 anyway, and the count must fit an int.
    return curvesize(static_cast<int>(std::min(P.size(), std::size_t{maxpoints + 4})), N);
}

namespace {

// Calls onsegment(s, first) for each segment in order, with the first step j of it
// that is a new curve point: the first segment is sampled from t = 0, every later one
// from j = 1, its t = 0 being the end of the segment before it. Nothing for a curve
// that curvepoints() gives empty.
template <typename Segment>
void eachsegment(const std::vector<point>& P, int N, Segment onsegment) {
    if (curvesize(P, N) <= 0)
        return;
    // Each point is widened once, not once for each of the four segments it shapes.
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

// Calls onpoint(p) for each curve point in order. The curve is computed where it is
// used rather than stored: holding 32767 points costs more in fresh memory than
// computing them again.
template <typename Point> void eachcurvepoint(const std::vector<point>& P, int N, Point onpoint) {
    eachsegment(P, N, [&](const segment& s, int first) {
        for (int j = first; j <= N; ++j)
            onpoint(curvepoint(s, parameter(j, N)));
    });
}

// True when no point of the segment can overflow. For t in [0, 1] every step of
// Horner's rule stays within |c0| + |c1| + |c2| + |c3|, and the rounding of double
// steps adds next to nothing, so a sum well below the largest float is safe. A
// coefficient that is infinite or NaN fails the test.
bool bounded(float c0, float c1, float c2, float c3) {
    const double sum = std::fabs(static_cast<double>(c0)) + std::fabs(static_cast<double>(c1)) +
                       std::fabs(static_cast<double>(c2)) + std::fabs(static_cast<double>(c3));
    return sum <= 1e38;
}

bool bounded(const segment& s) {
    return bounded(s.a0, s.a1, s.a2, s.a3) && bounded(s.b0, s.b1, s.b2, s.b3) &&
           bounded(s.c0, s.c1, s.c2, s.c3);
}

} // namespace

std::vector<point> curvepoints(const std::vector<point>& P, int N) {
    std::vector<point> curve;
    curve.reserve(static_cast<std::size_t>(std::max(curvesize(P, N), 0)));
    eachcurvepoint(P, N, [&](const point& p) { curve.push_back(p); });
    return curve;
}

bool finitecurve(const std::vector<point>& P, int N) {
    // Points within 1e37 keep every segment bounded: its coefficients are at most 4/3,
    // 2, 1 and 1 times the largest coordinate, 5.4e37 together. Most curves are
    // decided here without a coefficient computed.
    const bool small = std::all_of(P.begin(), P.end(), [](const point& p) {
        return std::fabs(p.x) <= 1e37f && std::fabs(p.y) <= 1e37f && std::fabs(p.z) <= 1e37f;
    });
    if (small)
        return true;
    bool finite = true;
    eachsegment(P, N, [&](const segment& s, int first) {
        // Only a segment with huge coefficients needs its points computed.
        if (bounded(s))
            return;
        for (int j = first; j <= N; ++j) {
            const point p = curvepoint(s, parameter(j, N));
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        }
    });
    return finite;
}

void writecurve(std::ostream& out, const std::vector<point>& P, int N) {
    linebuffer fp(out);
    // Counted in int: a 16-bit counter could never pass the highest vertex number.
    int k = 0;
    numbercount number(0);
    eachcurvepoint(P, N, [&](const point& p) {
        ++k;
        putvertex(fp, (++number).text(), p.x, p.y, p.z);
    });
    putfacesline(fp);
    // An edge starts where the one before it ended: each number's text is made once,
    // from the one before it.
    numbercount count(1);
    numbertext from = count.text();
    for (int j = 1; j < k; ++j) {
        const numbertext to = (++count).text();
        putedge(fp, from, to);
        from = to;
    }
}

model curvemodel(const std::vector<point>& P, int N) {
    model m;
    eachcurvepoint(P, N, [&](const point& p) { m.vertices.push_back({p.x, p.y, p.z}); });
    if (m.vertices.empty())
        return m;
    m.type = kind::edges;
    const auto k = static_cast<int16_t>(m.vertices.size());
    m.edges.reserve(m.vertices.size() - 1);
    for (int16_t j = 1; j < k; ++j)
        m.edges.push_back({j, static_cast<int16_t>(j + 1)});
    return m;
}

} // namespace kit::bspline

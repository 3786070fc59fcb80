#include "curve.h"

#include <algorithm>
#include <cmath>

namespace kit::bspline {

int curvesize(std::size_t m, int N, int most) {
    assert(most >= 1);
    if (N < 1)
        return -1;
    if (m < 4)
        return 0;
    // Compared by division so that a large m or N cannot overflow the product.
    if (m - 3 > static_cast<std::size_t>((most - 1) / N))
        return -1;
    return static_cast<int>(m - 3) * N + 1;
}

namespace {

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
    assert(N >= 1);
    std::vector<point> curve;
    if (P.size() >= 4)
        curve.reserve((P.size() - 3) * static_cast<std::size_t>(N) + 1);
    eachcurvepoint(P, N, [&](const point& p) { curve.push_back(p); });
    return curve;
}

bool finitecurve(const std::vector<point>& P, int N) {
    assert(N >= 1);
    // Points within 1e37 keep every segment bounded: its coefficients are at most 4/3,
    // 2, 1 and 1 times the largest coordinate, 5.4e37 together. Most curves are
    // decided here without a coefficient computed.
    const bool small = std::all_of(P.begin(), P.end(), [](const point& p) {
        return std::fabs(p.x) <= 1e37f && std::fabs(p.y) <= 1e37f && std::fabs(p.z) <= 1e37f;
    });
    if (small)
        return true;
    bool finite = true;
    detail::eachsegment(P, [&](const segment& s, int first) {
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

} // namespace kit::bspline

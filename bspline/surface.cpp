#include "surface.h"

#include <algorithm>
#include <cmath>

namespace kit::bspline {

namespace {

// Six times the uniform cubic B-spline weights as polynomials in t: row p holds the
// coefficients of t^p, column r belongs to control point r of one direction.
constexpr int W[4][4] = {
    {1, 4, 1, 0},
    {-3, 0, 3, 0},
    {3, -6, 3, 0},
    {-1, 3, -3, 1},
};

} // namespace

namespace detail {

void patchcoefficients(const net& net, int i, int j, patch& p) {
    float gx[4][4], gy[4][4], gz[4][4];
    for (int r = 0; r < 4; ++r) {
        const point* row = &net.points[static_cast<std::size_t>((i + r) * net.m + j)];
        for (int s = 0; s < 4; ++s) {
            gx[r][s] = row[s].x;
            gy[r][s] = row[s].y;
            gz[r][s] = row[s].z;
        }
    }
    coefficients(gx, p.a);
    coefficients(gy, p.b);
    coefficients(gz, p.c);
}

} // namespace detail

long gridsize(int m, int n, int M, int N, long most) {
    assert(m >= 4 && n >= 4 && M >= 1 && N >= 1 && most >= 0);
    // Each factor stays below 2^62; their product is compared by division.
    const long long A = static_cast<long long>(m - 3) * M + 1;
    const long long rows = static_cast<long long>(n - 3) * N + 1;
    if (A > most || rows > most || A > most / rows)
        return most + 1;
    return static_cast<long>(A * rows);
}

void coefficients(const float g[4][4], float a[4][4]) {
    for (int p = 0; p < 4; ++p) {
        for (int q = 0; q < 4; ++q) {
            double sum = 0;
            for (int r = 0; r < 4; ++r)
                for (int s = 0; s < 4; ++s)
                    sum += static_cast<double>(W[p][r] * W[q][s]) * g[r][s];
            a[p][q] = static_cast<float>(sum / 36.0);
        }
    }
}

bool finitesurface(const net& net, int M, int N) {
    assert(detail::wholesurface(net, M, N));
    // A net within 1e36 cannot overflow: a coefficient is at most 12 * 12 / 36 = 4 times
    // its largest coordinate, and a vertex, at u and v within [0, 1], at most the sum
    // of all sixteen, (6 + 6 + 12 + 8)^2 / 36 < 29 times it. Most nets are decided here
    // without a vertex computed.
    const bool within = std::all_of(net.points.begin(), net.points.end(), [](const point& p) {
        return std::fabs(p.x) <= 1e36f && std::fabs(p.y) <= 1e36f && std::fabs(p.z) <= 1e36f;
    });
    if (within)
        return true;
    bool finite = true;
    eachvertex(
        net, M, N, [](int, int) {},
        [&](int, float x, float y, float z) {
            finite = finite && std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
        });
    return finite;
}

} // namespace kit::bspline

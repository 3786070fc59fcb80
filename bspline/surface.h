// The uniform bicubic B-spline surface of a rectangular control net, sampled M x N
// times per patch. Everything is counted from 0: the net's points, its patches and
// the samples of the surface, a grid of vertices. The maths alone: how many vertices
// a file may hold, how they are numbered there and how the grid is covered by faces
// are the caller's.
//
// Preconditions are asserted in debug builds; a release build trusts them.
#pragma once

#include "point.h"

#include <array>
#include <cassert>
#include <climits>
#include <cstddef>
#include <vector>

namespace kit::bspline {

// The control net: m points in each row, n rows. The point in row r and column c
// (both from 0) is points[r * m + c].
struct net {
    int m = 0, n = 0;
    std::vector<point> points;
};

// The number of vertices of the surface over an m x n net sampled M x N times per
// patch, ((n - 3) N + 1) ((m - 3) M + 1), or most + 1 for any count above most. Never
// overflows. Requires m, n >= 4, M, N >= 1 and most >= 0.
long gridsize(int m, int n, int M, int N, long most);

// The vertices in one row of the grid: (m - 3) M + 1. Requires m >= 4, M >= 1.
inline int gridcolumns(int m, int M) {
    assert(m >= 4 && M >= 1);
    return (m - 3) * M + 1;
}

// The coefficients of one coordinate of a patch: a[p][q] multiplies u^p * v^q, where
// u runs across the rows of the net and v along them. g[r][s] is that coordinate of
// the patch point in its row r and column s (0 to 3). Each coefficient is summed in
// double precision and rounded to float once.
void coefficients(const float g[4][4], float a[4][4]);

// The coordinate at (u, v) of a patch with coefficients a; u2 and u3 are u*u and
// u2*u as the caller stored them. Evaluated in double, rounded to float once.
inline float evaluate(const float a[4][4], float u, float u2, float u3, float v);

// The requirements of a whole surface, for the rest: m, n >= 4, M, N >= 1, m * n
// points in the net and gridsize() within INT_MAX.

// Visits every vertex of the surface once, patch by patch: for each patch, in rows of
// patches from the first, onpatch(i, j) with the patch's row i and column j (from 0;
// its control points are those of net rows i to i + 3 and columns j to j + 3), then
// onvertex(k, x, y, z) for each of its vertices not visited before, in order of k.
// k = R * A + Q is the vertex at grid row R and column Q, A being gridcolumns(m, M).
// A vertex on the border of two patches belongs to the first.
template <class Patch, class Vertex>
void eachvertex(const net& net, int M, int N, Patch onpatch, Vertex onvertex);

// True when every vertex of the surface has finite coordinates.
bool finitesurface(const net& net, int M, int N);

// The rest of this header is how the functions above are made: inline, so that a
// writer's loop over the vertices compiles as one, as fast as if it were written here.
namespace detail {

// The coefficients of a patch, one table per coordinate.
struct patch {
    float a[4][4], b[4][4], c[4][4];
};

// Fetches the 16 control points of patch (i, j) and computes all coefficients for x,
// then y, then z.
void patchcoefficients(const net& net, int i, int j, patch& p);

// The two halves of evaluate(): the polynomials in v, then their sum in u. A patch
// reuses the first for every sample with the same v. The powers of v are taken in
// double: taken in float, a surface far from the origin moves in its sixth decimal.
inline void insamplev(const float a[4][4], float v, double S[4]) {
    const double dv = v;
    for (int p = 0; p < 4; ++p)
        S[p] = ((a[p][3] * dv + a[p][2]) * dv + a[p][1]) * dv + a[p][0];
}

inline float insampleu(const double S[4], float u, float u2, float u3) {
    return static_cast<float>(S[0] + S[1] * u + S[2] * u2 + S[3] * u3);
}

inline bool wholesurface(const net& net, int M, int N) {
    return net.m >= 4 && net.n >= 4 && M >= 1 && N >= 1 &&
           net.points.size() == static_cast<std::size_t>(net.m) * static_cast<std::size_t>(net.n) &&
           gridsize(net.m, net.n, M, N, INT_MAX) <= INT_MAX;
}

} // namespace detail

float evaluate(const float a[4][4], float u, float u2, float u3, float v) {
    double S[4];
    detail::insamplev(a, v, S);
    return detail::insampleu(S, u, u2, u3);
}

template <class Patch, class Vertex>
void eachvertex(const net& net, int M, int N, Patch onpatch, Vertex onvertex) {
    assert(detail::wholesurface(net, M, N));
    const int A = gridcolumns(net.m, M);
    detail::patch p;
    // The polynomials in v of x, y and z for each column of a patch.
    std::vector<std::array<double, 12>> inv(static_cast<std::size_t>(M) + 1);
    for (int i = 0; i + 4 <= net.n; ++i) {
        for (int j = 0; j + 4 <= net.m; ++j) {
            onpatch(i, j);
            detail::patchcoefficients(net, i, j, p);
            for (int J = 0; J <= M; ++J) {
                const float v = static_cast<float>(static_cast<double>(J) / M);
                std::array<double, 12>& S = inv[static_cast<std::size_t>(J)];
                detail::insamplev(p.a, v, &S[0]);
                detail::insamplev(p.b, v, &S[4]);
                detail::insamplev(p.c, v, &S[8]);
            }
            // A patch after the first in its row or column starts one sample in: its
            // neighbour has already visited that boundary.
            for (int I = i == 0 ? 0 : 1; I <= N; ++I) {
                const float u = static_cast<float>(static_cast<double>(I) / N);
                const float u2 = u * u;
                const float u3 = u2 * u;
                const int C = (i * N + I) * A + j * M;
                for (int J = j == 0 ? 0 : 1; J <= M; ++J) {
                    const std::array<double, 12>& S = inv[static_cast<std::size_t>(J)];
                    onvertex(C + J, detail::insampleu(&S[0], u, u2, u3),
                             detail::insampleu(&S[4], u, u2, u3),
                             detail::insampleu(&S[8], u, u2, u3));
                }
            }
        }
    }
}

} // namespace kit::bspline

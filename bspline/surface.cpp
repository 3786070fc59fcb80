#include "surface.h"

#include "shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kit::bspline {

using namespace kit::objectfile;

namespace {

// Six times the uniform cubic B-spline weights as polynomials in t: row p holds the
// coefficients of t^p, column r belongs to control point r of one direction.
constexpr int W[4][4] = {
    {1, 4, 1, 0},
    {-3, 0, 3, 0},
    {3, -6, 3, 0},
    {-1, 3, -3, 1},
};

// The coefficients of a patch, one table per coordinate.
struct patch {
    float a[4][4], b[4][4], c[4][4];
};

// Fetches the 16 control points of patch (i, j), whose point h11 lies in row i and
// column j of the net, and computes all coefficients for x, then y, then z.
void patchcoefficients(const net& net, int i, int j, patch& p) {
    float gx[4][4], gy[4][4], gz[4][4];
    const int h11 = (i - 1) * net.m + j;
    for (int r = 0; r < 4; ++r) {
        for (int s = 0; s < 4; ++s) {
            const int h = h11 + (r - 1) * net.m + (s - 1);
            gx[r][s] = net.xx[h];
            gy[r][s] = net.yy[h];
            gz[r][s] = net.zz[h];
        }
    }
    coefficients(gx, p.a);
    coefficients(gy, p.b);
    coefficients(gz, p.c);
}

// The two halves of evaluate(): the polynomials in v, then their sum in u. A patch
// reuses the first for every sample with the same v.
void insamplev(const float a[4][4], float v, double S[4]) {
    const double dv = v;
    for (int p = 0; p < 4; ++p)
        S[p] = ((a[p][3] * dv + a[p][2]) * dv + a[p][1]) * dv + a[p][0];
}

float insampleu(const double S[4], float u, float u2, float u3) {
    return static_cast<float>(S[0] + S[1] * u + S[2] * u2 + S[3] * u3);
}

// Visits every vertex of the surface in the order of the file, patch by patch: each
// patch first, then its vertices by number. Shared by the check, the writer and the
// model so all see exactly the same numbers.
template <class Patch, class Vertex>
void eachvertex(const net& net, int16_t M, int16_t N, Patch onpatch, Vertex onvertex) {
    const int m = net.m, n = net.n;
    const int A = (m - 3) * M + 1;
    patch p;
    // The polynomials in v of x, y and z for each column of a patch.
    std::vector<std::array<double, 12>> inv(static_cast<std::size_t>(M) + 1);
    for (int i = 2; i <= n - 2; ++i) {
        for (int j = 2; j <= m - 2; ++j) {
            onpatch(i, j);
            patchcoefficients(net, i, j, p);
            for (int J = 0; J <= M; ++J) {
                const float v = static_cast<float>(static_cast<double>(J) / M);
                std::array<double, 12>& S = inv[static_cast<std::size_t>(J)];
                insamplev(p.a, v, &S[0]);
                insamplev(p.b, v, &S[4]);
                insamplev(p.c, v, &S[8]);
            }
            // A patch after the first in its row or column starts one sample in:
            // its neighbour has already written that boundary.
            const int B = (j - 2) * M + 1;
            for (int I = i == 2 ? 0 : 1; I <= N; ++I) {
                const float u = static_cast<float>(static_cast<double>(I) / N);
                const float u2 = u * u;
                const float u3 = u2 * u;
                const int C = ((i - 2) * N + I) * A + B;
                for (int J = j == 2 ? 0 : 1; J <= M; ++J) {
                    const std::array<double, 12>& S = inv[static_cast<std::size_t>(J)];
                    onvertex(C + J, insampleu(&S[0], u, u2, u3), insampleu(&S[4], u, u2, u3),
                             insampleu(&S[8], u, u2, u3));
                }
            }
        }
    }
}

} // namespace

long gridsize(int16_t m, int16_t n, int16_t M, int16_t N) {
    // Every factor stays below 2^30, so the product fits a 64-bit number.
    const long long A = static_cast<long long>(m - 3) * M + 1;
    const long long rows = static_cast<long long>(n - 3) * N + 1;
    const long long size = A * rows;
    return size > maxnumber ? maxnumber + 1 : static_cast<long>(size);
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

float evaluate(const float a[4][4], float u, float u2, float u3, float v) {
    double S[4];
    insamplev(a, v, S);
    return insampleu(S, u, u2, u3);
}

bool finitesurface(const net& net, int16_t M, int16_t N) {
    // A net within 1e36 cannot overflow: a coefficient is at most 12 * 12 / 36 = 4 times
    // its largest coordinate, and a vertex, at u and v within [0, 1], at most the sum
    // of all sixteen, (6 + 6 + 12 + 8)^2 / 36 < 29 times it. Most nets are decided here
    // without a vertex computed.
    const auto within = [](const std::vector<float>& v) {
        return std::all_of(v.begin(), v.end(), [](float c) { return std::fabs(c) <= 1e36f; });
    };
    if (within(net.xx) && within(net.yy) && within(net.zz))
        return true;
    bool finite = true;
    eachvertex(
        net, M, N, [](int, int) {},
        [&](int, float x, float y, float z) {
            finite = finite && std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
        });
    return finite;
}

void writevertices(linebuffer& fp, const net& net, int16_t M, int16_t N,
                   const std::function<void(int i, int j)>& onpatch) {
    eachvertex(
        net, M, N,
        [&](int i, int j) {
            if (onpatch)
                onpatch(i, j);
        },
        [&, last = -1, number = numbercount(0)](int k, float x, float y, float z) mutable {
            // A row of a patch numbers its vertices consecutively: each number's text is
            // made from the one before it, and afresh where a row begins.
            if (k == last + 1)
                ++number;
            else
                number = numbercount(static_cast<int16_t>(k));
            last = k;
            putvertex(fp, number.text(), x, y, z);
        });
}

void writefaces(linebuffer& fp, int16_t m, int16_t n, int16_t M, int16_t N) {
    const int A = (m - 3) * M + 1;
    const int nn = (n - 3) * N;
    const int mm = A - 1;
    putfacesline(fp);
    // A number's text is made from its left neighbour's and copied into the six lines
    // that name it in a row of cells, so a row of cells makes no number by division.
    for (int ii = 0; ii < nn; ++ii) {
        numbercount below(static_cast<int16_t>(ii * A + 1)),
            above(static_cast<int16_t>(ii * A + 1 + A));
        numbertext P = below.text(), PA = above.text();
        for (int jj = 0; jj < mm; ++jj) {
            const numbertext P1 = (++below).text(), PA1 = (++above).text();
            const numbertext corner[4] = {P, P1, PA, PA1};
            const numbertext marked[4] = {diagonal(P), P1, PA, diagonal(PA1)};
#pragma GCC unroll 4
            for (const auto& f : cellfaces)
                putface(fp, corner[f[0]], marked[f[1]], corner[f[2]]);
            P = P1;
            PA = PA1;
        }
    }
}

void writesurface(std::ostream& out, const net& net, int16_t M, int16_t N) {
    linebuffer fp(out);
    writevertices(fp, net, M, N);
    writefaces(fp, net.m, net.n, M, N);
}

void surfacevertices(const net& net, int16_t M, int16_t N, std::vector<objectfile::point>& out) {
    out.resize(static_cast<std::size_t>(gridsize(net.m, net.n, M, N)));
    objectfile::point* const at = out.data() - 1;
    eachvertex(
        net, M, N, [](int, int) {},
        [&](int k, float x, float y, float z) {
            at[k] = {x, y, z};
        });
}

void surfacefaces(int16_t m, int16_t n, int16_t M, int16_t N, std::vector<face>& out) {
    const int A = (m - 3) * M + 1;
    const int nn = (n - 3) * N;
    const int mm = A - 1;
    out.clear();
    out.reserve(static_cast<std::size_t>(nn) * static_cast<std::size_t>(mm) * 4);
    for (int ii = 0; ii < nn; ++ii)
        for (int jj = 0; jj < mm; ++jj) {
            const auto P = static_cast<int16_t>(ii * A + jj + 1);
            const int16_t corner[4] = {P, static_cast<int16_t>(P + 1), static_cast<int16_t>(P + A),
                                       static_cast<int16_t>(P + A + 1)};
            for (const auto& f : cellfaces)
                out.push_back({{corner[f[0]], corner[f[1]], corner[f[2]]}, {true, false, false}});
        }
}

model surfacemodel(const net& net, int16_t M, int16_t N) {
    model m;
    m.type = kind::faces;
    surfacevertices(net, M, N, m.vertices);
    surfacefaces(net.m, net.n, M, N, m.faces);
    return m;
}

} // namespace kit::bspline

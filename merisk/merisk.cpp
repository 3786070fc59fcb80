#include "merisk.h"

#include "answers.h"
#include "inputtext.h"
#include "objectfile.h"
#include "outputfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <new>
#include <sys/stat.h>

namespace kit::merisk {

using namespace kit::console;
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

// Reads "%d %d" into two 16-bit numbers.
refusal readpair(std::istream& console, int16_t& first, int16_t& second) {
    if (refusal r = readint(console, first))
        return r;
    return readint(console, second);
}

} // namespace

refusal readnet(reading& in, int16_t m, int16_t n, net& net) {
    const int mn = m * n;
    net.m = m;
    net.n = n;
    net.xx.assign(mn + 1, 0.0f);
    net.yy.assign(mn + 1, 0.0f);
    net.zz.assign(mn + 1, 0.0f);
    // A number given twice would leave another point without coordinates.
    std::vector<bool> given(mn + 1, false);
    for (int l = 0; l < mn; ++l) {
        int16_t k = 0;
        float x = 0, y = 0, z = 0;
        if (getvertex(in, k, x, y, z) != 4)
            return wrongnumbermessage;
        if (k < 1 || k > mn)
            return withnumber(pointincorrectformat, k);
        if (given[k])
            return withnumber(pointrepeatedformat, k);
        given[k] = true;
        net.xx[k] = x;
        net.yy[k] = y;
        net.zz[k] = z;
    }
    return std::nullopt;
}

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

namespace {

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

} // namespace

float evaluate(const float a[4][4], float u, float u2, float u3, float v) {
    double S[4];
    insamplev(a, v, S);
    return insampleu(S, u, u2, u3);
}

namespace {

// Visits every vertex of the surface in the order of the file, patch by patch: each
// patch first, then its vertices by number. Shared by the check and the writer so
// both see exactly the same numbers.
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

void writevertices(std::ostream& out, std::ostream& console, const net& net, int16_t M, int16_t N) {
    linebuffer fp(out);
    console << "  i   j\n";
    eachvertex(
        net, M, N,
        [&](int i, int j) {
            char line[32];
            std::snprintf(line, sizeof line, "%3d %3d\n", i, j);
            console << line;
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

void writefaces(std::ostream& out, int16_t m, int16_t n, int16_t M, int16_t N) {
    linebuffer fp(out);
    const int A = (m - 3) * M + 1;
    const int nn = (n - 3) * N;
    const int mm = A - 1;
    putfacesline(fp);
    // Each cell's two triangles share the diagonal P to P + A + 1 and are written in
    // both orientations, so the surface has faces on both sides. A number's text is made
    // from its left neighbour's and copied into the six lines that name it in a row of
    // cells.
    for (int ii = 0; ii < nn; ++ii) {
        numbercount below(static_cast<int16_t>(ii * A + 1)),
            above(static_cast<int16_t>(ii * A + 1 + A));
        numbertext P = below.text(), PA = above.text();
        for (int jj = 0; jj < mm; ++jj) {
            const numbertext P1 = (++below).text(), PA1 = (++above).text();
            const numbertext minusP = diagonal(P), minusPA1 = diagonal(PA1);
            putface(fp, P, minusPA1, P1);
            putface(fp, PA1, minusP, PA);
            putface(fp, P, minusPA1, PA);
            putface(fp, PA1, minusP, P1);
            P = P1;
            PA = PA1;
        }
    }
}

int meriskmain(std::istream& console, std::ostream& out) {
    int16_t m = 0, n = 0;
    do {
        out << "Enter m and n (both at least 4): ";
        if (refusal r = readpair(console, m, n))
            return refuse(out, *r);
    } while (m < 4 || n < 4);
    if (static_cast<long>(m) * n > maxnumber)
        return refuse(out, nettoolargemessage);

    out << "Input file:   ";
    std::string inname;
    if (refusal r = readword(console, inname))
        return refuse(out, *r);
    // Read once, whole, like kavlen's points: the net is then read from memory.
    files::inputtext net1;
    try {
        if (!net1.read(inname))
            return refuse(out, nosuchfilemessage);
    } catch (const std::bad_alloc&) {
        // No net needs that much text; the file is not one.
        return refuse(out, nosuchfilemessage);
    }
    struct stat instat {};
    const bool instated = stat(inname.c_str(), &instat) == 0;

    out << "Output file:  ";
    std::string outname;
    if (refusal r = readword(console, outname))
        return refuse(out, *r);
    // The output must not be the net it is made from, under whatever name or link it
    // is reached: a surface written over its own net is never what was meant.
    struct stat outstat {};
    if (instated && stat(outname.c_str(), &outstat) == 0 && outstat.st_dev == instat.st_dev &&
        outstat.st_ino == instat.st_ino)
        return refuse(out, samefilemessage);
    // Created now, so a name that cannot be written is refused at this step; the
    // target itself is replaced only when the whole surface is written.
    files::outputfile fp2;
    if (!fp2.create(outname))
        return refuse(out, fileproblemmessage);

    net net;
    reading in{net1.text().data(), net1.text().data() + net1.text().size()};
    if (refusal r = readnet(in, m, n, net))
        return refuse(out, *r);

    out << "Enter M and N: ";
    int16_t M = 0, N = 0;
    if (refusal r = readpair(console, M, N))
        return refuse(out, *r);
    if (M < 1 || N < 1)
        return refuse(out, samplingmessage);
    if (gridsize(m, n, M, N) > maxnumber)
        return refuse(out, gridtoolargemessage);
    // Large but finite nets can overflow the float coefficients; no reader accepts
    // "inf" or "nan", so such a surface is refused before anything of it is written.
    if (!finitesurface(net, M, N))
        return refuse(out, overflowmessage);

    writevertices(fp2.stream(), out, net, M, N);
    writefaces(fp2.stream(), m, n, M, N);
    return fp2.finish(out);
}

} // namespace kit::merisk

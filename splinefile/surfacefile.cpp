/*
 * Writes a spline surface as an object file and builds the same surface as a model in memory. Both
 * forms take their vertices from eachvertex and their faces from the cellfaces table, which keeps
 * numbering and face order alike. The sizes must be checked with surfacefilesize beforehand, since
 * the functions here only assert them.
 */
#include "surfacefile.h"

namespace kit::splinefile {

using namespace kit::objectfile;

namespace {

[[maybe_unused]] bool fitsfile(const bspline::net& net, int M, int N) {
    // The sizes are tested first, as surfacefilesize requires them; a grid too large comes back as
    // maxnumber + 1 and fails the last test.
    return net.m >= 4 && net.n >= 4 && M >= 1 && N >= 1 &&
           net.points.size() == static_cast<std::size_t>(net.m) * static_cast<std::size_t>(net.n) &&
           surfacefilesize(net.m, net.n, M, N) <= maxnumber;
}

} // namespace

long surfacefilesize(int m, int n, int M, int N) {
    return bspline::gridsize(m, n, M, N, maxnumber);
}

void writefaces(linebuffer& fp, int m, int n, int M, int N) {
    assert(m >= 4 && n >= 4 && M >= 1 && N >= 1 && surfacefilesize(m, n, M, N) <= maxnumber);
    const int A = bspline::gridcolumns(m, M);
    const int nn = (n - 3) * N;
    const int mm = A - 1;
    putfacesline(fp);
    // A number's text is made from its left neighbour's and copied into the six lines
    // that name it in a row of cells, so a row of cells makes no number by division.
    for (int ii = 0; ii < nn; ++ii) {
        // The first vertices of two neighbouring grid rows: with A = 4, row 1 starts at 5 and 9.
        numbercount below(static_cast<int16_t>(ii * A + 1)),
            above(static_cast<int16_t>(ii * A + 1 + A));
        numbertext P = below.text(), PA = above.text();
        for (int jj = 0; jj < mm; ++jj) {
            const numbertext P1 = (++below).text(), PA1 = (++above).text();
            const numbertext corner[4] = {P, P1, PA, PA1};
            // Only corners 0 and 3 ever come second in cellfaces, so only they need a marked text.
            // With A = 4, the cell at P = 1 gives 1 -6 2, 6 -1 5, 1 -6 5 and 6 -1 2.
            const numbertext marked[4] = {diagonal(P), P1, PA, diagonal(PA1)};
#pragma GCC unroll 4
            for (const auto& f : cellfaces)
                putface(fp, corner[f[0]], marked[f[1]], corner[f[2]]);
            P = P1;
            PA = PA1;
        }
    }
}

void writesurface(std::ostream& out, const bspline::net& net, int M, int N) {
    assert(fitsfile(net, M, N));
    linebuffer fp(out);
    bspline::eachvertex(
        net, M, N, [](int, int) {}, vertexlines(fp));
    writefaces(fp, net.m, net.n, M, N);
}

void surfacevertices(const bspline::net& net, int M, int N, std::vector<point>& out) {
    assert(fitsfile(net, M, N));
    out.resize(static_cast<std::size_t>(surfacefilesize(net.m, net.n, M, N)));
    point* const at = out.data();
    bspline::eachvertex(
        net, M, N, [](int, int) {},
        [&](int k, float x, float y, float z) {
            // Placed by k, so the result does not depend on the order of the visits; out must
            // already have its full size.
            at[k] = {x, y, z};
        });
}

void surfacefaces(int m, int n, int M, int N, std::vector<face>& out) {
    assert(m >= 4 && n >= 4 && M >= 1 && N >= 1 && surfacefilesize(m, n, M, N) <= maxnumber);
    const int A = bspline::gridcolumns(m, M);
    const int nn = (n - 3) * N;
    const int mm = A - 1;
    out.clear();
    out.reserve(static_cast<std::size_t>(nn) * static_cast<std::size_t>(mm) * 4);
    for (int ii = 0; ii < nn; ++ii)
        for (int jj = 0; jj < mm; ++jj) {
            // The casts hold because the largest corner, P + A + 1 in the last cell, equals the
            // vertex count, at most 32767.
            const auto P = static_cast<int16_t>(ii * A + jj + 1);
            const int16_t corner[4] = {P, static_cast<int16_t>(P + 1), static_cast<int16_t>(P + A),
                                       static_cast<int16_t>(P + A + 1)};
            // Corners stay positive here: the diagonal mark is the first flag instead of a minus
            // sign on the second corner.
            for (const auto& f : cellfaces)
                out.push_back({{corner[f[0]], corner[f[1]], corner[f[2]]}, {true, false, false}});
        }
}

model surfacemodel(const bspline::net& net, int M, int N) {
    model m;
    m.type = kind::faces;
    surfacevertices(net, M, N, m.vertices);
    surfacefaces(net.m, net.n, M, N, m.faces);
    return m;
}

} // namespace kit::splinefile

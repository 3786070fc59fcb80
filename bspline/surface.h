// The uniform bicubic B-spline surface of a rectangular control net, sampled M x N
// times per patch and covered by triangles: the maths of merisk, and of anything else
// that must give merisk's bytes. Writers fill the kit's line buffer.
#pragma once

#include "objectfile.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace kit::bspline {

// The refusals of the surface, in merisk's words.
inline constexpr const char* nettoolargemessage = "Net has more than 32767 points";
inline constexpr const char* gridtoolargemessage = "Surface has more than 32767 vertices";
inline constexpr const char* overflowmessage = "Surface coordinates overflow";

// The control net: m points in each row, n rows. The point in row r and column c
// (both from 1) has the number (r - 1) * m + c and is element k of xx, yy and zz;
// element 0 is unused.
struct net {
    int16_t m = 0, n = 0;
    std::vector<float> xx, yy, zz;
};

// The number of vertices of the surface over an m x n net sampled M x N times per
// patch, ((n - 3) * N + 1) * ((m - 3) * M + 1), computed without overflow for any
// 16-bit arguments (m, n at least 4; M, N at least 1); any size above
// objectfile::maxnumber comes back as objectfile::maxnumber + 1.
long gridsize(int16_t m, int16_t n, int16_t M, int16_t N);

// The coefficients of one coordinate of a patch: a[p][q] multiplies u^p * v^q, where
// u runs across the rows of the net and v along them. g[r][s] is that coordinate of
// the patch point in its row r and column s (0 to 3). Each coefficient is summed in
// double precision and rounded to float once.
void coefficients(const float g[4][4], float a[4][4]);

// The coordinate at (u, v) of a patch with coefficients a; u2 and u3 are u*u and
// u2*u as the caller stored them. Evaluated in double, rounded to float once.
float evaluate(const float a[4][4], float u, float u2, float u3, float v);

// The rest need m, n at least 4, M, N at least 1 and gridsize() at most
// objectfile::maxnumber.

// True when every vertex of the surface has finite coordinates.
bool finitesurface(const net& net, int16_t M, int16_t N);

// Writes the vertex lines of the surface to fp in the order of the file, patch by
// patch, each vertex once, numbered R * A + Q + 1 at grid row R and column Q, where
// A = (m - 3) * M + 1. Where given, onpatch(i, j) is called before the vertices of
// the patch whose first point lies in row i - 1 and column j - 1.
void writevertices(objectfile::linebuffer& fp, const net& net, int16_t M, int16_t N,
                   const std::function<void(int i, int j)>& onpatch = {});

// The corners of the four faces of each grid cell, in the order of their lines: 0 is
// the cell's vertex P, 1 is P + 1, 2 is P + A and 3 is P + A + 1. The second corner of
// each carries the diagonal mark: the two triangles share the diagonal P to P + A + 1
// and come in both orientations, so the surface has faces on both sides.
inline constexpr int cellfaces[4][3] = {{0, 3, 1}, {3, 0, 2}, {0, 3, 2}, {3, 0, 1}};

// Writes the separator line and the four face lines of every grid cell, row by row.
void writefaces(objectfile::linebuffer& fp, int16_t m, int16_t n, int16_t M, int16_t N);

// The whole surface file: the vertex lines, then the faces.
void writesurface(std::ostream& fp, const net& net, int16_t M, int16_t N);

} // namespace kit::bspline

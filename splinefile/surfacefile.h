// merisk's surface as an object file, and as the same model in memory: vertex k of the
// grid (bspline::eachvertex) is numbered k + 1, and every grid cell is covered by four
// face lines. The editor uses these too, so that what it saves is what merisk writes.
//
// Everything here needs what bspline::eachvertex needs, and a grid of at most
// objectfile::maxnumber vertices; debug builds assert it.
#pragma once

#include "model.h"
#include "objectfile.h"
#include "surface.h"

#include <ostream>
#include <vector>

namespace kit::splinefile {

// The refusals of a surface that the file cannot hold, in merisk's words.
inline constexpr const char* gridtoolargemessage = "Surface has more than 32767 vertices";
inline constexpr const char* overflowmessage = "Surface coordinates overflow";

// The number of vertices of the surface of an m x n net sampled M x N times per patch,
// or objectfile::maxnumber + 1 when a file cannot number them (bspline::gridsize).
// Requires m, n >= 4 and M, N >= 1.
long surfacefilesize(int m, int n, int M, int N);

// The vertex lines of a surface, as the visitor of bspline::eachvertex: each call
// writes the line of vertex k + 1 to fp, in the order of the visits.
class vertexlines {
  public:
    explicit vertexlines(objectfile::linebuffer& out) : fp(&out) {}
    void operator()(int k, float x, float y, float z) {
        // A row of a patch numbers its vertices consecutively: each number's text is
        // made from the one before it, and afresh where a row begins.
        if (k == last + 1)
            ++number;
        else
            number = objectfile::numbercount(static_cast<int16_t>(k + 1));
        last = k;
        objectfile::putvertex(*fp, number.text(), x, y, z);
    }

  private:
    objectfile::linebuffer* fp;
    int last = -1;
    objectfile::numbercount number{0};
};

// The corners of the four faces of each grid cell, in the order of their lines: 0 is
// the cell's vertex P, 1 is P + 1, 2 is P + A and 3 is P + A + 1 (A the vertices of a
// grid row). The second corner of each carries the diagonal mark: the two triangles
// share the diagonal P to P + A + 1 and come in both orientations, so the surface has
// faces on both sides.
inline constexpr int cellfaces[4][3] = {{0, 3, 1}, {3, 0, 2}, {0, 3, 2}, {3, 0, 1}};

// Writes the separator line and the four face lines of every grid cell, row by row,
// for an m x n net sampled M x N times per patch.
void writefaces(objectfile::linebuffer& fp, int m, int n, int M, int N);

// The whole surface file: the vertex lines, then the faces.
void writesurface(std::ostream& fp, const bspline::net& net, int M, int N);

// The vertices of the surface: vertex k, as numbered in the file, is out[k - 1], with
// the coordinates the file's lines are made from.
void surfacevertices(const bspline::net& net, int M, int N, std::vector<objectfile::point>& out);

// The faces of the surface's file, in its order, with their diagonal marks. They
// depend on the sizes alone, so a caller can keep them while the net moves.
void surfacefaces(int m, int n, int M, int N, std::vector<objectfile::face>& out);

// The whole surface: a model of faces.
objectfile::model surfacemodel(const bspline::net& net, int M, int N);

} // namespace kit::splinefile

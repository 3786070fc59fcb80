// The surface and the curve as models in memory, with the vertices, faces, edges and
// marks that their files hold, for a program that shows them rather than writes them.
#pragma once

#include "curve.h"
#include "model.h"
#include "surface.h"

#include <vector>

namespace kit::bspline {

// The vertices of the surface (requirements of writevertices): vertex k, as numbered
// in the file, is out[k - 1], with the coordinates the file's lines are made from.
void surfacevertices(const net& net, int16_t M, int16_t N, std::vector<objectfile::point>& out);

// The faces of the surface's file, in its order, with their diagonal marks. They
// depend on the sizes alone, so a caller can keep them while the net moves.
void surfacefaces(int16_t m, int16_t n, int16_t M, int16_t N, std::vector<objectfile::face>& out);

// The whole surface: a model of faces.
objectfile::model surfacemodel(const net& net, int16_t M, int16_t N);

// The curve of P sampled N times per segment: a model of edges, its vertices the curve
// points in order and its edges 1-2, 2-3, ...; an empty model where curvepoints() is
// empty.
objectfile::model curvemodel(const std::vector<point>& P, int N);

} // namespace kit::bspline

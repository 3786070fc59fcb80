// The kit's uniform cubic B-splines as OpenCASCADE geometry, exactly: the same control
// points, degree 3, uniform knots one apart with multiplicity 1 (not clamped), so the
// parameter range is the one where four basis functions sum, the range merisk and
// kavlen sample. Parameter 0 is the start of the first patch or segment and each
// patch or segment is one unit long, so sample I of N in patch p lies at p + I / N.
#pragma once

#include "model.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <vector>

namespace kit::cad {

// The surface of a net of m points in each of n rows (m, n at least 4), its points by
// number: U runs along a row (m poles), V across the rows (n poles); U from 0 to m - 3,
// V from 0 to n - 3. merisk's patch (i, j), whose first point lies in row i - 1 and
// column j - 1, covers U in [j - 2, j - 1] and V in [i - 2, i - 1].
Handle(Geom_BSplineSurface) netsurface(const std::vector<objectfile::point>& points, int m, int n);

// The curve of a polygon of at least 4 points, in order: t from 0 to count - 3.
Handle(Geom_BSplineCurve) polygoncurve(const std::vector<objectfile::point>& points);

} // namespace kit::cad

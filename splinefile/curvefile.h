// kavlen's curve as an object file, and as the same model in memory: the curve points
// numbered 1 to k in order, joined by the edges 1-2, 2-3, ..., (k-1)-k. The editor uses
// these too, so that what it saves is what kavlen writes.
//
// Everything here needs N >= 1 and a curve of at most objectfile::maxnumber points
// (bspline::curvesize); debug builds assert it.
#pragma once

#include "curve.h"
#include "model.h"

#include <ostream>
#include <vector>

namespace kit::splinefile {

// The refusals of a curve that the file cannot hold, in kavlen's words.
inline constexpr const char* manycurvemessage = "Too many curve points";
inline constexpr const char* curveoverflowmessage = "Curve coordinates overflow";

// The number of points of the curve of m control points with N steps per segment, or
// -1 when it does not fit a file (bspline::curvesize up to objectfile::maxnumber).
int curvefilesize(std::size_t m, int N);

// Writes the whole object file of the curve of P sampled N times per segment. A curve
// of fewer than four points writes the separator alone.
void writecurve(std::ostream& fp, const std::vector<bspline::point>& P, int N);

// The curve as a model of edges, with the file's vertices and edges; an empty model
// where the file has the separator alone.
objectfile::model curvemodel(const std::vector<bspline::point>& P, int N);

} // namespace kit::splinefile

// Reading back the one spline a STEP or IGES file holds, as the kit writes it: a
// uniform cubic B-spline surface or curve, each knot once, every weight 1. What comes
// back is its control points in the kit's order, so vestil can edit the net again.
#pragma once

#include "model.h"

#include <string>
#include <vector>

namespace kit::cad {

struct spline {
    bool surface = false;
    int m = 0, n = 0; // a surface's poles along U (a row) and V (the rows); a curve's m
    std::vector<objectfile::point> points; // by number: m in each of n rows, or in order
};

// Reads path as STEP (step true) or IGES. "" and the spline, or what the file holds
// instead ("holds 2 faces", "holds a B-spline surface of degree 2 x 3", ...), or why it
// could not be read.
std::string readspline(const std::string& path, bool step, spline& out);

} // namespace kit::cad

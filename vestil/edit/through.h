// vestil --edit --polygon --through POINTS: the control polygon whose curve, as kavlen
// makes it, passes through given points at the joins of its segments.
#pragma once

#include "objectfile.h"
#include "scene.h"

#include <string>
#include <vector>

namespace kit::vestil {
struct settings;
}

namespace kit::vestil::edit {

// The polygon of q.size() + 2 points whose uniform cubic B-spline passes through q[j]
// at the start of segment j (the end of the last for the last point), with the natural
// end condition: the curve's second derivative is zero at both ends. "" or why not:
// fewer than two points, or a coordinate beyond the floats.
std::string interpolate(const std::vector<objectfile::point>& q,
                        std::vector<objectfile::point>& polygon);

// The model of points the workbench starts on for --through: the polygon through the
// points of s.edit.through (a file of points, read as any file of points is), named
// as the one file of s, which a save writes. That file need not exist; where it does,
// it must read as a kit file of points, which alone a save writes over. "" or the
// fault.
std::string loadthrough(const settings& s, std::vector<loaded>& models, std::string* warnings);

} // namespace kit::vestil::edit

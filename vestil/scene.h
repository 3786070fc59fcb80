// What vestil shows: the models read from their files, and the state of the view that
// every picture (PNG, SVG, or a window) is drawn from.
#pragma once

#include "model.h"

#include <string>
#include <vector>

namespace kit::vestil {

// A model with the name of its file, for messages and captions.
struct loaded {
    std::string name;
    objectfile::model model;
};

// all: every edge; front: the edges of faces whose counterclockwise side is turned to
// the viewer; visible: the edges not hidden behind a face. Edge models always show
// every edge.
enum class linemode { all, front, visible };

struct viewstate {
    double angles[3] = {10, 70, 60}; // degrees, as set3d takes them
    double zoom = 1.0;               // 1 fits the models with a margin; more is nearer
    linemode mode = linemode::visible;
    bool diagonals = false; // draw the face edges that carry the diagonal mark
    bool axes = false;      // draw the x, y and z axes from the origin
};

} // namespace kit::vestil

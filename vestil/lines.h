// The lines of a picture, worked out once and drawn by any back end (the canvas, SVG):
// the edges the line mode keeps, each undirected edge once, projected and cut to the
// picture; in the visible mode only the runs of each edge that no face hides.
#pragma once

#include "fit.h"
#include "scene.h"

#include <vector>

namespace kit::vestil {

// A segment in picture coordinates (see screenpoint), both ends included. Every
// segment lies within a pixel of the picture.
struct segment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct label {
    double x = 0, y = 0; // the point the text starts at
    char text = ' ';
};

struct picture {
    int width = 0, height = 0;
    std::vector<segment> lines; // the models
    std::vector<segment> axes;  // x, y, z in that order, when asked for and in view
    std::vector<label> labels;  // the names of the axes
};

// Whether face f of m, placed by the fitting, turns its counterclockwise side to the
// viewer: its vertices run counterclockwise on the screen (y down), so its right-hand
// normal points to smaller depth, toward the viewer.
bool frontfacing(const fitting& at, const objectfile::model& m, const objectfile::face& f);

// Every line of the models in a width x height picture (sizes below 1 give nothing).
// Diagonal-marked face edges are left out unless state.diagonals. Work is linear in the
// size of the models plus, in the visible mode, the pixels the faces and edges cover.
picture compose(const std::vector<loaded>& models, const viewstate& state, int width, int height);

} // namespace kit::vestil

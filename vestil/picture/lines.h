// The lines of a picture, worked out once and drawn by any back end (the canvas, SVG):
// the edges the line mode keeps, each undirected edge once, projected and cut to the
// picture; in the visible mode only the runs of each edge that no face hides.
#pragma once

#include "edges.h"
#include "fit.h"
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit::vestil {

// A segment in picture coordinates (see screenpoint), both ends included. Every
// segment lies within a pixel of the picture.
struct segment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t ink = 0; // an index into the picture's inks
};

// A point of a model of points, drawn as a small cross: two strokes from its centre
// reaching markreach(width) pixels each way along the diagonals.
struct mark {
    double x = 0, y = 0;
    uint32_t ink = 0;
};
inline double markreach(double linewidth) {
    return 2.0 + linewidth;
}
// The two strokes of a mark, for every back end alike.
inline void markstrokes(const mark& m, double linewidth, segment out[2]) {
    const double r = markreach(linewidth);
    out[0] = {m.x - r, m.y - r, m.x + r, m.y + r, m.ink};
    out[1] = {m.x - r, m.y + r, m.x + r, m.y - r, m.ink};
}

struct label {
    double x = 0, y = 0; // the point the text starts at
    char text = ' ';
};
// The pixel a label's text starts at, along either axis.
inline int labelpixel(double v) {
    return static_cast<int>(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

struct picture {
    int width = 0, height = 0;
    rgb background{0, 0, 0};
    std::vector<rgb> inks{rgb{}}; // one per model, at least one; axes and labels take the first
    double linewidth = 1;         // pixels
    std::vector<segment> lines;   // the models
    std::vector<mark> marks;      // the points of models of points
    std::vector<segment> axes;    // x, y, z in that order, when asked for and in view
    std::vector<label> labels;    // the names of the axes
};

// The vector back ends draw by ink: the segments of the models, and the strokes of the
// marks, each sorted into one list per ink (an ink beyond the list takes the last).
struct inkstrokes {
    std::vector<std::vector<segment>> lines, marks;
};
inkstrokes byink(const picture& pic);

// The pieces of compose that the web page's module shares, so the page and the
// pictures keep one rule each.

// Each vertex of m placed by the fitting, from index 1 as vertex numbers count.
std::vector<screenpoint> placeall(const fitting& at, const objectfile::model& m);

// The lines a model shows in state, each undirected edge once: every edge of a model of
// edges, the face edges the mode keeps (placed as placeall gives them, for front faces),
// or the lines that join a model of points (none when the net does not fit its count).
std::vector<distinctedge> modellines(const loaded& l, const std::vector<screenpoint>& placed,
                                     const viewstate& state);

// Whether faces hide the lines and marks of m in the visible mode: models of edges
// never are.
inline bool hidable(const objectfile::model& m) {
    return m.type != objectfile::kind::edges;
}

// How far behind the nearest face a line may lie and still be seen, in pixels of depth:
// lines lie on their faces, and the slack covers the rounding to pixels.
inline double lineslack(const fitting& at) {
    return 1.0 + 0.002 * at.scale * at.s.r;
}

// Whether a point takes a mark: its centre inside the picture (the cross may reach beyond
// the edge) and its depth finite.
bool markable(const screenpoint& p, int width, int height);

// The axes from the origin, 1.2 times the sphere's radius long and cut to the picture,
// and their names, added to pic.axes and pic.labels.
void addaxes(const fitting& at, int width, int height, picture& pic);

// "" when every model of points can be joined as state asks, else what is wrong: a net
// whose size does not match a file's count of points (both numbers named), or a
// joining asked for with no file of points alone.
std::string joinrefusal(const std::vector<loaded>& models, const viewstate& state);

// Every line of the models in a width x height picture (sizes below 1 give nothing).
// Models of points give a mark at each point and, when state asks, the lines that join
// them; like the edges of faces, they are hidden by the faces of other files in the
// visible mode. A model of points whose count the net does not fit gives marks only.
// Diagonal-marked face edges are left out unless state.diagonals. Work is linear in the
// size of the models plus, in the visible mode, the pixels the faces and edges cover.
// tick, when given, hears now and then how far the work has come, from 0 to 1.
// frame, when given, fits the picture around that sphere (see fit()).
// The visible mode's depth table holds at most depthpixels pixels (at least three rows):
// a larger picture is worked in bands of rows, and comes out the same.
inline constexpr std::size_t maxdepthpixels = std::size_t{1} << 22; // 16 MB of depths
picture compose(const std::vector<loaded>& models, const viewstate& state, int width, int height,
                const std::function<void(double)>& tick = {}, const sphere* frame = nullptr,
                std::size_t depthpixels = maxdepthpixels);

} // namespace kit::vestil

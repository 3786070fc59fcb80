// What vestil shows: the models read from their files, and the state of the view that
// every picture (PNG, SVG, or a window) is drawn from.
#pragma once

#include "model.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kit::vestil {

// A model with the name of its file, for messages and captions.
struct loaded {
    loaded() = default;
    loaded(std::string file, objectfile::model m, std::vector<int16_t> fileorder = {})
        : name(std::move(file)), model(std::move(m)), order(std::move(fileorder)) {}

    std::string name;
    objectfile::model model;
    // A model of points: its vertex numbers in the order the file gives them, the order
    // in which a curve takes its points; empty when that is the numbers' own order.
    std::vector<int16_t> order;
    // The name of the object (a mesh, a node) the model is in its file, for a file of
    // another tool that holds several; "" for a kit file.
    std::string object;
    // How another tool's file was brought into the kit's frame ("y-up → z-up"); "" for
    // a kit file.
    std::string frame;
    // Read as a kit object file, so a save may write the kit's format over it. Set only
    // by the kit's own reader: a model of any other origin is never written back.
    bool kitfile = false;
    // A spline read from a CAD file: its poles along a row and its rows (a curve's
    // count and 0); 0 and 0 for any other file.
    int splinem = 0, splinen = 0;
    // How a workbench draws it: over every face and hidden by none (its control net), or
    // not at all (its surface, put away to see the net alone).
    bool ontop = false, away = false;
};

// What the command line says of another tool's file in place of what the file declares:
// its up axis (1, 2, 3 for x, y, z, negative when it points down; 0 for the file's own)
// and the factor to the kit's units (0 for the file's own).
struct frameoverride {
    int up = 0;
    double scale = 0;
};

// A file of vertices with neither faces nor edges: the points of a control net or of a
// curve's control polygon.
inline bool ispoints(const objectfile::model& m) {
    return m.type == objectfile::kind::empty && !m.vertices.empty();
}

struct rgb {
    uint8_t r = 255, g = 255, b = 255;
    bool operator==(const rgb&) const = default;
};

// How models of points are joined: not at all (marks only), one after another in file
// order, or as a net of netm points in each of netn rows, numbered along the rows.
enum class joining { marks, polygon, net };

// The colours and the width of the lines. Without a colour of their own, the files take
// the colours of a palette in turn, the first of which stands out best on the background.
struct look {
    rgb background{0, 0, 0};
    bool colored = false; // every file in color rather than the palette
    rgb color;
    double linewidth = 1; // pixels
    bool operator==(const look&) const = default;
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

    // What the pictures look like, and how models of points are joined.
    look colors;
    joining join = joining::marks;
    int netm = 0, netn = 0;
    // A perspective from an eye in front of the models with this field of view, in
    // degrees, across the smaller side of the picture; else a parallel projection.
    bool perspective = false;
    double fov = 30;
    bool operator==(const viewstate&) const = default;
};

} // namespace kit::vestil

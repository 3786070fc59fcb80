// The view a page starts from, as a row of numbers: the page hands the row to its
// module unread, so the view's fields are named in one place.
#pragma once

#include "scene.h"

#include <cstddef>
#include <vector>

namespace kit::vestil {

// The row's fields in order: angles (3), zoom, mode (0 all, 1 front, 2 visible),
// diagonals, axes, perspective, fov, joining (0 marks, 1 polygon, 2 net), the net's m
// and n, the background (r, g, b), its own colour or not, the colour (r, g, b), the
// line width. viewfields is the row's length.
enum viewfield : int {
    angle0,
    angle1,
    angle2,
    zoomfield,
    modefield,
    diagonalsfield,
    axesfield,
    perspectivefield,
    fovfield,
    joinfield,
    netmfield,
    netnfield,
    background0,
    background1,
    background2,
    coloredfield,
    color0,
    color1,
    color2,
    linewidthfield,
    viewfields
};

std::vector<double> packview(const viewstate& v);

// The view of a row packview wrote; a shorter row leaves the rest of the view as a
// fresh viewstate has it, and numbers out of range are held to their range.
viewstate unpackview(const double* row, std::size_t n);

} // namespace kit::vestil

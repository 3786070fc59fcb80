// Writes the models as a file other tools read: Wavefront OBJ, PLY or STL. Several
// models go out as one: the vertices of each later model are numbered after those
// before it. A diagonal mark is dropped; the face keeps its vertices and order.
#pragma once

#include "scene.h"

#include <ostream>
#include <string>
#include <vector>

namespace kit::vestil {

enum class exportformat { obj, ply, stl };

// The format named by the extension of path (.obj, .ply, .stl, any case). False for
// any other extension.
bool exportformatfor(const std::string& path, exportformat& format);

// "" when the models can go out in format, otherwise the reason: PLY and STL hold
// faces only, so they refuse a model of edges.
std::string exportrefusal(const std::vector<loaded>& models, exportformat format);

// Writes the models; binary picks binary PLY and STL (OBJ is always text). OBJ holds
// "v" lines, then "f" lines for faces and "l" lines for edges; PLY the vertices and the
// faces; STL each face with its unit normal. Call exportrefusal first: a model it
// refuses is written without its edges. Returns false when the stream fails.
bool writeexport(const std::vector<loaded>& models, exportformat format, bool binary,
                 std::ostream& out);

} // namespace kit::vestil

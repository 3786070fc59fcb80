// Writes the models as a file other tools read: Wavefront OBJ, PLY or STL, one clean
// sheet per surface. Several models go out as one file: the vertices of each later
// model are numbered after those before it, and in OBJ each model is an object of its
// own, named after its file. Coordinates go out as they are, z up.
#pragma once

#include "names.h"
#include "scene.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

enum class exportformat { obj, ply, stl };

struct exportstyle {
    bool binary = false;    // PLY and STL in binary (OBJ is always text)
    bool triangles = false; // OBJ and PLY keep the two triangles of a grid cell apart
    bool normals = false;   // OBJ and PLY carry a normal at each vertex (see vertexnormals)
};

// The format named by the extension of path (.obj, .ply, .stl, any case). False for
// any other extension.
bool exportformatfor(const std::string& path, exportformat& format);

// Whether the format holds polygons of more than three corners (so --triangles means
// something) and whether it has a binary form (so --binary does).
bool holdsquads(exportformat format);
bool hasbinary(exportformat format);

// "" when the models can go out in format, otherwise the reason: PLY and STL hold
// faces only, so they refuse a model of edges.
std::string exportrefusal(const std::vector<loaded>& models, exportformat format);

// A face as it goes out: three or four vertex numbers of its model, counterclockwise
// seen from the side it faces.
struct polygon {
    int corners = 3;
    int16_t v[4] = {1, 1, 1, 1};
};

// The faces of m as they go out, in the order of their first triangles:
//  - each face once: a face whose vertices, in the same or the opposite cyclic order,
//    stood in a face before it is left out, so the first orientation stays;
//  - with quads, two kept triangles that share an edge marked as a diagonal, once in
//    each direction, become one quad in their orientation. The quad begins at the
//    diagonal's first vertex, so splitting it again from its first corner gives back
//    the same diagonal. A triangle pairs with the first such partner not yet used.
// Degenerate faces go out as they are. Time is O(n log n) in the number of faces.
std::vector<polygon> exportfaces(const objectfile::model& m, bool quads);

// The normal at each vertex of m, for smooth shading: the area-weighted average of the
// normals of the faces (as they go out) around it, of unit length; 0 0 0 at a vertex no
// face with area touches.
std::vector<objectfile::point> vertexnormals(const objectfile::model& m,
                                             const std::vector<polygon>& faces);

// Writes the models, their faces through exportfaces (quads only in OBJ and PLY, and
// not with style.triangles). OBJ holds per model an "o" line, its "v" lines, then "f"
// lines for faces and "l" lines for edges; PLY the vertices and the faces; STL each
// triangle with its unit normal. With style.normals OBJ adds a "vn" line per vertex and
// writes its faces "v//vn", and PLY adds nx, ny and nz to each vertex. Call exportrefusal first: a
// model it refuses is written without its edges. Returns false when the stream fails.
bool writeexport(const std::vector<loaded>& models, exportformat format, const exportstyle& style,
                 std::ostream& out);

} // namespace kit::vestil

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

struct exportstyle {
    bool binary = false;    // PLY and STL in binary (OBJ is always text)
    bool triangles = false; // OBJ and PLY keep the two triangles of a grid cell apart
    bool normals = false;   // OBJ and PLY carry a normal at each vertex (see vertexnormals)
};

// "" when the models can go out in a format that holds faces only (PLY, STL), otherwise
// why not, naming the format as given: a model of edges cannot.
std::string facesonly(const std::vector<loaded>& models, std::string_view format);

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

// Write the models, their faces through exportfaces: in OBJ and PLY grid cells as quads
// unless style.triangles, in STL always triangles. OBJ holds per model an "o" line, its
// "v" lines, then "f" lines for faces and "l" lines for edges; PLY the vertices and the
// faces; STL each triangle with its unit normal. With style.normals OBJ adds a "vn" line
// per vertex and writes its faces "v//vn", and PLY adds nx, ny and nz to each vertex;
// style.binary means something for PLY and STL. Call facesonly first for PLY and STL: a
// model it refuses is written without its edges. Return false when the stream fails.
// Which of them a file or --format names is the format table's business, not theirs.
bool writeobj(const std::vector<loaded>& models, const exportstyle& style, std::ostream& out);
bool writeply(const std::vector<loaded>& models, const exportstyle& style, std::ostream& out);
bool writestl(const std::vector<loaded>& models, const exportstyle& style, std::ostream& out);

} // namespace kit::vestil

// Models of other tools come into the kit: their polygons, lines and points become kit
// models, and any models go out together as one kit object file. What a file's first
// bytes say it is.
#pragma once

#include "scene.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// The most bytes a model is read to, and that the parts of a packed file (a zip: 3MF and
// others) may unpack to: more than any model the kit can hold needs.
constexpr std::size_t mostunpacked = std::size_t{256} << 20;

// Builds one kit model from corners given by position. Exactly equal positions become
// one vertex (0 and -0 are equal), numbered from 1 in the order first given, so a model
// whose every triangle carries its own corners (an STL file) closes again.
class modelbuilder {
  public:
    // The number of the vertex at p, or 0 once more than the kit's 32767 would be needed.
    int vertex(const objectfile::point& p);
    // A vertex at p of its own, even where another lies: a point of a model of points.
    // 0 once more than the kit's 32767 would be needed.
    int point(const objectfile::point& p);
    // A polygon of vertex numbers, cut into triangles in its orientation. Up to four
    // corners it is fanned from its first corner, so a surface's quads split as its
    // cells are; from five on it is cut by ear clipping in its own plane, so a concave
    // polygon keeps its shape (beyond 2000 corners, or when no ear is left, the rest is
    // fanned). Each new inner edge is marked as a diagonal, each triangle turned so
    // that a marked edge runs from its first corner to its second, as a surface's cells
    // are written. Triangles naming a vertex twice are dropped: they show no area.
    void polygon(const std::vector<int>& corners);
    // A triangle as it stands, marks and all; dropped when it names a vertex twice.
    void triangle(const objectfile::face& f);
    // A polyline, split into its edges; an edge from a vertex to itself is dropped.
    void polyline(const std::vector<int>& corners);
    // Whether a vertex was refused for the limit.
    bool full() const { return overflow; }
    const objectfile::model& model() const { return m; }
    // The model, of faces, of edges or of points alone (kind empty, vertices only). Its
    // kind is faces when it has faces at all; edges given too are then left out.
    objectfile::model take();
    std::size_t faces() const { return m.faces.size(); }
    std::size_t edges() const { return m.edges.size(); }

  private:
    // One triangle of a polygon, marked where its edges are not the polygon's own.
    void cut(int a, int b, int c, bool ab, bool bc, bool ca);
    // Ear clipping of a polygon of five or more corners; false when it found no ear.
    bool clip(std::vector<int> corners);
    objectfile::model m;
    // The bit patterns of each position (-0 as 0) and its number, in a table of open
    // addressing twice as large as the most numbers a model can have, so a search ends
    // within a few slots; made at the first vertex. A number of 0 is an empty slot.
    struct slot {
        std::array<uint32_t, 3> key{};
        int number = 0;
    };
    std::vector<slot> numbers;
    bool overflow = false;
};

// Why a model with more vertices than a kit file can number is refused.
std::string toomanyvertices();

// All models as one kit model for --export FILE.dat: the vertices of faces and edges
// merged by position, faces keeping their marks, edges as they are; a model of points
// goes out as it is, in its file's order, its repeats too. Returns "" or the refusal: more vertices
// than 32767, or faces and edges together, which one kit file cannot hold (naming both counts).
std::string kitexport(const std::vector<loaded>& models, objectfile::model& out);

// What the first bytes of a file (head) and its size say it is: "OBJ", "PLY", "STL"
// (text, or binary by its count of triangles matching its size), or "" for none of these.
std::string foreignformat(std::string_view head, std::uintmax_t size);

// The format bytes say they are, as the extension a reader claims ("dae", "glb"), or
// "": what a file's name would have told, for bytes that have no name.
std::string contentformat(std::string_view bytes);

// The first bytes of the file name (up to most) and its size; false when it cannot be read.
bool filehead(const std::string& name, std::string& head, std::uintmax_t& size,
              std::size_t most = 512);

// Whether bytes begin as every PLY file does: a first line "ply" (LF or CR LF).
bool isply(std::string_view bytes);

// Whether head could begin a kit object file: after blanks, a number or "Faces:".
bool lookskit(std::string_view head);

} // namespace kit::vestil

// A whole object file read at once: the vertex lines, the separator line "Faces:", then
// face lines or edge lines. Unlike getvertex and getpoint, this reader knows lines, so
// it can say on which line a file goes wrong.
#pragma once

#include "objectfile.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace kit::objectfile {

enum class kind { empty, faces, edges };

struct point {
    float x = 0, y = 0, z = 0;
};

// A triangle in the order of its line. Edge e runs from v[e] to v[(e + 1) % 3];
// diagonal[e] is set when that edge carries the diagonal mark, that is when the
// number of v[(e + 1) % 3] was written negative.
struct face {
    int16_t v[3] = {1, 1, 1};
    bool diagonal[3] = {false, false, false};
};

struct edge {
    int16_t a = 1, b = 1;
};

struct model {
    kind type = kind::empty;
    std::vector<point> vertices; // vertex n is vertices[n - 1]
    std::vector<face> faces;     // only when type is faces
    std::vector<edge> edges;     // only when type is edges
};

struct readresult {
    bool ok = false;
    std::string error; // "NAME:LINE: what", when not ok
    // "NAME:LINE: warning: what" when ok and a face or edge names a vertex twice: the
    // first such line, with how many more there are; "" otherwise.
    std::string warning;
};

// Reads a whole object file from fp; name is used in messages only. One record per
// line: a vertex line is "number x y z", a face line "i j k." and an edge line
// "i j.", fields separated by any blanks, the end mark directly after the last
// number. Blank lines are skipped and a line may end in CR LF. Number rules are those
// of getvertex: a vertex number is an optional sign and digits, a coordinate a decimal
// with optional fraction and exponent rounded to the nearest float.
//
// Faults, each reported with the line where it shows: a vertex number outside 1 to
// 32767 or given twice; a number missing between 1 and the highest (reported on the
// separator line); a face or edge naming a vertex the file does not have; a line that
// is neither kind, or an edge line among face lines and the reverse; a missing end
// mark; no separator line (reported on the last line); a coordinate that is malformed
// or not a finite float; a NUL byte (reported with its column). A read error of the stream is a
// fault too, reported as "NAME: cannot be read" without a line, or "NAME: cannot be
// read: out of memory" when its tables find no room.
//
// A face or edge that names one vertex twice (a face "1 2 1.", an edge "3 3.") is no
// fault: it is read like any other, shows as a line or a point, and is only warned of.
// No writer of the kit makes one, but the readers take more than the writers give.
//
// With separatorline::optional a file of vertex lines alone (at least one) is read as
// a model of points: kind empty, its vertices and nothing else. The generators' inputs
// are such files.
//
// On success m holds the model; on failure m is left empty. Time is linear in the
// size of the input.
enum class separatorline { required, optional };
readresult readmodel(std::istream& fp, const std::string& name, model& m,
                     separatorline rule = separatorline::required);

// Writes m with the kit's writers: vertex lines 1 to count, the separator, then the
// faces (marks restored) or edges. Reading it back gives the same model, each
// coordinate rounded to six decimals.
void writemodel(std::ostream& fp, const model& m);

} // namespace kit::objectfile

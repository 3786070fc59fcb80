// The distinct edges of a model: each undirected edge once, however many faces or
// records name it, and in either direction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit::vestil {

// One naming of an edge, by a face side or an edge record.
struct edgeuse {
    int16_t a = 0, b = 0;
    bool marked = false; // the face marks this side as a diagonal
};

struct distinctedge {
    int16_t a = 0, b = 0;
    uint32_t uses = 1;  // how often it is named, in either direction
    bool marked = true; // every naming of it carries the diagonal mark
};

// The distinct edges of uses, whose vertex numbers run from 1 to vertices (at most
// 32767), each with a its smaller vertex, ordered by a and then by first naming. Time and room are
// linear: a surface of a net names most of its edges four times.
std::vector<distinctedge> distinctedges(const std::vector<edgeuse>& uses, std::size_t vertices);

// A face as its vertex cycle begun at its smallest number: the same for every rotation
// of a face, different for its reverse (facecycle(a, c, b)). Numbers from 1 to 32767.
uint64_t facecycle(int16_t a, int16_t b, int16_t c);

} // namespace kit::vestil

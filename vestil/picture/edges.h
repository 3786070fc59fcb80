// The distinct edges of a model: each undirected edge once, however many faces or
// records name it, and in either direction.
#pragma once

#include "model.h"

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

// The same for namings that are never held as a list: each(use) calls use(edgeuse) for
// every naming, in the same order each time, and is called twice (a count, then a
// fill). A million faces name three million edges; the list would be the largest thing
// in memory while the edges are found.
template <class Each>
std::vector<distinctedge> distinctedgesof(const Each& each, std::size_t vertices);

// Each edge of faces once (vertex numbers from 1 to vertices), their diagonals too when
// diagonals is set; with keep not empty (a flag a face), of the faces it keeps alone.
// The namings are never held as a list: two passes over the faces.
std::vector<distinctedge> faceedges(const std::vector<objectfile::face>& faces,
                                    std::size_t vertices, bool diagonals,
                                    const std::vector<bool>& keep = {});

namespace edgesdetail {
// The other end of a naming, in a bucket of its smaller end: 15 bits of vertex and the
// diagonal mark.
inline uint16_t far(const edgeuse& e) {
    const auto v = static_cast<uint16_t>(e.a < e.b ? e.b : e.a);
    return static_cast<uint16_t>(v | (e.marked ? 0x8000u : 0u));
}
std::vector<distinctedge> collect(const std::vector<uint32_t>& start,
                                  const std::vector<uint16_t>& other, std::size_t vertices);
} // namespace edgesdetail

template <class Each>
std::vector<distinctedge> distinctedgesof(const Each& each, std::size_t vertices) {
    // The namings are bucketed by their smaller vertex, and a stamp per vertex tells a
    // repeat from a new edge, so nothing is sorted.
    std::vector<uint32_t> start(vertices + 2, 0);
    each([&](const edgeuse& e) { ++start[static_cast<std::size_t>(e.a < e.b ? e.a : e.b) + 1]; });
    for (std::size_t v = 1; v < start.size(); ++v)
        start[v] += start[v - 1];
    std::vector<uint16_t> other(start.back());
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        each([&](const edgeuse& e) {
            other[fill[static_cast<std::size_t>(e.a < e.b ? e.a : e.b)]++] = edgesdetail::far(e);
        });
    }
    return edgesdetail::collect(start, other, vertices);
}

// A face as its vertex cycle begun at its smallest number: the same for every rotation
// of a face, different for its reverse (facecycle(a, c, b)). Numbers from 1 to 32767.
uint64_t facecycle(int16_t a, int16_t b, int16_t c);

} // namespace kit::vestil

#include "edges.h"

#include <algorithm>

namespace kit::vestil {

std::vector<distinctedge> distinctedges(const std::vector<edgeuse>& uses, std::size_t vertices) {
    // The namings are bucketed by their smaller vertex, and a stamp per vertex tells a
    // repeat from a new edge, so nothing is sorted.
    struct far {
        int16_t vertex;
        bool marked;
    };
    std::vector<uint32_t> start(vertices + 2, 0);
    for (const auto& e : uses)
        ++start[static_cast<std::size_t>(std::min(e.a, e.b)) + 1];
    for (std::size_t v = 1; v < start.size(); ++v)
        start[v] += start[v - 1];
    std::vector<far> other(uses.size());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const auto& e : uses)
        other[fill[static_cast<std::size_t>(std::min(e.a, e.b))]++] = {std::max(e.a, e.b),
                                                                       e.marked};
    std::vector<int16_t> stamp(vertices + 1, 0);
    std::vector<uint32_t> at(vertices + 1, 0); // where the stamped edge stands in out
    std::vector<distinctedge> out;
    out.reserve(uses.size() / 2 + 1);
    for (std::size_t v = 1; v <= vertices; ++v)
        for (uint32_t i = start[v]; i < start[v + 1]; ++i) {
            const auto o = static_cast<std::size_t>(other[i].vertex);
            if (stamp[o] != static_cast<int16_t>(v)) {
                stamp[o] = static_cast<int16_t>(v);
                at[o] = static_cast<uint32_t>(out.size());
                out.push_back({static_cast<int16_t>(v), other[i].vertex, 1, other[i].marked});
            } else {
                distinctedge& d = out[at[o]];
                ++d.uses;
                d.marked = d.marked && other[i].marked;
            }
        }
    return out;
}

uint64_t facecycle(int16_t a, int16_t b, int16_t c) {
    while (a > b || a > c) {
        const int16_t t = a;
        a = b;
        b = c;
        c = t;
    }
    return static_cast<uint64_t>(static_cast<uint16_t>(a)) << 32 |
           static_cast<uint64_t>(static_cast<uint16_t>(b)) << 16 |
           static_cast<uint64_t>(static_cast<uint16_t>(c));
}

} // namespace kit::vestil

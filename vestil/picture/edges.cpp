/*
 * Finds each undirected edge once, from a list of namings or straight from the sides of faces.
 * Both ways go through distinctedgesof, which groups the namings by smaller vertex and hands the
 * groups to collect to merge the repeats. A separate function turns a face's vertex cycle into a
 * number that can be compared.
 */
#include "edges.h"

#include <algorithm>

namespace kit::vestil {

std::vector<distinctedge> distinctedges(const std::vector<edgeuse>& uses, std::size_t vertices) {
    return distinctedgesof(
        [&](const auto& use) {
            for (const auto& e : uses)
                use(e);
        },
        vertices);
}

std::vector<distinctedge> faceedges(const std::vector<objectfile::face>& faces,
                                    std::size_t vertices, bool diagonals,
                                    const std::vector<bool>& keep) {
    return distinctedgesof(
        [&](const auto& use) {
            // This walk runs twice, to count and then to fill, so its tests must choose the same
            // sides both times.
            for (std::size_t i = 0; i < faces.size(); ++i) {
                const objectfile::face& f = faces[i];
                if (!keep.empty() && !keep[i])
                    continue;
                for (int e = 0; e < 3; ++e)
                    if (diagonals || !f.diagonal[e])
                        use(edgeuse{f.v[e], f.v[(e + 1) % 3]});
            }
        },
        vertices);
}

namespace edgesdetail {

std::vector<distinctedge> collect(const std::vector<uint32_t>& start,
                                  const std::vector<uint16_t>& other, std::size_t vertices) {
    // Vertices start at 1, so 0 means not yet met. Each v stamps its own number, so nothing needs
    // clearing between buckets.
    std::vector<int16_t> stamp(vertices + 1, 0);
    std::vector<uint32_t> at(vertices + 1, 0); // where the stamped edge stands in out
    std::vector<distinctedge> out;
    out.reserve(other.size() / 2 + 1);
    for (std::size_t v = 1; v <= vertices; ++v)
        for (uint32_t i = start[v]; i < start[v + 1]; ++i) {
            // The low 15 bits are the vertex and the top bit the mark: 0x8005 is vertex 5, marked.
            const auto o = static_cast<std::size_t>(other[i] & 0x7fff);
            const bool marked = (other[i] & 0x8000) != 0;
            if (stamp[o] != static_cast<int16_t>(v)) {
                stamp[o] = static_cast<int16_t>(v);
                at[o] = static_cast<uint32_t>(out.size());
                out.push_back({static_cast<int16_t>(v), static_cast<int16_t>(o), 1, marked});
            } else {
                distinctedge& d = out[at[o]];
                ++d.uses;
                // One unmarked naming clears the mark for good.
                d.marked = d.marked && marked;
            }
        }
    return out;
}

} // namespace edgesdetail

uint64_t facecycle(int16_t a, int16_t b, int16_t c) {
    // Turns the cycle without changing its direction: 7, 2, 5 becomes 2, 5, 7, while its reverse
    // 7, 5, 2 becomes 2, 7, 5.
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

/*
 * Measures one model and prints the result. summarise takes counts and bounds from the records,
 * then turns face sides and edge records into one list of edge uses, from which distinctedges
 * gives the drawn lines, the diagonals and the closed check. writeinfo only formats the finished
 * summary, so the two share nothing but that struct.
 */
#include "info.h"

#include "edges.h"
#include "floattext.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kit::vestil {

namespace {

using objectfile::kind;

const char* kindname(const summary& s) {
    // A model with vertices alone has the type empty, so the vertex count tells points from
    // nothing at all.
    if (s.type == kind::empty && s.vertices > 0)
        return "points";
    switch (s.type) {
    case kind::faces:
        return "faces";
    case kind::edges:
        return "edges";
    default:
        return "empty";
    }
}

} // namespace

summary summarise(const objectfile::model& m) {
    summary s;
    s.type = m.type;
    s.vertices = m.vertices.size();
    s.faces = m.faces.size();
    s.edges = m.edges.size();
    if (!m.vertices.empty()) {
        const auto& p0 = m.vertices.front();
        // Starting from the first vertex rather than 0 keeps the origin out of the bounds: x
        // values 3 and 5 give 3 to 5, not 0 to 5.
        s.lo[0] = s.hi[0] = p0.x;
        s.lo[1] = s.hi[1] = p0.y;
        s.lo[2] = s.hi[2] = p0.z;
        for (const auto& p : m.vertices) {
            const float c[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                s.lo[k] = std::min(s.lo[k], c[k]);
                s.hi[k] = std::max(s.hi[k], c[k]);
            }
        }
    }
    // Vertex numbers in faces and edges count from 1, so slot 0 stands idle and the count of
    // unused vertices below starts at slot 1.
    std::vector<bool> used(m.vertices.size() + 1, false);
    std::vector<edgeuse> uses;
    for (const auto& f : m.faces) {
        if (f.v[0] == f.v[1] || f.v[1] == f.v[2] || f.v[0] == f.v[2])
            ++s.degenerate;
        for (int e = 0; e < 3; ++e) {
            used[static_cast<std::size_t>(f.v[e])] = true;
            // The remainder closes the triangle: sides run 0-1, 1-2 and 2-0, and mark e belongs to
            // the side that starts at corner e.
            uses.push_back({f.v[e], f.v[(e + 1) % 3], f.diagonal[e]});
        }
    }
    for (const auto& e : m.edges) {
        if (e.a == e.b)
            ++s.degenerate;
        used[static_cast<std::size_t>(e.a)] = used[static_cast<std::size_t>(e.b)] = true;
        uses.push_back({e.a, e.b, false});
    }
    s.unused = static_cast<std::size_t>(std::count(used.begin() + 1, used.end(), false));
    bool twice = true;
    for (const distinctedge& d : distinctedges(uses, m.vertices.size())) {
        ++s.lines;
        if (d.marked)
            ++s.diagonals;
        // One edge with a use count of 1 or 3 makes this false for good.
        twice = twice && d.uses == 2;
    }
    if (m.type == kind::faces) {
        s.closed = twice;
        std::vector<uint64_t> ahead, reversed;
        for (const auto& f : m.faces) {
            ahead.push_back(facecycle(f.v[0], f.v[1], f.v[2]));
            reversed.push_back(facecycle(f.v[0], f.v[2], f.v[1]));
        }
        // Sorted, the lists compare without regard to the order of faces, and repeats count: a
        // face given twice needs two reversed partners.
        std::sort(ahead.begin(), ahead.end());
        std::sort(reversed.begin(), reversed.end());
        s.paired = ahead == reversed;
    }
    return s;
}

void writeinfo(std::ostream& out, const std::string& name, const summary& s,
               const std::string& object, const std::string& frame) {
    const bool faces = s.type == kind::faces;
    out << "file: " << name << "\n";
    if (!object.empty())
        out << "object: " << object << "\n";
    if (!frame.empty())
        out << "frame: " << frame << "\n";
    out << "kind: " << kindname(s) << "\n"
        << "vertices: " << s.vertices << "\n"
        << "faces: " << s.faces << "\n"
        << "edges: " << s.edges << "\n"
        << "distinct edges: " << s.lines << "\n"
        << "diagonal edges: " << s.diagonals << "\n"
        << "unused vertices: " << s.unused << "\n"
        << "bounds: x " << shortest(s.lo[0]) << " to " << shortest(s.hi[0]) << ", y "
        << shortest(s.lo[1]) << " to " << shortest(s.hi[1]) << ", z " << shortest(s.lo[2]) << " to "
        << shortest(s.hi[2]) << "\n"
        << "closed: " << (faces ? (s.closed ? "yes" : "no") : "not a surface") << "\n"
        << "paired orientations: " << (faces ? (s.paired ? "yes" : "no") : "not a surface") << "\n"
        << "degenerate: " << s.degenerate << "\n"
        << "well-formed: yes\n";
}

} // namespace kit::vestil

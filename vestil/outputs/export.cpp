#include "export.h"

#include "floattext.h"
#include "edges.h"
#include "names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>

namespace kit::vestil {

namespace {

using objectfile::kind;
using objectfile::point;

void putint(std::string& line, long v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    line.append(buf, ec == std::errc() ? end : buf);
}

void putpoint(std::string& line, const point& p) {
    line += shortest(p.x);
    line += ' ';
    line += shortest(p.y);
    line += ' ';
    line += shortest(p.z);
}

template <typename T> void putle(std::ostream& out, T v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(b, b + sizeof b);
    out.write(reinterpret_cast<const char*>(b), sizeof b);
}

std::size_t vertexcount(const std::vector<loaded>& models) {
    std::size_t n = 0;
    for (const auto& l : models)
        n += l.model.vertices.size();
    return n;
}

const point& vertex(const objectfile::model& m, int16_t n) {
    return m.vertices[static_cast<std::size_t>(n) - 1];
}

// The unit normal of the counterclockwise side, 0 0 0 for a face with no area. In
// double, whose range holds the square of any difference of floats: in float the cross
// product of a triangle near the largest float overflows, one of the smallest
// underflows, and either would lose a valid face's normal.
point normal(const point& a, const point& b, const point& c) {
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(len > 0) || !std::isfinite(len))
        return {};
    return {static_cast<float>(nx / len), static_cast<float>(ny / len),
            static_cast<float>(nz / len)};
}

// The faces of every model as they go out, and their count over all models.
struct facelists {
    std::vector<std::vector<polygon>> of;
    std::size_t total = 0;
};

facelists facesof(const std::vector<loaded>& models, bool quads) {
    facelists f;
    for (const auto& l : models) {
        f.of.push_back(exportfaces(l.model, quads));
        f.total += f.of.back().size();
    }
    return f;
}

void putobj(const std::vector<loaded>& models, bool quads, bool normals, std::ostream& out) {
    const facelists faces = facesof(models, quads);
    std::string line;
    line.reserve(96);
    out << "# vestil: " << vertexcount(models) << " vertices, z up\n";
    long base = 0;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const auto& m = models[i].model;
        // The object's own name, or the kit file's base name: the folder it was typed
        // with is no part of the model.
        const std::string& name = models[i].object;
        out << "o "
            << printablename(
                   name.empty() ? std::filesystem::path(models[i].name).filename().string() : name)
            << "\n";
        for (const auto& p : m.vertices) {
            line = "v ";
            putpoint(line, p);
            line += '\n';
            out << line;
        }
        if (normals)
            for (const auto& n : vertexnormals(m, faces.of[i])) {
                line = "vn ";
                putpoint(line, n);
                line += '\n';
                out << line;
            }
        for (const auto& f : faces.of[i]) {
            line = "f";
            for (int k = 0; k < f.corners; ++k) {
                line += ' ';
                putint(line, base + f.v[k]);
                if (normals) {
                    line += "//";
                    putint(line, base + f.v[k]);
                }
            }
            line += '\n';
            out << line;
        }
        for (const auto& e : m.edges) {
            line = "l ";
            putint(line, base + e.a);
            line += ' ';
            putint(line, base + e.b);
            line += '\n';
            out << line;
        }
        base += static_cast<long>(m.vertices.size());
    }
}

void putply(const std::vector<loaded>& models, bool quads, bool binary, bool normals,
            std::ostream& out) {
    const facelists faces = facesof(models, quads);
    out << "ply\nformat " << (binary ? "binary_little_endian" : "ascii") << " 1.0\n"
        << "comment written by vestil, z up\n";
    for (const auto& l : models)
        out << "comment from " << printablename(l.name) << "\n";
    out << "element vertex " << vertexcount(models) << "\n"
        << "property float x\nproperty float y\nproperty float z\n"
        << (normals ? "property float nx\nproperty float ny\nproperty float nz\n" : "")
        << "element face " << faces.total << "\n"
        << "property list uchar int vertex_indices\nend_header\n";
    std::string line;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const auto& vertices = models[i].model.vertices;
        const std::vector<point> n =
            normals ? vertexnormals(models[i].model, faces.of[i]) : std::vector<point>();
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            const point& p = vertices[v];
            if (binary) {
                const point both[2] = {p, normals ? n[v] : p};
                for (int k = 0; k < (normals ? 2 : 1); ++k) {
                    putle(out, both[k].x);
                    putle(out, both[k].y);
                    putle(out, both[k].z);
                }
            } else {
                line.clear();
                putpoint(line, p);
                if (normals) {
                    line += ' ';
                    putpoint(line, n[v]);
                }
                line += '\n';
                out << line;
            }
        }
    }
    int32_t base = 0; // at most 32767 vertices a model, and few models
    for (std::size_t i = 0; i < models.size(); ++i) {
        for (const auto& f : faces.of[i]) {
            if (binary) {
                putle(out, static_cast<uint8_t>(f.corners));
                for (int k = 0; k < f.corners; ++k)
                    putle(out, static_cast<int32_t>(base + f.v[k] - 1));
            } else {
                line.clear();
                putint(line, f.corners);
                for (int k = 0; k < f.corners; ++k) {
                    line += ' ';
                    putint(line, base + f.v[k] - 1);
                }
                line += '\n';
                out << line;
            }
        }
        base += static_cast<int32_t>(models[i].model.vertices.size());
    }
}

void putstl(const std::vector<loaded>& models, bool binary, std::ostream& out) {
    const facelists faces = facesof(models, false);
    if (binary) {
        // The header must not begin with "solid", or readers take the file for text.
        char header[80] = {};
        std::memcpy(header, "binary STL written by vestil", 28);
        out.write(header, sizeof header);
        putle(out, static_cast<uint32_t>(faces.total));
    } else {
        out << "solid vestil\n";
    }
    std::string line;
    for (std::size_t i = 0; i < models.size(); ++i)
        for (const auto& f : faces.of[i]) {
            const auto& m = models[i].model;
            const point c[3] = {vertex(m, f.v[0]), vertex(m, f.v[1]), vertex(m, f.v[2])};
            const point n = normal(c[0], c[1], c[2]);
            if (binary) {
                for (const point& p : {n, c[0], c[1], c[2]}) {
                    putle(out, p.x);
                    putle(out, p.y);
                    putle(out, p.z);
                }
                putle(out, static_cast<uint16_t>(0));
                continue;
            }
            line = "facet normal ";
            putpoint(line, n);
            line += "\n outer loop\n";
            for (const point& p : c) {
                line += "  vertex ";
                putpoint(line, p);
                line += '\n';
            }
            line += " endloop\nendfacet\n";
            out << line;
        }
    if (!binary)
        out << "endsolid vestil\n";
}

// A directed edge as one number, for sorting and looking up.
uint32_t directed(int16_t a, int16_t b) {
    return static_cast<uint32_t>(static_cast<uint16_t>(a)) << 16 | static_cast<uint16_t>(b);
}

} // namespace

std::string facesonly(const std::vector<loaded>& models, std::string_view format) {
    for (const auto& l : models)
        if (l.model.type == kind::edges)
            return l.name + " holds edges (a curve), and " + std::string(format) +
                   " holds faces only: export it as .obj";
    return "";
}

namespace {

// Whether a face of a kit surface turns by the grid's right-hand rule (+1), against it
// (-1), or cannot tell (0). A surface numbers its vertices along each row, row after
// row, and marks each cell's diagonal, from P to P + A + 1 for rows of A vertices: the
// mark gives A, and with it each corner's column and row.
int gridhanded(const objectfile::face& f) {
    for (int e = 0; e < 3; ++e) {
        if (!f.diagonal[e])
            continue;
        const long a = std::labs(static_cast<long>(f.v[e]) - f.v[(e + 1) % 3]) - 1;
        if (a < 1)
            return 0;
        long q[3], r[3];
        for (int k = 0; k < 3; ++k) {
            q[k] = (f.v[k] - 1) % a;
            r[k] = (f.v[k] - 1) / a;
        }
        const long turn = (q[1] - q[0]) * (r[2] - r[0]) - (r[1] - r[0]) * (q[2] - q[0]);
        return turn == 1 ? 1 : turn == -1 ? -1 : 0;
    }
    return 0;
}

} // namespace

std::vector<polygon> exportfaces(const objectfile::model& m, bool quads) {
    const std::size_t n = m.faces.size();
    // A face and its reverse share the smaller of their two cycles; of the faces that
    // share one, the first is kept, in its place. When both windings stand there (a
    // surface's two sides), the winding of the grid's right-hand rule goes out: along a
    // row, then down the columns, so a net whose rows run along +x and columns along +y
    // faces +z.
    std::vector<std::pair<uint64_t, std::size_t>> shape(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& v = m.faces[i].v;
        shape[i] = {std::min(facecycle(v[0], v[1], v[2]), facecycle(v[0], v[2], v[1])), i};
    }
    std::sort(shape.begin(), shape.end());
    std::vector<bool> kept(n, false);
    std::vector<objectfile::face> faces = m.faces;
    for (std::size_t i = 0; i < n;) {
        std::size_t end = i + 1;
        while (end < n && shape[end].first == shape[i].first)
            ++end;
        const std::size_t first = shape[i].second;
        kept[first] = true;
        const auto& v = m.faces[first].v;
        const uint64_t winding = facecycle(v[0], v[1], v[2]);
        for (std::size_t k = i + 1; k < end; ++k) {
            const objectfile::face& other = m.faces[shape[k].second];
            if (facecycle(other.v[0], other.v[1], other.v[2]) != winding && gridhanded(other) > 0 &&
                gridhanded(m.faces[first]) < 0) {
                faces[first] = other;
                break;
            }
        }
        i = end;
    }

    // Each marked edge of a kept face, directed as the face runs it, with its face and
    // its place in the face.
    struct mark {
        uint32_t edge;
        std::size_t face;
        int at;
        bool operator<(const mark& o) const {
            return edge != o.edge ? edge < o.edge : face != o.face ? face < o.face : at < o.at;
        }
    };
    std::vector<mark> marks;
    if (quads)
        for (std::size_t i = 0; i < n; ++i)
            for (int e = 0; kept[i] && e < 3; ++e)
                if (faces[i].diagonal[e])
                    marks.push_back({directed(faces[i].v[e], faces[i].v[(e + 1) % 3]), i, e});
    std::sort(marks.begin(), marks.end());

    std::vector<bool> used(n, false);
    std::vector<polygon> out;
    for (std::size_t i = 0; i < n; ++i) {
        if (!kept[i] || used[i])
            continue;
        used[i] = true;
        const auto& f = faces[i];
        polygon p;
        std::copy(f.v, f.v + 3, p.v);
        for (int e = 0; quads && p.corners == 3 && e < 3; ++e) {
            const int16_t a = f.v[e], b = f.v[(e + 1) % 3], c = f.v[(e + 2) % 3];
            if (!f.diagonal[e] || a == b || b == c || c == a)
                continue;
            auto it = std::lower_bound(marks.begin(), marks.end(), mark{directed(b, a), 0, 0});
            for (; it != marks.end() && it->edge == directed(b, a); ++it) {
                const int16_t d = faces[it->face].v[(it->at + 2) % 3];
                if (used[it->face] || d == a || d == b || d == c)
                    continue;
                used[it->face] = true;
                p = {4, {a, d, b, c}};
                break;
            }
        }
        out.push_back(p);
    }
    return out;
}

std::vector<point> vertexnormals(const objectfile::model& m, const std::vector<polygon>& faces) {
    std::vector<std::array<double, 3>> sum(m.vertices.size(), {0, 0, 0});
    for (const polygon& f : faces) {
        // Newell's normal: twice the polygon's area in length, so larger faces weigh more.
        double n[3] = {0, 0, 0};
        for (int k = 0; k < f.corners; ++k) {
            const point& p = vertex(m, f.v[k]);
            const point& q = vertex(m, f.v[(k + 1) % f.corners]);
            n[0] += (double(p.y) - q.y) * (double(p.z) + q.z);
            n[1] += (double(p.z) - q.z) * (double(p.x) + q.x);
            n[2] += (double(p.x) - q.x) * (double(p.y) + q.y);
        }
        for (int k = 0; k < f.corners; ++k)
            for (int a = 0; a < 3; ++a)
                sum[static_cast<std::size_t>(f.v[k] - 1)][static_cast<std::size_t>(a)] += n[a];
    }
    std::vector<point> out(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i) {
        const auto& n = sum[i];
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len > 0 && std::isfinite(len))
            out[i] = {static_cast<float>(n[0] / len) + 0.0f, static_cast<float>(n[1] / len) + 0.0f,
                      static_cast<float>(n[2] / len) + 0.0f};
    }
    return out;
}

bool writeobj(const std::vector<loaded>& models, const exportstyle& style, std::ostream& out) {
    putobj(models, !style.triangles, style.normals, out);
    out.flush();
    return static_cast<bool>(out);
}

bool writeply(const std::vector<loaded>& models, const exportstyle& style, std::ostream& out) {
    putply(models, !style.triangles, style.binary, style.normals, out);
    out.flush();
    return static_cast<bool>(out);
}

bool writestl(const std::vector<loaded>& models, const exportstyle& style, std::ostream& out) {
    putstl(models, style.binary, out);
    out.flush();
    return static_cast<bool>(out);
}

} // namespace kit::vestil

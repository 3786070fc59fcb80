/*
 * Serializes models as OBJ, PLY or STL, in text or little-endian bytes. writeexport picks one
 * writer by format, and that writer walks the models in order, building text lines with putfloat
 * and putint or sending raw values through putle. OBJ and PLY list all vertices first and shift
 * each model's indices by the vertices of the models before it, while STL repeats the corner
 * coordinates in each triangle. Face indices count from 1 and must lie within their own model's
 * vertices.
 */
#include "export.h"

#include "options.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kit::vestil {

namespace {

using objectfile::kind;
using objectfile::point;

// The shortest text that reads back as the same float.
void putfloat(std::string& line, float v) {
    // 32 characters hold the shortest form of any float; -1.1754944e-38 takes 14. to_chars ignores
    // the locale, so the decimal mark stays a point, and it writes no closing zero, so the text
    // ends at end. On an error nothing is appended.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    line.append(buf, ec == std::errc() ? end : buf);
}

void putint(std::string& line, long v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    line.append(buf, ec == std::errc() ? end : buf);
}

void putpoint(std::string& line, const point& p) {
    putfloat(line, p.x);
    line += ' ';
    putfloat(line, p.y);
    line += ' ';
    putfloat(line, p.z);
}

// The type of v alone decides how many bytes go out, so callers cast a literal or an index to the
// width the format declares. A big-endian machine reverses the bytes first.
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

std::size_t facecount(const std::vector<loaded>& models) {
    std::size_t n = 0;
    for (const auto& l : models)
        n += l.model.faces.size();
    return n;
}

// Indices count from 1, hence the - 1: a face 1 2 3 takes vertices[0] to vertices[2]. The order is
// kept, since normal takes its direction from it.
std::array<point, 3> corners(const objectfile::model& m, const objectfile::face& f) {
    return {m.vertices[static_cast<std::size_t>(f.v[0]) - 1],
            m.vertices[static_cast<std::size_t>(f.v[1]) - 1],
            m.vertices[static_cast<std::size_t>(f.v[2]) - 1]};
}

// The unit normal of the counterclockwise side, 0 0 0 for a face with no area.
point normal(const std::array<point, 3>& c) {
    const double ux = c[1].x - c[0].x, uy = c[1].y - c[0].y, uz = c[1].z - c[0].z;
    const double vx = c[2].x - c[0].x, vy = c[2].y - c[0].y, vz = c[2].z - c[0].z;
    // The cross product of the two sides leaving corner 0. For 0 0 0, 2 0 0 and 0 3 0 it is 0 0 6
    // with length 6, so the normal is 0 0 1; swapping two corners turns it round.
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as a negation so that a NaN length also yields the zero normal, and no division by
    // zero takes place.
    if (!(len > 0) || !std::isfinite(len))
        return {};
    return {static_cast<float>(nx / len), static_cast<float>(ny / len),
            static_cast<float>(nz / len)};
}

void writeobj(const std::vector<loaded>& models, std::ostream& out) {
    std::string line;
    line.reserve(96);
    out << "# vestil: " << vertexcount(models) << " vertices\n";
    for (const auto& l : models) {
        out << "# " << l.name << "\n";
        for (const auto& p : l.model.vertices) {
            line = "v ";
            putpoint(line, p);
            line += '\n';
            out << line;
        }
    }
    // OBJ counts vertices from 1 across the whole file, as faces do within a model, so adding base
    // is enough: after a first model of 4 vertices, face 1 2 3 of the second goes out as 5 6 7.
    long base = 0;
    for (const auto& l : models) {
        for (const auto& f : l.model.faces) {
            line = "f";
            for (int16_t v : f.v) {
                line += ' ';
                putint(line, base + v);
            }
            line += '\n';
            out << line;
        }
        for (const auto& e : l.model.edges) {
            line = "l ";
            putint(line, base + e.a);
            line += ' ';
            putint(line, base + e.b);
            line += '\n';
            out << line;
        }
        // Moved on only after both the faces and the edges of this model, which share its
        // numbering.
        base += static_cast<long>(l.model.vertices.size());
    }
}

// The header promises exact counts, so the loops below must visit the same vertices and faces that
// vertexcount and facecount add up. Edges have no element in it and are not written.
void writeply(const std::vector<loaded>& models, bool binary, std::ostream& out) {
    out << "ply\nformat " << (binary ? "binary_little_endian" : "ascii") << " 1.0\n"
        << "comment written by vestil\n"
        << "element vertex " << vertexcount(models) << "\n"
        << "property float x\nproperty float y\nproperty float z\n"
        << "element face " << facecount(models) << "\n"
        << "property list uchar int vertex_indices\nend_header\n";
    std::string line;
    for (const auto& l : models)
        for (const auto& p : l.model.vertices) {
            if (binary) {
                putle(out, p.x);
                putle(out, p.y);
                putle(out, p.z);
            } else {
                line.clear();
                putpoint(line, p);
                line += '\n';
                out << line;
            }
        }
    int32_t base = 0; // at most 32767 vertices a model, and few models
    // PLY counts vertices from 0, hence the - 1 in both forms: after a first model of 4 vertices,
    // index 1 of the second becomes 4.
    for (const auto& l : models) {
        for (const auto& f : l.model.faces) {
            if (binary) {
                // One byte for the uchar length of the list; a plain 3 would go out as a four-byte
                // int and shift all that follows.
                putle(out, static_cast<uint8_t>(3));
                for (int16_t v : f.v)
                    putle(out, static_cast<int32_t>(base + v - 1));
            } else {
                line = "3";
                for (int16_t v : f.v) {
                    line += ' ';
                    putint(line, base + v - 1);
                }
                line += '\n';
                out << line;
            }
        }
        base += static_cast<int32_t>(l.model.vertices.size());
    }
}

void writestl(const std::vector<loaded>& models, bool binary, std::ostream& out) {
    if (binary) {
        // The header must not begin with "solid", or readers take the file for text.
        char header[80] = {};
        // The 28 characters of the text without its closing zero; the rest of the 80 bytes stays
        // zero.
        std::memcpy(header, "binary STL written by vestil", 28);
        out.write(header, sizeof header);
        putle(out, static_cast<uint32_t>(facecount(models)));
    } else {
        out << "solid vestil\n";
    }
    std::string line;
    for (const auto& l : models)
        for (const auto& f : l.model.faces) {
            const auto c = corners(l.model, f);
            const point n = normal(c);
            if (binary) {
                // The normal and three corners are 12 floats, 48 bytes, and the two-byte attribute
                // count below makes each record 50. Two faces thus give 80 + 4 + 100 = 184 bytes.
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

} // namespace

// On false, format keeps the value it had.
bool exportformatfor(const std::string& path, exportformat& format) {
    if (hasextension(path, ".obj"))
        format = exportformat::obj;
    else if (hasextension(path, ".ply"))
        format = exportformat::ply;
    else if (hasextension(path, ".stl"))
        format = exportformat::stl;
    else
        return false;
    return true;
}

// The first model of edges settles the answer and is the one named. A model of another kind that
// has no faces passes, and adds no faces to the output.
std::string exportrefusal(const std::vector<loaded>& models, exportformat format) {
    if (format == exportformat::obj)
        return "";
    for (const auto& l : models)
        if (l.model.type == kind::edges)
            return l.name + " holds edges (a curve), and " +
                   (format == exportformat::ply ? "PLY" : "STL") +
                   " holds faces only: export it as .obj";
    return "";
}

bool writeexport(const std::vector<loaded>& models, exportformat format, bool binary,
                 std::ostream& out) {
    switch (format) {
    case exportformat::obj:
        writeobj(models, out);
        break;
    case exportformat::ply:
        writeply(models, binary, out);
        break;
    case exportformat::stl:
        writestl(models, binary, out);
        break;
    }
    // Flushed before the test, so that a write failing only when the buffer empties still counts
    // as a failure.
    out.flush();
    return static_cast<bool>(out);
}

} // namespace kit::vestil

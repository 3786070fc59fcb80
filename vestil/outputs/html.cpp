#include "html.h"

#include "canvas.h"
#include "caption.h"
#include "colors.h"
#include "lines.h"
#include "names.h"
#include "pagesource.h"
#include "pageview.h"
#include "render.h"
#include "session.h"
#include "workbench.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <sstream>

#include <zlib.h>

namespace kit::vestil {

namespace {

void put16(std::string& b, uint16_t v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>(v >> 8);
}

void put32(std::string& b, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b += static_cast<char>((v >> (8 * k)) & 0xff);
}

void putfloat(std::string& b, float f) {
    put32(b, std::bit_cast<uint32_t>(f));
}

// The shortest text that reads back as the same double, so the page starts from the
// very angles the picture was drawn at.
std::string number(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

// bytes in zlib's deflate format, which the browser's DecompressionStream("deflate")
// undoes; false only when zlib finds no memory.
bool deflated(const std::string& bytes, std::string& out) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    out.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

// Each vertex number less the one before it (the first less 0), modulo 2^16: the faces
// of a net go round in steps that repeat, which deflate then packs into almost nothing.
std::string differences(const std::string& shorts) {
    std::string out;
    out.reserve(shorts.size());
    uint16_t last = 0;
    for (std::size_t i = 0; i + 1 < shorts.size(); i += 2) {
        const auto v = static_cast<uint16_t>(static_cast<unsigned char>(shorts[i]) |
                                             static_cast<unsigned char>(shorts[i + 1]) << 8);
        put16(out, static_cast<uint16_t>(v - last));
        last = v;
    }
    return out;
}

// Vertex numbers go out from 0, so each fits 16 bits: a model holds at most 32767.
uint16_t index(int16_t vertexnumber) {
    return static_cast<uint16_t>(vertexnumber - 1);
}

std::string escapehtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A file's name without its folders: a page may be shared, and where its files lived
// is no one else's business.
std::string basename(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text of bytes in the page: deflated, then base64; "" when zlib fails.
std::string packed(const std::string& bytes) {
    std::string d;
    return deflated(bytes, d) ? base64(d) : "";
}

// One model: its counts and, each deflated and in base64, positions (x, y, z float32 per
// vertex), then faces (three vertex numbers, uint16, as differences) with one byte of
// diagonal marks each (bit e for the edge from corner e to the next), or edges (two
// vertex numbers, uint16, as differences). false when zlib fails.
bool writemodel(std::ostream& out, const loaded& l) {
    const objectfile::model& m = l.model;
    bool packs = true;
    const auto field = [&](const char* key, const std::string& bytes) {
        const std::string text = packed(bytes);
        packs = packs && !text.empty();
        out << ",\"" << key << "\":\"" << text << '"';
    };
    std::string positions;
    positions.reserve(m.vertices.size() * 12);
    for (const auto& p : m.vertices) {
        putfloat(positions, p.x);
        putfloat(positions, p.y);
        putfloat(positions, p.z);
    }
    out << "{\"name\":" << jsonstring(printableutf8(basename(l.name)))
        << ",\"vertices\":" << m.vertices.size();
    field("positions", positions);
    if (ispoints(m)) {
        // The order a curve takes the points in, when it is not their numbers' own.
        std::string order;
        for (int16_t v : l.order)
            put16(order, index(v));
        out << ",\"points\":true";
        if (!order.empty())
            field("order", differences(order));
    }
    if (m.type == objectfile::kind::faces) {
        std::string faces, marks;
        faces.reserve(m.faces.size() * 6);
        marks.reserve(m.faces.size());
        for (const auto& f : m.faces) {
            unsigned bits = 0;
            for (int k = 0; k < 3; ++k) {
                put16(faces, index(f.v[k]));
                bits |= f.diagonal[k] ? 1u << k : 0u;
            }
            marks += static_cast<char>(bits);
        }
        out << ",\"faces\":" << m.faces.size();
        field("triangles", differences(faces));
        field("marks", marks);
    } else if (m.type == objectfile::kind::edges) {
        std::string edges;
        edges.reserve(m.edges.size() * 4);
        for (const auto& e : m.edges) {
            put16(edges, index(e.a));
            put16(edges, index(e.b));
        }
        out << ",\"edges\":" << m.edges.size();
        field("segments", differences(edges));
    }
    out << '}';
    return packs;
}

// The 8x8 glyphs of the axis names as the PNG draws them: a row of 8 bits per byte,
// the leftmost pixel in the high bit, eight rows a glyph, for x, y and z in turn.
std::string axisglyphs() {
    device::canvas c(3 * device::fontsize, device::fontsize);
    device::plottext(c, 0, 0, "xyz");
    std::string bits;
    for (int g = 0; g < 3; ++g)
        for (int row = 0; row < device::fontsize; ++row) {
            unsigned byte = 0;
            for (int col = 0; col < device::fontsize; ++col)
                if (c.on(g * device::fontsize + col, row))
                    byte |= 0x80u >> col;
            bits += static_cast<char>(byte);
        }
    return base64(bits);
}

// The first picture as a PNG, for a browser that cannot draw the models itself.
std::string firstpicture(const std::vector<loaded>& models, const viewstate& view, int width,
                         int height) {
    device::rgbcanvas page(width, height);
    render(models, view, page);
    std::ostringstream png;
    if (!device::writepng(page, png))
        return "";
    return base64(png.str());
}

} // namespace

std::string pagerefusal() {
    return pagemodulesize == 0 ? "this vestil cannot write web pages: it was built without a "
                                 "WebAssembly compiler"
                               : "";
}

std::string jsonstring(const std::string& value) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + '"';
}

std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += rest == 2 ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {

// The page of the models, opening on the picture of pictured (the models themselves, or
// a workbench's points and surface). edit is "" or the workbench's start as a JSON
// object, which makes the page a workbench.
bool writepage(const std::vector<loaded>& models, const std::vector<loaded>& pictured,
               const viewstate& view, int width, int height, const std::string& edit,
               std::ostream& out) {
    if (!pagerefusal().empty())
        return false;
    const std::string module =
        packed(std::string(reinterpret_cast<const char*>(pagemodule), pagemodulesize));
    if (module.empty())
        return false;
    std::string names;
    for (const auto& l : models)
        names += (names.empty() ? "" : " ") + printableutf8(basename(l.name));
    // The policy lets the page run its own inline script and style, compile its own
    // module and show its own picture, and forbids every request: the page works the
    // same with no network.
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "script-src 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; img-src "
           "data:\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>" << escapehtml(names) << " - vestil</title>\n"
        << "<style>\n"
        << pagestyle << "</style>\n</head>\n<body>\n"
        << "<p id=\"caption\">" << escapehtml(names) << "</p>\n"
        << "<div id=\"stage\" style=\"width:" << width << "px;aspect-ratio:" << width << "/"
        << height << "\">\n"
        << "<canvas id=\"view\" width=\"" << width << "\" height=\"" << height
        << "\" hidden></canvas>\n"
        << "<img id=\"first\" width=\"" << width << "\" height=\"" << height
        << "\" alt=\"the models as first drawn\" src=\"data:image/png;base64,"
        << firstpicture(pictured, view, width, height) << "\">\n"
        << "<pre id=\"keys\" hidden></pre>\n</div>\n"
        << "<p id=\"why\">Scripts are off, so this is the first picture only; it cannot "
           "turn.</p>\n"
        // The module comes first and the script last, which starts the module's compile
        // and the models' inflating at once; both are small enough to be read quickly.
        << "<script type=\"application/wasm\" id=\"module\" data-encoding=\"deflate\">" << module
        << "</script>\n<script type=\"application/json\" id=\"scene\">\n"
        << "{\"width\":" << width << ",\"height\":" << height << ",\"view\":[";
    const std::vector<double> row = packview(view);
    for (std::size_t i = 0; i < row.size(); ++i)
        out << (i ? "," : "") << number(row[i]);
    out << "],\"glyphs\":\"" << axisglyphs() << '"';
    if (!edit.empty())
        out << ",\"edit\":" << edit;
    out << ",\"models\":[";
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (i > 0)
            out << ",\n";
        if (!writemodel(out, models[i]))
            return false;
    }
    out << "]}\n</script>\n<script>\n" << pagescript << "</script>\n</body>\n</html>\n";
    return static_cast<bool>(out);
}

} // namespace

bool writehtml(const std::vector<loaded>& models, const viewstate& view, int width, int height,
               std::ostream& out) {
    return writepage(models, models, view, width, height, "", out);
}

downloads downloadnames(const loaded& points, const std::string& shape, bool surface) {
    downloads d;
    d.points = basename(points.kitfile ? points.name : edit::kitname(points.name));
    d.shape = shape.empty() ? (surface ? "surface.dat" : "curve.dat") : basename(shape);
    if (d.shape != d.points)
        return d;
    // Never the folders, which the page does not tell.
    const std::string mark = surface ? "-surface" : "-curve";
    d.shape = d.shape.ends_with(".dat") ? d.shape.substr(0, d.shape.size() - 4) + mark + ".dat"
                                        : d.shape + mark;
    return d;
}

bool writeworkbench(const settings& s, const loaded& points, std::ostream& out) {
    edit::editstate state;
    int status = 0;
    if (!edit::start(s, points, state, status).empty())
        return false;
    const bool surface = state.kind == edit::shape::surface;
    const downloads names = downloadnames(points, surface ? s.edit.surface : s.edit.curve, surface);
    const std::string& shape = names.shape;
    edit::numbering numbers = edit::numberingof(points, state.kind);
    const bool separator = numbers.separator;
    const edit::workbench bench(state, points, std::move(numbers), shape, s.view, true);
    std::ostringstream start;
    start << "{\"kind\":" << (surface ? 0 : 1) << ",\"m\":" << state.m << ",\"n\":" << state.n
          << ",\"M\":" << state.M << ",\"N\":" << state.N
          << ",\"separator\":" << (separator ? "true" : "false")
          << ",\"points\":" << jsonstring(printableutf8(names.points))
          << ",\"shape\":" << jsonstring(printableutf8(shape)) << '}';
    return writepage({points}, bench.models, s.view, s.width, s.height, start.str(), out);
}

} // namespace kit::vestil

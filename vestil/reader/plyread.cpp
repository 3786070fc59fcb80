/*
 * Turns the bytes of a PLY file into models: polygons, lines, or bare points when there is
 * neither. The entry point runs gate, then readheader, which notes the elements and properties in
 * file order and where the data begins. readdata walks the data in that same order, turning and
 * scaling vertices as it goes and keeping faces as one flat run of vertex numbers with an index of
 * starts. Model builders then sort the faces by their number of corners. A step answers "" on
 * success, else a phrase that is returned behind the file's name.
 */
#include "within.h"

#include "gate.h"
#include "import.h"
#include "names.h"
#include "upturn.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kit::vestil {

namespace {

// The value none has two uses: a type name that is not known, and a property that is no list.
enum class type { none, i8, u8, i16, u16, i32, u32, f32, f64 };

// Takes both families of names, so "uchar" and "uint8" read alike, in any case. An unknown name
// gives none, which readheader turns into a refusal before any data is read.
type typenamed(std::string_view t) {
    const std::string l = lowercase(t);
    if (l == "char" || l == "int8")
        return type::i8;
    if (l == "uchar" || l == "uint8")
        return type::u8;
    if (l == "short" || l == "int16")
        return type::i16;
    if (l == "ushort" || l == "uint16")
        return type::u16;
    if (l == "int" || l == "int32")
        return type::i32;
    if (l == "uint" || l == "uint32")
        return type::u32;
    if (l == "float" || l == "float32")
        return type::f32;
    if (l == "double" || l == "float64")
        return type::f64;
    return type::none;
}

// The width in a binary file alone; a text value takes as many bytes as it is written with.
std::size_t bytesof(type t) {
    switch (t) {
    case type::i8:
    case type::u8:
        return 1;
    case type::i16:
    case type::u16:
        return 2;
    case type::i32:
    case type::u32:
    case type::f32:
        return 4;
    case type::f64:
        return 8;
    case type::none:
        break;
    }
    return 0;
}

// One value, or one list, in each item of its element. Properties stay in header order, because
// that is the order of their values in the data.
struct property {
    std::string name;
    type value = type::none;
    type count = type::none; // a list's count; none for a single value
};

// Elements the kit has no use for are kept too: their values must be read past to reach the ones
// after them.
struct element {
    std::string name;
    uint64_t count = 0;
    std::vector<property> properties;
};

enum class layout { ascii, little, big };

// Filled by readheader; body counts from the start of the file, just after the line break that
// ends the end_header line.
struct header {
    layout format = layout::ascii;
    std::vector<element> elements;
    std::size_t body = 0; // where the data begins
};

// The words are views into line, so they last only as long as the file's bytes. A run of blanks
// gives no empty word, and a blank line gives no words at all, which readheader passes over.
std::vector<std::string_view> wordsof(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::size_t from = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > from)
            out.push_back(line.substr(from, at - from));
    }
    return out;
}

// A count of digits alone, saturated far above what any file can hold; false otherwise.
bool countof(std::string_view s, uint64_t& n) {
    n = 0;
    if (s.empty())
        return false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        n = std::min<uint64_t>(n * 10 + static_cast<uint64_t>(c - '0'), uint64_t{1} << 62);
    }
    return true;
}

// Reads the header; "" or why it cannot be followed.
std::string readheader(std::string_view bytes, header& h) {
    bool formatted = false;
    std::size_t at = 0;
    for (bool first = true;; first = false) {
        const std::size_t eol = bytes.find('\n', at);
        // Each header line must end in a line feed, end_header included, so this is stricter than
        // gate, which also takes end_header at the very end of the file or before a lone carriage
        // return.
        if (eol == std::string_view::npos)
            return "its header has no end_header line";
        std::string_view line = bytes.substr(at, eol - at);
        at = eol + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (first) {
            // Compared exactly: "PLY" or "ply " is refused here.
            if (line != "ply")
                return "its first line is not \"ply\"";
            continue;
        }
        const std::vector<std::string_view> w = wordsof(line);
        if (w.empty() || w[0] == "comment" || w[0] == "obj_info")
            continue;
        if (w[0] == "end_header" && w.size() == 1) {
            // Without this check a header with no format line would be read as text, the default
            // of header.
            if (!formatted)
                return "its header names no format";
            // at has already passed the line feed, so binary data starts exactly here; one byte
            // off would shift every value after it.
            h.body = at;
            return "";
        }
        if (w[0] == "format" && w.size() >= 2) {
            formatted = true;
            if (w[1] == "ascii")
                h.format = layout::ascii;
            else if (w[1] == "binary_little_endian")
                h.format = layout::little;
            else if (w[1] == "binary_big_endian")
                h.format = layout::big;
            else
                return "its format " + printablename(w[1]) + " is none the kit reads";
        } else if (w[0] == "element" && w.size() == 3) {
            element e;
            e.name = w[1];
            if (!countof(w[2], e.count))
                return "its element " + printablename(w[1]) + " has no count";
            h.elements.push_back(std::move(e));
        } else if (w[0] == "property" && !h.elements.empty() &&
                   (w.size() == 3 || (w.size() == 5 && w[1] == "list"))) {
            property p;
            p.name = w.back();
            // The type stands just before the name in both forms: word 1 of "property float x",
            // word 3 of "property list uchar int vertex_index", where word 2 is the type of the
            // count.
            p.value = typenamed(w[w.size() - 2]);
            if (w.size() == 5)
                p.count = typenamed(w[2]);
            // A list's count must be of a whole-number type. Signed ones pass here; a negative
            // count is refused when readdata meets it.
            if (p.value == type::none ||
                (w.size() == 5 &&
                 (p.count == type::none || p.count == type::f32 || p.count == type::f64)))
                return "its property " + printablename(p.name) +
                       " has a type the kit does not know";
            h.elements.back().properties.push_back(std::move(p));
        } else {
            return "its header has a line the kit does not know: " +
                   printablename(line.substr(0, 60));
        }
    }
}

// The values of the data, one after another, as the format lays them out.
class data {
  public:
    // Keeps a view of the bytes, not a copy, so they must outlive this object. at only moves
    // forward and stays within the bytes.
    data(std::string_view b, layout f) : bytes(b), format(f) {}

    // The next value of type t; false when the data ends first or holds no number there.
    bool value(type t, double& v) {
        // A text value is read as it is written, whatever its declared type: 300 under a uchar
        // stays 300.
        if (format == layout::ascii)
            return text(v);
        const std::size_t n = bytesof(t);
        // Written as a subtraction because at is never past the end, so it cannot wrap. A value
        // cut short leaves at where it was.
        if (bytes.size() - at < n)
            return false;
        unsigned char b[8];
        std::memcpy(b, bytes.data() + at, n);
        at += n;
        // A big-endian 5 in four bytes, 00 00 00 05, becomes 05 00 00 00, so one set of cases
        // below serves both binary formats.
        if (format == layout::big)
            std::reverse(b, b + n);
        // The bytes are little-endian now, the host's order.
        switch (t) {
        case type::i8:
            v = static_cast<int8_t>(b[0]);
            break;
        case type::u8:
            v = b[0];
            break;
        case type::i16:
            // The cast brings the sign back: bytes FE FF make 65534, which becomes -2.
            v = static_cast<int16_t>(b[0] | b[1] << 8);
            break;
        case type::u16:
            v = static_cast<uint16_t>(b[0] | b[1] << 8);
            break;
        case type::i32:
        case type::u32:
        case type::f32: {
            uint32_t u = 0;
            std::memcpy(&u, b, 4);
            if (t == type::i32) {
                v = static_cast<int32_t>(u);
            } else if (t == type::u32) {
                v = u;
            } else {
                float f = 0;
                // Copies the bits, since a plain conversion would turn the integer's value into a
                // float. NaN and infinity pass through here; readdata refuses them where they
                // matter.
                std::memcpy(&f, &u, 4);
                v = f;
            }
            break;
        }
        case type::f64:
            std::memcpy(&v, b, 8);
            break;
        case type::none:
            return false;
        }
        return true;
    }

    // The bytes not yet read: each value takes at least one.
    std::size_t left() const { return bytes.size() - at; }

  private:
    bool text(double& v) {
        // strchr also finds the NUL that ends its set, so a NUL byte in the data would count as a
        // blank. It is ruled out here but not in the loop below, so a NUL ends a word and one met
        // at the start of a word makes the read fail.
        while (at < bytes.size() && std::strchr(" \t\r\n", bytes[at]) && bytes[at] != '\0')
            ++at;
        std::size_t end = at;
        while (end < bytes.size() && !std::strchr(" \t\r\n", bytes[end]))
            ++end;
        if (end == at)
            return false;
        const char* first = bytes.data() + at;
        // The word ends here for from_chars as well, so it needs no terminator and cannot run into
        // the next value.
        const char* last = bytes.data() + end;
        // from_chars takes no plus sign.
        if (*first == '+' && last - first > 1 && first[1] != '-')
            ++first;
        const std::from_chars_result r = std::from_chars(first, last, v);
        at = end;
        // The whole word must be a number: "12abc" fails, and so does "1e999", which is out of a
        // double's range. "nan" and "inf" are read as such.
        return r.ec == std::errc{} && r.ptr == last;
    }

    std::string_view bytes;
    layout format;
    std::size_t at = 0;
};

// Whether v is a whole number in 0 to below.
bool indexin(double v, double below) {
    // NaN fails the first comparison, and 2.5 fails the last, as its floor is 2. Callers may
    // convert to an unsigned type once this holds.
    return v >= 0 && v < below && v == std::floor(v);
}

// PLY is z-up; --up and --scale say otherwise. Turning y up to z up maps (x, y, z) to
// (x, -z, y), as the reader of other formats turns every y-up file.
struct turning {
    // 1, 2, 3 for x, y, z, negative when that axis points down; 0 is not a valid value here.
    int up = 3;
    double unit = 1;

    objectfile::point kit(double x, double y, double z) const {
        return upturned(up, false, unit, x, y, z);
    }

    std::string said() const {
        const char* names[] = {"-z", "-y", "-x", "", "x", "y", "z"};
        // The table runs from -3 to 3, so up = 2 takes entry 5 and gives "y-up → z-up", and -3
        // takes entry 0, "-z".
        std::string s = up == 3 ? "z-up" : std::string(names[up + 3]) + "-up → z-up";
        if (unit != 1) {
            char b[32];
            std::snprintf(b, sizeof b, "%.6g", unit);
            s += ", unit ×" + std::string(b);
        }
        return s;
    }
};

// The vertices and faces of the data; "" or why they cannot be read.
std::string readdata(const header& h, std::string_view body, const turning& frame,
                     std::vector<objectfile::point>& at, std::vector<std::size_t>& starts,
                     std::vector<uint32_t>& corners, bool& faced) {
    data d(body, h.format);
    bool positioned = false;
    for (const element& e : h.elements) {
        // The first vertex element that has properties gives the positions; a later one is read
        // past without being kept. The same goes for faces, where the first element with a list of
        // a known name is taken.
        const bool vertices = e.name == "vertex" && !positioned;
        const bool faces = e.name == "face" && !faced;
        // The place of x, y and z among the properties, -1 while not found, since a file may order
        // them freely and put others between them.
        int xyz[3] = {-1, -1, -1};
        int list = -1;
        for (std::size_t k = 0; k < e.properties.size(); ++k) {
            const property& p = e.properties[k];
            if (vertices && p.count == type::none && p.name.size() == 1 && p.name[0] >= 'x' &&
                p.name[0] <= 'z')
                xyz[p.name[0] - 'x'] = static_cast<int>(k);
            if (faces && p.count != type::none &&
                (p.name == "vertex_indices" || p.name == "vertex_index") && list < 0)
                list = static_cast<int>(k);
        }
        // Asked before the skip below, so a vertex element of no properties is refused and not
        // passed over.
        if (vertices && (xyz[0] < 0 || xyz[1] < 0 || xyz[2] < 0))
            return "its vertices have no x, y and z";
        // An element of no properties holds nothing, however many it declares.
        if (e.properties.empty())
            continue;
        // Each item takes at least a byte: a count beyond them is no file's.
        if (e.count > d.left())
            return "its data ends before its " + std::to_string(e.count) + " " +
                   printablename(e.name) + " elements do";
        if (vertices) {
            positioned = true;
            // The check above has bounded the count by the bytes left, so the header alone cannot
            // make this ask for memory out of proportion to the file.
            at.reserve(e.count);
        }
        if (faces && list >= 0) {
            faced = true;
            // One more than the faces, for the closing entry added after the last element.
            starts.reserve(e.count + 1);
        }
        for (uint64_t i = 0; i < e.count; ++i) {
            double p[3] = {0, 0, 0};
            // Every property is read, wanted or not: lists vary in length, so the next value can
            // be found only by going through this one.
            for (std::size_t k = 0; k < e.properties.size(); ++k) {
                const property& pr = e.properties[k];
                double v = 0;
                if (!d.value(pr.count == type::none ? pr.value : pr.count, v))
                    return "its data ends early, or holds a value that is no number";
                if (pr.count == type::none) {
                    for (int c = 0; c < 3; ++c)
                        if (xyz[c] == static_cast<int>(k))
                            p[c] = v;
                    continue;
                }
                // A list: its count, then that many values, each a byte at least.
                if (!indexin(v, static_cast<double>(d.left()) + 1))
                    return "a list of its data has a count it cannot have";
                const auto n = static_cast<std::size_t>(v);
                const bool kept = faces && static_cast<int>(k) == list;
                if (kept)
                    starts.push_back(corners.size());
                // Lists that are not kept go through the same loop, only to move past their
                // values.
                for (std::size_t c = 0; c < n; ++c) {
                    double x = 0;
                    if (!d.value(pr.value, x))
                        return "its data ends early, or holds a value that is no number";
                    if (kept) {
                        // Only makes the cast below sound, refusing -1 or 1.5. Whether the vertex
                        // exists is asked in readplywithin, since a file may give its faces before
                        // its vertices.
                        if (!indexin(x, 4294967295.0))
                            return "a face names a vertex its mesh does not have";
                        corners.push_back(static_cast<uint32_t>(x));
                    }
                }
            }
            if (vertices) {
                const objectfile::point q = frame.kit(p[0], p[1], p[2]);
                // Asked after turning and scaling, so a finite coordinate that the scale pushes
                // out of range is caught too.
                if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
                    return "a vertex lies at a coordinate that is not a finite number";
                at.push_back(q);
            }
        }
    }
    // Closes the last face, so that face f runs from starts[f] to starts[f + 1]: a triangle and a
    // quad give 0, 3, 7. With no face kept it leaves the single entry 0.
    starts.push_back(corners.size());
    return "";
}

} // namespace

// Appends to models and returns "", or returns the reason, led by name, with models left as they
// were.
std::string readplywithin(const std::string& name, std::string_view bytes,
                          std::vector<loaded>& models, const frameoverride& turn) {
    // Comes first, so that a header declaring more than the file could hold is refused before
    // anything is reserved for it.
    if (std::string why = gate(bytes, "ply"); !why.empty())
        return name + ": " + why;
    const std::string cannot = name + ": looks like PLY but cannot be read as PLY: ";
    header h;
    if (std::string why = readheader(bytes, h); !why.empty())
        return cannot + why;
    turning frame;
    // 0 means that no direction was given, and the z-up of turning stands; a scale of 0 or less
    // likewise leaves the unit at 1.
    if (turn.up != 0)
        frame.up = turn.up;
    if (turn.scale > 0)
        frame.unit = turn.scale;
    std::vector<objectfile::point> at;
    std::vector<std::size_t> starts;
    std::vector<uint32_t> corners;
    bool faced = false;
    if (std::string why = readdata(h, bytes.substr(h.body), frame, at, starts, corners, faced);
        !why.empty())
        return cannot + why;

    modelbuilder polygons, lines, points;
    // Either no face list was found or it held no faces, the lone closing entry; both make the
    // file a set of points.
    if (!faced || starts.size() == 1) {
        // Points as they are, repeats too: a curve's control points may repeat.
        for (const objectfile::point& p : at)
            if (points.point(p) == 0)
                return name + ": " + toomanyvertices();
    } else {
        std::vector<int> numbers;
        for (std::size_t f = 0; f + 1 < starts.size(); ++f) {
            const std::size_t n = starts[f + 1] - starts[f];
            // Each builder numbers its own vertices, so the numbers gathered below hold for this b
            // alone. A face of one corner only adds its vertex to points, and an empty one adds
            // nothing.
            modelbuilder& b = n >= 3 ? polygons : n == 2 ? lines : points;
            numbers.clear();
            for (std::size_t k = starts[f]; k < starts[f + 1]; ++k) {
                // Must come before the corner is used to index at, as nothing earlier compared it
                // with the number of vertices.
                if (corners[k] >= at.size())
                    return cannot + "a face names a vertex its mesh does not have";
                numbers.push_back(b.vertex(at[corners[k]]));
            }
            // Asked before the face is added, so that no polygon or line is built from the numbers
            // of a builder that ran out of room.
            if (b.full())
                return name + ": " + toomanyvertices();
            if (n >= 3)
                b.polygon(numbers);
            else if (n == 2)
                b.polyline(numbers);
        }
    }
    // models may already hold others: only those from here on are this file's, to be counted and
    // given its frame.
    const std::size_t from = models.size();
    const bool faces = polygons.faces() > 0, edges = lines.edges() > 0;
    if (faces)
        models.push_back({name, polygons.take()});
    if (edges)
        models.push_back({name, lines.take()});
    // Points are a last resort: a one-corner face beside real polygons or lines gives no model of
    // its own.
    if (!faces && !edges && !points.model().vertices.empty())
        models.push_back({name, points.take()});
    if (models.size() == from)
        return name + ": holds no face, line or point that shows";
    for (std::size_t k = from; k < models.size(); ++k)
        models[k].frame = frame.said();
    return "";
}

} // namespace kit::vestil

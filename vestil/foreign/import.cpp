#include "import.h"

#include "names.h"
#include "objectfile.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

namespace kit::vestil {

int modelbuilder::vertex(const objectfile::point& p) {
    // + 0.0f turns -0 into 0, so the two zeros are one position.
    const std::array<uint32_t, 3> key = {std::bit_cast<uint32_t>(p.x + 0.0f),
                                         std::bit_cast<uint32_t>(p.y + 0.0f),
                                         std::bit_cast<uint32_t>(p.z + 0.0f)};
    constexpr std::size_t slots = std::size_t{2} << std::bit_width(unsigned{objectfile::maxnumber});
    if (numbers.empty())
        numbers.resize(slots);
    uint64_t h = (uint64_t{key[0]} * 0x9E3779B97F4A7C15u) ^
                 (uint64_t{key[1]} * 0xC2B2AE3D27D4EB4Fu) ^
                 (uint64_t{key[2]} * 0x165667B19E3779F9u);
    h ^= h >> 29;
    std::size_t at = static_cast<std::size_t>(h) & (slots - 1);
    for (; numbers[at].number != 0; at = (at + 1) & (slots - 1))
        if (numbers[at].key[0] == key[0] && numbers[at].key[1] == key[1] &&
            numbers[at].key[2] == key[2]) // by hand: the array's == is a call to memcmp
            return numbers[at].number;
    if (m.vertices.size() >= static_cast<std::size_t>(objectfile::maxnumber)) {
        overflow = true;
        return 0;
    }
    m.vertices.push_back(p);
    const int n = static_cast<int>(m.vertices.size());
    numbers[at] = {key, n};
    return n;
}

int modelbuilder::point(const objectfile::point& p) {
    if (m.vertices.size() >= static_cast<std::size_t>(objectfile::maxnumber)) {
        overflow = true;
        return 0;
    }
    m.vertices.push_back(p);
    return static_cast<int>(m.vertices.size());
}

void modelbuilder::triangle(const objectfile::face& f) {
    if (f.v[0] == f.v[1] || f.v[1] == f.v[2] || f.v[2] == f.v[0])
        return;
    m.faces.push_back(f);
}

void modelbuilder::cut(int a, int b, int c, bool ab, bool bc, bool ca) {
    objectfile::face f{{static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c)},
                       {ab, bc, ca}};
    // A marked edge first, as a surface's cells are written.
    while (!f.diagonal[0] && (f.diagonal[1] || f.diagonal[2]))
        f = objectfile::face{{f.v[1], f.v[2], f.v[0]},
                             {f.diagonal[1], f.diagonal[2], f.diagonal[0]}};
    triangle(f);
}

void modelbuilder::polygon(const std::vector<int>& c) {
    const std::size_t n = c.size();
    if (n >= 5 && n <= 2000 && clip(c))
        return;
    for (std::size_t i = 1; i + 1 < n; ++i)
        // c0 to ci cuts the polygon when i >= 2, and c(i+1) back to c0 when i + 2 < n.
        cut(c[0], c[i], c[i + 1], i >= 2, false, i + 2 < n);
}

namespace {

// The polygon's corners in a plane of its own: the coordinates across its normal
// (Newell's), turned so that its own orientation runs counterclockwise.
std::vector<std::array<double, 2>> flattened(const std::vector<objectfile::point>& at) {
    double nx = 0, ny = 0, nz = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        const objectfile::point& p = at[i];
        const objectfile::point& q = at[(i + 1) % at.size()];
        nx += (static_cast<double>(p.y) - q.y) * (static_cast<double>(p.z) + q.z);
        ny += (static_cast<double>(p.z) - q.z) * (static_cast<double>(p.x) + q.x);
        nz += (static_cast<double>(p.x) - q.x) * (static_cast<double>(p.y) + q.y);
    }
    std::vector<std::array<double, 2>> out;
    out.reserve(at.size());
    const double ax = std::fabs(nx), ay = std::fabs(ny), az = std::fabs(nz);
    for (const objectfile::point& p : at) {
        // Dropping the largest axis of the normal; the sign keeps the winding.
        if (az >= ax && az >= ay)
            out.push_back({p.x, nz >= 0 ? p.y : -static_cast<double>(p.y)});
        else if (ax >= ay)
            out.push_back({p.y, nx >= 0 ? p.z : -static_cast<double>(p.z)});
        else
            out.push_back({p.z, ny >= 0 ? p.x : -static_cast<double>(p.x)});
    }
    return out;
}

double cross(const std::array<double, 2>& a, const std::array<double, 2>& b,
             const std::array<double, 2>& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Whether p lies inside the counterclockwise triangle abc or on its edges.
bool within(const std::array<double, 2>& p, const std::array<double, 2>& a,
            const std::array<double, 2>& b, const std::array<double, 2>& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

} // namespace

bool modelbuilder::clip(std::vector<int> c) {
    std::vector<objectfile::point> at;
    for (int v : c) {
        if (v < 1 || static_cast<std::size_t>(v) > m.vertices.size())
            return false;
        at.push_back(m.vertices[static_cast<std::size_t>(v - 1)]);
    }
    std::vector<std::array<double, 2>> p = flattened(at);
    // Whether the edge from corner i to the next is the polygon's own, not a cut.
    std::vector<bool> own(c.size(), true);
    std::vector<objectfile::face> made;
    while (c.size() > 3) {
        const std::size_t n = c.size();
        std::size_t ear = n;
        // From the second corner on: a convex polygon is then cut as the fan from its
        // first corner cuts it, so what a fan made before stays as it was.
        for (std::size_t j = 0; j < n && ear == n; ++j) {
            const std::size_t i = (j + 1) % n;
            const std::size_t a = (i + n - 1) % n, b = i, d = (i + 1) % n;
            if (cross(p[a], p[b], p[d]) <= 0)
                continue; // a reflex or flat corner is no ear
            bool empty = true;
            for (std::size_t k = 0; k < n && empty; ++k)
                if (k != a && k != b && k != d && c[k] != c[a] && c[k] != c[b] && c[k] != c[d] &&
                    within(p[k], p[a], p[b], p[d]))
                    empty = false;
            if (empty)
                ear = i;
        }
        if (ear == n)
            break;
        const std::size_t a = (ear + n - 1) % n, d = (ear + 1) % n;
        made.push_back(
            {{static_cast<int16_t>(c[a]), static_cast<int16_t>(c[ear]), static_cast<int16_t>(c[d])},
             {!own[a], !own[ear], true}});
        // The cut from a to d becomes an edge of what is left.
        own[a] = false;
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(ear));
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(ear));
        own.erase(own.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (c.size() > 3) {
        // No ear is left (the polygon crosses itself): fan the rest from its first corner.
        const std::size_t n = c.size();
        for (std::size_t i = 1; i + 1 < n; ++i)
            made.push_back({{static_cast<int16_t>(c[0]), static_cast<int16_t>(c[i]),
                             static_cast<int16_t>(c[i + 1])},
                            {i >= 2 || !own[0], !own[i], i + 2 < n || !own[n - 1]}});
    } else {
        made.push_back(
            {{static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]), static_cast<int16_t>(c[2])},
             {!own[0], !own[1], !own[2]}});
    }
    for (const objectfile::face& f : made)
        cut(f.v[0], f.v[1], f.v[2], f.diagonal[0], f.diagonal[1], f.diagonal[2]);
    return true;
}

void modelbuilder::polyline(const std::vector<int>& c) {
    for (std::size_t i = 0; i + 1 < c.size(); ++i)
        if (c[i] != c[i + 1])
            m.edges.push_back({static_cast<int16_t>(c[i]), static_cast<int16_t>(c[i + 1])});
}

objectfile::model modelbuilder::take() {
    if (!m.faces.empty()) {
        m.type = objectfile::kind::faces;
        m.edges.clear();
    } else if (!m.edges.empty()) {
        m.type = objectfile::kind::edges;
    } else {
        m.type = objectfile::kind::empty;
    }
    std::vector<slot>().swap(numbers);
    return std::move(m);
}

std::string toomanyvertices() {
    return "more than " + std::to_string(objectfile::maxnumber) +
           " distinct vertices, the most a kit object file can number";
}

namespace {

std::string counted(std::size_t n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

} // namespace

std::string kitexport(const std::vector<loaded>& models, objectfile::model& out) {
    modelbuilder b;
    for (const loaded& l : models) {
        if (ispoints(l.model)) {
            if (l.order.empty())
                for (const objectfile::point& p : l.model.vertices)
                    b.point(p);
            for (int16_t n : l.order)
                b.point(l.model.vertices[static_cast<std::size_t>(n - 1)]);
            if (b.full())
                return "cannot write the models as one kit object file: " + toomanyvertices();
            continue;
        }
        // Every vertex first, in its file's order: a model without equal positions
        // keeps its numbers, and a vertex no face names is kept too.
        std::vector<int> number(l.model.vertices.size());
        for (std::size_t i = 0; i < number.size(); ++i)
            number[i] = b.vertex(l.model.vertices[i]);
        if (b.full())
            return "cannot write the models as one kit object file: " + toomanyvertices();
        const auto at = [&](int16_t v) { return static_cast<int16_t>(number[v - 1]); };
        for (const objectfile::face& f : l.model.faces)
            b.triangle({{at(f.v[0]), at(f.v[1]), at(f.v[2])},
                        {f.diagonal[0], f.diagonal[1], f.diagonal[2]}});
        for (const objectfile::edge& e : l.model.edges)
            b.polyline({at(e.a), at(e.b)});
    }
    if (b.faces() > 0 && b.edges() > 0)
        return "cannot write " + counted(b.faces(), "face") + " and " + counted(b.edges(), "line") +
               " into one kit object file: it holds faces or lines, not both";
    out = b.take();
    return "";
}

namespace {

std::string_view skipblanks(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    return s;
}

// Whether s begins with word followed by a blank or its end.
bool startsword(std::string_view s, std::string_view word) {
    return s.starts_with(word) &&
           (s.size() == word.size() || std::isspace(static_cast<unsigned char>(s[word.size()])));
}

} // namespace

bool filehead(const std::string& name, std::string& head, std::uintmax_t& size, std::size_t most) {
    std::ifstream f(name, std::ios::binary | std::ios::ate);
    const std::streamoff end = f ? static_cast<std::streamoff>(f.tellg()) : -1;
    if (end < 0)
        return false;
    size = static_cast<std::uintmax_t>(end);
    f.seekg(0);
    head.assign(most, '\0');
    f.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(f.gcount()));
    return true;
}

bool lookskit(std::string_view head) {
    const std::string_view s = skipblanks(head);
    if (s.empty() || s.starts_with("Faces:"))
        return true;
    return std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '+';
}

std::string foreignformat(std::string_view head, std::uintmax_t size) {
    // A binary STL: an 80-byte header, a 32-bit count, 50 bytes per triangle.
    if (head.size() >= 84) {
        uint32_t count = 0;
        std::memcpy(&count, head.data() + 80, 4); // little-endian, as the machines we run on
        if (size == 84 + 50 * static_cast<std::uintmax_t>(count))
            return "STL";
    }
    const std::string_view s = skipblanks(head);
    if (startsword(s, "ply"))
        return "PLY";
    if (startsword(s, "solid"))
        return "STL";
    for (const char* word :
         {"#", "v", "vt", "vn", "f", "l", "p", "o", "g", "s", "mtllib", "usemtl"})
        if (startsword(s, word) || (word[0] == '#' && s.starts_with('#')))
            return "OBJ";
    return "";
}

bool isply(std::string_view bytes) {
    return bytes.starts_with("ply\n") || bytes.starts_with("ply\r\n");
}

std::string contentformat(std::string_view bytes) {
    if (std::string f = foreignformat(bytes.substr(0, 512), bytes.size()); !f.empty())
        return lowercase(f);
    if (bytes.starts_with("glTF"))
        return "glb";
    if (bytes.starts_with("PK\x03\x04"))
        return bytes.find("3D/3dmodel.model") != std::string_view::npos ? "3mf" : "";
    const std::string head = lowercase(bytes.substr(0, 4096));
    const std::size_t start = head.find_first_not_of(" \t\r\n\xef\xbb\xbf");
    if (start != std::string::npos && head[start] == '<') {
        for (auto [tag, ext] :
             {std::pair{"<x3d", "x3d"}, {"<collada", "dae"}, {"<amf", "amf"}, {"<model", "3mf"}})
            if (head.find(tag) != std::string::npos)
                return ext;
    }
    if (start != std::string::npos && head[start] == '{' &&
        head.find("\"asset\"") != std::string::npos)
        return "gltf";
    return "";
}

} // namespace kit::vestil

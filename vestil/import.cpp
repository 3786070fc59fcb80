/*
 * Merges models into one by renumbering their vertices, and guesses a file's format from its first
 * bytes. kitexport feeds each model through a modelbuilder: vertices go in first and give back new
 * numbers, then faces and edges are added under those numbers, and take() hands the result over.
 * The builder does not stop at the vertex limit but returns 0 and remembers it, so callers must
 * check full() before they use the numbers. The format checks look at bytes alone and run from the
 * strictest test to the loosest.
 */
#include "import.h"

#include "objectfile.h"

#include <bit>
#include <cctype>
#include <cstring>
#include <fstream>

namespace kit::vestil {

int modelbuilder::vertex(const objectfile::point& p) {
    // + 0.0f turns -0 into 0, so the two zeros are one position.
    const std::array<uint32_t, 3> key = {std::bit_cast<uint32_t>(p.x + 0.0f),
                                         std::bit_cast<uint32_t>(p.y + 0.0f),
                                         std::bit_cast<uint32_t>(p.z + 0.0f)};
    // Looked up before the limit is tested, so a position already known still gets its number when
    // the model is full.
    if (auto it = numbers.find(key); it != numbers.end())
        return it->second;
    if (m.vertices.size() >= static_cast<std::size_t>(objectfile::maxnumber)) {
        overflow = true;
        return 0;
    }
    m.vertices.push_back(p);
    const int n = static_cast<int>(m.vertices.size());
    numbers.emplace(key, n);
    return n;
}

// Leaves the position out of numbers, so a later vertex() at the same place does not find this
// one.
int modelbuilder::point(const objectfile::point& p) {
    if (m.vertices.size() >= static_cast<std::size_t>(objectfile::maxnumber)) {
        overflow = true;
        return 0;
    }
    m.vertices.push_back(p);
    return static_cast<int>(m.vertices.size());
}

// Compares numbers, not positions, so it also drops a triangle whose corners became one vertex by
// merging.
void modelbuilder::triangle(const objectfile::face& f) {
    if (f.v[0] == f.v[1] || f.v[1] == f.v[2] || f.v[2] == f.v[0])
        return;
    m.faces.push_back(f);
}

// Fans from c[0]: corners 1 2 3 4 give 3 1 2 and 1 3 4, each with its first edge, the cut between
// 1 and 3, marked. Fewer than three corners give nothing; the bound is written i + 1 < n because n
// - 1 would wrap for an empty list.
void modelbuilder::polygon(const std::vector<int>& c) {
    const std::size_t n = c.size();
    for (std::size_t i = 1; i + 1 < n; ++i) {
        objectfile::face f;
        f.v[0] = static_cast<int16_t>(c[0]);
        f.v[1] = static_cast<int16_t>(c[i]);
        f.v[2] = static_cast<int16_t>(c[i + 1]);
        f.diagonal[0] = i >= 2;    // c0 to ci cuts the polygon
        f.diagonal[2] = i + 2 < n; // and so does c(i+1) back to c0
        if (f.diagonal[2] && !f.diagonal[0]) {
            // The first triangle: its one new edge first, the mark on c0.
            f = objectfile::face{{f.v[2], f.v[0], f.v[1]}, {true, false, false}};
        }
        triangle(f);
    }
}

void modelbuilder::polyline(const std::vector<int>& c) {
    for (std::size_t i = 0; i + 1 < c.size(); ++i)
        if (c[i] != c[i + 1])
            m.edges.push_back({static_cast<int16_t>(c[i]), static_cast<int16_t>(c[i + 1])});
}

// Call it last: the model is moved out and the table of positions emptied. The move is spelled out
// because returning a member would otherwise copy it.
objectfile::model modelbuilder::take() {
    if (!m.faces.empty()) {
        m.type = objectfile::kind::faces;
        m.edges.clear();
    } else if (!m.edges.empty()) {
        m.type = objectfile::kind::edges;
    } else {
        m.type = objectfile::kind::empty;
    }
    numbers.clear();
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

// out is assigned just before the successful return, so a refusal leaves it as it was.
std::string kitexport(const std::vector<loaded>& models, objectfile::model& out) {
    modelbuilder b;
    for (const loaded& l : models) {
        // Points go through point(), which keeps repeats. order, when given, lists vertex numbers
        // from 1 and decides sequence and repeats; when it is empty the vertices go out as stored.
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
        // Must come before the faces: a refused vertex has number 0, which would otherwise end up
        // as a corner.
        if (b.full())
            return "cannot write the models as one kit object file: " + toomanyvertices();
        // Maps a number in this model to its number in the merged one. If number is {7, 3}, vertex
        // 2 becomes 3.
        const auto at = [&](int16_t v) { return static_cast<int16_t>(number[v - 1]); };
        for (const objectfile::face& f : l.model.faces)
            b.triangle({{at(f.v[0]), at(f.v[1]), at(f.v[2])},
                        {f.diagonal[0], f.diagonal[1], f.diagonal[2]}});
        for (const objectfile::edge& e : l.model.edges)
            b.polyline({at(e.a), at(e.b)});
    }
    // Counts what the builder kept, so faces or edges dropped for naming a vertex twice do not
    // cause a refusal.
    if (b.faces() > 0 && b.edges() > 0)
        return "cannot write " + counted(b.faces(), "face") + " and " + counted(b.edges(), "line") +
               " into one kit object file: it holds faces or lines, not both";
    out = b.take();
    return "";
}

namespace {

// The cast matters: isspace is undefined for negative values, which a plain char above 127 may be.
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

// Opens at the end so that tellg gives the size; a failed open or tellg ends as -1 and returns
// false.
bool filehead(const std::string& name, std::string& head, std::uintmax_t& size, std::size_t most) {
    std::ifstream f(name, std::ios::binary | std::ios::ate);
    const std::streamoff end = f ? static_cast<std::streamoff>(f.tellg()) : -1;
    if (end < 0)
        return false;
    size = static_cast<std::uintmax_t>(end);
    f.seekg(0);
    head.assign(most, '\0');
    f.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than most ends the read early, and gcount tells how much came: 100 bytes of a
    // 100-byte file, not 512 with zeros behind.
    head.resize(static_cast<std::size_t>(f.gcount()));
    return true;
}

// An empty or blank head counts as a possible kit file.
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
        // 12 triangles make 84 + 600 = 684 bytes. The count is widened first, since 50 times a
        // large 32-bit count would wrap. Tested before the words, as a binary header may hold any
        // text.
        if (size == 84 + 50 * static_cast<std::uintmax_t>(count))
            return "STL";
    }
    const std::string_view s = skipblanks(head);
    if (startsword(s, "ply"))
        return "PLY";
    if (startsword(s, "solid"))
        return "STL";
    // Whole words are compared, so "vertex" does not pass as "v". A # is accepted with text right
    // behind it, as in "#made".
    for (const char* word :
         {"#", "v", "vt", "vn", "f", "l", "p", "o", "g", "s", "mtllib", "usemtl"})
        if (startsword(s, word) || (word[0] == '#' && s.starts_with('#')))
            return "OBJ";
    return "";
}

} // namespace kit::vestil

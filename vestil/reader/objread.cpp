#include "objread.h"

#include "import.h"
#include "upturn.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace kit::vestil {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The next word of line from at on, passing the blanks before it; empty at its end.
std::string_view word(std::string_view line, std::size_t& at) {
    while (at < line.size() && blank(line[at]))
        ++at;
    const std::size_t from = at;
    while (at < line.size() && !blank(line[at]))
        ++at;
    return line.substr(from, at - from);
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The most digits before the point, and after it, of a coordinate the kit reads: the
// library reads no more of a fraction, and longer whole parts overflow in its reading.
constexpr int mostdigits = 15;

// A coordinate as the library keeps it: the decimal read to a double, then kept as a
// float. False for anything but a finite number of digits, a point between digits, and
// an exponent, signs allowed: the library reads ".5", "9." or very long numbers its
// own way.
bool coordinate(std::string_view w, float& out) {
    const char* first = w.data();
    const char* last = first + w.size();
    // from_chars takes no plus sign.
    if (first < last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    const char* c = first < last && *first == '-' ? first + 1 : first;
    const auto digits = [&] {
        const char* from = c;
        while (c < last && digit(*c))
            ++c;
        return c - from;
    };
    const auto whole = digits();
    if (whole == 0 || whole > mostdigits)
        return false;
    if (c < last && *c == '.') {
        ++c;
        const auto fraction = digits();
        if (fraction == 0 || fraction > mostdigits)
            return false;
    }
    if (c < last && (*c == 'e' || *c == 'E')) {
        ++c;
        if (c < last && (*c == '-' || *c == '+'))
            ++c;
        const auto exponent = digits();
        if (exponent == 0 || exponent > 3)
            return false;
    }
    if (c != last)
        return false;
    double v = 0;
    const std::from_chars_result r = std::from_chars(first, last, v);
    if (r.ec != std::errc{} || r.ptr != last || !std::isfinite(v))
        return false;
    out = static_cast<float>(v);
    return std::isfinite(out);
}

// A corner of a face: a vertex number alone, 1 to count from the first vertex given or
// -1 to -count back from the last. False for any other form (with texture or normal
// numbers, say), or a vertex not given before the face.
bool corner(std::string_view w, std::size_t count, std::size_t& index) {
    const bool back = !w.empty() && w[0] == '-';
    if (back)
        w.remove_prefix(1);
    uint64_t n = 0;
    const std::from_chars_result r = std::from_chars(w.data(), w.data() + w.size(), n);
    if (w.empty() || r.ec != std::errc{} || r.ptr != w.data() + w.size() || n == 0 || n > count)
        return false;
    index = back ? count - n : n - 1;
    return true;
}

} // namespace

bool readplainobj(const std::string& name, std::string_view bytes, const objframe& frame,
                  std::vector<loaded>& models, const std::function<void(double)>& tell) {
    std::vector<objectfile::point> at;
    std::string object;
    bool named = false;
    modelbuilder polygons;
    std::vector<int> numbers, known;
    std::size_t faces = 0, told = 0;
    for (std::size_t from = 0; from < bytes.size();) {
        if (tell && from - told >= (std::size_t{1} << 22)) {
            told = from;
            tell(static_cast<double>(from) / static_cast<double>(bytes.size()));
        }
        std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A line carried on to the next, a byte that ends no text: the library's rules.
        if (!line.empty() && line.back() == '\\')
            return false;
        if (line.find('\0') != std::string_view::npos)
            return false;
        // The library passes over a line that begins with a blank.
        if (!line.empty() && blank(line[0]))
            return false;
        std::size_t p = 0;
        const std::string_view key = word(line, p);
        if (key.empty() || key[0] == '#')
            continue;
        // The keys are a letter or two: compared by hand, not by a call for each line.
        const auto is = [&](char c) { return key.size() == 1 && key[0] == c; };
        if (is('v')) {
            float c[3];
            for (float& x : c)
                if (!coordinate(word(line, p), x))
                    return false;
            // A fourth number (a weight, a colour) is not the plain form.
            if (!word(line, p).empty())
                return false;
            at.push_back(upturned(frame.up, false, frame.unit, c[0], c[1], c[2]));
            known.push_back(0);
            if (!std::isfinite(at.back().x) || !std::isfinite(at.back().y) ||
                !std::isfinite(at.back().z))
                return false;
        } else if (is('f')) {
            numbers.clear();
            for (std::string_view w = word(line, p); !w.empty(); w = word(line, p)) {
                std::size_t index = 0;
                if (!corner(w, at.size(), index))
                    return false;
                // A file's vertex keeps the number it was first given: found once by
                // its position, not again for each face around it.
                if (known[index] == 0)
                    known[index] = polygons.vertex(at[index]);
                numbers.push_back(known[index]);
            }
            // Points and lines given as faces are the library's to sort out.
            if (numbers.size() < 3)
                return false;
            if (polygons.full())
                return false;
            polygons.polygon(numbers);
            ++faces;
        } else if (is('o') && !named && faces == 0) {
            // One object, named before its faces, of a name of one word.
            object = std::string(word(line, p));
            if (object.empty() || !word(line, p).empty())
                return false;
            named = true;
        } else if (is('s')) {
            continue; // smoothing groups shape no position
        } else {
            return false;
        }
    }
    if (faces == 0 || polygons.faces() == 0)
        return false;
    models.push_back({name, polygons.take()});
    models.back().object = object;
    models.back().frame = frame.said;
    return true;
}

} // namespace kit::vestil

// Checks a generator's output against the object file syntax: vertex lines numbered 1 to
// their count exactly once, the separator line, then lines of one kind (faces of three
// numbers or edges of two) whose numbers all name a vertex. Shared by the fuzz targets.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace wellformed {

inline bool digits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A vertex number: decimal, no leading zero or plus sign, optionally negated.
inline bool number(std::string_view s, bool negative, long& value) {
    if (negative && !s.empty() && s[0] == '-')
        s.remove_prefix(1);
    else
        negative = false;
    if (!digits(s) || s[0] == '0' || s.size() > 5)
        return false;
    value = std::strtol(std::string(s).c_str(), nullptr, 10);
    if (negative)
        value = -value;
    return value <= 32767;
}

// A coordinate: optional minus, digits, a point and exactly six decimals.
inline bool coordinate(std::string_view s) {
    if (!s.empty() && s[0] == '-')
        s.remove_prefix(1);
    std::size_t point = s.find('.');
    if (point == std::string_view::npos || s.size() - point != 7)
        return false;
    std::string_view whole = s.substr(0, point);
    return digits(whole) && (whole.size() == 1 || whole[0] != '0') && digits(s.substr(point + 1));
}

inline std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t blank = line.find(' ', start);
        out.push_back(line.substr(start, blank - start));
        if (blank == std::string_view::npos)
            return out;
        start = blank + 1;
    }
}

// Returns "" when text is well formed with lines of `fields` numbers (3 for faces, 2
// for edges) after the separator, otherwise what is wrong.
inline std::string check(std::string_view text, std::size_t fields) {
    if (text.empty() || text.back() != '\n')
        return "the file does not end with a line end";
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::size_t i = 0;
    std::vector<bool> seen(1, true);
    for (; i < lines.size() && lines[i] != "Faces:"; ++i) {
        std::vector<std::string_view> f = split(lines[i]);
        long n = 0;
        if (f.size() != 4 || !number(f[0], false, n) || !coordinate(f[1]) || !coordinate(f[2]) ||
            !coordinate(f[3]))
            return "bad vertex line: " + std::string(lines[i]);
        if (static_cast<std::size_t>(n) >= seen.size())
            seen.resize(static_cast<std::size_t>(n) + 1, false);
        if (seen[static_cast<std::size_t>(n)] && n != 0)
            return "vertex number given twice: " + std::string(lines[i]);
        seen[static_cast<std::size_t>(n)] = true;
    }
    if (i == lines.size())
        return "no separator line";
    for (bool s : seen)
        if (!s)
            return "a vertex number is missing";
    const long count = static_cast<long>(seen.size()) - 1;
    for (++i; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.empty() || line.back() != '.')
            return "a line without its full stop: " + std::string(line);
        std::vector<std::string_view> f = split(line.substr(0, line.size() - 1));
        if (f.size() != fields)
            return "a line with the wrong number of fields: " + std::string(line);
        for (std::string_view s : f) {
            long n = 0;
            if (!number(s, fields == 3, n) || std::labs(n) > count)
                return "a number that names no vertex: " + std::string(line);
        }
    }
    return "";
}

} // namespace wellformed

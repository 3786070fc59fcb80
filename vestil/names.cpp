/*
 * Makes names printable byte by byte, and tests their extensions in any case.
 */
#include "names.h"

#include <cctype>

namespace kit::vestil {

std::string printablename(std::string_view name) {
    static const char hex[] = "0123456789abcdef";
    std::string s;
    s.reserve(name.size());
    for (const char ch : name) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7f) {
            s += "\\x";
            // The high four bits give the first digit, the low four the second: a line feed, 0x0a,
            // becomes \x0a.
            s += hex[u >> 4];
            s += hex[u & 15];
        } else {
            s += ch;
        }
    }
    return s;
}

bool hasextension(std::string_view name, std::string_view ext) {
    if (name.size() <= ext.size())
        return false;
    const std::string_view tail = name.substr(name.size() - ext.size());
    // Only the name's side is lowered.
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != ext[i])
            return false;
    return true;
}

} // namespace kit::vestil

#include "names.h"

namespace kit::vestil {

std::string printablename(std::string_view name) {
    static const char hex[] = "0123456789abcdef";
    std::string s;
    s.reserve(name.size());
    for (const char ch : name) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7f) {
            s += "\\x";
            s += hex[u >> 4];
            s += hex[u & 15];
        } else {
            s += ch;
        }
    }
    return s;
}

} // namespace kit::vestil

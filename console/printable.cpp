#include "printable.h"

namespace kit::console {

namespace {

void escape(std::string& s, unsigned char u) {
    static const char hex[] = "0123456789abcdef";
    s += "\\x";
    s += hex[u >> 4];
    s += hex[u & 15];
}

// The length of the well-formed UTF-8 sequence that starts s (not empty) and begins
// with a byte of 0x80 or more; 0 when there is none: an overlong form, a surrogate, a
// code point beyond U+10FFFF, or a sequence cut short.
std::size_t utf8sequence(std::string_view s) {
    const auto at = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = at(0);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        lo = lead == 0xe0 ? 0xa0 : 0x80;
        hi = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        lo = lead == 0xf0 ? 0x90 : 0x80;
        hi = lead == 0xf4 ? 0x8f : 0xbf;
    }
    if (n == 0 || s.size() < n || at(1) < lo || at(1) > hi)
        return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (at(i) < 0x80 || at(i) > 0xbf)
            return 0;
    return n;
}

std::string printable(std::string_view name, bool utf8) {
    std::string s;
    s.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto u = static_cast<unsigned char>(name[i]);
        if (u < 0x20 || u == 0x7f) {
            escape(s, u);
            ++i;
        } else if (u < 0x80 || !utf8) {
            s += name[i++];
        } else if (const std::size_t n = utf8sequence(name.substr(i)); n > 0) {
            s.append(name.substr(i, n));
            i += n;
        } else {
            escape(s, u);
            ++i;
        }
    }
    return s;
}

} // namespace

std::string printablename(std::string_view name) {
    return printable(name, false);
}

std::string printableutf8(std::string_view name) {
    return printable(name, true);
}

} // namespace kit::console

#include "floattext.h"

#include <charconv>

namespace kit::vestil {

std::string shortest(float v) {
    // Such a text takes at most 15 characters, so this never fails.
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "?";
}

} // namespace kit::vestil

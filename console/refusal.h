// The one way a generator's steps report failure: a refusal holds the message to print
// before the run ends with status 1, and is empty when the step succeeded. So every
// step reads alike at its call: if (auto r = step(...)) return refuse(out, *r);
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace kit::console {

using refusal = std::optional<std::string>;

// A message whose format holds one %ld, given n: "Point number 7 repeated".
inline std::string withnumber(const char* format, long n) {
    char text[128];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

} // namespace kit::console

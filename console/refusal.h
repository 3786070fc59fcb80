// The one way a generator's steps report failure, and the statuses a run ends with: a
// refusal holds the message to print before the run ends with status 1, and is empty
// when the step succeeded. So every step reads alike at its call:
// if (auto r = step(...)) return refuse(out, *r);
#pragma once

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace kit::console {

// Exit statuses shared by the generators.
inline constexpr int exitok = 0;
inline constexpr int exiterror = 1;       // a message was printed; nothing finished
inline constexpr int exitwritefail = 255; // the output file could not be completed

using refusal = std::optional<std::string>;

// Prints a generator's message on the console, without a line break as every
// generator message is, and returns exiterror for the caller to end with.
inline int refuse(std::ostream& console, const std::string& message) {
    console << message << std::flush;
    return exiterror;
}

// A message whose format holds one %ld, given n: "Point number 7 repeated".
inline std::string withnumber(const char* format, long n) {
    char text[128];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

} // namespace kit::console

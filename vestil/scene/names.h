// Names as they may be shown (on a terminal, in a message, in a line of an output), and
// what their extensions say.
#pragma once

#include "printable.h"

#include <string>
#include <string_view>

namespace kit::vestil {

// Names as they may be shown, shared with the generators' messages.
using console::printablename;
using console::printableutf8;

// s with its ASCII letters in lower case, for matching words and extensions in any case.
std::string lowercase(std::string_view s);

// Whether name ends in ext, in any case, after at least one more character: ".png"
// alone is no picture's name. ext is given in lower case, with its dot.
bool hasextension(std::string_view name, std::string_view ext);

} // namespace kit::vestil

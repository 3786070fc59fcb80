// Numbers as vestil writes them in text: the exports' coordinates and --info's bounds.
#pragma once

#include <string>

namespace kit::vestil {

// The shortest decimal text that reads back as the same float: "0.1", "1e+30", "-0".
std::string shortest(float v);

} // namespace kit::vestil

// Colours by name or by number, and the palette that tells several files apart.
#pragma once

#include "scene.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kit::vestil {

// Reads a colour: white, black, red, green, blue, yellow, cyan, magenta, grey (or gray),
// orange, in any case, or #rrggbb in hexadecimal. False, c unchanged, for anything else.
bool parsecolor(std::string_view text, rgb& c);

// The names parsecolor() knows, separated by blanks, for a shell to complete.
std::string colornames();

// The colour of the lines of the file at index (0 for the first): the look's colour when
// it has one, else a palette that reads well on its background, white first on a dark
// one and black first on a light one, repeating after a few.
rgb inkfor(const look& l, std::size_t index);

// The schemes the window's c key steps through after the look it was started with:
// step 0 is the start, and they repeat after schemecount steps.
inline constexpr int schemecount = 4;
look scheme(const look& start, int step);

} // namespace kit::vestil

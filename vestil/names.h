// Names as they may be shown (on a terminal, in a message, in a line of an output), and
// what their extensions say.
#pragma once

#include <string>
#include <string_view>

namespace kit::vestil {

// Each control character of name (below 0x20, and 0x7f) becomes \xNN: a file name
// holding a line feed cannot add a line to an export, nor one holding an escape
// sequence drive the terminal. Other bytes stay as they are.
std::string printablename(std::string_view name);

// As printablename, and each byte that is no part of well-formed UTF-8 becomes \xNN too:
// for text that declares itself UTF-8 (the web page), where a raw byte would be shown
// as a replacement mark and the name lost.
std::string printableutf8(std::string_view name);

// s with its ASCII letters in lower case, for matching words and extensions in any case.
std::string lowercase(std::string_view s);

// Whether name ends in ext, in any case, after at least one more character: ".png"
// alone is no picture's name. ext is given in lower case, with its dot.
bool hasextension(std::string_view name, std::string_view ext);

} // namespace kit::vestil

// Text from the user as it may be shown on a terminal or in a message: a name or an
// argument holding a line feed must not add a line, nor one holding an escape sequence
// drive the terminal.
#pragma once

#include <string>
#include <string_view>

namespace kit::console {

// Each control character of text (below 0x20, and 0x7f) becomes \xNN. Other bytes stay
// as they are.
std::string printablename(std::string_view text);

// As printablename, and each byte that is no part of well-formed UTF-8 becomes \xNN too:
// for text that declares itself UTF-8 (a web page), where a raw byte would be shown as a
// replacement mark and the name lost.
std::string printableutf8(std::string_view text);

} // namespace kit::console

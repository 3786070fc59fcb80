// Console answers of the generators' dialogues: white-space separated items, file
// names as one word and numbers as decimal integers. An answer that cannot be read
// ends the dialogue instead of looping or going on with a value never read.
#pragma once

#include "refusal.h"

#include <cstdint>
#include <istream>
#include <string>

namespace kit::console {

// Messages for answers that could not be read.
inline constexpr const char* badanswermessage = "Answer is not a whole number";
inline constexpr const char* endanswermessage = "No answer: end of input";
inline constexpr const char* badnamemessage = "File name contains a NUL byte";

// Reads one word of any length. Refused with endanswermessage when the input ends
// first, with badnamemessage when the word holds a NUL byte, which no file name can:
// the name would silently be cut there.
refusal readword(std::istream& in, std::string& word);

// Reads an optional sign and decimal digits; the first character that cannot continue
// the number is left for the next answer. Refused with badanswermessage when no digit
// comes or the value does not fit 16 bits, with endanswermessage when the input ends
// first; value is then left as it was.
refusal readint(std::istream& in, int16_t& value);

} // namespace kit::console

// Console answers of the generators' dialogues: white-space separated items, file
// names as one word and numbers as decimal integers. An answer that cannot be read
// ends the dialogue instead of looping or going on with a value never read, and a
// read error of the input (a folder as standard input) ends it as its end does. Answers
// are scanned through the stream's buffer, so a huge answer costs no more than
// copying it.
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
inline constexpr const char* longnamemessage = "File name too long";

// Reads one word. Refused with endanswermessage when the input ends first, with
// badnamemessage when the word holds a NUL byte, which no file name can (the name
// would silently be cut there), and with longnamemessage as soon as the word reaches
// PATH_MAX bytes, which no path can; the rest of such a word is left unread.
refusal readword(std::istream& in, std::string& word);

// Reads one word that must be a decimal integer of 16 bits: an optional sign and
// digits, nothing else, so "4.5", "1e3" and "4x" are refused rather than cut.
// The digits are consumed even when refused, so an over-long number goes as one
// answer. Refused with badanswermessage, with
// endanswermessage when the input ends first; value is then left as it was.
refusal readint(std::istream& in, int16_t& value);

} // namespace kit::console

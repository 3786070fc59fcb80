// Console answers of the generators' dialogues: white-space separated items, file
// names as one word and numbers as decimal integers. An answer that cannot be read
// ends the dialogue instead of looping or going on with a value never read.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

enum class answer { ok, bad, badname, end };

// Messages for answers that could not be read, printed without a line break like
// every other generator message, and followed by exit status 1.
inline constexpr const char* badanswermessage = "Answer is not a whole number";
inline constexpr const char* endanswermessage = "No answer: end of input";
inline constexpr const char* badnamemessage = "File name contains a NUL byte";

// Reads one word of any length. answer::end when the input ends first; answer::badname
// when it holds a NUL byte, which no file name can: the name would silently be cut there.
answer readword(std::istream& in, std::string& word);

// Reads an optional sign and decimal digits; the first character that cannot
// continue the number is left for the next answer. answer::bad when no digit comes
// or the value does not fit 16 bits, answer::end when the input ends first.
answer readint(std::istream& in, int16_t& value);

// The message for an answer that was not ok.
inline const char* answermessage(answer a) {
    return a == answer::end       ? endanswermessage
           : a == answer::badname ? badnamemessage
                                  : badanswermessage;
}

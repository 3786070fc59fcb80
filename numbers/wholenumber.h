// The kit's one reading of a decimal integer, for the console's answers, the object
// file's vertex numbers and the viewer's options. Each caller keeps its own range and
// its own messages.
#pragma once

#include <string_view>

namespace kit::numbers {

// Reads text as an optional sign and decimal digits, the whole of it: no blank, point
// or exponent. Returns false for anything else, value then left as it was. Digits are
// added only while the magnitude is below cap (at least 1); the rest are read but not
// added, so any length is safe and a magnitude of cap or more only says "at least
// cap", which the caller's range then refuses or reports as it always has. cap is at
// most 10^17.
bool wholenumber(std::string_view text, long long cap, long long& value);

} // namespace kit::numbers

#include "answers.h"

#include <cctype>

namespace kit::console {

namespace {

bool skipspace(std::istream& in) {
    for (;;) {
        int c = in.peek();
        if (c == std::char_traits<char>::eof())
            return false;
        if (!std::isspace(static_cast<unsigned char>(c)))
            return true;
        in.get();
    }
}

} // namespace

refusal readword(std::istream& in, std::string& word) {
    word.clear();
    if (!skipspace(in))
        return endanswermessage;
    for (int c = in.peek();
         c != std::char_traits<char>::eof() && !std::isspace(static_cast<unsigned char>(c));
         c = in.peek())
        word += static_cast<char>(in.get());
    if (word.find('\0') != std::string::npos)
        return badnamemessage;
    return std::nullopt;
}

refusal readint(std::istream& in, int16_t& value) {
    if (!skipspace(in))
        return endanswermessage;
    bool negative = false;
    int c = in.peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        in.get();
    }
    long magnitude = 0;
    bool digits = false;
    bool toolarge = false;
    for (c = in.peek(); c >= '0' && c <= '9'; c = in.peek()) {
        in.get();
        digits = true;
        // Keep consuming the digits of an over-long number so it ends as one answer.
        if (!toolarge)
            magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 32768)
            toolarge = true;
    }
    if (!digits)
        return badanswermessage;
    long signedvalue = negative ? -magnitude : magnitude;
    if (toolarge || signedvalue < INT16_MIN || signedvalue > INT16_MAX)
        return badanswermessage;
    value = static_cast<int16_t>(signedvalue);
    return std::nullopt;
}

} // namespace kit::console

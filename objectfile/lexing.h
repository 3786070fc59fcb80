// How the fields of an object file are told apart and converted, shared by the record
// readers and the whole-file reader so both accept exactly the same numbers. A Source
// gives one character of look-ahead: int peek() (EOF at its end) and void take().
#pragma once

#include <cstddef>
#include <cstdio>

namespace kit::objectfile::lexing {

// Text already in memory, such as a stream's get area: scanning moves only a local
// pointer, and ended() tells when a field ran into the end of the text, where a
// stream's reader gives it up and reads it again from the stream.
class inplace {
  public:
    inplace(const char* p, const char* e) : begin(p), next(p), end(e) {}
    int peek() {
        if (next < end)
            return static_cast<unsigned char>(*next);
        atend = true;
        return EOF;
    }
    void take() { ++next; }
    bool ended() const { return atend; }
    const char* text() const { return begin; }
    std::size_t length() const { return static_cast<std::size_t>(next - begin); }

  private:
    const char* begin;
    const char* next;
    const char* end;
    bool atend = false;
};

inline bool digit(int c) {
    return c >= '0' && c <= '9';
}

// What separates fields: ' ', or '\t' '\n' '\v' '\f' '\r', which run from 9 to 13.
inline bool space(int c) {
    return c == ' ' || static_cast<unsigned>(c - '\t') <= '\r' - '\t';
}

// The first character from p on that is no blank, or e when all are.
inline const char* pastspace(const char* p, const char* e) {
    while (p < e && space(*p))
        ++p;
    return p;
}

template <typename Source> void takesign(Source& in) {
    int c = in.peek();
    if (c == '+' || c == '-')
        in.take();
}

template <typename Source> std::size_t takedigits(Source& in) {
    std::size_t count = 0;
    for (; digit(in.peek()); in.take())
        ++count;
    return count;
}

// An optional sign and digits. False when no digit was found; the characters that
// could begin the field are taken either way.
template <typename Source> bool lexinteger(Source& in) {
    takesign(in);
    return takedigits(in) > 0;
}

// A decimal number with optional fraction and exponent. False when malformed; what
// was taken up to the fault stays taken.
template <typename Source> bool lexdecimal(Source& in) {
    takesign(in);
    std::size_t digits = takedigits(in);
    if (in.peek() == '.') {
        in.take();
        digits += takedigits(in);
    }
    if (digits == 0)
        return false;
    int c = in.peek();
    if (c == 'e' || c == 'E') {
        in.take();
        takesign(in);
        if (takedigits(in) == 0)
            return false;
    }
    return true;
}

// Converts a decimal text that lexdecimal() took whole to the nearest float. Underflow
// gives zero of the text's sign, as strtof does; overflow has no float to give, and
// the field is bad: false.
bool tofloat(const char* p, std::size_t n, float& value);

} // namespace kit::objectfile::lexing

// How the fields of an object file are told apart and converted: the one scanner of
// both readers, the record readers that read fields across lines and the whole-file
// reader that goes line by line. Private to objectfile/.
//
// The fields, as both readers take them:
//   blank   = ' ' | '\t' | '\n' | '\v' | '\f' | '\r'
//   sign    = '+' | '-'
//   integer = [sign] digit {digit}
//   decimal = [sign] (digit {digit} ['.' {digit}] | '.' digit {digit})
//             [('e' | 'E') [sign] digit {digit}]
// A field ends at the first character that cannot continue it, which is left for
// what follows. A decimal is rounded to the nearest float as strtof rounds it; one too
// large for a float is no field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit::objectfile::lexing {

inline bool digit(int c) {
    return c >= '0' && c <= '9';
}

// A blank: ' ', or '\t' '\n' '\v' '\f' '\r', which run from 9 to 13. Any byte above
// ' ' is told in one comparison: most bytes looked at are.
inline bool space(int c) {
    return static_cast<unsigned char>(c) <= ' ' &&
           (c == ' ' || static_cast<unsigned>(c - '\t') <= '\r' - '\t');
}

// The first character from p on that is no blank, or e when all are.
inline const char* pastspace(const char* p, const char* e) {
    while (p < e && space(*p))
        ++p;
    return p;
}

// The first blank from p on, or e: the end of a word.
inline const char* toblank(const char* p, const char* e) {
    while (p < e && !space(*p))
        ++p;
    return p;
}

// What a lexer took from p on: up to end, and whether that is a whole field. A
// malformed field ("-", ".", "1e+") still takes what it took up to the fault.
struct lexed {
    const char* end;
    bool formed;
};

// Where the text has more than eight bytes left, the first eight are looked at in
// straight code, with no check of its end each: most fields are shorter.
inline const char* pastdigits(const char* p, const char* e) {
    if (e - p > 8) {
        if (!digit(p[0]))
            return p;
        if (!digit(p[1]))
            return p + 1;
        if (!digit(p[2]))
            return p + 2;
        if (!digit(p[3]))
            return p + 3;
        if (!digit(p[4]))
            return p + 4;
        if (!digit(p[5]))
            return p + 5;
        if (!digit(p[6]))
            return p + 6;
        if (!digit(p[7]))
            return p + 7;
        p += 8;
    }
    while (p < e && digit(*p))
        ++p;
    return p;
}

inline const char* pastsign(const char* p, const char* e) {
    return p < e && (*p == '+' || *p == '-') ? p + 1 : p;
}

// integer, above.
inline lexed lexinteger(const char* p, const char* e) {
    const char* d = pastsign(p, e);
    const char* q = pastdigits(d, e);
    return {q, q > d};
}

// decimal, above.
inline lexed lexdecimal(const char* p, const char* e) {
    p = pastsign(p, e);
    const char* q = pastdigits(p, e);
    std::size_t digits = static_cast<std::size_t>(q - p);
    if (q < e && *q == '.') {
        const char* f = q + 1;
        q = pastdigits(f, e);
        digits += static_cast<std::size_t>(q - f);
    }
    if (digits == 0)
        return {q, false};
    if (q < e && (*q == 'e' || *q == 'E')) {
        const char* x = pastsign(q + 1, e);
        q = pastdigits(x, e);
        if (q == x)
            return {q, false};
    }
    return {q, true};
}

// Converts a decimal that lexdecimal() took whole to the nearest float. Underflow
// gives zero of the text's sign, as strtof does; overflow has no float to give, and
// the field is bad: false.
bool tofloat(const char* p, std::size_t n, float& value);

// The quick way of tofloat() for the common coordinate, digits with at most one point
// and no exponent, from p on to a blank or e: the end of its digits with value set as
// tofloat() would set it. Null, value untouched, for any other text, which is then
// lexed and converted the long way.
const char* shortfield(const char* p, const char* e, float& value);

// Converts an integer that lexinteger() took whole to a vertex number: false when it
// is outside 16 bits.
bool tonumber(const char* p, std::size_t n, int16_t& value);

} // namespace kit::objectfile::lexing

#include "objectfile.h"

#include "lexing.h"
#include "wholenumber.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <version>

namespace kit::objectfile {

namespace {

using namespace lexing;

// A float from the text in general format, correctly rounded: the C++ library's
// from_chars, or where a library lacks it for floats (the WebAssembly one the page's
// module is built with) strtof over the decimal lexdecimal() takes, which rounds the same.
std::from_chars_result floatchars(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    const lexed t = lexdecimal(first, last);
    if (!t.formed)
        return {first, std::errc::invalid_argument};
    const std::string plain(first, t.end);
    errno = 0;
    const float v = std::strtof(plain.c_str(), nullptr);
    if (errno == ERANGE)
        return {t.end, std::errc::result_out_of_range};
    value = v;
    return {t.end, std::errc{}};
#endif
}

static_assert(std::endian::native == std::endian::little, "the texts are built in words");

constexpr uint64_t zeros = 0x3030303030303030; // '0' in every byte

// "00" to "99".
constexpr auto pairs = [] {
    std::array<char, 200> t{};
    for (std::size_t i = 0; i < 100; ++i) {
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

char* putpair(char* p, uint32_t twodigits) {
    std::memcpy(p, &pairs[2 * twodigits], 2);
    return p + 2;
}

// Up to eight decimal digits of v (below 10^8) in one word, the first digit in the
// lowest byte, as the bytes lie in memory: v / 10^4 and v % 10^4 in two 32-bit lanes,
// each split into hundreds in 16-bit lanes, each of those into tens in bytes. Each byte
// holds 0 to 9; adding '0' to each gives the text.
uint64_t eightdigits(uint32_t v) {
    uint64_t x = (v / 10000) | (uint64_t{v % 10000} << 32);
    const uint64_t hundreds = ((x * 5243) >> 19) & 0x0000007f0000007f; // x / 100 below 10^4
    x = hundreds | ((x - hundreds * 100) << 16);
    const uint64_t tens = ((x * 103) >> 10) & 0x000f000f000f000f; // x / 10 below 100
    return tens | ((x - tens * 10) << 8);
}

// The text of v (below 10^8) without its leading zeros.
numbertext unsignedtext(uint32_t v) {
    const uint64_t d = eightdigits(v);
    // Leading zeros are the zero bytes at the low end; the last digit always stays.
    const int skipped = std::countr_zero(d | (uint64_t{1} << 56)) / 8;
    return numbertext::of((d + zeros) >> (8 * skipped), static_cast<uint32_t>(8 - skipped));
}

// "0" to "999" as the integer part of a coordinate is written, without leading zeros,
// in four bytes: the digits from the first, then their count in the last.
constexpr auto wholes = [] {
    std::array<std::array<char, 4>, 1000> t{};
    for (std::size_t i = 0; i < 1000; ++i) {
        const std::size_t length = i < 10 ? 1 : i < 100 ? 2 : 3;
        for (std::size_t k = 0, d = i; k < length; ++k, d /= 10)
            t[i][length - 1 - k] = static_cast<char>('0' + d % 10);
        t[i][3] = static_cast<char>(length);
    }
    return t;
}();

// The integer part of a coordinate below 2^23. A single digit is the cheapest; the rest
// below 1000 are one load from a table whatever their length, so that no branch on
// their length is missed; the count byte stored after the digits is overwritten by
// what follows them.
char* putwhole(char* p, uint32_t v) {
    if (v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    if (v < 1000) {
        std::memcpy(p, wholes[v].data(), 4);
        return p + wholes[v][3];
    }
    if (v < 10000) {
        // The high 32 bits of v * 2^32 / 100, rounded up, are v / 100; the low ones, times
        // 100, carry v % 100 into the high bits: exact below 10^4.
        const uint64_t y = v * uint64_t{42949673};
        const auto high = static_cast<uint32_t>(y >> 32);
        const uint64_t low = static_cast<uint32_t>(y) * uint64_t{100};
        p = putpair(p, high);
        return putpair(p, static_cast<uint32_t>(low >> 32));
    }
    return unsignedtext(v).put(p);
}

// Floats from 2^23 on are whole numbers: their digits, then six zeros. Beyond 2^43,
// and for infinities and NaN, snprintf; such coordinates are rare.
[[gnu::noinline]] char* putlargefixed(char* p, float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int e = static_cast<int>((bits >> 23) & 0xff) - 150;
    if (e > 19)
        return p + std::snprintf(p, 64, "%f", static_cast<double>(x));
    if (bits >> 31)
        *p++ = '-';
    p = std::to_chars(p, p + 20, uint64_t{(bits & 0x7fffff) | 0x800000} << e).ptr;
    std::memcpy(p, ".000000", 7);
    return p + 7;
}

// "000" to "999", each in four bytes: the fraction is written three digits at a time.
constexpr auto triples = [] {
    std::array<std::array<char, 4>, 1000> t{};
    for (std::size_t i = 0; i < 1000; ++i)
        t[i] = {static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                static_cast<char>('0' + i % 10), '\0'};
    return t;
}();

// scaled, an integer and a fraction exact in a double below 2^52, rounded to the nearest
// integer, ties to even, as printf rounds. Where doubles are computed as doubles,
// adding and taking away 2^52 does it in two instructions, in the default rounding mode
// that the kit never changes; where they are computed wider (the x87), that sum keeps
// the fraction, so the fraction is compared instead, eight instructions more.
uint64_t roundmillionths(double scaled) {
#if FLT_EVAL_METHOD == 0
    constexpr double rounder = 0x1p52;
    return static_cast<uint64_t>(static_cast<int64_t>((scaled + rounder) - rounder));
#else
    const auto truncated = static_cast<int64_t>(scaled);
    const double rest = scaled - static_cast<double>(truncated);
    return static_cast<uint64_t>(truncated) + (rest > 0.5 || (rest == 0.5 && (truncated & 1) != 0));
#endif
}

// Writes x as "%f" prints it widened to double: the sign of any negative value
// (-0.0 included), the integer digits, a point and six decimals, rounded to nearest
// with ties to even. Below 2^23, |x| * 10^6 is exact in a double (24 bits times 20),
// so it is rounded once, to the integer of all the digits. std::to_chars in fixed
// notation on the double gives the same bytes but takes several times as long, and
// writing the coordinates is most of a generator's work.
char* putfixed(char* p, float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    if (((bits >> 23) & 0xff) >= 150)
        return putlargefixed(p, x);
    const uint64_t q = roundmillionths(std::fabs(static_cast<double>(x)) * 1e6);
    const auto whole = static_cast<uint32_t>(q / 1000000); // below 2^43 / 10^6
    const auto frac = static_cast<uint32_t>(q - uint64_t{whole} * 1000000);
    *p = '-';
    p += bits >> 31;
    p = putwhole(p, whole);
    *p = '.';
    // Four bytes each, the last overwritten or past the end: the line's room allows it.
    std::memcpy(p + 1, triples[frac / 1000].data(), 4);
    std::memcpy(p + 4, triples[frac % 1000].data(), 4);
    return p + 7;
}

// from_chars takes no plus sign.
const char* unsigned_start(const char* p, const char* e) {
    return p < e && *p == '+' ? p + 1 : p;
}

// Whether a well-formed decimal text is at least 1 in magnitude, told from its digits
// and exponent: decides between overflow and underflow without converting.
bool atleastone(const char* p, const char* e) {
    long long magnitude = 0; // value below 10^magnitude, at least a tenth of it
    bool seen = false, point = false;
    for (; p < e && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
        } else if (digit(*p)) {
            if (*p != '0')
                seen = true;
            if (seen && !point)
                ++magnitude;
            else if (!seen && point)
                --magnitude;
        }
    }
    if (!seen)
        return false;
    long long exponent = 0;
    if (p < e) {
        ++p;
        bool negative = p < e && *p == '-';
        if (p < e && (*p == '-' || *p == '+'))
            ++p;
        for (; p < e; ++p)
            if (exponent < 1000000000)
                exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent > 0;
}

// Takes the record's first field; false, with -1 in result, at the end of the text,
// and false, with 0, when the field is malformed or convert refuses it.
template <typename Convert> bool firstfield(reading& in, Convert convert, int& result) {
    in.next = pastspace(in.next, in.end);
    if (in.next == in.end) {
        result = -1;
        return false;
    }
    in.record = in.next;
    const lexed f = lexinteger(in.next, in.end);
    const char* start = in.next;
    in.next = f.end;
    result = 0;
    return f.formed && convert(start, static_cast<std::size_t>(f.end - start));
}

// A plain decimal followed by a blank, converted by one pass of from_chars where it
// lies instead of lexed first and converted after. A sign, then a digit or a point,
// keeps out what lexdecimal refuses ("inf", "+-1"); the blank after it, with no overflow
// or underflow to judge, means lexdecimal would take exactly the same characters. Null
// for any other field.
const char* plainbyfromchars(const char* p, const char* e, float& value) {
    const char* unsign = pastsign(p, e);
    if (unsign == e || !(digit(*unsign) || *unsign == '.'))
        return nullptr;
    float v = 0;
    const std::from_chars_result r = floatchars(unsigned_start(p, e), e, v);
    if (r.ec != std::errc{} || r.ptr == e || !space(*r.ptr))
        return nullptr;
    value = v;
    return r.ptr;
}

// Takes the decimal digits from q on into m, each as m * 10 + digit (m wraps past 19
// digits), and returns the end of them. Where the text has more than eight bytes left,
// the first eight are looked at without a check of its end, in straight code: a digit
// then costs six instructions, where the loop takes nine.
[[gnu::always_inline]] inline const char* takedigits(const char* q, const char* e, uint64_t& m) {
    unsigned d = 0;
    const auto next = [&](int i) {
        return (d = static_cast<unsigned char>(q[i]) - unsigned{'0'}) <= 9 ? (m = m * 10 + d, true)
                                                                           : false;
    };
    if (e - q > 8) {
        if (!next(0))
            return q;
        if (!next(1))
            return q + 1;
        if (!next(2))
            return q + 2;
        if (!next(3))
            return q + 3;
        if (!next(4))
            return q + 4;
        if (!next(5))
            return q + 5;
        if (!next(6))
            return q + 6;
        if (!next(7))
            return q + 7;
        q += 8;
    }
    for (; q < e && (d = static_cast<unsigned char>(*q) - unsigned{'0'}) <= 9; ++q)
        m = m * 10 + d;
    return q;
}

// The digits m and the decimal places of a short decimal too long for one float
// operation, as other tools write coordinates ("-731.204102": nine digits, above 2^24).
// Below 2^53, with at most 19 places, m and 10^places are exact doubles, so one
// division gives the value correctly rounded to a double, d. Rounding d to a float
// then rounds the text correctly unless d lies exactly halfway between two floats,
// where the text itself may lie a little either side: such a d, and every larger m,
// is left to the longer way (false). The value lies between 10^-19 and 2^53, so the
// float is a normal one and its halfway points are those of its 24 bits.
[[gnu::always_inline]] inline bool widedecimal(uint64_t m, unsigned places, float& magnitude) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
#if FLT_EVAL_METHOD != 0
    // Doubles computed wider (the x87) would round the operation twice.
    return false;
#endif
    if (m >= (uint64_t{1} << 53))
        return false;
    const double d = static_cast<double>(static_cast<int64_t>(m)) / powers[places];
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // The 29 bits a float drops: exactly one half of its last place.
    if ((bits & 0x1fffffff) == 0x10000000)
        return false;
    magnitude = static_cast<float>(d);
    return true;
}

// The value of the digits m (at most 19 of them) with that many decimal places, when
// one operation rounds it correctly; false otherwise, with magnitude untouched.
[[gnu::always_inline]] inline bool tomagnitude(uint64_t m, unsigned places, float& magnitude) {
    static constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    if (m <= (1u << 24) && places <= 10) {
        magnitude = static_cast<float>(static_cast<int32_t>(m)) / powers[places];
        return true;
    }
    return widedecimal(m, places, magnitude);
}

// The one fast path of the readers, which takes a third of the instructions of kavlen
// reading 16386 points and half of vestil's reading of a large surface: a coordinate
// written as digits with at most one point and no exponent, as nearly all are, read in
// one pass. When its at most 19 digits m, without the point, are at most 2^24 and it
// has at most 10 decimal places, m and 10^places are both exact floats, so one float
// division rounds the value correctly, as strtof does (going through a double would
// round twice); longer digits go through widedecimal(). In a record (p before e) the
// digits must be followed by a blank; a whole field must end with them; a field of a
// line may end with either. Returns the end of the digits with the value set, or null
// with it untouched for any other text.
enum class ending { record, field, line };
template <ending end>
[[gnu::always_inline]] inline const char* shortdecimal(const char* p, const char* e, float& value) {
    if (end != ending::record && p == e)
        return nullptr;
    const bool negative = *p == '-';
    const char* q = p + (negative || *p == '+');
    const char* const first = q;
    uint64_t m = 0;
    q = takedigits(q, e, m);
    auto digits = q - first;
    unsigned places = 0;
    if (q < e && *q == '.') {
        const char* const fraction = ++q;
        q = takedigits(q, e, m);
        places = static_cast<unsigned>(q - fraction);
        digits += q - fraction;
    }
    // From 1 to 19 digits: m cannot have wrapped.
    const bool ended = end == ending::record  ? q != e && space(*q)
                       : end == ending::field ? q == e
                                              : q == e || space(*q);
    if (!ended || static_cast<std::size_t>(digits) - 1 > 18)
        return nullptr;
    float magnitude;
    if (!tomagnitude(m, places, magnitude))
        return nullptr;
    // The sign set in the bits rather than by a branch: signs of coordinates follow no
    // pattern a processor could guess, and the magnitude is never negative.
    uint32_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    bits |= uint32_t{negative} << 31;
    std::memcpy(&value, &bits, sizeof value);
    return q;
}

// A coordinate of a record: a short decimal followed by a blank, else from_chars where
// it lies (an exponent, any other character or the end of the text go the longer way).
[[gnu::always_inline]] inline const char* plaindecimal(const char* p, const char* e, float& value) {
    if (const char* q = shortdecimal<ending::record>(p, e, value))
        return q;
    return plainbyfromchars(p, e, value);
}

// A coordinate that the fast path does not take: lexed, then converted. False when it
// is malformed or refused, with in.next after what it took.
[[gnu::noinline]] bool longcoordinate(reading& in, float& coordinate) {
    const lexed f = lexdecimal(in.next, in.end);
    const char* start = in.next;
    in.next = f.end;
    float value = 0;
    if (!f.formed || !tofloat(start, static_cast<std::size_t>(f.end - start), value))
        return false;
    coordinate = value;
    return true;
}

// Takes one coordinate of a record; false when the record ends before it (the text
// ends, or the field is malformed or refused). The blank after a coordinate of the fast
// path is known, and is taken but after the last.
template <bool last> [[gnu::always_inline]] inline bool coordinate(reading& in, float& c) {
    in.next = pastspace(in.next, in.end);
    if (in.next == in.end)
        return false;
    if (const char* end = plaindecimal(in.next, in.end, c)) {
        in.next = end + !last;
        return true;
    }
    return longcoordinate(in, c);
}

// Takes the three coordinates of a record; returns how many were stored.
int coordinates(reading& in, float& x, float& y, float& z) {
    if (!coordinate<false>(in, x))
        return 0;
    if (!coordinate<false>(in, y))
        return 1;
    return coordinate<true>(in, z) ? 3 : 2;
}

} // namespace

namespace lexing {

bool tofloat(const char* p, std::size_t n, float& value) {
    const char* e = p + n;
    if (shortdecimal<ending::field>(p, e, value))
        return true;
    const char* b = unsigned_start(p, e);
    float v = 0;
    const std::from_chars_result r = floatchars(b, e, v);
    if (r.ptr != e)
        return false;
    if (r.ec == std::errc::result_out_of_range) {
        if (atleastone(b, e))
            return false;
        v = *b == '-' ? -0.0f : 0.0f;
    } else if (r.ec != std::errc{}) {
        return false;
    }
    value = v;
    return true;
}

const char* shortfield(const char* p, const char* e, float& value) {
    return shortdecimal<ending::line>(p, e, value);
}

} // namespace lexing

namespace lexing {

bool tonumber(const char* p, std::size_t n, int16_t& value) {
    long long v = 0;
    if (!numbers::wholenumber({p, n}, INT16_MAX + 2, v) || v < INT16_MIN || v > INT16_MAX)
        return false;
    value = static_cast<int16_t>(v);
    return true;
}

} // namespace lexing

// 64 KiB: larger buffers were slower, paying for their fresh pages.
linebuffer::linebuffer(std::ostream& out)
    : stream(out), begin(new char[65536]), next(begin.get()), limit(begin.get() + 65536) {}

linebuffer::~linebuffer() {
    flush();
}

void linebuffer::flush() {
    stream.write(begin.get(), next - begin.get());
    next = begin.get();
}

numbertext vertexnumber(int16_t v) {
    const numbertext t = unsignedtext(static_cast<uint32_t>(v < 0 ? -v : v));
    return v < 0 ? diagonal(t) : t;
}

void putvertex(linebuffer& fp, numbertext n, float x, float y, float z) {
    // Large enough for three floats near FLT_MAX in fixed notation.
    char* p = fp.room(192);
    p = n.put(p);
    *p++ = ' ';
    p = putfixed(p, x);
    *p++ = ' ';
    p = putfixed(p, y);
    *p++ = ' ';
    p = putfixed(p, z);
    *p++ = '\n';
    fp.commit(p);
}

void putfacesline(linebuffer& fp) {
    char* p = fp.room(7);
    std::memcpy(p, "Faces:\n", 7);
    fp.commit(p + 7);
}

// record, in objectfile.h.
int getvertex(reading& in, int16_t& n, float& x, float& y, float& z) {
    // Vertex numbers are 16-bit; a longer one is a bad field, not a wrapped number.
    int16_t value = 0;
    int result = 0;
    if (!firstfield(
            in, [&](const char* p, std::size_t len) { return tonumber(p, len, value); }, result))
        return result;
    n = value;
    return 1 + coordinates(in, x, y, z);
}

int getpoint(reading& in, float& x, float& y, float& z) {
    // The number is discarded, so any size will do.
    int result = 0;
    if (!firstfield(
            in, [](const char*, std::size_t) { return true; }, result))
        return result;
    return coordinates(in, x, y, z);
}

} // namespace kit::objectfile

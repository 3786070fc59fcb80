#include "objectfile.h"

#include "lexing.h"
#include "wholenumber.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace kit::objectfile {

namespace {

using namespace lexing;

char* putint(char* p, int v) {
    // Twelve bytes hold any int; the callers' buffers always have them.
    return std::to_chars(p, p + 12, v).ptr;
}

// The one fast path of the writers, which saves a third of the instructions of a merisk
// run: the vertex numbers of face and edge lines. Such a line mostly repeats numbers of
// the lines before it: a grid cell's four faces name its four corners three times each,
// a row of cells names again the corners the row before it named, and an edge starts
// where the one before it ended. So the text to_chars made for a magnitude is kept in a
// slot of its own and copied; a number not kept is made afresh. With 512 slots a grid
// whose rows hold up to 510 numbers has every number made once. The sign is written
// apart, so a diagonal mark finds its number too. One table per thread (8 KiB): writers
// on different threads share nothing.
struct kept {
    uint32_t magnitude = UINT32_MAX; // no number's
    uint32_t length = 0;
    char text[8] = {};
};

// Out of line, so that the common path, a number kept, stays a few instructions.
[[gnu::noinline]] void keep(kept& k, uint32_t magnitude) {
    k.length = static_cast<uint32_t>(std::to_chars(k.text, k.text + sizeof k.text, magnitude).ptr -
                                     k.text);
    k.magnitude = magnitude;
}

char* putvertexnumber(char* p, int16_t v) {
    thread_local std::array<kept, 512> recent;
    const auto magnitude = static_cast<uint32_t>(v < 0 ? -v : v);
    kept& k = recent[magnitude % recent.size()];
    if (k.magnitude != magnitude)
        keep(k, magnitude);
    *p = '-';
    p += v < 0;
    // All eight bytes at once: the line's room reaches past its last number's eight.
    std::memcpy(p, k.text, sizeof k.text);
    return p + k.length;
}

// "000" to "999", each in four bytes: the fraction is written three digits at a time.
constexpr auto triples = [] {
    std::array<std::array<char, 4>, 1000> t{};
    for (int i = 0; i < 1000; ++i)
        t[static_cast<std::size_t>(i)] = {static_cast<char>('0' + i / 100),
                                          static_cast<char>('0' + i / 10 % 10),
                                          static_cast<char>('0' + i % 10), '\0'};
    return t;
}();

// Writes x as "%f" prints it widened to double: the sign of any negative value
// (-0.0 included), the integer digits, a point and six decimals, rounded to nearest
// with ties to even. A float is m * 2^e exactly, so m * 10^6 * 2^e rounded to an
// integer gives every digit with 64-bit arithmetic; the few floats beyond 2^43 and
// those that are not finite go through snprintf. std::to_chars in fixed notation on
// the double gives the same bytes but takes several times as long, and writing the
// coordinates is most of a generator's work.
char* putfixed(char* p, float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t biased = (bits >> 23) & 0xff;
    const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    const uint64_t m = biased == 0 ? (bits & 0x7fffff) : ((bits & 0x7fffff) | 0x800000);
    if (biased == 0xff || e > 19)
        return p + std::snprintf(p, 64, "%f", static_cast<double>(x));
    const uint64_t scaled = m * 1000000; // below 2^44
    uint64_t q;
    if (e >= 0) {
        q = scaled << e;
    } else if (e <= -64) {
        q = 0; // below 2^44 / 2^64: rounds to zero
    } else {
        const int k = -e;
        q = scaled >> k;
        const uint64_t rest = scaled & ((uint64_t{1} << k) - 1);
        const uint64_t half = uint64_t{1} << (k - 1);
        if (rest > half || (rest == half && (q & 1)))
            ++q;
    }
    if (bits >> 31)
        *p++ = '-';
    // Most coordinates of a model have one integer digit; the rest fit 32 bits, which
    // format faster than 64.
    const uint64_t whole = q / 1000000;
    if (whole < 10)
        *p++ = static_cast<char>('0' + whole);
    else if (whole <= UINT32_MAX)
        p = std::to_chars(p, p + 20, static_cast<uint32_t>(whole)).ptr;
    else
        p = std::to_chars(p, p + 20, whole).ptr;
    *p++ = '.';
    const uint32_t frac = static_cast<uint32_t>(q % 1000000);
    // Four bytes each, the last overwritten or past the end: the line's room allows it.
    std::memcpy(p, triples[frac / 1000].data(), 4);
    std::memcpy(p + 3, triples[frac % 1000].data(), 4);
    return p + 6;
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

// The one fast path of the readers: a coordinate that is a plain decimal followed by a
// blank, as nearly all are, converted by one pass of from_chars where it lies instead of
// lexed first and converted after. It saves about 5% of the instructions of kavlen reading
// 16386 points. A sign, then a digit or a point, keeps out what lexdecimal refuses
// ("inf", "+-1"); the blank after it, with no overflow or underflow to judge, means
// lexdecimal would take exactly the same characters. Null for any other field.
const char* plaindecimal(const char* p, const char* e, float& value) {
    const char* unsign = pastsign(p, e);
    if (unsign == e || !(digit(*unsign) || *unsign == '.'))
        return nullptr;
    float v = 0;
    const std::from_chars_result r =
        std::from_chars(unsigned_start(p, e), e, v, std::chars_format::general);
    if (r.ec != std::errc{} || r.ptr == e || !space(*r.ptr))
        return nullptr;
    value = v;
    return r.ptr;
}

// Takes the three coordinates of a record; returns how many were stored.
int coordinates(reading& in, float& x, float& y, float& z) {
    float* fields[] = {&x, &y, &z};
    int stored = 0;
    for (float* coordinate : fields) {
        in.next = pastspace(in.next, in.end);
        if (in.next == in.end)
            break;
        if (const char* end = plaindecimal(in.next, in.end, *coordinate)) {
            in.next = end;
            ++stored;
            continue;
        }
        const lexed f = lexdecimal(in.next, in.end);
        const char* start = in.next;
        in.next = f.end;
        float value = 0;
        if (!f.formed || !tofloat(start, static_cast<std::size_t>(f.end - start), value))
            break;
        *coordinate = value;
        ++stored;
    }
    return stored;
}

} // namespace

namespace lexing {

bool tofloat(const char* p, std::size_t n, float& value) {
    const char* e = p + n;
    const char* b = unsigned_start(p, e);
    float v = 0;
    const std::from_chars_result r = std::from_chars(b, e, v, std::chars_format::general);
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

void putvertex(linebuffer& fp, int16_t n, float x, float y, float z) {
    // Large enough for three floats near FLT_MAX in fixed notation.
    char* p = fp.room(192);
    p = putint(p, n);
    for (float v : {x, y, z}) {
        *p++ = ' ';
        p = putfixed(p, v);
    }
    *p++ = '\n';
    fp.commit(p);
}

void putfacesline(linebuffer& fp) {
    char* p = fp.room(7);
    std::memcpy(p, "Faces:\n", 7);
    fp.commit(p + 7);
}

void putface(linebuffer& fp, int16_t i, int16_t j, int16_t k) {
    // "-32768 -32768 -32768.\n" is the longest; the room reaches 8 bytes past the last
    // number, as putvertexnumber needs.
    char* p = fp.room(32);
    p = putvertexnumber(p, i);
    *p++ = ' ';
    p = putvertexnumber(p, j);
    *p++ = ' ';
    p = putvertexnumber(p, k);
    *p++ = '.';
    *p++ = '\n';
    fp.commit(p);
}

void putedge(linebuffer& fp, int16_t i, int16_t j) {
    char* p = fp.room(24);
    p = putvertexnumber(p, i);
    *p++ = ' ';
    p = putvertexnumber(p, j);
    *p++ = '.';
    *p++ = '\n';
    fp.commit(p);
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

#include "objectfile.h"

#include "lexing.h"
#include "wholenumber.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace kit::objectfile {

namespace {

using namespace lexing;

// The put and get areas of any stream buffer. The lines are formatted straight into
// the buffer the stream already has, and the fields are scanned where they lie in
// it, instead of paying a virtual call and a copy per line or a string per field.
// A pointer to a protected member may be formed through a derived class and then
// applied to any stream buffer.
struct area : std::streambuf {
    static char* put(std::streambuf* sb) { return (sb->*&area::pptr)(); }
    static char* putend(std::streambuf* sb) { return (sb->*&area::epptr)(); }
    static void putbump(std::streambuf* sb, int n) { (sb->*&area::pbump)(n); }
    static char* get(std::streambuf* sb) { return (sb->*&area::gptr)(); }
    static char* getend(std::streambuf* sb) { return (sb->*&area::egptr)(); }
    static void getbump(std::streambuf* sb, int n) { (sb->*&area::gbump)(n); }
};

// Writes one line of at most Max bytes, made by format(p), which returns the end.
// The same as fp.write() of the line, which it falls back on whenever write() would
// do more than copy: a stream that is not good, one tied to another or flushed after
// every output, or a buffer without room (write() then flushes it, and sets badbit
// when that fails).
template <std::ptrdiff_t Max, typename Format> void putline(std::ostream& fp, Format format) {
    std::streambuf* sb = fp.rdbuf();
    if (fp.good() && !fp.tie() && !(fp.flags() & std::ios::unitbuf)) {
        char* p = area::put(sb);
        if (area::putend(sb) - p >= Max) {
            area::putbump(sb, static_cast<int>(format(p) - p));
            return;
        }
    }
    char line[Max];
    fp.write(line, format(line) - line);
}

char* putint(char* p, int v) {
    // Twelve bytes hold any int; the callers' buffers always have them.
    return std::to_chars(p, p + 12, v).ptr;
}

// The vertex numbers of face and edge lines. Such a line mostly repeats numbers of the
// lines before it: a grid cell's four faces name its four corners three times each, a
// row of cells names again the corners the row before it named, and an edge starts
// where the one before it ended. So the text to_chars made for a magnitude is kept in
// a slot of its own and copied; a number not kept is made afresh. With 512 slots a
// grid whose rows hold up to 510 numbers has every number made once. The sign is
// written apart, so a diagonal mark finds its number too. One table per thread (8 KiB):
// writers on different threads share nothing.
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

// "00" to "99": the fraction is written two digits at a time.
constexpr auto pairs = [] {
    std::array<std::array<char, 2>, 100> t{};
    for (int i = 0; i < 100; ++i)
        t[static_cast<std::size_t>(i)] = {static_cast<char>('0' + i / 10),
                                          static_cast<char>('0' + i % 10)};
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
    const uint32_t high = frac / 10000, low = frac % 10000;
    std::memcpy(p, pairs[high].data(), 2);
    std::memcpy(p + 2, pairs[low / 100].data(), 2);
    std::memcpy(p + 4, pairs[low % 100].data(), 2);
    return p + 6;
}

// The stream, one character at a time, keeping what it takes: the other source a field
// is scanned from, besides lexing::inplace over the get area. Used for the few fields
// that cross the end of the get area, and for the last one of the input.
class bystream {
  public:
    bystream(std::istream& fp, std::streambuf*& buffer) : stream(fp), sb(buffer) {}
    // A read error (a folder opened as a file, say) ends the input like its end does,
    // and leaves badbit on the stream for a caller that wants to tell them apart.
    int peek() {
        if (!sb)
            return EOF;
        try {
            int c = sb->sgetc();
            return c == std::char_traits<char>::eof() ? EOF : c;
        } catch (...) {
            sb = nullptr;
            stream.setstate(std::ios::badbit);
            return EOF;
        }
    }
    void take() { taken += static_cast<char>(sb->sbumpc()); }
    const char* text() const { return taken.data(); }
    std::size_t length() const { return taken.size(); }

  private:
    std::istream& stream;
    std::streambuf*& sb;
    std::string taken;
};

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

// A vertex number: 16 bits, or the field is bad.
bool tonumber(const char* p, std::size_t n, int16_t& value) {
    long long v = 0;
    if (!numbers::wholenumber({p, n}, INT16_MAX + 2, v) || v < INT16_MIN || v > INT16_MAX)
        return false;
    value = static_cast<int16_t>(v);
    return true;
}

// Reading goes straight to the stream buffer: the fields need one character of
// look-ahead, and the stream's own state is left for the caller to judge.
class scanner {
  public:
    explicit scanner(std::istream& fp) : stream(fp), sb(fp.rdbuf()) {}

    // Skips white space; false when the input has ended.
    bool skipspace() {
        for (;;) {
            if (sb) {
                const char* p = area::get(sb);
                const char* e = limit(p, area::getend(sb));
                const char* q = pastspace(p, e);
                area::getbump(sb, static_cast<int>(q - p));
                if (q < e)
                    return true;
            }
            // The area is used up: refill it, or find the end.
            bystream slow(stream, sb);
            int c = slow.peek();
            if (c == EOF)
                return false;
            if (!space(c))
                return true;
            sb->sbumpc();
        }
    }

    // Takes one field with lex and passes its text to convert. False when the field is
    // malformed or convert refuses it.
    template <typename Lex, typename Convert> bool field(Lex lex, Convert convert) {
        if (sb) {
            const char* p = area::get(sb);
            inplace fast(p, limit(p, area::getend(sb)));
            const bool formed = lex(fast);
            if (!fast.ended()) {
                area::getbump(sb, static_cast<int>(fast.length()));
                return formed && convert(fast.text(), fast.length());
            }
        }
        bystream slow(stream, sb);
        const bool formed = lex(slow);
        return formed && convert(slow.text(), slow.length());
    }

    // A whole record in the get area, each field plain and followed by a blank, as
    // nearly every record of a file is: read over local pointers and taken at once.
    // False, with nothing taken, for anything else, which reading field by field then
    // decides. With number given, the record's number must fit 16 bits.
    bool plainrecord(int16_t* number, float& x, float& y, float& z) {
        if (!sb)
            return false;
        const char* const start = area::get(sb);
        const char* const e = limit(start, area::getend(sb));
        inplace first(pastspace(start, e), e);
        int16_t value = 0;
        if (!lexinteger(first) || first.ended() ||
            (number && !tonumber(first.text(), first.length(), value)))
            return false;
        const char* p = first.text() + first.length();
        if (!space(*p))
            return false;
        float v[3];
        for (float& c : v)
            if (!(p = plaindecimal(pastspace(p, e), e, c)))
                return false;
        area::getbump(sb, static_cast<int>(p - start));
        if (number)
            *number = value;
        x = v[0];
        y = v[1];
        z = v[2];
        return true;
    }

    // Takes one coordinate field; false when it is malformed or out of range. Most are a
    // plain decimal followed by a blank, read by one pass of from_chars where they lie;
    // the lexer decides for every other field how much of it is taken.
    bool coordinate(float& value) {
        if (sb) {
            const char* p = area::get(sb);
            if (const char* end = plaindecimal(p, limit(p, area::getend(sb)), value)) {
                area::getbump(sb, static_cast<int>(end - p));
                return true;
            }
        }
        return field([](auto& src) { return lexdecimal(src); },
                     [&](const char* t, std::size_t n) { return tofloat(t, n, value); });
    }

  private:
    // The end of a field that from_chars reads whole up to a blank, with no overflow or
    // underflow to judge, and its value; null for any other field. A sign, then a digit
    // or a point, keeps out what lexdecimal refuses ("inf", "+-1"), and the blank after
    // it means lexdecimal would take exactly the same characters.
    static const char* plaindecimal(const char* p, const char* e, float& value) {
        const char* unsign = p < e && (*p == '+' || *p == '-') ? p + 1 : p;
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
    // gbump() takes an int: never scan further than one can count.
    static const char* limit(const char* p, const char* e) {
        return e - p > INT_MAX ? p + INT_MAX : e;
    }

    std::istream& stream;
    std::streambuf* sb;
};

// Reads the three coordinates of a record; returns how many were stored.
int coordinates(scanner& in, float& x, float& y, float& z) {
    float* fields[] = {&x, &y, &z};
    int stored = 0;
    for (float* field : fields) {
        float value = 0;
        if (!in.skipspace() || !in.coordinate(value))
            break;
        *field = value;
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

void putvertex(std::ostream& fp, int16_t n, float x, float y, float z) {
    // Large enough for three floats near FLT_MAX in fixed notation.
    putline<192>(fp, [&](char* p) {
        p = putint(p, n);
        for (float v : {x, y, z}) {
            *p++ = ' ';
            p = putfixed(p, v);
        }
        *p++ = '\n';
        return p;
    });
}

void putfacesline(std::ostream& fp) {
    fp.write("Faces:\n", 7);
}

void putface(std::ostream& fp, int16_t i, int16_t j, int16_t k) {
    // "-32768 -32768 -32768.\n" is the longest.
    putline<24>(fp, [&](char* p) {
        p = putvertexnumber(p, i);
        *p++ = ' ';
        p = putvertexnumber(p, j);
        *p++ = ' ';
        p = putvertexnumber(p, k);
        *p++ = '.';
        *p++ = '\n';
        return p;
    });
}

void putedge(std::ostream& fp, int16_t i, int16_t j) {
    putline<24>(fp, [&](char* p) {
        p = putvertexnumber(p, i);
        *p++ = ' ';
        p = putvertexnumber(p, j);
        *p++ = '.';
        *p++ = '\n';
        return p;
    });
}

int getvertex(std::istream& fp, int16_t& n, float& x, float& y, float& z) {
    scanner in(fp);
    if (in.plainrecord(&n, x, y, z))
        return 4;
    if (!in.skipspace())
        return -1;
    // Vertex numbers are 16-bit; a longer one is a bad field, not a wrapped number.
    int16_t value = 0;
    if (!in.field([](auto& src) { return lexinteger(src); },
                  [&](const char* p, std::size_t len) { return tonumber(p, len, value); }))
        return 0;
    n = value;
    return 1 + coordinates(in, x, y, z);
}

int getpoint(std::istream& fp, float& x, float& y, float& z) {
    scanner in(fp);
    if (in.plainrecord(nullptr, x, y, z))
        return 3;
    if (!in.skipspace())
        return -1;
    // The number is discarded, so any size will do.
    if (!in.field([](auto& src) { return lexinteger(src); },
                  [](const char*, std::size_t) { return true; }))
        return 0;
    return coordinates(in, x, y, z);
}

} // namespace kit::objectfile

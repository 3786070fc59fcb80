#include "objectfile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kit::objectfile {

namespace {

template <typename... Args> void putline(std::ostream& fp, const char* format, Args... args) {
    char line[64];
    int len = std::snprintf(line, sizeof line, format, args...);
    fp.write(line, len);
}

// Writes v in decimal at p; returns the end.
char* putdecimal(char* p, uint64_t v) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        *p++ = digits[--n];
    return p;
}

// Writes x as "%f" prints it widened to double: the sign of any negative value
// (-0.0 included), the integer digits, a point and six decimals, rounded to nearest
// with ties to even. A float is m * 2^e exactly, so m * 10^6 * 2^e rounded to an
// integer gives every digit with 64-bit arithmetic; the few floats beyond 2^43 and
// those that are not finite go through snprintf. Writing the coordinates is most of a
// generator's work, and this is several times faster than the general formatter.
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
    p = putdecimal(p, q / 1000000);
    *p++ = '.';
    uint64_t frac = q % 1000000;
    for (int i = 5; i >= 0; --i) {
        p[i] = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    return p + 6;
}

// Reading goes straight to the stream buffer: the fields need one character of
// look-ahead, and the stream's own state is left for the caller to judge.
class scanner {
  public:
    explicit scanner(std::istream& fp) : stream(fp), sb(fp.rdbuf()) {}

    // Skips white space; false when the input has ended.
    bool skipspace() {
        for (;;) {
            int c = peek();
            if (c == EOF)
                return false;
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
                return true;
            sb->sbumpc();
        }
    }

    // An optional sign and digits. Returns false when no digit was found; the
    // characters that could begin the field are consumed either way.
    bool integer(std::string& text) {
        text.clear();
        takesign(text);
        return takedigits(text) > 0;
    }

    bool decimal(float& value) {
        std::string text;
        takesign(text);
        std::size_t digits = takedigits(text);
        if (peek() == '.') {
            text += static_cast<char>(sb->sbumpc());
            digits += takedigits(text);
        }
        if (digits == 0)
            return false;
        int c = peek();
        if (c == 'e' || c == 'E') {
            text += static_cast<char>(sb->sbumpc());
            takesign(text);
            if (takedigits(text) == 0)
                return false;
        }
        errno = 0;
        float v = std::strtof(text.c_str(), nullptr);
        // Underflow rounds towards zero and is kept; overflow has no float to give.
        if (std::isinf(v))
            return false;
        value = v;
        return true;
    }

  private:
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
    void takesign(std::string& text) {
        int c = peek();
        if (c == '+' || c == '-')
            text += static_cast<char>(sb->sbumpc());
    }
    std::size_t takedigits(std::string& text) {
        std::size_t count = 0;
        for (int c = peek(); c >= '0' && c <= '9'; c = peek()) {
            text += static_cast<char>(sb->sbumpc());
            ++count;
        }
        return count;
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
        if (!in.skipspace() || !in.decimal(value))
            break;
        *field = value;
        ++stored;
    }
    return stored;
}

} // namespace

void putvertex(std::ostream& fp, int16_t n, float x, float y, float z) {
    // Large enough for three floats near FLT_MAX in fixed notation.
    char line[192];
    char* p = line;
    if (n < 0)
        *p++ = '-';
    p = putdecimal(p, static_cast<uint64_t>(n < 0 ? -static_cast<int>(n) : n));
    for (float v : {x, y, z}) {
        *p++ = ' ';
        p = putfixed(p, v);
    }
    *p++ = '\n';
    fp.write(line, p - line);
}

void putfacesline(std::ostream& fp) {
    fp.write("Faces:\n", 7);
}

void putface(std::ostream& fp, int16_t i, int16_t j, int16_t k) {
    putline(fp, "%d %d %d.\n", static_cast<int>(i), static_cast<int>(j), static_cast<int>(k));
}

void putedge(std::ostream& fp, int16_t i, int16_t j) {
    putline(fp, "%d %d.\n", static_cast<int>(i), static_cast<int>(j));
}

int getvertex(std::istream& fp, int16_t& n, float& x, float& y, float& z) {
    scanner in(fp);
    if (!in.skipspace())
        return -1;
    std::string text;
    if (!in.integer(text))
        return 0;
    // Vertex numbers are 16-bit; a longer one is a bad field, not a wrapped number.
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT16_MIN || value > INT16_MAX)
        return 0;
    n = static_cast<int16_t>(value);
    return 1 + coordinates(in, x, y, z);
}

int getpoint(std::istream& fp, float& x, float& y, float& z) {
    scanner in(fp);
    if (!in.skipspace())
        return -1;
    std::string text;
    if (!in.integer(text))
        return 0;
    return coordinates(in, x, y, z);
}

} // namespace kit::objectfile

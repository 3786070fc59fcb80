// The object file: numbered vertex lines, the separator line "Faces:", then face
// or edge lines. The writers and readers below are the only code that writes or reads
// it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>

namespace kit::objectfile {

// The largest vertex number a file can hold: numbers are 16-bit and start at 1.
inline constexpr int maxnumber = 32767;

// The longest vertex line a reader need take: the writers' longest, three coordinates
// near the float's limit written out in full, is under 160 bytes.
inline constexpr std::size_t longestline = 256;
// The most a vertex section can take: maxnumber lines of at most longestline bytes, a few
// MB. A reader of the vertex lines alone reads no further, so that an endless input
// (/dev/zero) ends there.
inline constexpr std::size_t mostvertexbytes = std::size_t{maxnumber} * longestline;

// The buffer the writers fill, handed to a stream in large pieces: when a line leaves
// too little room for the next, at flush() and when destroyed. A failed write shows in the stream's
// state, which the program turns into its exit status. One buffer per stream at a time, and flushed
// before the stream is closed or read.
class linebuffer {
  public:
    explicit linebuffer(std::ostream& out);
    ~linebuffer();
    linebuffer(const linebuffer&) = delete;
    linebuffer& operator=(const linebuffer&) = delete;

    // Room for n bytes (at most 256) at the returned place; commit() takes what was
    // written there, up to its end. The room is always there: commit() hands the
    // buffer on whenever less is left, after the line, when nothing is left to keep in
    // registers across the call.
    char* room([[maybe_unused]] std::size_t n) { return next; }
    void commit(char* end) {
        next = end;
        if (static_cast<std::size_t>(limit - next) < 256)
            flush();
    }
    void flush();

  private:
    std::ostream& stream;
    std::unique_ptr<char[]> begin;
    char* next;
    char* limit;
};

// The text of a vertex number as the lines write it, made once and copied into every
// line that names it: a grid or a chain names each number several times, and
// consecutive numbers are made from each other (numbercount). Up to seven bytes,
// the first in the lowest byte of bytes, and the length in the highest.
struct numbertext {
    uint64_t bytes;
    static numbertext of(uint64_t text, uint32_t length) {
        return {text | (uint64_t{length} << 56)};
    }
    uint32_t length() const { return static_cast<uint32_t>(bytes >> 56); }
    // Writes the text at p and returns its end. All eight bytes at once: every line's
    // room reaches eight bytes past its numbers.
    char* put(char* p) const {
        std::memcpy(p, &bytes, sizeof bytes);
        return p + length();
    }
};
numbertext vertexnumber(int16_t v);
// The text of -v from that of a positive v: the diagonal mark.
inline numbertext diagonal(numbertext t) {
    const uint64_t text = t.bytes & 0x00ffffffffffffff;
    return numbertext::of((text << 8) | '-', t.length() + 1);
}

// Vertex numbers counted up from a first one of at least zero: each text made from the
// one before it with a decimal increment in one word, a few instructions against the
// forty of making it afresh.
class numbercount {
  public:
    explicit numbercount(int16_t first) : digits(0) {
        for (int shift = 0; first > 0; first = static_cast<int16_t>(first / 10), shift += 8)
            digits |= static_cast<uint64_t>(first % 10) << shift;
    }
    numbertext text() const {
        // The digits in reading order, the first in the lowest byte, as text; the
        // leading zero bytes, now at the high end, are shifted out.
        const int length = 8 - std::countl_zero(digits | 1) / 8;
        return numbertext::of(__builtin_bswap64(digits + 0x3030303030303030) >> (64 - 8 * length),
                              static_cast<uint32_t>(length));
    }
    numbercount& operator++() {
        // One more in the units and 246 more in every byte make a 9 that gets one wrap
        // to 0 and carry into the next byte; the bytes that did not wrap, at 246 or
        // more, then take the 246 back.
        constexpr uint64_t ones = 0x0101010101010101;
        const uint64_t y = digits + 246 * ones + 1;
        digits = y - ((y >> 7) & ones) * 246;
        return *this;
    }

  private:
    uint64_t digits; // one digit, 0 to 9, per byte: the units in the lowest
};

// Writers. Each writes exactly one line.

// "%d %f %f %f\n": the number, then each coordinate widened to double, six decimals.
void putvertex(linebuffer& fp, numbertext n, float x, float y, float z);
inline void putvertex(linebuffer& fp, int16_t n, float x, float y, float z) {
    putvertex(fp, vertexnumber(n), x, y, z);
}
// "Faces:\n", written even when a section is empty.
void putfacesline(linebuffer& fp);
// "%d %d %d.\n"; a negative number carries the diagonal mark.
inline void putface(linebuffer& fp, numbertext i, numbertext j, numbertext k) {
    // "-32768 -32768 -32768.\n" is the longest; the room reaches 8 bytes past the last
    // number, as put() needs.
    char* p = fp.room(32);
    p = i.put(p);
    *p++ = ' ';
    p = j.put(p);
    *p++ = ' ';
    p = k.put(p);
    std::memcpy(p, ".\n", 2);
    fp.commit(p + 2);
}
inline void putface(linebuffer& fp, int16_t i, int16_t j, int16_t k) {
    putface(fp, vertexnumber(i), vertexnumber(j), vertexnumber(k));
}
// "%d %d.\n".
inline void putedge(linebuffer& fp, numbertext i, numbertext j) {
    char* p = fp.room(24);
    p = i.put(p);
    *p++ = ' ';
    p = j.put(p);
    std::memcpy(p, ".\n", 2);
    fp.commit(p + 2);
}
inline void putedge(linebuffer& fp, int16_t i, int16_t j) {
    putedge(fp, vertexnumber(i), vertexnumber(j));
}

// Readers, over text in memory. A record is
//   record = blank* integer blank+ decimal blank+ decimal blank+ decimal
// with the fields of objectfile/private/lexing.h, so a record may span lines and a
// line may hold several records. Reading takes the record's fields from next on and
// leaves next after the last field it took: nothing after a record's last field is
// taken, and a malformed field ("-", ".", "1e+") is taken as far as it went.
// A field that is malformed, a vertex number outside 16 bits, or a coordinate too
// large for a float is not stored, and the record ends there.
struct reading {
    const char* next;
    const char* end;
    // Where the record read last begins, its first field: for a message that names
    // the line of a bad record.
    const char* record = nullptr;
};

// Reads "number x y z". Returns how many fields were stored (0 to 4), or -1 when
// the text ends before the first field.
int getvertex(reading& in, int16_t& n, float& x, float& y, float& z);
// Reads "number x y z" and discards the number, whatever its size. Returns how many
// coordinates were stored (0 to 3), or -1 when the text ends before a record.
int getpoint(reading& in, float& x, float& y, float& z);

} // namespace kit::objectfile

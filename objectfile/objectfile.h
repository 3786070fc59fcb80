// The object file: numbered vertex lines, the separator line "Faces:", then face
// or edge lines. These six operations are the only code that writes or reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>

namespace kit::objectfile {

// The largest vertex number a file can hold: numbers are 16-bit and start at 1.
inline constexpr int maxnumber = 32767;

// The buffer the writers fill, handed to a stream in large pieces: when it has no room
// for a line, at flush() and when destroyed. A failed write shows in the stream's state,
// which the program turns into its exit status. One buffer per stream at a time, and
// flushed before the stream is closed or read.
class linebuffer {
  public:
    explicit linebuffer(std::ostream& out);
    ~linebuffer();
    linebuffer(const linebuffer&) = delete;
    linebuffer& operator=(const linebuffer&) = delete;

    // Room for n bytes (at most 256) at the returned place; commit() takes what was
    // written there, up to its end.
    char* room(std::size_t n) {
        if (static_cast<std::size_t>(limit - next) < n)
            flush();
        return next;
    }
    void commit(char* end) { next = end; }
    void flush();

  private:
    std::ostream& stream;
    std::unique_ptr<char[]> begin;
    char* next;
    char* limit;
};

// Writers. Each writes exactly one line.

// "%d %f %f %f\n": the number, then each coordinate widened to double, six decimals.
void putvertex(linebuffer& fp, int16_t n, float x, float y, float z);
// "Faces:\n", written even when a section is empty.
void putfacesline(linebuffer& fp);
// "%d %d %d.\n"; a negative number carries the diagonal mark.
void putface(linebuffer& fp, int16_t i, int16_t j, int16_t k);
// "%d %d.\n".
void putedge(linebuffer& fp, int16_t i, int16_t j);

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

// The object file: numbered vertex lines, the separator line "Faces:", then face
// or edge lines. These six operations are the only code that writes or reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

namespace kit::objectfile {

// The largest vertex number a file can hold: numbers are 16-bit and start at 1.
inline constexpr int maxnumber = 32767;

// Writers. Each writes exactly one line and reports nothing; a failed write shows
// in the stream's state, which the program turns into its exit status. The line is
// formatted straight into the stream's buffer when it has room, and otherwise goes
// through write(); either way the stream sees what write() of the line would do.

// "%d %f %f %f\n": the number, then each coordinate widened to double, six decimals.
void putvertex(std::ostream& fp, int16_t n, float x, float y, float z);
// "Faces:\n", written even when a section is empty.
void putfacesline(std::ostream& fp);
// "%d %d %d.\n"; a negative number carries the diagonal mark.
void putface(std::ostream& fp, int16_t i, int16_t j, int16_t k);
// "%d %d.\n".
void putedge(std::ostream& fp, int16_t i, int16_t j);

// Readers. Fields are separated by any white space, line ends included, so a record
// may span lines and a line may hold several records. A field ends at the first
// character that cannot continue it; that character is left unread, and nothing
// after the last field of a record is consumed.
//
// A vertex number is an optional sign and decimal digits; a coordinate is a decimal
// number with an optional fraction and exponent, rounded to the nearest float exactly
// as strtof rounds it, however many digits it has. Fields are scanned in the stream's
// buffer and may cross its refills anywhere.
// A field that is malformed ("-", ".", "1e+"), a vertex number outside 16 bits, or
// a coordinate too large for a float is not stored, and the record ends there.

// Reads "number x y z". Returns how many fields were stored (0 to 4), or -1 when
// the input ends before the first field.
int getvertex(std::istream& fp, int16_t& n, float& x, float& y, float& z);
// Reads "number x y z" and discards the number, whatever its size. Returns how many
// coordinates were stored (0 to 3), or -1 when the input ends before a record.
int getpoint(std::istream& fp, float& x, float& y, float& z);

} // namespace kit::objectfile

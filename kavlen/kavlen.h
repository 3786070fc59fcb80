// kavlen: the uniform cubic B-spline curve controlled by the points of an object file,
// sampled at N equal parameter steps per segment and written as a polyline object file.
#pragma once

#include "curve.h"
#include "curvefile.h"
#include "objectfile.h"
#include "refusal.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kit::kavlen {

// Messages, printed without a line break and followed by exit status 1.
inline constexpr const char* notavailablemessage = "File not available";
inline constexpr const char* memorymessage = "Not enough memory";
inline constexpr const char* badnmessage = "N must be at least 1";
// A record that stops before its last coordinate, or text that is neither a record
// nor the separator line; the number is the line the record begins on.
inline constexpr const char* badrecordformat = "Bad point record on line %ld";
inline constexpr const char* manypointsmessage = "Too many points";
// The points run past objectfile::mostvertexbytes, where no file's points reach.
inline constexpr const char* toolongmessage = "Input file too long for the points of a curve";
inline constexpr const char* manycurvemessage = splinefile::manycurvemessage;
inline constexpr const char* createmessage = "Cannot create output file";
inline constexpr const char* overflowmessage = splinefile::curveoverflowmessage;

using bspline::point;

// The most points a file can number, and so the most readpoints() takes.
inline constexpr int maxpoints = objectfile::maxnumber;

// Reads the points from the whole text of the input into P, in file order, vertex
// numbers ignored; P.size() is their count. The text is in memory, so counting the
// records and reading them, once two passes over the file, is one pass with the same
// outcome. The points end only at the end of the text or at the separator line, a line
// holding "Faces:" alone (CR LF line ends too). Refused with badrecordformat for the
// first record that stops before its third coordinate or text that cannot begin a
// record (a comment, a byte-order mark, a coordinate too large for a float), and with
// manypointsmessage when there are more than maxpoints records, reading stopping
// there; P then holds the points read so far. cut says the text is only the start of a
// longer input: points that run into its end are then refused with toolongmessage.
console::refusal readpoints(std::string_view text, std::vector<point>& P, bool cut = false);

// The same points read from the open input fd, as readpoints() reads them from its first
// most bytes (up to their last line break, and cut, when the input holds more): the
// same points and the same refusal, in result. The input is read once, in blocks
// through one small window, and only what follows the points (or a record that is
// refused) is held whole: a large input is never held in fresh memory. Returns false
// when fd is a folder or a read fails; throws std::bad_alloc when what is held does not
// fit in memory.
bool readpoints(int fd, std::size_t most, std::vector<point>& P, console::refusal& result);

// readpoints(fd) on the file named, opened once so that a FIFO works. Returns false
// when it cannot be opened or read.
bool readpointsfile(const std::string& name, std::size_t most, std::vector<point>& P,
                    console::refusal& result);

// The whole program: asks for the input file, the output file and N on console,
// prompts and messages going to out, files named relative to the current folder.
// The input is read once, to its end, so a FIFO or a pipe works like a file. Returns 0 when
// the curve file is complete; 1 after a message for a bad or missing answer, N below
// 1, an input that cannot be read or is refused, a curve too large or whose
// coordinates overflow, or an output file that cannot be created; 255 after a message
// when a write, the close or the final rename of the output fails. An existing output
// file is replaced only by a complete curve: every other end leaves it as it was.
// Holds no state between calls.
int kavlenmain(std::istream& console, std::ostream& out);

} // namespace kit::kavlen

// kavlen: the uniform cubic B-spline curve controlled by the points of an object file,
// sampled at N equal parameter steps per segment and written as a polyline object file.
#pragma once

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
inline constexpr const char* manycurvemessage = "Too many curve points";
inline constexpr const char* createmessage = "Cannot create output file";
inline constexpr const char* overflowmessage = "Curve coordinates overflow";

// Vertex numbers are 16-bit, so neither the points read nor the curve points written
// may go beyond this.
inline constexpr int maxpoints = objectfile::maxnumber;

struct point {
    float x, y, z;
};

// The cubic of one segment: x(t) = ((a3 t + a2) t + a1) t + a0, y with b, z with c.
struct segment {
    float a0, a1, a2, a3;
    float b0, b1, b2, b3;
    float c0, c1, c2, c3;
};

// The uniform cubic B-spline segment of four consecutive control points. It runs from
// (A + 4B + C) / 6 at t = 0 to (B + 4C + D) / 6 at t = 1. Each coefficient is computed
// in double and rounded to float.
segment coefficients(const point& A, const point& B, const point& C, const point& D);

// The parameter of step j of N (N at least 1), j / N rounded to float.
float parameter(int j, int N);

// The point of the segment at t, each coordinate computed in double by Horner's rule
// and rounded to float.
point curvepoint(const segment& s, float t);

// The number of curve points for m control points and N steps per segment:
// (m - 3) N + 1, 0 when m is below 4, -1 when it would exceed maxpoints or when N is
// below 1.
int curvesize(int m, int N);

// The curve points in order: N + 1 from the first segment, N from each later one,
// since a segment starts where the one before it ends. Empty when there are fewer
// than four points, when N is below 1 or when the curve would exceed maxpoints.
std::vector<point> curvepoints(const std::vector<point>& P, int N);

// Writes the whole object file of the curve of P sampled N times per segment: the
// curve points numbered 1 to k in order, the separator line and the edges 1-2, 2-3,
// ..., (k-1)-k. A curve that curvepoints() gives empty writes the separator alone.
void writecurve(std::ostream& fp, const std::vector<point>& P, int N);

// Reads the points from the whole text of the input into P, in file order, vertex
// numbers ignored; P.size() is their count. The text is in memory, so counting the
// records and reading them, once two passes over the file, is one pass with the same
// outcome. The points end only at the end of the text or at the separator line, a line
// holding "Faces:" alone (CR LF line ends too). Refused with badrecordformat for the
// first record that stops before its third coordinate or text that cannot begin a
// record (a comment, a byte-order mark, a coordinate too large for a float), and with
// manypointsmessage when there are more than maxpoints records, reading stopping
// there; P then holds the points read so far.
console::refusal readpoints(std::string_view text, std::vector<point>& P);

// True when every coordinate of the curve points of P sampled N times per segment is
// finite.
bool finitecurve(const std::vector<point>& P, int N);

// The whole program: asks for the input file, the output file and N on console,
// prompts and messages going to out, files named relative to the current folder.
// The input is read once, whole, so a FIFO or a pipe works like a file. Returns 0 when
// the curve file is complete; 1 after a message for a bad or missing answer, N below
// 1, an input that cannot be read or is refused, a curve too large or whose
// coordinates overflow, or an output file that cannot be created; 255 after a message
// when a write, the close or the final rename of the output fails. An existing output
// file is replaced only by a complete curve: every other end leaves it as it was.
// Holds no state between calls.
int kavlenmain(std::istream& console, std::ostream& out);

} // namespace kit::kavlen

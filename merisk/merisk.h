// merisk: a rectangular control net read from an object file becomes the uniform
// bicubic B-spline surface it controls, sampled M x N times per patch and covered by
// triangles, written as a new object file.
#pragma once

#include "objectfile.h"
#include "refusal.h"
#include "surface.h"
#include "surfacefile.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace kit::merisk {

// Messages, printed without a line break and followed by exit status 1.
inline constexpr const char* nosuchfilemessage = "No such file";
inline constexpr const char* fileproblemmessage = "File Problem";
inline constexpr const char* wrongnumbermessage = "Wrong number of points in file";
// The net's records run past objectfile::mostvertexbytes, where no net's points reach.
inline constexpr const char* toolongmessage = "Input file too long for the points of a net";
inline constexpr const char* pointincorrectformat = "Point number %ld incorrect";
inline constexpr const char* pointrepeatedformat = "Point number %ld repeated";
inline constexpr const char* samefilemessage = "Output file is the input file";
inline constexpr const char* nettoolargemessage = "Net has more than 32767 points";
inline constexpr const char* gridtoolargemessage = splinefile::gridtoolargemessage;
inline constexpr const char* samplingmessage = "M and N must be at least 1";
inline constexpr const char* overflowmessage = splinefile::overflowmessage;

using bspline::net;

// Reads exactly m * n records with getvertex from in into a net of m x n points (m, n
// at least 4, m * n at most objectfile::maxnumber), point number k of the file being
// net.points[k - 1]; nothing after the last of them is taken. Records may come in any
// order. Refused with the message for the first bad record: missing or incomplete,
// number outside 1 to m * n, or a number already given. cut says the text is only the
// start of a longer input: a record that runs into its end is then refused with
// toolongmessage.
console::refusal readnet(objectfile::reading& in, int16_t m, int16_t n, net& net, bool cut = false);

// Writes the vertex lines of the surface to fp (splinefile::vertexlines) and prints the
// progress table to console: its heading, then before the vertices of each patch the
// net's row and column of the patch's second point, both counted from 1. Requires M,
// N >= 1 and at most objectfile::maxnumber vertices (splinefile::surfacefilesize).
void writevertices(std::ostream& fp, std::ostream& console, const net& net, int16_t M, int16_t N);

// Writes the separator line and four face lines per grid cell, the second number of
// each carrying the diagonal mark (splinefile::writefaces). Same requirements as
// writevertices().
void writefaces(std::ostream& fp, int16_t m, int16_t n, int16_t M, int16_t N);

// The whole program: the dialogue on console, files named relative to the current
// folder. Returns 0 when the surface file is complete, 1 after printing a message
// (bad or missing answer, bad net, files, limits, coordinates that overflow), 255
// when a write, the close or the final rename of the output file failed. An existing
// output file is replaced only by a complete surface: every other end leaves it as it
// was. Keeps no state between calls.
int meriskmain(std::istream& console, std::ostream& out);

} // namespace kit::merisk

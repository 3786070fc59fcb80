// The exact spline of a --net or --polygon, for CAD: the uniform bicubic B-spline
// surface of the net, or the uniform cubic B-spline curve of the polygon, written as
// STEP or IGES. OpenCASCADE writes them, in a program of its own (vestil-cad) that
// vestil starts only for these formats, so no other use of vestil loads the library.
#pragma once

#include "cadhelper.h"
#include "scene.h"

#include <string>
#include <vector>

namespace kit::vestil {

enum class cadformat { step, iges };

// "" when the writer can be started, else why not: the library was missing when this
// vestil was built (built false), with what to install.
std::string cadunavailable(cadformat f, bool built = cadbuilt());

// The control points of the one spline the models make, in the order the spline takes
// them: the net's points by number (m in each of n rows), or the polygon's in the order
// of its file. "" and the points, or why there is no such spline: not one file of
// points, not joined by --net or --polygon, or too few points for one patch or segment
// (a net of at least 4 x 4, a polygon of at least 4 points).
std::string cadpoints(const std::vector<loaded>& models, const viewstate& view,
                      std::vector<objectfile::point>& points);

// Runs vestil-cad on the points and hands back the bytes of the file it wrote: "" and
// the bytes, or why nothing came (its message, or why it could not start).
std::string writecad(cadformat f, const std::vector<objectfile::point>& points,
                     const viewstate& view, std::string& bytes);

// The format --cad NAME asks for by its extension (.step or .stp, .igs or .iges).
cadformat cadformatof(const std::string& name);

// "" or why the editor cannot write the exact spline of points (a file of them, as
// read) to name on each save: this build has no writer; name is no regular file, or
// the other output (--surface or --curve); or something is already there that is not
// the kit's spline: a file that does not read back as one uniform cubic B-spline is
// another program's, and never written over.
std::string cadsaverefusal(const std::string& name, const std::string& output);

// Writes the exact spline of a file of points, as its text holds them, to name through
// a temporary file: "" or why not.
std::string savecad(const std::string& name, const std::string& pointstext, const viewstate& view);

} // namespace kit::vestil

// STEP and IGES files holding the one spline the kit writes: read back through
// vestil-cad as the points of its net or polygon, so a CAD file comes back to the
// workbench.
#pragma once

#include "scene.h"

#include <string>
#include <string_view>

namespace kit::vestil {

enum class cadkind { none, step, iges };

// What the first bytes of a file and its name say it is: STEP by its first line
// "ISO-10303-21;", IGES by its first line of 80 columns marked S in column 73, or by
// the name's extension (.step, .stp, .igs, .iges, any case) when nothing else claims it.
cadkind cadfileof(std::string_view head, const std::string& name);

// Reads the spline of the file name into model: its poles as a model of points (m in
// each of n rows, or a curve's in order), and its shape in spline. "" or why not, as
// "NAME: ...": what the file holds when that is not one uniform cubic B-spline surface
// or curve, or that this build has no reader of the format.
std::string readcad(const std::string& name, cadkind kind, loaded& model);

// The same for a file's bytes already in memory (standard input), named name.
std::string readcadbytes(const std::string& name, cadkind kind, std::string_view bytes,
                         loaded& model);

// "" or why the spline read from a CAD file is not what the command line joins: a
// surface wants --net with its own size, a curve --polygon. Other files pass.
std::string splinerefusal(const loaded& l, const viewstate& view);

} // namespace kit::vestil

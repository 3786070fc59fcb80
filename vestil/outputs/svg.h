// The same picture as render draws, written as SVG: vector paths on the background, one
// path for each colour's lines and one for its marks, then one for the axes, in pixel
// coordinates of a width x height picture; round ends and joins, as the PNG draws them.
#pragma once

#include "lines.h"
#include "scene.h"

#include <cstddef>
#include <ostream>
#include <vector>

namespace kit::vestil {

// XML readers keep a whole element in memory and give up past a limit of input they
// hold at once, which long paths reach sooner (libxml2 refused a 12 MB picture in
// paths of 1000 segments, one time in six): the lines are split into paths of at most
// this many segments, about 7 kB of path data each.
inline constexpr std::size_t pathsegments = 250;

// Writes pic as a complete SVG document, each path holding at most persegments
// segments (0 counts as 1): the first file's paths are "lines", "lines-2", ..., the
// second's "lines2", "lines2-2", ..., their marks "marks", "marks2", ..., the axes'
// "axes", "axes-2", .... Returns false when the stream fails.
bool writesvg(const picture& pic, std::ostream& out, std::size_t persegments = pathsegments);

} // namespace kit::vestil

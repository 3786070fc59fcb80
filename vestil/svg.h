// The same picture as render draws, written as SVG: white vector paths on black, one
// path for the models and one for the axes, in pixel coordinates of a width x height
// picture.
#pragma once

#include "lines.h"
#include "scene.h"

#include <ostream>
#include <vector>

namespace kit::vestil {

// Writes pic as a complete SVG document. Returns false when the stream fails.
bool writesvg(const picture& pic, std::ostream& out);

} // namespace kit::vestil

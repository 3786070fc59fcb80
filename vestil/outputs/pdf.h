// The same picture as render draws, written as a one-page vector PDF: the page is the
// picture's size in points, so at 72 dpi a point is a pixel; the background, each
// colour's lines and marks, the axes and their names, in the picture's width with round
// ends and joins. No compression, no fonts embedded (the names use the standard Courier).
#pragma once

#include "lines.h"

#include <ostream>

namespace kit::vestil {

// Writes pic as a complete PDF document. Returns false when the picture is empty or the
// stream fails.
bool writepdf(const picture& pic, std::ostream& out);

} // namespace kit::vestil

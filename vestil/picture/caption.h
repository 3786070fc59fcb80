// The line over the window's picture, and over a picture saved from it: the files, the
// counts of vertices, faces and edges, the angles, the line mode and the perspective.
// The web page shows the same line, made by this code in its module.
#pragma once

#include "scene.h"

#include <string>
#include <vector>

namespace kit::vestil {

// "visible", "all" or "front", as the options name the modes.
const char* modename(linemode m);

// The caption of models seen as v shows them; names printable, each count with its
// noun in the singular or the plural as it takes.
std::string caption(const std::vector<loaded>& models, const viewstate& v);

} // namespace kit::vestil

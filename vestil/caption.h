// The line of text over the window's picture, which the web page shows above its own:
// the models' names, their counts, the angles and the line mode.
#pragma once

#include "scene.h"

#include <string>
#include <vector>

namespace kit::vestil {

// "visible", "all" or "front", as the options name the modes.
const char* modename(linemode m);

// The names, printable, one space apart, then the counts of all models together, the
// angles as %g prints them, the mode, and "perspective" when the view is one.
std::string caption(const std::vector<loaded>& models, const viewstate& v);

} // namespace kit::vestil

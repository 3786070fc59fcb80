// vestil --edit in a desktop window: the edit loop's events fed from the window, and
// what it holds painted.
#pragma once

#include "settings.h"
#include "scene.h"

#include <ostream>
#include <vector>

namespace kit::vestil::edit {

// Edits the one model of points in a window, as s asks, until the user quits. Returns
// the exit status: 0 when the user ends it, 1 with a message on err when no window can
// be opened, and that of a refusal of the edit (see start()).
int runwindow(const settings& s, std::vector<loaded>& models, std::ostream& err);

} // namespace kit::vestil::edit

// The interactive viewer: the models in a window that follows the view state, for as
// long as the user keeps it open.
#pragma once

#include "settings.h"
#include "scene.h"

#include <ostream>
#include <string>
#include <vector>

namespace kit::vestil {

// Shows the models in a window set up from s, until the user ends it. Returns the exit
// status: 0 when the user closes it, 1 with a message on err when no window can be
// opened. May reload the models (--watch), so they are passed by reference.
int runwindow(const settings& s, std::vector<loaded>& models, std::ostream& err);

} // namespace kit::vestil

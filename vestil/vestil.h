// vestil: shows object files, in a window or headless, and exports or describes them.
#pragma once

#include "options.h"
#include "scene.h"

#include <ostream>
#include <string>
#include <vector>

namespace kit::vestil {

// Reads each named file. Returns "" or the first fault: the reader's message
// "NAME:LINE: what", or "NAME: cannot be opened".
std::string loadfiles(const std::vector<std::string>& names, std::vector<loaded>& models);

// The program. Help and version go to out, as does --info; every message to err.
// Status: 0 done; 1 a file fault, a refused export, a picture or export that cannot be
// written, --info finding a file not well-formed, or no window; 2 a usage error.
// Order of work: --info, then --export, then --output; the window only when none is asked.
int vestilmain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace kit::vestil

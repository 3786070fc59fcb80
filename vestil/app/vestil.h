// vestil: shows object files, in a window or headless, and exports or describes them.
#pragma once

#include "options.h"
#include "scene.h"

#include <ostream>
#include <string>
#include <vector>

namespace kit::vestil {

// Checked before anything is read or written: "" when the outputs s names (--output,
// --export) are neither one of its input files nor each other, under whatever names,
// links followed; otherwise what clashes. A terminal or /dev/null holds nothing to
// lose, so a character device may be both.
std::string outputclash(const settings& s);

// The program. Help and version go to out, as does --info; every message to err.
// Status: 0 done; 1 a file fault, a refused export, an output that is also an input or
// the other output, a picture or export that cannot be written, standard output that
// cannot be written, no window, or no memory left; 2 a usage error. A file's warnings
// go to err whatever is done.
// Order of work: --info, then --export, then --output; the window only when none is asked.
int vestilmain(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace kit::vestil

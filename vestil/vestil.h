// vestil: shows object files, in a window or headless, and exports or describes them.
#pragma once

#include "options.h"
#include "progress.h"
#include "scene.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// Reads each named file. Returns "" or the first fault: the reader's message
// "NAME:LINE: what", or "NAME: cannot be opened: REASON" with the system's reason. A
// file whose content is no kit object file goes to the reader of other tools' formats
// (readforeign); in a program without it, handover is set and the fault names the
// file, for the caller to hand the run on. warnings, when given, gets the reader's
// warning of each file that has one (a face naming a vertex twice), a line each.
// The vertex numbers of a file of points in the order its records give them, read by
// the record reader as the generators read their input. Empty when that is 1, 2, 3, ...
std::vector<int16_t> fileorder(std::string_view text, std::size_t count);

// A name "-" is standard input (loadstandardinput). signs, when given, shows how far
// the reading of each file has come.
std::string loadfiles(const std::vector<std::string>& names, std::vector<loaded>& models,
                      std::string* warnings = nullptr, bool* handover = nullptr,
                      progress* signs = nullptr);

// Writes the file path through write(stream), by way of a temporary file beside it
// that takes its place only once every write succeeded, so a failed write leaves what
// was there before. write returns false when it fails. Returns "" when written, else
// "PATH: cannot write: REASON" with the system's reason ("No space left on device").
std::string writeoutput(const std::string& path, const std::function<bool(std::ostream&)>& write);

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

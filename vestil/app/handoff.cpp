// The window handed over to vestil-window: the same program with a desktop window linked
// in. The plain program loads only libpng and the C++ runtime, so pictures, exports and
// --info start in a few milliseconds; the window's graphics libraries (some fifty of
// them) are loaded only when a window is wanted. Other tools' files need no window:
// this program has vestil-reader read them, as vestil-window does.
#include "helper.h"
#include "interactive.h"
#include "nowindow.h"
#include "stdinput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kit::vestil {

namespace {

// Runs vestil-window with this run's command line. Returns only when that fails, with
// why in the text.
std::string execfull(const settings& s) {
    const std::string path = helperprogram("vestil-window");
    if (path.empty())
        return "this program's folder is unknown";
    // A model read from standard input goes on to the next program as the same bytes.
    for (const std::string& name : s.files)
        if (name == "-")
            if (std::string why = restorestandardinput(); !why.empty())
                return why;
    std::vector<char*> args;
    for (const std::string& a : s.commandline)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(path.c_str(), args.data());
    const int failed = errno; // before anything else can change it
    return path + ": " + std::strerror(failed);
}

} // namespace

int runwindow(const settings& s, std::vector<loaded>&, std::ostream& err) {
    return nowindow(err, execfull(s));
}

} // namespace kit::vestil

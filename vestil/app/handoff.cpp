// The window, and files of other tools, handed over to vestil-window: the same program
// with a desktop window and the reader of other formats linked in. The plain program
// loads only libpng and the C++ runtime, so pictures, exports and --info of kit files
// start in a few milliseconds; the window's graphics libraries (some fifty of them) and
// the reader of other formats are loaded only when they are wanted.
#include "foreign.h"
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
    // vestil-window lives beside this program in the build tree, and in the kit's
    // library folder once installed. Found from this program's own path, never PATH.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "this program's folder is unknown";
    std::string path = (self.parent_path() / "vestil-window").string();
    if (access(path.c_str(), X_OK) != 0)
        path = (self.parent_path() / KIT_LIBEXEC_FROM_BIN / "vestil-window").lexically_normal();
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

foreignread readforeign(const std::string&, std::vector<loaded>&, std::string&, const ticker&,
                        const frameoverride&) {
    return foreignread::handover;
}

foreignread readforeignbytes(const std::string&, std::string_view, const char*,
                             std::vector<loaded>&, std::string&, const ticker&,
                             const frameoverride&) {
    return foreignread::handover;
}

int handover(const settings& s, std::ostream& err) {
    const std::string why = execfull(s); // before any message: on success nothing returns
    err << "vestil: cannot start the reader of other tools' models: " << why << "\n";
    return 1;
}

} // namespace kit::vestil

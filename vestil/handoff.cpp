// The window handed over to vestil-window, the same program with a desktop window
// linked in. The windowless program loads only libpng and the C++ runtime, so pictures,
// exports and --info start in a few milliseconds; the window's graphics libraries (some
// fifty of them) are loaded only when a window is wanted.
#include "interactive.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kit::vestil {

int runwindow(const settings& s, std::vector<loaded>&, std::ostream& err) {
    // vestil-window lives beside this program in the build tree, and in the kit's
    // library folder once installed. Found from this program's own path, never PATH.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string path = (self.parent_path() / "vestil-window").string();
    if (!ec && access(path.c_str(), X_OK) != 0)
        path = (self.parent_path() / KIT_LIBEXEC_FROM_BIN / "vestil-window").lexically_normal();
    std::vector<char*> args;
    for (const std::string& a : s.commandline)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (ec)
        return nowindow(err, "this program's folder is unknown");
    execv(path.c_str(), args.data());
    const int failed = errno; // before anything else can change it
    return nowindow(err, path + ": " + std::strerror(failed));
}

} // namespace kit::vestil

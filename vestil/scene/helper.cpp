/*
 * Finds a helper program through the link /proc/self/exe, trying the running program's own folder
 * first.
 */
#include "helper.h"

#include <unistd.h>

#include <filesystem>

namespace kit::vestil {

std::string helperprogram(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "";
    const std::filesystem::path beside = self.parent_path() / name;
    if (access(beside.c_str(), X_OK) == 0)
        return beside.string();
    // Nothing is tested here; lexically_normal folds any ".." by text alone, without following
    // links.
    return (self.parent_path() / KIT_LIBEXEC_FROM_BIN / name).lexically_normal().string();
}

} // namespace kit::vestil

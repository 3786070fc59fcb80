#include "writing.h"

#include "outputfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace kit::files {

namespace {

// Why outputfile::create() refused path. It gives up on a folder of that name and on a
// name too long for its folder before any call that would say so.
int createfault(const std::string& path, int e) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return EISDIR;
    const std::filesystem::path p(path);
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    const long namemax = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (namemax > 0 && p.filename().string().size() > static_cast<std::size_t>(namemax))
        return ENAMETOOLONG;
    return e;
}

} // namespace

std::string writereason(int e) {
    return e != 0 ? std::strerror(e) : "the write failed";
}

std::string writeoutput(const std::string& path, const std::function<bool(std::ostream&)>& write) {
    outputfile f;
    errno = 0;
    if (!f.create(path))
        return path + ": cannot write: " + writereason(createfault(path, errno));
    errno = 0;
    if (!write(f.stream()))
        return path + ": cannot write: " + writereason(errno);
    std::ostringstream quiet; // our own message says more than the generators' one
    errno = 0;
    if (f.finish(quiet) != console::exitok)
        return path + ": cannot write: " + writereason(errno);
    return "";
}

} // namespace kit::files

// The reader of other tools' models, as this process asks vestil-reader for them: the
// model's bytes and its folder go to it as descriptors, and what comes back is checked
// before anything is shown. Nothing of the library that reads them is linked here.
#include "fencedread.h"
#include "foreign.h"
#include "import.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kit::vestil {

foreignread readforeign(const std::string& name, std::vector<loaded>& models, std::string& fault,
                        const ticker& tick, const frameoverride& turn) {
    readrequest request;
    request.name = name;
    request.turn = turn;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos)
        request.format = name.substr(dot + 1);
    const int input = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (input < 0) {
        fault = name + ": cannot be read: " + std::strerror(errno);
        return foreignread::fault;
    }
    std::string folder = std::filesystem::path(name).parent_path().string();
    if (folder.empty())
        folder = ".";
    // The side files are looked up beneath this descriptor, and the reader may open
    // nothing outside it; a folder that does not open refuses only the side files.
    const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    request.folder = dir >= 0 ? "fd" : std::strerror(errno);
    std::error_code ec;
    const auto size = std::filesystem::file_size(name, ec);
    const foreignread r = readfenced(request, input, dir, ec ? 0 : static_cast<std::size_t>(size),
                                     models, fault, tick);
    ::close(input);
    if (dir >= 0)
        ::close(dir);
    return r;
}

foreignread readforeignbytes(const std::string& name, std::string_view bytes, const char* format,
                             std::vector<loaded>& models, std::string& fault, const ticker& tick,
                             const frameoverride& turn) {
    readrequest request;
    request.name = name;
    request.turn = turn;
    request.format = *format ? format : contentformat(bytes);
    const int input = bytesdescriptor(bytes);
    if (input < 0) {
        fault = name + ": cannot be read: its reader could not be started: " + std::strerror(errno);
        return foreignread::fault;
    }
    const foreignread r = readfenced(request, input, -1, bytes.size(), models, fault, tick);
    ::close(input);
    return r;
}

} // namespace kit::vestil

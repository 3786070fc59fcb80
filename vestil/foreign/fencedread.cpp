#include "fencedread.h"

#include "wire.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace kit::vestil {

namespace {

// How a fenced read that did not come back is told.
std::string fencefault(const std::string& name, fenceend end, int error = 0) {
    switch (end) {
    case fenceend::unstarted:
        // Nothing of the file's doing: the system would start no process.
        return name + ": cannot be read: its reader could not be started: " + std::strerror(error);
    case fenceend::toolong:
        return name + ": cannot be read: its reader took too long";
    case fenceend::toomuchmemory:
        return name + ": cannot be read: its reader needed too much memory";
    default:
        return name + ": cannot be read: its reader failed";
    }
}

} // namespace

foreignread readfenced(const std::string& name, std::size_t size, const fencedreader& read,
                       std::vector<loaded>& models, std::string& fault, const ticker& tick) {
    const fenceresult r = runfenced(
        limitsforfile(size),
        [&](fencetell tell) {
            // The library's chatter (its failed assertions among it) is no message of
            // ours, and nothing it writes may reach an output on standard output.
            if (const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC); null >= 0)
                for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
                    ::dup2(null, fd);
            std::vector<loaded> got;
            std::string why;
            read(got, why, tell);
            return encodemodels(got, why);
        },
        tick);
    if (r.end != fenceend::done) {
        fault = fencefault(name, r.end, r.error);
        return foreignread::fault;
    }
    std::string why;
    std::vector<loaded> got;
    if (!decodemodels(r.bytes, got, why)) {
        fault = fencefault(name, fenceend::failed);
        return foreignread::fault;
    }
    if (!why.empty()) {
        fault = why;
        return foreignread::fault;
    }
    for (loaded& l : got)
        models.push_back(std::move(l));
    return foreignread::done;
}

} // namespace kit::vestil

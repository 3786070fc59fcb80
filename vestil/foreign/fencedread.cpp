/*
 * Turns a model's bytes or an open file into models by running a reader program in the fence and
 * decoding its answer. A caller hands over an input descriptor, the request becomes the program's
 * arguments, and the size of the input sets its limits. A run then passes three gates in order:
 * the child must have finished, its bytes must decode, and they must carry no refusal. Input and
 * folder descriptors stay the caller's to close.
 */
#include "fencedread.h"

#include "helper.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kit::vestil {

std::string fencefault(const std::string& name, fenceend end, int error) {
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

std::string readerprogram(const std::string& kind) {
    return helperprogram(kind == "ply" ? "vestil-plyreader" : "vestil-reader");
}

int bytesdescriptor(std::string_view bytes) {
    const int fd = ::memfd_create("model", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so ENOSPC stands in and the caller still has a
            // reason to report.
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            errno = error;
            return -1;
        }
        at += static_cast<std::size_t>(n);
    }
    // The writes left the offset at the end, and a child that inherits the descriptor shares that
    // offset: without the rewind it would meet end of file at once.
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

foreignread readfenced(const readrequest& request, int input, int folder, std::size_t size,
                       std::vector<loaded>& models, std::string& fault, const ticker& tick) {
    fencestart start;
    start.program = readerprogram(request.kind);
    start.args = requestargs(request);
    start.input = input;
    // The request's text decides, not the descriptor: readforeign puts an error message there when
    // the folder did not open.
    start.folder = request.folder == "fd" ? folder : -1;
    // The library fills a 16 MB buffer before it reads an OBJ, and a large model takes
    // many large tables: in huge pages they cost a page fault each 2 MB rather than each
    // 4 kB, most of the time a small file takes. A setting of the user's comes after
    // and wins.
    std::string tunables = "glibc.malloc.hugetlb=1";
    if (const char* had = std::getenv("GLIBC_TUNABLES"); had && *had)
        tunables += std::string(":") + had;
    start.environment = {"GLIBC_TUNABLES=" + tunables};
    const fenceresult r = runfenced(limitsforfile(size), start, tick);
    if (r.end != fenceend::done) {
        fault = fencefault(request.name, r.end, r.error);
        return foreignread::fault;
    }
    std::string why;
    std::vector<loaded> got;
    if (!decodemodels(r.bytes, got, why)) {
        fault = fencefault(request.name, fenceend::failed);
        return foreignread::fault;
    }
    if (!why.empty()) {
        fault = why;
        return foreignread::fault;
    }
    // Appended only after the last gate, so a fault leaves the caller's earlier models as they
    // were.
    for (loaded& l : got)
        models.push_back(std::move(l));
    return foreignread::done;
}

std::string readply(const std::string& name, std::string_view bytes, std::vector<loaded>& models,
                    const frameoverride& turn, const ticker& tick) {
    const int input = bytesdescriptor(bytes);
    if (input < 0)
        return fencefault(name, fenceend::unstarted, errno);
    readrequest request;
    request.kind = "ply";
    request.name = name;
    request.turn = turn;
    std::string fault;
    // The result can be dropped because each fault path sets a non-empty text, and success leaves
    // it empty.
    readfenced(request, input, -1, bytes.size(), models, fault, tick);
    ::close(input);
    return fault;
}

} // namespace kit::vestil

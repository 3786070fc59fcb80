// vestil-reader: reads one model of another tool's format for vestil, which starts it
// for each such file, and answers with the models as plain bytes (wire.h). It holds the
// library that reads those formats, which was never meant to meet hostile files, so it
// walls itself in before it reads: no descriptor but its own, no new privileges, read
// access beneath the model's folder alone, and only the system calls reading needs.
// vestil bounds its memory and time and checks everything it answers.
#include "import.h"
#include "sandbox.h"
#include "wire.h"
#include "within.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef KIT_READER_PLY_ONLY
#define KIT_READER_PLY_ONLY 0
#endif

namespace {

using namespace kit::vestil;

// Descriptor 0 whole; false when it cannot be read.
bool readinput(std::string& bytes) {
    struct stat st;
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char room[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, room, sizeof room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(room, static_cast<std::size_t>(n));
    }
}

std::string answer(const readrequest& request, bool confined) {
    if (request.kind == "probe")
        return wallsprobe(request.more, confined);
    std::string bytes;
    if (!readinput(bytes))
        return encodemodels({}, request.name + ": cannot be read: " + std::strerror(errno));
    std::vector<loaded> models;
    std::string fault;
    if (request.kind == "ply") {
        fault = readplywithin(request.name, bytes, models, request.turn);
    } else {
#if KIT_READER_PLY_ONLY
        // Built without the library: nothing of it is linked, even unoptimised.
        fault = request.name + ": cannot be read: this reader reads PLY alone";
#else
        modelfolder folder;
        if (request.folder == "fd")
            folder.fd = folderfd;
        else if (request.folder != "none")
            folder.error = request.folder;
        readforeignwithin(
            request.name, bytes, request.format, folder, models, fault,
            [](double fraction) { sendprogress(answerfd, fraction); }, request.turn);
#endif
    }
    // Cleared in place: the models of a large file are not copied to be answered.
    if (!fault.empty())
        models.clear();
    return encodemodels(models, fault);
}

} // namespace

int main(int argc, char** argv) {
    readrequest request;
    if (!requestfrom(argc, argv, request)) {
        std::fputs("vestil-reader: a helper that vestil starts to read other tools' models; "
                   "it is no command of its own\n",
                   stderr);
        return 2;
    }
    // The walls, before a byte of the model is read.
    const bool withfolder = request.folder == "fd";
    const bool confined = wallin(withfolder ? folderfd : answerfd, withfolder ? folderfd : -1,
                                 answerfd, failedstatus);
    answerandend([&] { return answer(request, confined); });
}

// A child for the fence's tests: started as vestil-reader is, it answers, fails or
// misbehaves as its first argument says, so that each way a child can end is seen from
// the fence.
#include "wire.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace kit::vestil;
    const std::string how = argc > 1 ? argv[1] : "";
    const auto answer = [](const std::string& bytes) {
        return sendresult(answerfd, bytes) ? 0 : 1;
    };
    if (how == "returns")
        return answer(std::string("a\0b", 3));
    if (how == "aborts")
        std::abort();
    if (how == "crashes")
        ::raise(SIGSEGV);
    if (how == "exits")
        return 0;
    if (how == "fails")
        return failedstatus;
    if (how == "cannot allocate")
        return outofmemorystatus;
    if (how == "loops")
        for (volatile unsigned long spins = 0;;)
            spins = spins + 1;
    if (how == "waits") {
        // Says who it is where the test asked, then waits for ever.
        if (argc > 2)
            std::ofstream(argv[2]) << ::getpid() << "\n";
        for (;;)
            ::pause();
    }
    if (how == "allocates without end") {
        // Whichever stops it first, the parent's watch or the kernel's limit, it ends as
        // a reader out of memory does.
        try {
            std::vector<std::vector<char>> all;
            for (;;)
                all.emplace_back(std::size_t{1} << 20, 'x');
        } catch (const std::bad_alloc&) {
            ::_exit(outofmemorystatus);
        }
    }
    if (how == "talks without end")
        for (;;)
            sendprogress(answerfd, 0.5);
    if (how == "tells") {
        sendprogress(answerfd, 0.25);
        sendprogress(answerfd, 0.75);
        return answer(std::string(100000, 'y')); // more than a pipe holds at once
    }
    if (how == "maps past its memory") {
        // argv[2]: the bytes to ask for at once, untouched.
        const std::size_t size = std::stoull(argv[2]);
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        return answer(p == MAP_FAILED ? "refused" : "granted");
    }
    if (how == "names") {
        // argv[2]: a variable of its environment, answered as it found it.
        const char* value = argc > 2 ? std::getenv(argv[2]) : nullptr;
        return answer(value ? value : "(unset)");
    }
    if (how == "echoes") {
        // Its input back, and its descriptors 1 and 2 written to: neither may reach the
        // answer.
        std::string in;
        char room[4096];
        for (ssize_t n; (n = ::read(0, room, sizeof room)) > 0;)
            in.append(room, static_cast<std::size_t>(n));
        if (::write(1, "out", 3) != 3 || ::write(2, "err", 3) != 3)
            return 1;
        return answer(in);
    }
    return 2;
}

// Work that must not be trusted with this process: a library reading a stranger's file
// may abort, crash, loop or allocate without end. The work runs in a child process,
// bounded in memory and in time, and only bytes come back through a pipe; whatever the
// child does, this process goes on and says how it ended.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kit::vestil {

struct fencelimits {
    // Bytes the child may take beyond what it shares with this process at the start:
    // watched as resident memory from here, and held by the kernel as its data.
    std::size_t memory = std::size_t{2} << 30;
    int cpuseconds = 10;     // processor time of the child
    double wallseconds = 25; // time on the clock, for a child that waits
};

// The limits for reading a file of this many bytes: a floor for small files, more memory
// and time as a file's size justifies, memory never over 2 GiB.
fencelimits limitsforfile(std::size_t bytes);

enum class fenceend {
    done,          // the work returned; bytes holds what it returned
    failed,        // it died by a signal, or ended without returning
    toolong,       // it passed its processor time or its time on the clock
    toomuchmemory, // it passed its memory, or could not allocate
    unstarted,     // no child could be started; error says why
};

struct fenceresult {
    fenceend end = fenceend::failed;
    std::string bytes;
    int error = 0; // the errno of a child that could not be started
};

// Tells the waiting side how far the work has come, from 0 to 1.
using fencetell = std::function<void(double)>;

// Runs work in a child process under the limits and returns what it returned, or how it
// ended otherwise. work may call its argument to report progress, which reaches told in
// this process (told may be empty). The child leaves by _exit, never returning into the
// caller's code; it is gone, reaped, when this returns. It never outlives this process:
// it is killed when this process ends, however that ends.
fenceresult runfenced(const fencelimits& limits, const std::function<std::string(fencetell)>& work,
                      const fencetell& told = {});

} // namespace kit::vestil

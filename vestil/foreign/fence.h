// Work that must not be trusted with this process: a library reading a stranger's file
// may abort, crash, loop or allocate without end. The work runs in a program of its own,
// started afresh (fork and exec, so it shares no memory with this process and inherits
// nothing but what it is given), bounded in memory and in time, and only bytes come back
// through a pipe; whatever the child does, this process goes on and says how it ended.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kit::vestil {

struct fencelimits {
    // Bytes the child may take: watched as its resident memory from here, and held by the
    // kernel as its data.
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
    int error = 0;   // the errno of a child that could not be started
    int status = -1; // the status of a child that exited, -1 when none did
};

// Tells the waiting side how far the work has come, from 0 to 1.
using fencetell = std::function<void(double)>;

// The program to start and what it is given. Its descriptor 0 is input (/dev/null when
// -1), 1 and 2 are /dev/null (a library's chatter is no message of ours, and must not
// reach the answer), 3 is the pipe of its answer (frames of wire.h), and 4 is folder
// when that is not -1; nothing else is open in it when it starts, and every signal is at
// its default and unblocked.
struct fencestart {
    std::string program;           // a path, never looked up in PATH
    std::vector<std::string> args; // after the program's name
    int input = -1;
    int folder = -1;
    // Set in the child's environment, each NAME=VALUE, over what it inherits from this
    // process.
    std::vector<std::string> environment;
};

// Starts the program under the limits and returns what it answered, or how it ended
// otherwise: a program that cannot be started (no such file, no process left) is
// unstarted with its errno. Its progress frames reach told (which may be empty). The
// child is gone, reaped, when this returns; it never outlives this process: it is
// killed when this process ends, however that ends.
fenceresult runfenced(const fencelimits& limits, const fencestart& start,
                      const fencetell& told = {});

} // namespace kit::vestil

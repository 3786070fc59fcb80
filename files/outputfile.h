// The one output file each program writes. Every generator ends through
// outputfile::finish(), so a lost write can never end with status 0, and an output
// replaces its target only once it has been written in full.
#pragma once

#include "pages.h"
#include "refusal.h"

#include <fstream>
#include <ostream>
#include <string>

namespace kit::files {

// Printed when the output file could not be completed, before exit status 255.
inline constexpr const char* writefailmessage = "Output file could not be written";

// One output file, written to a temporary file beside its target and renamed over the
// target when finished, so that a refused or failed run leaves the target as it was
// and two runs writing one name leave one of their files whole, never a mixture.
// A symbolic link is followed: the file beside its final target is replaced and the
// link stays. A target that is not a regular file once links are followed (/dev/null,
// a FIFO, a pipe reached as /dev/stdout or /proc/self/fd/1) is written directly, since
// nothing may be renamed over a device. A replaced file keeps its permission bits; a
// new one gets those the umask allows. Destroyed before finish(), it removes its
// temporary file; so does a SIGINT, SIGTERM or SIGHUP that ends the program meanwhile,
// which is then raised again so the caller sees how the program ended. SIGXFSZ is
// ignored from create() on, so a file-size limit fails a write like a full disk.
class outputfile {
  public:
    outputfile() = default;
    ~outputfile();
    outputfile(const outputfile&) = delete;
    outputfile& operator=(const outputfile&) = delete;

    // Creates the temporary file (or opens a non-regular target). Returns false when
    // the target cannot be written: a missing or unwritable folder, a folder of that
    // name, a name too long for its folder, a loop of symbolic links. Then nothing
    // exists that did not before.
    bool create(const std::string& name);

    // Writes to standard, the program's standard output, in place of a file: nothing is
    // created or renamed, and finish() flushes it.
    void writeto(std::ostream& standard) { direct = &standard; }

    // The stream to write to; valid after create() succeeded or writeto().
    std::ostream& stream() { return direct ? *direct : fp; }

    // Flushes and closes the file and puts it in place of the target. Returns
    // console::exitok when every write, the close and the rename succeeded; otherwise
    // removes the temporary file, prints writefailmessage on the console, without a
    // line break, and returns console::exitwritefail (a full disk, /dev/full).
    int finish(std::ostream& console);

  private:
    void open(const std::string& path);

    // The stream's buffer: the writers fill it in place, and the file gets a few large
    // writes instead of many small ones (larger blocks cost more in fresh memory than
    // they save). Declared before the stream, which may flush into it when destroyed.
    pages block;
    std::ofstream fp;
    std::string temp;               // the temporary file, "" when writing the target directly
    std::string target;             // the file the temporary one replaces
    int slot = -1;                  // where the temporary file is kept for removal on a signal
    std::ostream* direct = nullptr; // standard output, given to writeto()
};

} // namespace kit::files

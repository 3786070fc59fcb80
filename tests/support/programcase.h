// One row of a table that runs a whole generator, and the one runner every such table
// uses: the run in a fresh folder, then all it printed, its status, and every entry
// left in the folder with its bytes.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>

namespace kit::testsupport {

// A folder's entries by name. A file maps to its bytes; anything else to a marker, so
// that a folder, a link or a FIFO left where a file should be never passes for one.
using folder = std::map<std::string, std::string>;
inline const std::string subfolder = "<folder>"; // its entries follow as "name/entry"
inline const std::string fifo = "<fifo>";        // never opened: that would wait for a writer
inline std::string linkto(const std::string& target) {
    return "-> " + target;
}

struct programcase {
    const char* name;
    folder before;       // files made in the folder before the run
    std::string answers; // standard input, then end of file
    int status;
    std::string out;                                       // all it prints on standard output
    folder after;                                          // every entry in the folder afterwards
    std::string err = "";                                  // all it prints on standard error
    void (*setup)(const std::filesystem::path&) = nullptr; // after `before`, for links etc.
    void (*check)(const std::filesystem::path&) = nullptr; // further checks of the folder
    // As root, run as nobody, so that a read-only folder or an unreadable file holds.
    bool unprivileged = false;
    std::string stdinfrom = ""; // standard input from this path in the folder, not answers
    long filesizelimit = 0;     // the largest file the run may write, in bytes; 0 sets none
    // Standard output and descriptor 3 one pipe, as in `program 3>&1 | cat`, so that
    // /dev/stdout, /proc/self/fd/1 and /dev/fd/3 name a pipe; out is what came through it.
    bool pipedoutput = false;
};

void PrintTo(const programcase& c, std::ostream* os);
std::string casename(const testing::TestParamInfo<programcase>& p);

// Every entry under dir, folders walked through. Unreadable files are opened up first,
// which only the run's own folder may be.
folder contents(const std::filesystem::path& dir);

// Runs the program built under that name for the row and checks everything it gives.
void runcase(const std::string& program, const programcase& c);

} // namespace kit::testsupport

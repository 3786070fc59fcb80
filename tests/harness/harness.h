// Runs a built program of the kit the way a user would: in a fresh temporary folder,
// with answers on standard input, and hands back what it printed, its exit status and
// the files it left behind. The folder is removed with the last copy of the result.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "process.h"

namespace kit::harness {

struct options {
    std::vector<std::string> args;                        // after the program's name
    std::string input;                                    // standard input, then end of file
    std::map<std::string, std::string> files;             // created in the folder before the run
    std::vector<std::pair<std::string, std::string>> env; // set (or, if empty, unset)
    int timeoutseconds = 120;                             // a run still going then is killed
    // Standard input from this path, relative to the run's folder ("." for the folder
    // itself), in place of input.
    std::string stdinfile;
    // Standard input or output closed, as a shell's <&- or >&- leaves it.
    bool closedinput = false, closedoutput = false;
    long filesizelimit = 0; // the largest file the program may write, in bytes; 0 sets none
    // As root, the program runs as the user nobody and owns the folder and its files,
    // so that permissions hold for it (a read-only folder, an unreadable file).
    bool unprivileged = false;
};

struct result {
    int status = -1;       // exit status, or -signal when killed by a signal
    bool timedout = false; // killed after options::timeoutseconds
    std::string out;       // standard output
    std::string err;       // standard error
    std::filesystem::path dir;

    bool exists(const std::string& name) const;
    std::string file(const std::string& name) const; // whole content, "" if missing
    std::vector<std::string> files() const;          // names left in the folder, sorted

    std::shared_ptr<void> keep; // owns the folder
};

using testsupport::program;

// Runs the program with opts.args. setup, when given, runs before the program
// with the fresh folder (to make folders, links or read-only files).
result run(const std::string& path, const options& opts = {},
           void (*setup)(const std::filesystem::path&) = nullptr);

// Lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text);

} // namespace kit::harness

// merisk's command line: merisk --size MxN [--steps MxN] [-q] NET OUT takes the
// dialogue's answers as options and runs without asking anything.
#pragma once

#include "commandline.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace kit::merisk {

struct settings : console::commonsettings {
    int16_t m = 0, n = 0; // --size, required: no net size can be guessed safely
    int16_t M = 4, N = 4; // --steps
    bool stepsgiven = false;
};

// The option table: --size, --steps, -q, --help, --version.
std::span<const console::option<settings>> options();

// The text of --help.
std::string help();

// The whole program with arguments (argc at least 2): reads them through options(),
// then does what the dialogue does with the same answers, "-" as NET being standard
// input and as OUT standard output (to which the output then goes as it is written).
// The files it writes are those the dialogue writes. The progress table goes to out,
// to err when the surface goes to out, and nowhere with -q; messages go to err as
// "merisk: MESSAGE". Statuses are the dialogue's, and exitusage after a usage error.
int meriskcommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace kit::merisk

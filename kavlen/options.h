// kavlen's command line: kavlen [--steps N] [-q] POINTS OUT takes the dialogue's
// answers as options and runs without asking anything.
#pragma once

#include "commandline.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace kit::kavlen {

struct settings : console::commonsettings {
    int16_t N = 8; // --steps
    bool stepsgiven = false;
};

// The option table: --steps, -q, --help, --version.
std::span<const console::option<settings>> options();

// The text of --help.
std::string help();

// The whole program with arguments (argc at least 2): reads them through options(),
// then does what the dialogue does with the same answers, "-" as POINTS being standard
// input and as OUT standard output. The files it writes are those the dialogue
// writes; messages go to err as "kavlen: MESSAGE". Statuses are the dialogue's, and
// exitusage after a usage error. -q is taken for the other generators' sake: kavlen
// prints nothing but messages anyway.
int kavlencommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace kit::kavlen

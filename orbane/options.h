// orbane's command line: orbane [--output FILE] [-q] writes the sphere to a file of
// one's choosing, or to standard output.
#pragma once

#include "commandline.h"

#include <ostream>
#include <span>
#include <string>

namespace kit::orbane {

struct settings : console::commonsettings {
    std::string output; // --output; "" for ORBANE.DAT
};

// The option table: --output, -q, --help, --version.
std::span<const console::option<settings>> options();

// The text of --help.
std::string help();

// The whole program with arguments (argc at least 2): reads them through options(),
// then writes the file the program writes without arguments, to --output ("-" being
// standard output) or ORBANE.DAT. The banner names that file and goes to out, to err
// when the sphere goes to out, and nowhere with -q; messages go to err as
// "orbane: MESSAGE". Statuses as without arguments, and exitusage after a usage error.
int orbanecommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace kit::orbane

// The start every program's main shares: the standard descriptors made safe before
// anything is opened, then the command line, then the program itself.
#pragma once

#include "arguments.h"
#include "stdfds.h"

#include <iostream>
#include <string_view>

namespace kit::console {

// For a program that takes no arguments: -h, --help and --version are answered and
// anything else refused by handlearguments(), on standard output and error, and their
// status returned; with no arguments, run() runs and its status is returned.
template <typename Run>
int runprogram(int argc, const char* const* argv, std::string_view name, std::string_view help,
               Run run) {
    openstdfds();
    if (auto status = handlearguments(argc, argv, name, help, std::cout, std::cerr))
        return *status;
    return run();
}

// For a generator: with no arguments dialogue() holds the dialogue as it always has;
// with any, withoptions() reads them and runs without one. There a closed standard
// output stays unwritable, so that a model sent to it is refused, not lost.
template <typename Dialogue, typename WithOptions>
int runprogram(int argc, Dialogue dialogue, WithOptions withoptions) {
    openstdfds(argc <= 1 ? closedstd::swallow : closedstd::refuse);
    return argc <= 1 ? dialogue() : withoptions();
}

// For a program that reads its own options: run() reads them, answering --version with
// version() and ending a line it does not understand with exitusage. closed says what
// stands in for a closed standard descriptor.
template <typename Run> int runprogram(Run run, closedstd closed = closedstd::swallow) {
    openstdfds(closed);
    return run();
}

} // namespace kit::console

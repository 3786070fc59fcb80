// The command line of the programs that hold a dialogue instead of taking arguments:
// only -h/--help and --version are understood. Any other argument is refused before
// anything is read or written, so "kavlen points.dat" can never look as if it had
// read points.dat.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

namespace kit::console {

// Exit status of a command line the program does not understand.
inline constexpr int exitusage = 2;

// The kit's version, the same for every program.
std::string_view version();

// Reads argv[1..argc-1] of the program called name. Returns nothing when there are no
// arguments: the program then runs as it always has. Otherwise it has handled the
// command line and returns the status to exit with:
//  - 0 after writing help (for -h or --help) or "name VERSION" (for --version) to out;
//  - exitusage after one line on err naming the first argument it does not know, in
//    which case out gets nothing;
//  - 1 after a line on err when out could not be written (a full disk, a closed pipe).
// An unknown argument anywhere wins over -h and --version, so a mistyped line never
// passes for a good one.
std::optional<int> handlearguments(int argc, const char* const* argv, std::string_view name,
                                   std::string_view help, std::ostream& out, std::ostream& err);

// Writes help to out, or "name VERSION" when help is empty, and returns 0; returns 1
// after a line on err when out could not be written (a full disk, a closed pipe).
int answerhelp(std::string_view name, std::string_view help, std::ostream& out, std::ostream& err);

} // namespace kit::console

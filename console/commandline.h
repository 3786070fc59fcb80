// The command line of a generator that holds a dialogue with no arguments and takes
// its answers as options otherwise: the rows every such program shares, its usage
// errors and its messages.
#pragma once

#include "arguments.h"
#include "optiontable.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kit::console {

// What every generator's options hold besides its own.
struct commonsettings {
    bool help = false, version = false;
    bool quiet = false; // -q: no progress on the console, only messages
    std::vector<std::string> operands;
};

template <typename Settings>
constexpr option<Settings> helprow{{"--help", "-h", "", "print this help", "", ""},
                                   [](Settings& s, std::string_view) {
                                       s.help = true;
                                       return std::string();
                                   }};
template <typename Settings>
constexpr option<Settings> versionrow{{"--version", "", "", "print the version", "", ""},
                                      [](Settings& s, std::string_view) {
                                          s.version = true;
                                          return std::string();
                                      }};
template <typename Settings>
constexpr option<Settings> quietrow{{"-q", "", "", "print nothing but messages", "", ""},
                                    [](Settings& s, std::string_view) {
                                        s.quiet = true;
                                        return std::string();
                                    }};

// An option's value as the dialogue reads a number answer: a decimal integer of 16
// bits, optional sign and digits and nothing else. False otherwise.
bool number16(std::string_view text, int16_t& value);

// "MxN": two such numbers joined by one x. False otherwise; the values are then left
// as they were.
bool pair16(std::string_view text, int16_t& a, int16_t& b);

// Said instead of writing a model to standard output ("-") when it is closed (see
// writable()): the run stops before anything is written, with status 1.
inline constexpr const char* stdoutclosedmessage =
    "standard output is closed: the model would be lost";

// Ends a command line the program does not understand: one line on err naming what is
// wrong, its control bytes escaped (printablename), and pointing to --help. Returns
// exitusage.
int usageerror(std::ostream& err, std::string_view name, std::string_view bad);

// Prints a dialogue's message as an option run gives it: on err, after the program's
// name, on a line of its own. Returns exiterror.
int message(std::ostream& err, std::string_view name, std::string_view text);

// Runs a generator's dialogue-style step that prints on console (a write failure's
// message, say) and gives its message, if any, through message(). Returns the step's
// status.
template <typename Step> int withmessages(std::ostream& err, std::string_view name, Step step) {
    std::ostringstream console;
    const int status = step(console);
    if (!console.str().empty())
        message(err, name, console.str());
    return status;
}

// Reads the command line of a generator through its table. The operands' names
// ("NET", "OUT") say how many it takes. Returns the status to end with when the line
// is settled here: 0 after --help (helptext) or --version on out, exitusage after a
// usage error on err, 1 when out could not be written. Otherwise returns nothing and s
// holds the options and operands. --help and --version stand alone: with anything
// else beside them the line is a usage error, so a mistyped line never passes.
template <typename Settings>
std::optional<int> readcommandline(std::span<const option<Settings>> table,
                                   std::span<const std::string_view> operandnames, int argc,
                                   const char* const* argv, std::string_view name,
                                   std::string_view helptext, Settings& s, std::ostream& out,
                                   std::ostream& err) {
    const std::string bad = parseoptions(table, argc, argv, s, s.operands);
    if (!bad.empty())
        return usageerror(err, name, bad);
    if (s.help || s.version) {
        // Only the two of them, in any number, may stand on such a line.
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            if (arg != "-h" && arg != "--help" && arg != "--version")
                return usageerror(err, name,
                                  (s.help ? "--help" : "--version") +
                                      std::string(" stands alone: ") + std::string(arg));
        }
        return answerhelp(name, s.help ? helptext : std::string_view(), out, err);
    }
    // A program without operands has no use for "--", which only stands before them.
    for (int i = 1; operandnames.empty() && i < argc; ++i)
        if (argv[i] == std::string_view("--"))
            return usageerror(err, name, "unexpected argument '--'");
    if (s.operands.size() > operandnames.size())
        return usageerror(err, name,
                          "unexpected argument '" + s.operands[operandnames.size()] + "'");
    if (s.operands.size() < operandnames.size()) {
        std::string needed;
        for (std::size_t k = 0; k < operandnames.size(); ++k)
            needed += (k == 0                         ? ""
                       : k + 1 == operandnames.size() ? " and "
                                                      : ", ") +
                      std::string(operandnames[k]);
        return usageerror(err, name,
                          needed + (operandnames.size() > 1 ? " are" : " is") + " needed");
    }
    return std::nullopt;
}

} // namespace kit::console

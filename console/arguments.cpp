/*
 * Settles the command line of a program without arguments of its own: the words are checked until
 * one is unknown, which ends the run before out gets anything, and otherwise the first request
 * decides whether the help or the version is printed.
 */
#include "arguments.h"

#include "printable.h"

namespace kit::console {

std::string_view version() {
    return KIT_VERSION;
}

std::optional<int> handlearguments(int argc, const char* const* argv, std::string_view name,
                                   std::string_view help, std::ostream& out, std::ostream& err) {
    if (argc <= 1)
        return std::nullopt;
    std::string_view first;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg != "-h" && arg != "--help" && arg != "--version") {
            err << name << ": unknown argument '" << printablename(arg) << "'; it takes none (try '"
                << name << " --help')\n";
            return exitusage;
        }
        // An empty argument was refused above, so an empty first means nothing is kept yet;
        // "--version -h" thus prints the version.
        if (first.empty())
            first = arg;
    }
    // An empty text is how answerhelp() is told to print the version.
    return answerhelp(name, first == "--version" ? std::string_view() : help, out, err);
}

int answerhelp(std::string_view name, std::string_view help, std::ostream& out, std::ostream& err) {
    if (help.empty())
        out << name << ' ' << version() << '\n';
    else
        out << help;
    // A help that never arrived must not pass for one that did.
    if (!out.flush()) {
        err << name << ": standard output could not be written\n";
        return 1;
    }
    return 0;
}

} // namespace kit::console

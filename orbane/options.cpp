/*
 * Turns orbane's arguments into settings and runs the program on them. orbanecommand has the
 * arguments read against the option table, and a status coming back from that ends the program
 * there. Otherwise run prints the banner, opens the chosen output, lets writesphere fill it and
 * finishes it, which gives the exit status. The help text takes its option list from the same
 * table.
 */
#include "options.h"

#include "orbane.h"
#include "outputfile.h"
#include "stdfds.h"

#include <array>
#include <unistd.h>

namespace kit::orbane {

namespace {

using console::option;

constexpr std::array<option<settings>, 4> table{{
    {{"--output", "", "FILE", "the file to write (default ORBANE.DAT)", "", "*"},
     [](settings& s, std::string_view v) {
         if (!s.output.empty())
             return "--output given twice: one file at a time" + std::string();
         // An empty name would leave output empty, which the check above takes as not given yet
         // and run takes as the default file.
         if (v.empty())
             return "--output takes a file name" + std::string();
         s.output = v;
         return std::string();
     }},
    console::quietrow<settings>,
    console::helprow<settings>,
    console::versionrow<settings>,
}};

int run(const settings& s, std::ostream& out, std::ostream& err) {
    const std::string name = s.output.empty() ? std::string(defaultname) : s.output;
    const bool tostdout = name == "-";
    if (tostdout && !console::writable(STDOUT_FILENO))
        return console::message(err, "orbane", console::stdoutclosedmessage);
    if (!s.quiet) {
        // When the sphere goes to standard output, its text must be alone there, so the banner
        // moves to err.
        std::ostream& console = tostdout ? err : out;
        console << banner(tostdout ? "on standard output" : name) << std::flush;
    }
    files::outputfile file;
    if (tostdout)
        file.writeto(out);
    else if (!file.create(name))
        return console::message(err, "orbane", createmessage + name);
    // writesphere empties its own buffer into the stream before it returns, so finish comes after
    // the last byte.
    writesphere(file.stream());
    return console::withmessages(err, "orbane",
                                 [&](std::ostream& console) { return file.finish(console); });
}

} // namespace

std::span<const console::option<settings>> options() {
    return table;
}

std::string help() {
    return "Usage: orbane\n"
           "       orbane [--output FILE] [-q]\n"
           "       orbane -h|--help | --version\n"
           "\n"
           "Writes an object file approximating the unit sphere with 42 vertices and 80\n"
           "triangular faces: ORBANE.DAT in the current folder without arguments, or:\n" +
           console::optionlist(console::texts(options()), 16) +
           "\n"
           "- as FILE is standard output. It asks nothing and reads nothing.\n"
           "\n"
           "Exit status: 0 the file is complete, 1 it cannot be created, 2 a usage error,\n"
           "255 a write failed. See orbane(1).\n";
}

int orbanecommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    settings s;
    if (auto status =
            console::readcommandline(options(), {}, argc, argv, "orbane", help(), s, out, err))
        return *status;
    return run(s, out, err);
}

} // namespace kit::orbane

/*
 * Runs kavlen from its command line. The option table fills a settings object, run() then reads
 * the points, checks the curve and writes it, and help() builds its option list from the same
 * table, so a new row reaches both. run() needs both operands filled in, so it comes after the
 * command line has been read without a status to return.
 */
#include "options.h"

#include "kavlen.h"
#include "outputfile.h"
#include "stdfds.h"

#include <array>
#include <new>
#include <unistd.h>
#include <utility>

namespace kit::kavlen {

namespace {

using console::option;

constexpr std::array<option<settings>, 4> table{{
    {{"--steps", "", "N", "samples per curve segment, at least 1 (default 8)", "", ""},
     [](settings& s, std::string_view v) {
         // The exchange returns the old flag while setting it, so a second --steps is refused even
         // with the same value. The empty string added makes this return a std::string, as the
         // lambda's other returns are.
         if (std::exchange(s.stepsgiven, true))
             return "--steps given twice: one sampling at a time" + std::string();
         // No curve has fewer than one sample per segment: a bad value, like any other.
         if (!console::number16(v, s.N) || s.N < 1)
             return "--steps takes a whole number of at least 1: " + std::string(v);
         return std::string();
     }},
    console::quietrow<settings>,
    console::helprow<settings>,
    console::versionrow<settings>,
}};

// run() takes these by position: operands[0] is POINTS and operands[1] is OUT.
constexpr std::string_view operands[] = {"POINTS", "OUT"};

// The dialogue's run after its answers, in its order, so that a run with several
// faults stops at the same one.
int run(const settings& s, std::ostream& out, std::ostream& err) {
    const auto say = [&](std::string_view text) { return console::message(err, "kavlen", text); };
    // Comes before the input is opened, so a bad N is named even when POINTS is missing too.
    if (s.N < 1)
        return say(badnmessage);
    const std::string& infil = s.operands[0];
    const std::string& outfil = s.operands[1];
    std::vector<point> P;
    try {
        // Only the vertex lines are read: an endless input stops where no points reach.
        const std::size_t most = objectfile::mostvertexbytes + objectfile::longestline;
        // Two failures are kept apart: false from the reader means the input could not be read,
        // while r holds why its text was refused.
        console::refusal r;
        if (!(infil == "-" ? readpoints(STDIN_FILENO, most, P, r)
                           : readpointsfile(infil, most, P, r)))
            return say(notavailablemessage);
        if (r)
            return say(*r);
    } catch (const std::bad_alloc&) {
        return say(memorymessage);
    }
    // A negative size is a refusal, not a length. This check and the next come before create(), so
    // a refused curve leaves OUT as it was.
    if (splinefile::curvefilesize(P.size(), s.N) < 0)
        return say(manycurvemessage);
    if (!bspline::finitecurve(P, s.N))
        return say(overflowmessage);
    files::outputfile fp;
    // writeto() reports no failure, so standard output is tested first.
    if (outfil == "-" && !console::writable(STDOUT_FILENO))
        return say(console::stdoutclosedmessage);
    if (outfil == "-")
        fp.writeto(out);
    else if (!fp.create(outfil))
        return say(createmessage);
    // A failed write goes unnoticed here; it stays in the stream's state until finish() turns it
    // into an exit status.
    splinefile::writecurve(fp.stream(), P, s.N);
    return console::withmessages(err, "kavlen",
                                 [&](std::ostream& console) { return fp.finish(console); });
}

} // namespace

std::span<const console::option<settings>> options() {
    // The table has static storage, so the span stays valid for the whole run.
    return table;
}

std::string help() {
    return "Usage: kavlen\n"
           "       kavlen [--steps N] [-q] POINTS OUT\n"
           "       kavlen -h|--help | --version\n"
           "\n"
           "Turns the points of an object file into a uniform cubic B-spline curve, written as\n"
           "a polyline object file.\n"
           "\n"
           "With options it reads the points from POINTS and writes the curve to OUT, - being\n"
           "standard input or output:\n" +
           console::optionlist(console::texts(options()), 16) +
           "\n"
           "Without arguments it asks on the console for the input file, the output file and\n"
           "N, the number of steps per curve segment (at least 1). Files are named relative\n"
           "to the current folder.\n"
           "\n"
           "Exit status: 0 the curve file is complete, 1 a message was printed and no file\n"
           "was written, 2 a usage error, 255 a write failed. See kavlen(1).\n";
}

int kavlencommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    settings s;
    // A status here ends the run before any file is opened.
    if (auto status = console::readcommandline(options(), operands, argc, argv, "kavlen", help(), s,
                                               out, err))
        return *status;
    return run(s, out, err);
}

} // namespace kit::kavlen

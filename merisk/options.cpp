/*
 * Turns the command line into one settings value and carries out the surface run from it without
 * asking anything. The option table both parses the arguments and supplies the option list of the
 * help text, so the two stay in step. meriskcommand fills the settings through the table and stops
 * early on a status or a missing net size; otherwise run checks limits, reads the net, opens the
 * output and writes vertices before faces. Checks that can refuse the net or the sampling come
 * before the first byte of the surface.
 */
#include "options.h"

#include "inputtext.h"
#include "merisk.h"
#include "outputfile.h"
#include "stdfds.h"

#include <array>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kit::merisk {

namespace {

using console::option;

// The lambdas written here return an empty string to accept a value and the usage message to
// refuse it.
constexpr std::array<option<settings>, 5> table{{
    {{"--size", "", "MxN", "the net: m points in each of n rows, both at least 4", "", ""},
     [](settings& s, std::string_view v) {
         // An accepted m is at least 4, so nonzero means --size was already taken. Adding
         // std::string() gives the lambda one return type on all its paths.
         if (s.m != 0)
             return "--size given twice: one net at a time" + std::string();
         if (!console::pair16(v, s.m, s.n) || s.m < 4 || s.n < 4)
             return "--size takes MxN, both whole numbers of at least 4: " + std::string(v);
         return std::string();
     }},
    {{"--steps", "", "MxN",
      "samples per patch along and across the rows, at least 1 each (default 4x4)", "", ""},
     [](settings& s, std::string_view v) {
         // M and N start at 4, so they cannot show whether the option was seen; the flag does.
         if (std::exchange(s.stepsgiven, true))
             return "--steps given twice: one sampling at a time" + std::string();
         // No surface has fewer than one sample per patch: a bad value, like any other.
         if (!console::pair16(v, s.M, s.N) || s.M < 1 || s.N < 1)
             return "--steps takes MxN, two whole numbers of at least 1: " + std::string(v);
         return std::string();
     }},
    console::quietrow<settings>,
    console::helprow<settings>,
    console::versionrow<settings>,
}};

// The order matters: run takes NET from operands[0] and OUT from operands[1].
constexpr std::string_view operands[] = {"NET", "OUT"};

// The dialogue's run after its answers, in its order, so that a run with several
// faults stops at the same one.
int run(const settings& s, std::ostream& out, std::ostream& err) {
    const auto say = [&](std::string_view text) { return console::message(err, "merisk", text); };
    // For example, 181x181 gives 32761 points and passes, while 182x181 gives 32942 and is refused
    // before any file is opened.
    if (static_cast<long>(s.m) * s.n > objectfile::maxnumber)
        return say(nettoolargemessage);

    const std::string& inname = s.operands[0];
    const std::string& outname = s.operands[1];
    files::inputtext netfile;
    try {
        // Only the vertex lines are read: an endless input stops where no net reaches.
        const std::size_t most = objectfile::mostvertexbytes + objectfile::longestline;
        if (!(inname == "-" ? netfile.readstandardinput(most) : netfile.read(inname, most)))
            return say(nosuchfilemessage);
    } catch (const std::bad_alloc&) {
        return say(nosuchfilemessage);
    }
    struct stat instat {
    }, outstat{};
    // Device and inode identify the file itself, so a link or another spelling of the path is
    // caught too. An OUT that does not exist yet fails stat and cannot clash.
    if (inname != "-" && outname != "-" && stat(inname.c_str(), &instat) == 0 &&
        stat(outname.c_str(), &outstat) == 0 && outstat.st_dev == instat.st_dev &&
        outstat.st_ino == instat.st_ino)
        return say(samefilemessage);
    files::outputfile fp2;
    if (outname == "-" && !console::writable(STDOUT_FILENO))
        return say(console::stdoutclosedmessage);
    if (outname == "-")
        fp2.writeto(out);
    else if (!fp2.create(outname))
        return say(fileproblemmessage);

    net net;
    const std::string_view text = netfile.wholelines();
    objectfile::reading in{text.data(), text.data() + text.size()};
    if (console::refusal r = readnet(in, s.m, s.n, net, netfile.cut()))
        return say(*r);
    if (s.M < 1 || s.N < 1)
        return say(samplingmessage);
    // This must precede writevertices, which requires the vertex count to be within the limit.
    if (splinefile::surfacefilesize(s.m, s.n, s.M, s.N) > objectfile::maxnumber)
        return say(gridtoolargemessage);
    // With OUT as "-" nothing already written could be taken back, so overflow has to be found
    // first.
    if (!bspline::finitesurface(net, s.M, s.N))
        return say(overflowmessage);

    // A stream without a buffer discards what is written to it, which silences the table for -q.
    std::ostream none(nullptr);
    std::ostream& progress = s.quiet ? none : outname == "-" ? err : out;
    writevertices(fp2.stream(), progress, net, s.M, s.N);
    writefaces(fp2.stream(), s.m, s.n, s.M, s.N);
    return console::withmessages(err, "merisk",
                                 [&](std::ostream& console) { return fp2.finish(console); });
}

} // namespace

std::span<const console::option<settings>> options() {
    return table;
}

std::string help() {
    return "Usage: merisk\n"
           "       merisk --size MxN [--steps MxN] [-q] NET OUT\n"
           "       merisk -h|--help | --version\n"
           "\n"
           "Turns a control net of m x n points, read from an object file, into a triangulated\n"
           "bicubic B-spline surface written as a new object file.\n"
           "\n"
           "With options it reads the net from NET and writes the surface to OUT, - being\n"
           "standard input or output:\n" +
           console::optionlist(console::texts(options()), 16) +
           "\n"
           "Without arguments it asks on the console for m and n (both at least 4), the input\n"
           "file, the output file, then M and N (the samples per patch, at least 1). Files are\n"
           "named relative to the current folder.\n"
           "\n"
           "Exit status: 0 the surface file is complete, 1 a message was printed and the run\n"
           "stopped, 2 a usage error, 255 a write failed. See merisk(1).\n";
}

int meriskcommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    settings s;
    if (auto status = console::readcommandline(options(), operands, argc, argv, "merisk", help(), s,
                                               out, err))
        return *status;
    // Tested after parsing, so that a status from readcommandline is returned first. Testing m
    // alone is enough, since one option sets both numbers.
    if (s.m == 0)
        return console::usageerror(err, "merisk", "--size MxN is needed: the net's m and n");
    return run(s, out, err);
}

} // namespace kit::merisk

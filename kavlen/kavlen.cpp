#include "kavlen.h"

#include "answers.h"
#include "inputtext.h"
#include "objectfile.h"
#include "outputfile.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>

namespace kit::kavlen {

using namespace kit::console;
using namespace kit::objectfile;

namespace {

// True when the text at `at` is the separator line: "Faces:" at the start of a line
// and alone on it, the line ending in LF, CR LF or the end of the text.
bool separatorat(std::string_view text, std::size_t at) {
    static constexpr std::string_view faces = "Faces:";
    if (text.compare(at, faces.size(), faces) != 0 || (at > 0 && text[at - 1] != '\n'))
        return false;
    const std::size_t end = at + faces.size();
    return end == text.size() || text[end] == '\n' ||
           (text[end] == '\r' && (end + 1 == text.size() || text[end + 1] == '\n'));
}

} // namespace

refusal readpoints(std::string_view text, std::vector<point>& P, bool cut) {
    P.clear();
    // Room for as many records as the text could hold, each "n x y z" and a blank at
    // least, so P never moves as it grows. Pages of the room no record reaches are
    // never touched.
    P.reserve(std::min(text.size() / 8 + 1, std::size_t{maxpoints}));
    reading in{text.data(), text.data() + text.size()};
    for (;;) {
        point p{};
        const int got = getpoint(in, p.x, p.y, p.z);
        if (got < 0)
            return cut ? refusal(toolongmessage) : std::nullopt;
        if (got < 3) {
            // The line the record begins on is looked for only here: every record read
            // whole needs none.
            if (got == 0 && separatorat(text, static_cast<std::size_t>(in.record - text.data())))
                return std::nullopt;
            if (cut && std::all_of(in.next, in.end, [](char c) { return std::isspace(c); }))
                return toolongmessage;
            return withnumber(badrecordformat, 1 + std::count(text.data(), in.record, '\n'));
        }
        if (P.size() == static_cast<std::size_t>(maxpoints))
            return manypointsmessage;
        P.push_back(p);
    }
}

int kavlenmain(std::istream& console, std::ostream& out) {
    std::string infil;
    std::string outfil;
    int16_t N = 0;

    out << "Input file:  " << std::flush;
    if (refusal r = readword(console, infil))
        return refuse(out, *r);
    out << "Output file: " << std::flush;
    if (refusal r = readword(console, outfil))
        return refuse(out, *r);
    out << "Enter N, the number of intervals between\n"
           "two successive given points: "
        << std::flush;
    if (refusal r = readint(console, N))
        return refuse(out, *r);
    // N = 0 would divide by zero, and a negative N would give an empty curve.
    if (N < 1)
        return refuse(out, badnmessage);

    // Read once, whole: a FIFO cannot be opened a second time, and the output may be
    // the input itself.
    files::inputtext input;
    std::vector<point> P;
    try {
        // Only the vertex lines are read: an endless input stops where no points reach.
        if (!input.read(infil, mostvertexbytes + longestline))
            return refuse(out, notavailablemessage);
        if (refusal r = readpoints(input.wholelines(), P, input.cut()))
            return refuse(out, *r);
    } catch (const std::bad_alloc&) {
        return refuse(out, memorymessage);
    }
    if (splinefile::curvefilesize(P.size(), N) < 0)
        return refuse(out, manycurvemessage);
    // Large but finite points can overflow the float coefficients; no reader accepts
    // "inf" or "nan".
    if (!bspline::finitecurve(P, N))
        return refuse(out, overflowmessage);

    files::outputfile fp;
    if (!fp.create(outfil))
        return refuse(out, createmessage);
    splinefile::writecurve(fp.stream(), P, N);
    return fp.finish(out);
}

} // namespace kit::kavlen

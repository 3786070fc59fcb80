#include "kavlen.h"

#include "answers.h"
#include "objectfile.h"
#include "outputfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The window the points are read through, as large as the output's blocks. It is taken
// from the heap and given back before the curve is written, and the output's line
// buffer of the same size then mostly takes the same pages, which reading has touched:
// each first touch of a fresh page is dear.
constexpr std::size_t blocksize = 65536;

// readpoints() from text[start] on, the points before it in P already: lines is the
// number of line breaks the input held before text[0], for the message that names a
// line. The byte before start, when there is one, is text[start - 1], so that the
// separator is told at start as anywhere else.
refusal readrest(std::string_view text, std::size_t start, long lines, std::vector<point>& P,
                 bool cut) {
    reading in{text.data() + start, text.data() + text.size()};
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
            return withnumber(badrecordformat,
                              1 + lines + std::count(text.data(), in.record, '\n'));
        }
        if (P.size() == static_cast<std::size_t>(maxpoints))
            return manypointsmessage;
        P.push_back(p);
    }
}

// The number of line breaks in [p, e): every block of the input is counted once, for
// the message that may name a line far past it. Where the processor has the
// instructions, 64 bytes a step, each byte of sums counting up to 4 a step and 252 in
// all before they are added up; a plain loop for the rest and elsewhere.
long linebreaks(const char* p, const char* e) {
    long count = 0;
#if defined(__SSE2__)
    const __m128i breaks = _mm_set1_epi8('\n');
    const auto at = [&](int offset) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset));
        return _mm_cmpeq_epi8(bytes, breaks); // -1 in each byte that is a line break
    };
    while (e - p >= 64) {
        const char* const stop = p + std::min<std::ptrdiff_t>((e - p) / 64, 63) * 64;
        __m128i sums = _mm_setzero_si128();
        for (; p != stop; p += 64)
            sums = _mm_sub_epi8(_mm_sub_epi8(sums, _mm_add_epi8(at(0), at(16))),
                                _mm_add_epi8(at(32), at(48)));
        const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4);
    }
#endif
    for (; p < e; ++p)
        count += *p == '\n';
    return count;
}

// One read(), past EINTR: the count, 0 at the end, -1 when it failed.
ssize_t readsome(int fd, char* into, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd, into, n);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

bool readpointsfile(const std::string& name, std::size_t most, std::vector<point>& P,
                    refusal& result) {
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool done = false;
    try {
        done = readpoints(fd, most, P, result);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return done;
}

refusal readpoints(std::string_view text, std::vector<point>& P, bool cut) {
    P.clear();
    // Room for as many records as the text could hold, each "n x y z" and a blank at
    // least, so P never moves as it grows. Pages of the room no record reaches are
    // never touched.
    P.reserve(std::min(text.size() / 8 + 1, std::size_t{maxpoints}));
    return readrest(text, 0, 0, P, cut);
}

bool readpoints(int fd, std::size_t most, std::vector<point>& P, refusal& result) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    P.clear();
    P.reserve(S_ISREG(st.st_mode)
                  ? std::min(static_cast<std::size_t>(st.st_size) / 8 + 1, std::size_t{maxpoints})
                  : std::size_t{maxpoints});
    // The window: buffer[0, length) holds the input from the one byte before the record
    // at next on (none at the very start), the bytes before it counted into lines and
    // let go. Only records that end before the window's last line break are read here;
    // every other case, the record at next whatever it is, is read from the whole rest
    // in memory as readpoints(text) reads it.
    std::unique_ptr<char[]> window(new char[blocksize]);
    char* const buffer = window.get();
    std::size_t length = 0, next = 0, total = 0;
    long lines = 0;
    bool ended = false;
    for (;;) {
        const std::size_t want = std::min(blocksize - length, most - total);
        if (want == 0)
            break;
        const ssize_t got = readsome(fd, buffer + length, want);
        if (got < 0)
            return false;
        if (got == 0) {
            ended = true;
            break;
        }
        length += static_cast<std::size_t>(got);
        total += static_cast<std::size_t>(got);
        const void* last = memrchr(buffer + next, '\n', length - next);
        if (!last)
            continue;
        const char* const end = static_cast<const char*>(last) + 1;
        reading in{buffer + next, end};
        bool more = false; // the record at next runs to the window's end
        for (;;) {
            point p{};
            const int fields = getpoint(in, p.x, p.y, p.z);
            // A record is read the same in the window as in the whole text when its
            // reading stopped at a byte inside the window.
            if (in.next >= end) {
                more = true;
                break;
            }
            if (fields < 3 || P.size() == static_cast<std::size_t>(maxpoints))
                break;
            P.push_back(p);
            next = static_cast<std::size_t>(in.next - buffer);
        }
        if (!more)
            break;
        // Keep the byte before the record, let go of the rest before it.
        const std::size_t from = next - (next > 0);
        lines += linebreaks(buffer, buffer + from);
        std::memmove(buffer, buffer + from, length - from);
        length -= from;
        next -= from;
    }
    // The rest, from the byte before the record at next, read whole: in the window while
    // it holds it, as it holds the separator and a short faces section at the end.
    const std::size_t from = next - (next > 0);
    lines += linebreaks(buffer, buffer + from);
    std::memmove(buffer, buffer + from, length - from);
    length -= from;
    next -= from;
    const std::size_t limit = most + 1; // one byte past the bound tells a longer input
    while (!ended && total < limit && length < blocksize) {
        const ssize_t got =
            readsome(fd, buffer + length, std::min(blocksize - length, limit - total));
        if (got < 0)
            return false;
        length += static_cast<std::size_t>(got);
        total += static_cast<std::size_t>(got);
        ended = got == 0;
    }
    std::string_view text(buffer, length);
    std::string rest;
    if (!ended && total < limit) {
        rest.assign(buffer, length);
        window.reset();
        while (!ended && total < limit) {
            const std::size_t had = rest.size();
            rest.resize(had + std::min(had, limit - total));
            const ssize_t got = readsome(fd, rest.data() + had, rest.size() - had);
            if (got < 0)
                return false;
            rest.resize(had + static_cast<std::size_t>(got));
            total += static_cast<std::size_t>(got);
            ended = got == 0;
        }
        text = rest;
    }
    const bool cut = total == limit;
    if (cut) {
        // The first most bytes, up to their last line break, as inputtext::wholelines().
        text.remove_suffix(1);
        text = text.substr(0, text.rfind('\n') + 1);
    }
    result = readrest(text, next, lines, P, cut);
    return true;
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

    // Read once, to its end before the output is made: a FIFO cannot be opened a
    // second time, and the output may be the input itself.
    std::vector<point> P;
    try {
        // Only the vertex lines are read: an endless input stops where no points reach.
        refusal r;
        if (!readpointsfile(infil, mostvertexbytes + longestline, P, r))
            return refuse(out, notavailablemessage);
        if (r)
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

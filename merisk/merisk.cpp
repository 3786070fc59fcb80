#include "merisk.h"

#include "answers.h"
#include "inputtext.h"
#include "objectfile.h"
#include "outputfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>
#include <sys/stat.h>

namespace kit::merisk {

using namespace kit::console;
using namespace kit::objectfile;

namespace {

// Reads "%d %d" into two 16-bit numbers.
refusal readpair(std::istream& console, int16_t& first, int16_t& second) {
    if (refusal r = readint(console, first))
        return r;
    return readint(console, second);
}

} // namespace

refusal readnet(reading& in, int16_t m, int16_t n, net& net, bool cut) {
    const int mn = m * n;
    net.m = m;
    net.n = n;
    net.points.assign(static_cast<std::size_t>(mn), {0, 0, 0});
    // A number given twice would leave another point without coordinates.
    std::vector<bool> given(static_cast<std::size_t>(mn), false);
    for (int l = 0; l < mn; ++l) {
        int16_t k = 0;
        float x = 0, y = 0, z = 0;
        if (getvertex(in, k, x, y, z) != 4)
            return cut && std::all_of(in.next, in.end, [](char c) { return std::isspace(c); })
                       ? toolongmessage
                       : wrongnumbermessage;
        if (k < 1 || k > mn)
            return withnumber(pointincorrectformat, k);
        const auto at = static_cast<std::size_t>(k - 1);
        if (given[at])
            return withnumber(pointrepeatedformat, k);
        given[at] = true;
        net.points[at] = {x, y, z};
    }
    return std::nullopt;
}

void writevertices(std::ostream& out, std::ostream& console, const net& net, int16_t M, int16_t N) {
    linebuffer fp(out);
    console << "  i   j\n";
    const auto progress = [&](int i, int j) {
        char line[32];
        std::snprintf(line, sizeof line, "%3d %3d\n", i + 2, j + 2);
        console << line;
    };
    bspline::eachvertex(net, M, N, progress, splinefile::vertexlines(fp));
}

void writefaces(std::ostream& out, int16_t m, int16_t n, int16_t M, int16_t N) {
    linebuffer fp(out);
    splinefile::writefaces(fp, m, n, M, N);
}

int meriskmain(std::istream& console, std::ostream& out) {
    int16_t m = 0, n = 0;
    do {
        out << "Enter m and n (both at least 4): ";
        if (refusal r = readpair(console, m, n))
            return refuse(out, *r);
    } while (m < 4 || n < 4);
    if (static_cast<long>(m) * n > maxnumber)
        return refuse(out, nettoolargemessage);

    out << "Input file:   ";
    std::string inname;
    if (refusal r = readword(console, inname))
        return refuse(out, *r);
    // Read once, whole, like kavlen's points: the net is then read from memory.
    files::inputtext net1;
    try {
        if (!net1.read(inname, mostvertexbytes + longestline))
            return refuse(out, nosuchfilemessage);
    } catch (const std::bad_alloc&) {
        // No net needs that much text; the file is not one.
        return refuse(out, nosuchfilemessage);
    }
    struct stat instat {};
    const bool instated = stat(inname.c_str(), &instat) == 0;

    out << "Output file:  ";
    std::string outname;
    if (refusal r = readword(console, outname))
        return refuse(out, *r);
    // The output must not be the net it is made from, under whatever name or link it
    // is reached: a surface written over its own net is never what was meant.
    struct stat outstat {};
    if (instated && stat(outname.c_str(), &outstat) == 0 && outstat.st_dev == instat.st_dev &&
        outstat.st_ino == instat.st_ino)
        return refuse(out, samefilemessage);
    // Created now, so a name that cannot be written is refused at this step; the
    // target itself is replaced only when the whole surface is written.
    files::outputfile fp2;
    if (!fp2.create(outname))
        return refuse(out, fileproblemmessage);

    net net;
    const std::string_view text = net1.wholelines();
    reading in{text.data(), text.data() + text.size()};
    if (refusal r = readnet(in, m, n, net, net1.cut()))
        return refuse(out, *r);

    out << "Enter M and N: ";
    int16_t M = 0, N = 0;
    if (refusal r = readpair(console, M, N))
        return refuse(out, *r);
    if (M < 1 || N < 1)
        return refuse(out, samplingmessage);
    if (splinefile::surfacefilesize(m, n, M, N) > maxnumber)
        return refuse(out, gridtoolargemessage);
    // Large but finite nets can overflow the float coefficients; no reader accepts
    // "inf" or "nan", so such a surface is refused before anything of it is written.
    if (!bspline::finitesurface(net, M, N))
        return refuse(out, overflowmessage);

    writevertices(fp2.stream(), out, net, M, N);
    writefaces(fp2.stream(), m, n, M, N);
    return fp2.finish(out);
}

} // namespace kit::merisk

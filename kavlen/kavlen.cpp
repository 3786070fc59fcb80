#include "kavlen.h"

#include "answers.h"
#include "objectfile.h"
#include "output.h"

#include <fstream>
#include <new>
#include <string>

namespace kit::kavlen {

using namespace kit::console;
using namespace kit::objectfile;

namespace {

// The four coefficients of one coordinate, from the coordinates of A, B, C and D.
void cubic(double A, double B, double C, double D, float& p0, float& p1, float& p2, float& p3) {
    p3 = static_cast<float>(((B - C) * 3 - A + D) / 6);
    p2 = static_cast<float>((A - 2 * B + C) / 2);
    p1 = static_cast<float>((C - A) / 2);
    p0 = static_cast<float>((A + 4 * B + C) / 6);
}

float horner(float p0, float p1, float p2, float p3, double t) {
    return static_cast<float>(((p3 * t + p2) * t + p1) * t + p0);
}

} // namespace

segment coefficients(const point& A, const point& B, const point& C, const point& D) {
    segment s{};
    cubic(A.x, B.x, C.x, D.x, s.a0, s.a1, s.a2, s.a3);
    cubic(A.y, B.y, C.y, D.y, s.b0, s.b1, s.b2, s.b3);
    cubic(A.z, B.z, C.z, D.z, s.c0, s.c1, s.c2, s.c3);
    return s;
}

float parameter(int j, int N) {
    return static_cast<float>(static_cast<double>(j) / static_cast<double>(N));
}

point curvepoint(const segment& s, float t) {
    return {horner(s.a0, s.a1, s.a2, s.a3, t), horner(s.b0, s.b1, s.b2, s.b3, t),
            horner(s.c0, s.c1, s.c2, s.c3, t)};
}

int curvesize(int m, int N) {
    if (N < 1)
        return -1;
    if (m < 4)
        return 0;
    // Compared by division so that a large m or N cannot overflow the product.
    if (m - 3 > (maxpoints - 1) / N)
        return -1;
    return (m - 3) * N + 1;
}

std::vector<point> curvepoints(const std::vector<point>& P, int N) {
    std::vector<point> curve;
    int m = P.size() > static_cast<std::size_t>(maxpoints) + 3 ? maxpoints + 4
                                                               : static_cast<int>(P.size());
    int k = curvesize(m, N);
    if (k <= 0)
        return curve;
    curve.reserve(static_cast<std::size_t>(k));
    // The first segment is sampled from t = 0; every later one starts at j = 1, its
    // t = 0 being the end of the segment before it.
    int first = 0;
    for (std::size_t i = 1; i + 2 < P.size(); ++i) {
        segment s = coefficients(P[i - 1], P[i], P[i + 1], P[i + 2]);
        for (int j = first; j <= N; ++j)
            curve.push_back(curvepoint(s, parameter(j, N)));
        first = 1;
    }
    return curve;
}

void writecurve(std::ostream& fp, const std::vector<point>& curve) {
    // Counted in int: a 16-bit counter could never pass the highest vertex number.
    int k = curve.size() > static_cast<std::size_t>(maxpoints) ? maxpoints
                                                               : static_cast<int>(curve.size());
    for (int n = 1; n <= k; ++n) {
        const point& p = curve[static_cast<std::size_t>(n - 1)];
        putvertex(fp, static_cast<int16_t>(n), p.x, p.y, p.z);
    }
    putfacesline(fp);
    for (int j = 1; j < k; ++j)
        putedge(fp, static_cast<int16_t>(j), static_cast<int16_t>(j + 1));
}

refusal countpoints(std::istream& in, int& m) {
    m = 0;
    float xdum = 0, ydum = 0, zdum = 0;
    for (;;) {
        int got = getpoint(in, xdum, ydum, zdum);
        if (got <= 0)
            return std::nullopt;
        if (got < 3)
            return incompletemessage;
        if (m == maxpoints)
            return manypointsmessage;
        ++m;
    }
}

bool readpoints(std::istream& in, std::vector<point>& P) {
    for (point& p : P)
        if (getpoint(in, p.x, p.y, p.z) != 3)
            return false;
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

    std::ifstream in;
    if (!openinput(in, infil))
        return refuse(out, notavailablemessage);
    int m = 0;
    const refusal counted = countpoints(in, m);
    in.close();
    if (counted)
        return refuse(out, *counted);
    if (curvesize(m, N) < 0)
        return refuse(out, manycurvemessage);

    std::vector<point> P;
    try {
        P.resize(static_cast<std::size_t>(m));
    } catch (const std::bad_alloc&) {
        return refuse(out, memorymessage);
    }
    // The input is read and closed before the output is created, so the two may be
    // the same file.
    if (!openinput(in, infil))
        return refuse(out, notavailablemessage);
    const bool complete = readpoints(in, P);
    in.close();
    if (!complete)
        return refuse(out, incompletemessage);
    // Computed before the output is created, so a lack of memory leaves no file.
    std::vector<point> curve;
    try {
        curve = curvepoints(P, N);
    } catch (const std::bad_alloc&) {
        return refuse(out, memorymessage);
    }

    // Declared before the stream, which may still flush into it when it is destroyed.
    std::vector<char> block(outputblock);
    std::ofstream fp;
    fp.rdbuf()->pubsetbuf(block.data(), static_cast<std::streamsize>(block.size()));
    if (!createoutput(fp, outfil))
        return refuse(out, createmessage);
    writecurve(fp, curve);
    return finishoutput(fp, out);
}

} // namespace kit::kavlen

/*
 * Builds a sphere from an icosahedron and writes it as an object file. writesphere places the 12
 * corners, then passes the 20 faces to subdivide, which gets a vertex for the middle of each side
 * from midpnt and stores four smaller faces. Vertex lines go out as the vertices are made, while
 * faces wait in a table until the last vertex is written. The sphere record carries the tables and
 * counters through these calls, so their order fixes the numbering.
 */
#include "orbane.h"

#include "objectfile.h"
#include "outputfile.h"

#include <cmath>
#include <cstdint>

namespace kit::orbane {

using namespace kit::console;
using namespace kit::objectfile;

namespace {

struct pointrec {
    float x, y, z;
};
struct facerec {
    int16_t i, j, k;
};
struct edgerec {
    int16_t i, j, P;
};

// The tables of one construction and the counters they grow by: 42 vertices, 80 faces
// and one record for each of the 120 edges of the subdivided icosahedron.
struct sphere {
    linebuffer& fp;
    // Indexed by vertex number, which starts at 1: entry 0 stays unused and 42 vertices need 43
    // entries.
    pointrec pnt[43] = {};
    facerec fc[80] = {};
    edgerec edges[120] = {};
    int16_t npoints = 0;
    int16_t nface = 0;
    int16_t nedge = 0;
    // Distance of every edge midpoint from the origin, found on the first subdivision.
    float d = -1.0f;
};

// Writes vertex i's line and keeps its coordinates for the subdivisions.
void writepoint(sphere& s, int16_t i, float x, float y, float z) {
    putvertex(s.fp, i, x, y, z);
    s.pnt[i] = {x, y, z};
}

void storeface(sphere& s, int16_t i, int16_t j, int16_t k) {
    s.fc[s.nface] = {i, j, k};
    ++s.nface;
}

// Gives the number of the vertex in the middle of edge B-C. Two faces share each edge and name it
// in opposite directions, so the ends are sorted before the search: 3-1 and 1-3 both find the
// record 1-3. Only the first request creates a vertex and writes its line.
void midpnt(sphere& s, int16_t B, int16_t C, int16_t* pP, float x, float y, float z) {
    if (C < B) {
        int16_t t = B;
        B = C;
        C = t;
    }
    for (int16_t e = 0; e < s.nedge; ++e) {
        if (s.edges[e].i == B && s.edges[e].j == C) {
            // The vertex keeps the coordinates it was created with.
            *pP = s.edges[e].P;
            return;
        }
    }
    ++s.npoints;
    *pP = s.npoints;
    s.edges[s.nedge] = {B, C, s.npoints};
    ++s.nedge;
    writepoint(s, s.npoints, x, y, z);
}

float half(float a, float b) {
    return static_cast<float>((static_cast<double>(a) + static_cast<double>(b)) / 2.0);
}

// One coordinate of an edge midpoint pushed out onto the sphere.
float ontosphere(const sphere& s, float a) {
    return static_cast<float>(static_cast<double>(a) / s.d);
}

void subdivide(sphere& s, int16_t A, int16_t B, int16_t C) {
    const pointrec a = s.pnt[A];
    const pointrec b = s.pnt[B];
    const pointrec c = s.pnt[C];
    float xP = half(b.x, c.x), yP = half(b.y, c.y), zP = half(b.z, c.z);
    float xQ = half(c.x, a.x), yQ = half(c.y, a.y), zQ = half(c.z, a.z);
    float xR = half(a.x, b.x), yR = half(a.y, b.y), zR = half(a.z, b.z);
    // The icosahedron's edges are equally long, so their midpoints lie equally far from the origin
    // and the first distance serves for the rest.
    if (s.d < 0) {
        double xd = xP, yd = yP, zd = zP;
        s.d = static_cast<float>(std::sqrt(xd * xd + yd * yd + zd * zd));
    }
    int16_t P, Q, R;
    // The order of these three calls numbers the vertices: the first face, 1 2 3, gets 13 between
    // 2 and 3, 14 between 3 and 1, and 15 between 1 and 2. The next face, 1 3 4, finds 14 again.
    midpnt(s, B, C, &P, ontosphere(s, xP), ontosphere(s, yP), ontosphere(s, zP));
    midpnt(s, C, A, &Q, ontosphere(s, xQ), ontosphere(s, yQ), ontosphere(s, zQ));
    midpnt(s, A, B, &R, ontosphere(s, xR), ontosphere(s, yR), ontosphere(s, zR));
    // Three corner faces and the middle one, each keeping the turn of A, B, C: for 1 2 3 they are
    // 1 15 14, 15 2 13, 14 13 3 and 14 15 13.
    storeface(s, A, R, Q);
    storeface(s, R, B, P);
    storeface(s, Q, P, C);
    storeface(s, Q, R, P);
}

// The neighbour in the same ring of five: 2 to 6 and 7 to 11 each close on themselves.
int16_t next(int16_t v) {
    if (v == 6)
        return 2;
    if (v == 11)
        return 7;
    return static_cast<int16_t>(v + 1);
}

} // namespace

void writesphere(std::ostream& out) {
    linebuffer fp(out);
    sphere s{fp};

    const double pi = 4 * std::atan(1.0);
    const double tau = (std::sqrt(5.0) + 1.0) / 2.0;
    // r is half the square root of 5, the length of (cos, sin, 0.5), so dividing by it puts both
    // rings on the unit sphere.
    const double r = tau - 0.5;

    writepoint(s, 1, 0.0f, 0.0f, 1.0f);
    for (int16_t i = 0; i <= 4; ++i) {
        // The upper ring starts at -36 degrees and the lower at 0, both in steps of 72, so vertex
        // 7 lies midway between 2 and 3.
        double alpha = (-pi) / 5 + (i * pi) / 2.5;
        writepoint(s, static_cast<int16_t>(i + 2), static_cast<float>(std::cos(alpha) / r),
                   static_cast<float>(std::sin(alpha) / r), static_cast<float>(0.5 / r));
    }
    for (int16_t i = 0; i <= 4; ++i) {
        double alpha = (i * pi) / 2.5;
        writepoint(s, static_cast<int16_t>(i + 7), static_cast<float>(std::cos(alpha) / r),
                   static_cast<float>(std::sin(alpha) / r), static_cast<float>(-0.5 / r));
    }
    writepoint(s, 12, 0.0f, 0.0f, -1.0f);
    // writepoint does not count, so the counter is set here; the 30 edges then give vertices 13 to
    // 42.
    s.npoints = 12;

    // Four bands of five icosahedron faces, each counterclockwise seen from outside.
    for (int16_t i = 0; i <= 4; ++i)
        subdivide(s, 1, static_cast<int16_t>(i + 2), next(static_cast<int16_t>(i + 2)));
    for (int16_t i = 0; i <= 4; ++i)
        subdivide(s, static_cast<int16_t>(i + 2), static_cast<int16_t>(i + 7),
                  next(static_cast<int16_t>(i + 2)));
    for (int16_t i = 0; i <= 4; ++i)
        subdivide(s, static_cast<int16_t>(i + 7), next(static_cast<int16_t>(i + 7)),
                  next(static_cast<int16_t>(i + 2)));
    for (int16_t i = 0; i <= 4; ++i)
        subdivide(s, static_cast<int16_t>(i + 7), 12, next(static_cast<int16_t>(i + 7)));

    putfacesline(fp);
    for (int16_t f = 0; f < s.nface; ++f)
        putface(fp, s.fc[f].i, s.fc[f].j, s.fc[f].k);
}

std::string banner(std::string_view name) {
    return "A sphere (with radius 1) is approximated\n"
           "by an object with 80 triangular bounding\n"
           "faces. The results are written to the \n"
           "object file " +
           std::string(name) + " (which is read by VESTIL.\n";
}

int orbanemain(std::ostream& out) {
    out << banner(defaultname);
    out.flush();
    files::outputfile file;
    if (!file.create(std::string(defaultname)))
        return refuse(out, createmessage + std::string(defaultname));
    writesphere(file.stream());
    return file.finish(out);
}

} // namespace kit::orbane

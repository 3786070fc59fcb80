#include "orbane.h"

#include "objectfile.h"
#include "output.h"

#include <cmath>
#include <cstdint>
#include <fstream>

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

// Sized for this one construction: 42 vertices, 80 faces, 30 of the edge records.
pointrec pnt[43];
facerec fc[80];
edgerec edges[120];
int16_t npoints;
int16_t nface;
int16_t nedge;
std::ostream* fp;
// Distance of every edge midpoint from the origin, found on the first subdivision.
float d;

void point(int16_t i, float x, float y, float z) {
    putvertex(*fp, i, x, y, z);
    pnt[i] = {x, y, z};
}

void storeface(int16_t i, int16_t j, int16_t k) {
    fc[nface] = {i, j, k};
    ++nface;
}

void midpnt(int16_t B, int16_t C, int16_t* pP, float x, float y, float z) {
    if (C < B) {
        int16_t t = B;
        B = C;
        C = t;
    }
    for (int16_t e = 0; e < nedge; ++e) {
        if (edges[e].i == B && edges[e].j == C) {
            // The vertex keeps the coordinates it was created with.
            *pP = edges[e].P;
            return;
        }
    }
    ++npoints;
    *pP = npoints;
    edges[nedge] = {B, C, npoints};
    ++nedge;
    point(npoints, x, y, z);
}

float half(float a, float b) {
    return static_cast<float>((static_cast<double>(a) + static_cast<double>(b)) / 2.0);
}

float ondisk(float a) {
    return static_cast<float>(static_cast<double>(a) / d);
}

void subdivide(int16_t A, int16_t B, int16_t C) {
    const pointrec& a = pnt[A];
    const pointrec& b = pnt[B];
    const pointrec& c = pnt[C];
    float xP = half(b.x, c.x), yP = half(b.y, c.y), zP = half(b.z, c.z);
    float xQ = half(c.x, a.x), yQ = half(c.y, a.y), zQ = half(c.z, a.z);
    float xR = half(a.x, b.x), yR = half(a.y, b.y), zR = half(a.z, b.z);
    if (d < 0) {
        double xd = xP, yd = yP, zd = zP;
        d = static_cast<float>(std::sqrt(xd * xd + yd * yd + zd * zd));
    }
    int16_t P, Q, R;
    midpnt(B, C, &P, ondisk(xP), ondisk(yP), ondisk(zP));
    midpnt(C, A, &Q, ondisk(xQ), ondisk(yQ), ondisk(zQ));
    midpnt(A, B, &R, ondisk(xR), ondisk(yR), ondisk(zR));
    storeface(A, R, Q);
    storeface(R, B, P);
    storeface(Q, P, C);
    storeface(Q, R, P);
}

int16_t next(int16_t v) {
    if (v == 6)
        return 2;
    if (v == 11)
        return 7;
    return static_cast<int16_t>(v + 1);
}

} // namespace

void writesphere(std::ostream& out) {
    fp = &out;
    nface = 0;
    nedge = 0;
    d = -1.0f;

    const double pi = 4 * std::atan(1.0);
    const double tau = (std::sqrt(5.0) + 1.0) / 2.0;
    const double r = tau - 0.5;

    point(1, 0.0f, 0.0f, 1.0f);
    for (int16_t i = 0; i <= 4; ++i) {
        double alpha = (-pi) / 5 + (i * pi) / 2.5;
        point(static_cast<int16_t>(i + 2), static_cast<float>(std::cos(alpha) / r),
              static_cast<float>(std::sin(alpha) / r), static_cast<float>(0.5 / r));
    }
    for (int16_t i = 0; i <= 4; ++i) {
        double alpha = (i * pi) / 2.5;
        point(static_cast<int16_t>(i + 7), static_cast<float>(std::cos(alpha) / r),
              static_cast<float>(std::sin(alpha) / r), static_cast<float>(-0.5 / r));
    }
    point(12, 0.0f, 0.0f, -1.0f);
    npoints = 12;

    // Four bands of five icosahedron faces, each counterclockwise seen from outside.
    for (int16_t i = 0; i <= 4; ++i)
        subdivide(1, static_cast<int16_t>(i + 2), next(static_cast<int16_t>(i + 2)));
    for (int16_t i = 0; i <= 4; ++i)
        subdivide(static_cast<int16_t>(i + 2), static_cast<int16_t>(i + 7),
                  next(static_cast<int16_t>(i + 2)));
    for (int16_t i = 0; i <= 4; ++i)
        subdivide(static_cast<int16_t>(i + 7), next(static_cast<int16_t>(i + 7)),
                  next(static_cast<int16_t>(i + 2)));
    for (int16_t i = 0; i <= 4; ++i)
        subdivide(static_cast<int16_t>(i + 7), 12, next(static_cast<int16_t>(i + 7)));

    putfacesline(out);
    for (int16_t f = 0; f < nface; ++f)
        putface(out, fc[f].i, fc[f].j, fc[f].k);
}

int orbanemain(std::ostream& out) {
    out << "A sphere (with radius 1) is approximated\n"
           "by an object with 80 triangular bounding\n"
           "faces. The results are written to the \n"
           "object file ORBANE.DAT (which is read by VESTIL.\n";
    out.flush();
    std::ofstream file;
    if (!createoutput(file, "ORBANE.DAT"))
        return refuse(out, "Cannot create ORBANE.DAT");
    writesphere(file);
    return finishoutput(file, out);
}

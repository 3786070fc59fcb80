/*
 * Projects points and shapes in space onto the screen and draws them with the pen calls of
 * graph.h. The view lives in globals: set3d turns three angles and sc into the table c, calc3d
 * puts a point through it into xp, yp and zp, and sx and sy add the centre xc, yc. Each calc3d
 * overwrites the last result, so a point must be used or copied before the next. A new sc takes
 * effect only at the next set3d.
 */
#include "draw3d.h"

#include "graph.h"

#include <cmath>

// Row 0 holds cosines and row 1 sines, for x, y, z in turn, already multiplied by sc. While they
// are 0, shapes shrink to the centre.
double c[2][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
double sc = 0.0;
int16_t xc = 0, yc = 0;
int16_t xp = 0, yp = 0, zp = 0;

namespace {

// The screen coordinate of an offset; 16-bit sums wrap as they did on the old machine.
int16_t sx(int16_t offset) {
    return static_cast<int16_t>(xc + offset);
}
int16_t sy(int16_t offset) {
    return static_cast<int16_t>(yc + offset);
}

// Runs body for start, start + step, ... while the angle does not exceed finish. The
// comparison is written so NaN bounds end the loop, and a step too small to change the
// angle ends it after that sample rather than spinning for ever.
template <class F> void sweep(double start, double finish, double step, F body) {
    for (double v = start; v <= finish;) {
        body(v);
        const double next = v + step;
        if (next == v)
            break;
        v = next;
    }
}

bool usablestep(double step) {
    return step > 0.0;
}

// Transforms the ellipsoid point at longitude phi, latitude theta, in the order the
// pictures were made with.
void surface3d(double xcentre, double ycentre, double zcentre, double rx, double ry, double rz,
               double phi, double theta) {
    // Longitude 0 and latitude 0 give the point rx along x from the centre. The order of the
    // products matters because calc3d truncates: a change in the last bit can move a pixel.
    const double p = phi * degree;
    const double t = theta * degree;
    const double wx = (std::cos(p) * rx) * std::cos(t) + xcentre;
    const double wy = (std::sin(p) * ry) * std::cos(t) + ycentre;
    const double wz = std::sin(t) * rz + zcentre;
    calc3d(wx, wy, wz);
}

} // namespace

// NaN is tested first, since it fails both range tests and casting it to an integer is undefined.
// In range, the cast cuts towards zero, so -2.7 becomes -2.
int16_t trunc16(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 32767.0)
        return 32767;
    if (v <= -32768.0)
        return -32768;
    return static_cast<int16_t>(v);
}

void set3d(double xrot, double yrot, double zrot) {
    const double rx = xrot * degree;
    const double ry = yrot * degree;
    const double rz = zrot * degree;
    c[0][0] = std::cos(rx) * sc;
    c[0][1] = std::cos(ry) * sc;
    c[0][2] = std::cos(rz) * sc;
    c[1][0] = std::sin(rx) * sc;
    c[1][1] = std::sin(ry) * sc;
    c[1][2] = std::sin(rz) * sc;
}

// With sc = 1 and all angles 0, (10, 20, 30) gives xp = 10, yp = 20, zp = 30. Each turn works on
// the result of the one before, so the order can't be swapped.
void calc3d(double aa, double bb, double cc) {
    // Turn by z in the x-y plane, then by x in the (xa, z) plane, then by y in (ya, za).
    const double xa = c[0][2] * aa - c[1][2] * bb;
    const double ya = c[1][2] * aa + c[0][2] * bb;
    xp = trunc16(c[0][0] * xa + c[1][0] * cc);
    const double za = c[0][0] * cc - c[1][0] * xa;
    yp = trunc16(c[0][1] * ya - c[1][1] * za);
    zp = trunc16(c[1][1] * ya + c[0][1] * za);
}

void line3d(double x1, double y1, double z1, double x2, double y2, double z2, int16_t box) {
    if (box == 0) {
        calc3d(x1, y1, z1);
        // Copied because the next calc3d overwrites xp and yp.
        const int16_t xx = xp, yy = yp;
        calc3d(x2, y2, z2);
        line(sx(xx), sy(yy), sx(xp), sy(yp));
        return;
    }
    if (box < 1 || box > 6)
        return;
    // The four corners of each face in drawing order: 0 picks the first corner's
    // coordinate, 1 the second's. Faces 1 to 3 lie in the planes x = x1, y = y1 and
    // z = z1, faces 4 to 6 in x = x2, y = y2 and z = z2.
    static constexpr int8_t corners[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
        {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
    };
    const double xs[2] = {x1, x2}, ys[2] = {y1, y2}, zs[2] = {z1, z2};
    double p[4][3];
    for (int k = 0; k < 4; ++k) {
        // For box 4 each row picks 1 for x, so the face runs (x2, y1, z1), (x2, y2, z1), (x2, y2,
        // z2), (x2, y1, z2).
        const int8_t* pick = corners[box - 1][k];
        p[k][0] = xs[pick[0]];
        p[k][1] = ys[pick[1]];
        p[k][2] = zs[pick[2]];
    }
    calc3d(p[0][0], p[0][1], p[0][2]);
    const int16_t xx = xp, yy = yp;
    calc3d(p[1][0], p[1][1], p[1][2]);
    line(sx(xx), sy(yy), sx(xp), sy(yp));
    // Puts the pen on the second corner for the lineto calls, without relying on where line leaves
    // it.
    moveto(sx(xp), sy(yp));
    calc3d(p[2][0], p[2][1], p[2][2]);
    lineto(sx(xp), sy(yp));
    calc3d(p[3][0], p[3][1], p[3][2]);
    lineto(sx(xp), sy(yp));
    // Closes the face with the saved first corner, as xp and yp now hold the fourth.
    lineto(sx(xx), sy(yy));
}

void axis3d(double minx, double maxx, double miny, double maxy, double minz, double maxz) {
    calc3d(minx, 0.0, 0.0);
    moveto(sx(xp), sy(yp));
    calc3d(maxx, 0.0, 0.0);
    lineto(sx(xp), sy(yp));
    calc3d(0.0, miny, 0.0);
    moveto(sx(xp), sy(yp));
    calc3d(0.0, maxy, 0.0);
    lineto(sx(xp), sy(yp));
    calc3d(0.0, 0.0, minz);
    moveto(sx(xp), sy(yp));
    calc3d(0.0, 0.0, maxz);
    lineto(sx(xp), sy(yp));
}

void arc3d(double xcentre, double ycentre, double zcentre, double starta, double enda, double incra,
           double radius, int16_t axis) {
    // The axis number picks the plane: 1 is x-y, 2 is x-z and 3 is y-z. Angle 0 lies on x for 1
    // and 2, but on z for 3.
    if (axis < 1 || axis > 3 || !usablestep(incra))
        return;
    sweep(starta, enda, incra, [&](double cangle) {
        const double alpha = cangle * degree;
        double cx = 0.0, cy = 0.0, cz = 0.0;
        if (axis == 1) {
            cx = radius * std::cos(alpha);
            cy = radius * std::sin(alpha);
        } else if (axis == 2) {
            cx = radius * std::cos(alpha);
            cz = radius * std::sin(alpha);
        } else {
            cy = radius * std::sin(alpha);
            cz = radius * std::cos(alpha);
        }
        calc3d(cx + xcentre, cy + ycentre, cz + zcentre);
        // sweep passes starta unchanged first and larger values after, so this exact comparison
        // holds once and the arc isn't joined to earlier drawing.
        if (cangle == starta)
            moveto(sx(xp), sy(yp));
        else
            lineto(sx(xp), sy(yp));
    });
}

void meridian3d(double xcentre, double ycentre, double zcentre, double xrad, double yrad,
                double zrad, double starttheta, double finishtheta, double startphi,
                double finishphi, double increm) {
    if (!usablestep(increm))
        return;
    // One curve per longitude. The inner sweep's first sample is the point the pen was just moved
    // to, so that lineto has no length.
    sweep(startphi, finishphi, increm, [&](double a) {
        surface3d(xcentre, ycentre, zcentre, xrad, yrad, zrad, a, starttheta);
        moveto(sx(xp), sy(yp));
        sweep(starttheta, finishtheta, increm, [&](double a1) {
            surface3d(xcentre, ycentre, zcentre, xrad, yrad, zrad, a, a1);
            lineto(sx(xp), sy(yp));
        });
    });
}

void parallel3d(double xcentre, double ycentre, double zcentre, double xrad, double yrad,
                double zrad, double starttheta, double finishtheta, double startphi,
                double finishphi, double increm) {
    if (!usablestep(increm))
        return;
    sweep(starttheta, finishtheta, increm, [&](double a) {
        // surface3d takes longitude before latitude, although the parameters here list theta
        // first.
        surface3d(xcentre, ycentre, zcentre, xrad, yrad, zrad, startphi, a);
        moveto(sx(xp), sy(yp));
        sweep(startphi, finishphi, increm, [&](double a1) {
            surface3d(xcentre, ycentre, zcentre, xrad, yrad, zrad, a1, a);
            lineto(sx(xp), sy(yp));
        });
    });
}

void globe3d(double xcentre, double ycentre, double zcentre, double xrad, double yrad, double zrad,
             double starttheta, double finishtheta, double startphi, double finishphi,
             double increm) {
    meridian3d(xcentre, ycentre, zcentre, xrad, yrad, zrad, starttheta, finishtheta, startphi,
               finishphi, increm);
    parallel3d(xcentre, ycentre, zcentre, xrad, yrad, zrad, starttheta, finishtheta, startphi,
               finishphi, increm);
}

void spike3d(double xcentre, double ycentre, double zcentre, double xrad1, double yrad1,
             double zrad1, double xrad2, double yrad2, double zrad2, double starttheta,
             double finishtheta, double startphi, double finishphi, double increm) {
    if (!usablestep(increm))
        return;
    const auto spike = [&](double phi, double theta) {
        surface3d(xcentre, ycentre, zcentre, xrad1, yrad1, zrad1, phi, theta);
        moveto(sx(xp), sy(yp));
        surface3d(xcentre, ycentre, zcentre, xrad2, yrad2, zrad2, phi, theta);
        lineto(sx(xp), sy(yp));
    };
    sweep(starttheta, finishtheta, increm, [&](double a) {
        // The sweep draws this spike again as its first sample; when startphi lies above
        // finishphi, this is the only one.
        spike(startphi, a);
        sweep(startphi, finishphi, increm, [&](double a1) { spike(a1, a); });
    });
}

void sector3d(double xcentre, double ycentre, double zcentre, double xrad1, double yrad1,
              double zrad1, double xrad2, double yrad2, double zrad2, double starttheta,
              double finishtheta, double startphi, double finishphi, double increm) {
    // Shells and spikes get the same ranges and increm, so their sweeps visit identical angles and
    // each spike joins matching grid points. With an increm that isn't positive, nothing is drawn,
    // as the callees check it.
    globe3d(xcentre, ycentre, zcentre, xrad1, yrad1, zrad1, starttheta, finishtheta, startphi,
            finishphi, increm);
    globe3d(xcentre, ycentre, zcentre, xrad2, yrad2, zrad2, starttheta, finishtheta, startphi,
            finishphi, increm);
    spike3d(xcentre, ycentre, zcentre, xrad1, yrad1, zrad1, xrad2, yrad2, zrad2, starttheta,
            finishtheta, startphi, finishphi, increm);
}

#include "wire3d.h"

#include "graph.h"

#include <cmath>

namespace kit::wire3d {

using view3d::calc3d;
using view3d::degree;
using view3d::projected;
using view3d::view;

namespace {

// The screen point of a 3D point; 16-bit sums wrap as they did on the old machine.
struct spot {
    int16_t x, y;
};
spot screen(const view& v, double x, double y, double z) {
    const projected p = calc3d(v, x, y, z);
    return {static_cast<int16_t>(v.xc + p.xp), static_cast<int16_t>(v.yc + p.yp)};
}
void moveto(spot s) {
    device::moveto(s.x, s.y);
}
void lineto(spot s) {
    device::lineto(s.x, s.y);
}
void line(spot a, spot b) {
    device::line(a.x, a.y, b.x, b.y);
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
spot surface3d(const view& v, double xcentre, double ycentre, double zcentre, double rx, double ry,
               double rz, double phi, double theta) {
    const double p = phi * degree;
    const double t = theta * degree;
    const double wx = (std::cos(p) * rx) * std::cos(t) + xcentre;
    const double wy = (std::sin(p) * ry) * std::cos(t) + ycentre;
    const double wz = std::sin(t) * rz + zcentre;
    return screen(v, wx, wy, wz);
}

// One curve per value of the outer angle, each a moveto to its first sample and a
// lineto to every sample along the inner angle, the first one included. at(outer,
// inner) gives the screen point; meridians run over phi outside, parallels over theta.
template <class At>
void curves(double outer0, double outer1, double inner0, double inner1, double step, At at) {
    if (!usablestep(step))
        return;
    sweep(outer0, outer1, step, [&](double a) {
        moveto(at(a, inner0));
        sweep(inner0, inner1, step, [&](double a1) { lineto(at(a, a1)); });
    });
}

} // namespace

void line3d(const view& v, double x1, double y1, double z1, double x2, double y2, double z2,
            int16_t box) {
    if (box == 0) {
        line(screen(v, x1, y1, z1), screen(v, x2, y2, z2));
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
        const int8_t* pick = corners[box - 1][k];
        p[k][0] = xs[pick[0]];
        p[k][1] = ys[pick[1]];
        p[k][2] = zs[pick[2]];
    }
    const spot s0 = screen(v, p[0][0], p[0][1], p[0][2]);
    const spot s1 = screen(v, p[1][0], p[1][1], p[1][2]);
    line(s0, s1);
    moveto(s1);
    lineto(screen(v, p[2][0], p[2][1], p[2][2]));
    lineto(screen(v, p[3][0], p[3][1], p[3][2]));
    lineto(s0);
}

void axis3d(const view& v, double minx, double maxx, double miny, double maxy, double minz,
            double maxz) {
    moveto(screen(v, minx, 0.0, 0.0));
    lineto(screen(v, maxx, 0.0, 0.0));
    moveto(screen(v, 0.0, miny, 0.0));
    lineto(screen(v, 0.0, maxy, 0.0));
    moveto(screen(v, 0.0, 0.0, minz));
    lineto(screen(v, 0.0, 0.0, maxz));
}

void arc3d(const view& v, double xcentre, double ycentre, double zcentre, double starta,
           double enda, double incra, double radius, int16_t axis) {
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
        const spot at = screen(v, cx + xcentre, cy + ycentre, cz + zcentre);
        if (cangle == starta)
            moveto(at);
        else
            lineto(at);
    });
}

void meridian3d(const view& v, double xcentre, double ycentre, double zcentre, double xrad,
                double yrad, double zrad, double starttheta, double finishtheta, double startphi,
                double finishphi, double increm) {
    curves(startphi, finishphi, starttheta, finishtheta, increm, [&](double phi, double theta) {
        return surface3d(v, xcentre, ycentre, zcentre, xrad, yrad, zrad, phi, theta);
    });
}

void parallel3d(const view& v, double xcentre, double ycentre, double zcentre, double xrad,
                double yrad, double zrad, double starttheta, double finishtheta, double startphi,
                double finishphi, double increm) {
    curves(starttheta, finishtheta, startphi, finishphi, increm, [&](double theta, double phi) {
        return surface3d(v, xcentre, ycentre, zcentre, xrad, yrad, zrad, phi, theta);
    });
}

void globe3d(const view& v, double xcentre, double ycentre, double zcentre, double xrad,
             double yrad, double zrad, double starttheta, double finishtheta, double startphi,
             double finishphi, double increm) {
    meridian3d(v, xcentre, ycentre, zcentre, xrad, yrad, zrad, starttheta, finishtheta, startphi,
               finishphi, increm);
    parallel3d(v, xcentre, ycentre, zcentre, xrad, yrad, zrad, starttheta, finishtheta, startphi,
               finishphi, increm);
}

void spike3d(const view& v, double xcentre, double ycentre, double zcentre, double xrad1,
             double yrad1, double zrad1, double xrad2, double yrad2, double zrad2,
             double starttheta, double finishtheta, double startphi, double finishphi,
             double increm) {
    if (!usablestep(increm))
        return;
    const auto spike = [&](double phi, double theta) {
        moveto(surface3d(v, xcentre, ycentre, zcentre, xrad1, yrad1, zrad1, phi, theta));
        lineto(surface3d(v, xcentre, ycentre, zcentre, xrad2, yrad2, zrad2, phi, theta));
    };
    sweep(starttheta, finishtheta, increm, [&](double a) {
        spike(startphi, a);
        sweep(startphi, finishphi, increm, [&](double a1) { spike(a1, a); });
    });
}

void sector3d(const view& v, double xcentre, double ycentre, double zcentre, double xrad1,
              double yrad1, double zrad1, double xrad2, double yrad2, double zrad2,
              double starttheta, double finishtheta, double startphi, double finishphi,
              double increm) {
    globe3d(v, xcentre, ycentre, zcentre, xrad1, yrad1, zrad1, starttheta, finishtheta, startphi,
            finishphi, increm);
    globe3d(v, xcentre, ycentre, zcentre, xrad2, yrad2, zrad2, starttheta, finishtheta, startphi,
            finishphi, increm);
    spike3d(v, xcentre, ycentre, zcentre, xrad1, yrad1, zrad1, xrad2, yrad2, zrad2, starttheta,
            finishtheta, startphi, finishphi, increm);
}

} // namespace kit::wire3d

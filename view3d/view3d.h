// The parallel projection as a value: three viewing angles, a scale and the screen
// point of the 3D origin. set3d fills a view; calc3d reads it and returns the screen
// offsets of one point. A program may hold any number of views and change them freely.
#pragma once

#include <cstdint>

namespace kit::view3d {

// Radians per degree, from pi taken to ten digits (3.141592654 / 180); the pictures
// depend on this exact value.
inline constexpr double degree = 0.017453292522222223;

struct view {
    // Row 0 the cosines, row 1 the sines of the x, y and z angles, each times sc.
    double c[2][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    double sc = 1.0;        // scale folded into c by set3d
    int16_t xc = 0, yc = 0; // screen point of the 3D origin
};

// The screen offsets of a point: xp to the right, yp down, zp the depth. The view is a
// rotation, so with x right and y down the third axis points into the screen: zp grows
// away from the viewer, and a nearer point has the smaller depth. The screen point is
// (xc + xp, yc + yp).
struct projected {
    int16_t xp = 0, yp = 0, zp = 0;
};

// The same offsets before truncation, for code that draws below a pixel's precision.
struct exact {
    double x = 0.0, y = 0.0, z = 0.0;
};

// Converts to 16 bits by truncation toward zero. Values beyond the range saturate at
// -32768 or 32767, and NaN gives 0, so every double has a defined result.
int16_t trunc16(double v);

// Fills v.c from three viewing angles in degrees, reading v.sc.
void set3d(view& v, double xrot, double yrot, double zrot);

// Transforms one point with v.c, each offset truncated by trunc16. No trigonometry here.
projected calc3d(const view& v, double aa, double bb, double cc);

// calc3d without the truncation: calc3d's results are trunc16 of these, exactly.
exact transform(const view& v, double aa, double bb, double cc);

} // namespace kit::view3d

#include "view3d.h"

#include <cmath>

namespace kit::view3d {

int16_t trunc16(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 32767.0)
        return 32767;
    if (v <= -32768.0)
        return -32768;
    return static_cast<int16_t>(v);
}

void set3d(view& v, double xrot, double yrot, double zrot) {
    const double rx = xrot * degree;
    const double ry = yrot * degree;
    const double rz = zrot * degree;
    v.c[0][0] = std::cos(rx) * v.sc;
    v.c[0][1] = std::cos(ry) * v.sc;
    v.c[0][2] = std::cos(rz) * v.sc;
    v.c[1][0] = std::sin(rx) * v.sc;
    v.c[1][1] = std::sin(ry) * v.sc;
    v.c[1][2] = std::sin(rz) * v.sc;
}

exact transform(const view& v, double aa, double bb, double cc) {
    const auto& c = v.c;
    // Turn by z in the x-y plane, then by x in the (xa, z) plane, then by y in (ya, za).
    const double xa = c[0][2] * aa - c[1][2] * bb;
    const double ya = c[1][2] * aa + c[0][2] * bb;
    const double za = c[0][0] * cc - c[1][0] * xa;
    return {c[0][0] * xa + c[1][0] * cc, c[0][1] * ya - c[1][1] * za, c[1][1] * ya + c[0][1] * za};
}

projected calc3d(const view& v, double aa, double bb, double cc) {
    const exact e = transform(v, aa, bb, cc);
    return {trunc16(e.x), trunc16(e.y), trunc16(e.z)};
}

} // namespace kit::view3d

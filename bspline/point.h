// A point of a control polygon, a control net, a curve or a surface: three coordinates
// held as 32-bit floats, whatever precision they are computed in.
#pragma once

namespace kit::bspline {

struct point {
    float x, y, z;
};

} // namespace kit::bspline

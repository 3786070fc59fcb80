// Coordinates of another tool's file brought into the kit's frame: z up, scaled to the
// kit's unit. One rule for every reader of other formats, so that a file reads the same
// whichever reader takes it.
#pragma once

#include "objectfile.h"

namespace kit::vestil {

// The point (x, y, z) of a file whose up axis is up (1, 2, 3 for x, y, z, negative when
// it points down) in the kit's frame: turned so that up is +z (y up to z up maps (x, y,
// z) to (x, -z, y), as the tools that write y-up files turn theirs), turned half round
// about z when back (a y-up file whose front faces -z), and scaled by unit.
inline objectfile::point upturned(int up, bool back, double unit, double x, double y, double z) {
    double k[3];
    switch (up) {
    case 1:
        k[0] = -z, k[1] = y, k[2] = x;
        break;
    case -1:
        k[0] = z, k[1] = y, k[2] = -x;
        break;
    case 2:
        k[0] = x, k[1] = -z, k[2] = y;
        break;
    case -2:
        k[0] = x, k[1] = z, k[2] = -y;
        break;
    case -3:
        k[0] = x, k[1] = -y, k[2] = -z;
        break;
    default:
        k[0] = x, k[1] = y, k[2] = z;
        break;
    }
    if (back)
        k[0] = -k[0], k[1] = -k[1];
    // + 0.0f: a turned zero is 0, never -0.
    return {static_cast<float>(k[0] * unit) + 0.0f, static_cast<float>(k[1] * unit) + 0.0f,
            static_cast<float>(k[2] * unit) + 0.0f};
}

} // namespace kit::vestil

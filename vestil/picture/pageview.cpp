/*
 * Turns a view into a flat row of doubles and back. packview writes choices as small codes and
 * flags as 0 or 1, and unpackview decodes them through the same indices, so a change to one needs
 * the matching change in the other. Reading takes each number through one length check before
 * converting it.
 */
#include "pageview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit::vestil {

namespace {

double channel(rgb c, int k) {
    return k == 0 ? c.r : k == 1 ? c.g : c.b;
}

// Drops the fraction, so 254.9 gives 254. NaN and infinities give 0, because clamp would let a NaN
// through to a cast with no defined result.
uint8_t tochannel(double v) {
    return std::isfinite(v) ? static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)) : 0;
}

// Clamps before casting, so a huge value cannot overflow the int: with bounds 0 and 2, 7.9 gives 2
// and 1.9 gives 1. A value that is not finite gives lo.
int toint(double v, int lo, int hi) {
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, double(lo), double(hi))) : lo;
}

} // namespace

std::vector<double> packview(const viewstate& v) {
    const look& l = v.colors;
    std::vector<double> row(viewfields);
    for (int k = 0; k < 3; ++k) {
        // The enum must keep each triple consecutive, as k steps from its first index.
        row[angle0 + k] = v.angles[k];
        row[background0 + k] = channel(l.background, k);
        row[color0 + k] = channel(l.color, k);
    }
    row[zoomfield] = v.zoom;
    row[modefield] = v.mode == linemode::all ? 0 : v.mode == linemode::front ? 1 : 2;
    row[diagonalsfield] = v.diagonals ? 1 : 0;
    row[axesfield] = v.axes ? 1 : 0;
    row[perspectivefield] = v.perspective ? 1 : 0;
    row[fovfield] = v.fov;
    row[joinfield] = v.join == joining::marks ? 0 : v.join == joining::polygon ? 1 : 2;
    row[netmfield] = v.netm;
    row[netnfield] = v.netn;
    row[coloredfield] = l.colored ? 1 : 0;
    row[linewidthfield] = l.linewidth;
    return row;
}

viewstate unpackview(const double* row, std::size_t n) {
    viewstate v;
    // The length is checked before row is touched, so an empty row may be null.
    const auto at = [&](int i, double otherwise) {
        return static_cast<std::size_t>(i) < n ? row[i] : otherwise;
    };
    for (int k = 0; k < 3; ++k)
        v.angles[k] = at(angle0 + k, v.angles[k]);
    v.zoom = at(zoomfield, v.zoom);
    const int mode = toint(at(modefield, 2), 0, 2);
    v.mode = mode == 0 ? linemode::all : mode == 1 ? linemode::front : linemode::visible;
    v.diagonals = at(diagonalsfield, 0) != 0;
    v.axes = at(axesfield, 0) != 0;
    v.perspective = at(perspectivefield, 0) != 0;
    v.fov = at(fovfield, v.fov);
    const int join = toint(at(joinfield, 0), 0, 2);
    v.join = join == 0 ? joining::marks : join == 1 ? joining::polygon : joining::net;
    v.netm = toint(at(netmfield, 0), 0, 32767);
    v.netn = toint(at(netnfield, 0), 0, 32767);
    look& l = v.colors;
    l.background = {tochannel(at(background0, 0)), tochannel(at(background1, 0)),
                    tochannel(at(background2, 0))};
    l.colored = at(coloredfield, 0) != 0;
    l.color = {tochannel(at(color0, 255)), tochannel(at(color1, 255)), tochannel(at(color2, 255))};
    l.linewidth = at(linewidthfield, l.linewidth);
    return v;
}

} // namespace kit::vestil

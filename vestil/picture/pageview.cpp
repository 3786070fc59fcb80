#include "pageview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit::vestil {

namespace {

double channel(rgb c, int k) {
    return k == 0 ? c.r : k == 1 ? c.g : c.b;
}

uint8_t tochannel(double v) {
    return std::isfinite(v) ? static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)) : 0;
}

int toint(double v, int lo, int hi) {
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, double(lo), double(hi))) : lo;
}

} // namespace

std::vector<double> packview(const viewstate& v) {
    const look& l = v.colors;
    return {v.angles[0],
            v.angles[1],
            v.angles[2],
            v.zoom,
            static_cast<double>(v.mode == linemode::all     ? 0
                                : v.mode == linemode::front ? 1
                                                            : 2),
            v.diagonals ? 1.0 : 0.0,
            v.axes ? 1.0 : 0.0,
            v.perspective ? 1.0 : 0.0,
            v.fov,
            static_cast<double>(v.join == joining::marks     ? 0
                                : v.join == joining::polygon ? 1
                                                             : 2),
            static_cast<double>(v.netm),
            static_cast<double>(v.netn),
            channel(l.background, 0),
            channel(l.background, 1),
            channel(l.background, 2),
            l.colored ? 1.0 : 0.0,
            channel(l.color, 0),
            channel(l.color, 1),
            channel(l.color, 2),
            l.linewidth};
}

viewstate unpackview(const double* row, std::size_t n) {
    viewstate v;
    const auto at = [&](std::size_t i, double otherwise) { return i < n ? row[i] : otherwise; };
    for (int k = 0; k < 3; ++k)
        v.angles[k] = at(static_cast<std::size_t>(k), v.angles[k]);
    v.zoom = at(3, v.zoom);
    const int mode = toint(at(4, 2), 0, 2);
    v.mode = mode == 0 ? linemode::all : mode == 1 ? linemode::front : linemode::visible;
    v.diagonals = at(5, 0) != 0;
    v.axes = at(6, 0) != 0;
    v.perspective = at(7, 0) != 0;
    v.fov = at(8, v.fov);
    const int join = toint(at(9, 0), 0, 2);
    v.join = join == 0 ? joining::marks : join == 1 ? joining::polygon : joining::net;
    v.netm = toint(at(10, 0), 0, 32767);
    v.netn = toint(at(11, 0), 0, 32767);
    look& l = v.colors;
    l.background = {tochannel(at(12, 0)), tochannel(at(13, 0)), tochannel(at(14, 0))};
    l.colored = at(15, 0) != 0;
    l.color = {tochannel(at(16, 255)), tochannel(at(17, 255)), tochannel(at(18, 255))};
    l.linewidth = at(19, l.linewidth);
    return v;
}

} // namespace kit::vestil

// Rounding to the nearest whole number, halves away from zero, as std::lround does,
// without a call into the maths library: drawing rounds once per pixel it touches.
#pragma once

namespace kit::numbers {

// std::lround(v) for |v| < 2^52, where v minus its truncation is exact; the callers'
// values are screen positions and colour mixes, far inside that.
inline long nearest(double v) {
    long i = static_cast<long>(v);
    const double rest = v - static_cast<double>(i);
    if (rest >= 0.5)
        ++i;
    else if (rest <= -0.5)
        --i;
    return i;
}

} // namespace kit::numbers

/*
 * Works out how models are placed in a window: boundingsphere measures them, fit turns that
 * sphere, the window size and the view state into a scale, an eye distance and a middle pixel, and
 * fitting::ahead then uses the result to tell how far a point lies in front of the eye.
 */
#include "fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::vestil {

sphere boundingsphere(const std::vector<loaded>& models) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double lo[3] = {inf, inf, inf}, hi[3] = {-inf, -inf, -inf};
    bool any = false;
    for (const auto& l : models) {
        for (const auto& p : l.model.vertices) {
            const double c[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
            any = true;
        }
    }
    if (!any)
        return {0, 0, 0, 1};
    // The centre is that of the bounding box, and the radius reaches the farthest vertex from it,
    // which need not give the smallest sphere. Vertices 0 0 0 and 4 0 0 give centre 2 0 0 and
    // radius 2; a single vertex gives radius 0, which fit allows for.
    sphere s{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2, 0};
    double r2 = 0;
    for (const auto& l : models)
        for (const auto& p : l.model.vertices) {
            const double dx = p.x - s.cx, dy = p.y - s.cy, dz = p.z - s.cz;
            r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
        }
    s.r = std::sqrt(r2);
    // Coordinates near the float limit overflow the sum of squares.
    if (!std::isfinite(s.r))
        s.r = std::numeric_limits<double>::max();
    return s;
}

double fitting::ahead(double x, double y, double z) const {
    // Without a positive eye distance there is no eye to be behind, so every point counts as
    // infinitely far ahead.
    if (!(eye > 0))
        return std::numeric_limits<double>::infinity();
    return eye + view3d::transform(v, x - s.cx, y - s.cy, z - s.cz).z;
}

fitting fit(const std::vector<loaded>& models, const viewstate& state, int width, int height,
            const sphere* frame) {
    fitting f;
    f.s = frame ? *frame : boundingsphere(models);
    const int w = std::max(width, 1), h = std::max(height, 1);
    const double half = std::min(w, h) / 2.0;
    const double room = std::max(half - std::min(w, h) * margin, 1.0);
    const double zoom = std::isfinite(state.zoom) && state.zoom > 0 ? state.zoom : 1.0;
    f.scale = f.s.r > 0 ? room / f.s.r * zoom : zoom;
    if (state.perspective) {
        // The clamp keeps the half angle between 0.5 and 85 degrees, where the sine and tangent
        // below are finite and not zero.
        const double fov = std::isfinite(state.fov) ? std::clamp(state.fov, 1.0, 170.0) : 30.0;
        const double halfangle = fov / 2 * view3d::degree;
        const double r = f.s.r > 0 ? f.s.r : 1;
        // The sphere's outline subtends the field of view exactly, so it fills the room.
        f.eye = r / std::sin(halfangle);
        f.focal = room / std::tan(halfangle) * zoom;
        // Pixels per unit at the depth of the centre. With radius 1, a field of 30 degrees and
        // zoom 1, eye is about 3.86 and focal 3.73 times room, so scale is about 0.97 times room.
        f.scale = f.focal / f.eye;
    }
    view3d::set3d(f.v, state.angles[0], state.angles[1], state.angles[2]);
    // Pixel i is centred on i, so the middle of w pixels lies at (w - 1) / 2.
    f.ox = (w - 1) / 2.0;
    f.oy = (h - 1) / 2.0;
    return f;
}

} // namespace kit::vestil

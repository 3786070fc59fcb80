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
    if (!(eye > 0))
        return std::numeric_limits<double>::infinity();
    return eye + view3d::transform(v, x - s.cx, y - s.cy, z - s.cz).z;
}

namespace {

// The perspective picture scaled about the sphere's centre and moved so the models take
// the box they take in the parallel view at parallel scale: the sphere alone leaves
// them small and off centre in a wide field of view, where the eye stands so near that
// only a small cap of the sphere reaches the edge of the picture. The box follows
// the view continuously, as the parallel picture does; no point goes farther than
// reach from the picture centre, the circle the parallel view fills.
void fitdrawn(fitting& f, const std::vector<loaded>& models, double parallel, double reach) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double plo[2] = {inf, inf}, phi[2] = {-inf, -inf}; // the parallel picture's box
    double klo[2] = {inf, inf}, khi[2] = {-inf, -inf}; // the perspective one's
    for (const auto& l : models)
        for (const auto& p : l.model.vertices) {
            const view3d::exact e =
                view3d::transform(f.v, p.x - f.s.cx, p.y - f.s.cy, p.z - f.s.cz);
            const double k = f.focal / (f.eye + e.z);
            const double par[2] = {parallel * e.x, parallel * e.y}, per[2] = {k * e.x, k * e.y};
            for (int d = 0; d < 2; ++d) {
                plo[d] = std::min(plo[d], par[d]);
                phi[d] = std::max(phi[d], par[d]);
                klo[d] = std::min(klo[d], per[d]);
                khi[d] = std::max(khi[d], per[d]);
            }
        }
    // The one factor that fits the perspective box into the parallel one, by the sides
    // both have: a side of no length (points in a line) says nothing.
    double factor = inf;
    for (int d = 0; d < 2; ++d)
        if (phi[d] - plo[d] > 0 && khi[d] - klo[d] > 0)
            factor = std::min(factor, (phi[d] - plo[d]) / (khi[d] - klo[d]));
    if (!std::isfinite(factor) || !(factor > 0))
        return; // nothing to go by: the sphere's fit stands
    double centre[2], middle[2];
    for (int d = 0; d < 2; ++d) {
        centre[d] = (plo[d] + phi[d]) / 2;
        middle[d] = (klo[d] + khi[d]) / 2;
        // A side the parallel box lacks may grow past the picture: keep it inside.
        const double half = (khi[d] - klo[d]) / 2, room = reach - std::fabs(centre[d]);
        if (half * factor > room && half > 0)
            factor = std::max(room, 0.0) / half;
    }
    if (!(factor > 0))
        return;
    // Nor past the circle the parallel view fills: each point q lies at
    // centre + t (q - middle) for the factor t, within reach while t is at most the
    // larger root of |centre + t u|^2 = reach^2 (centre lies inside, so roots exist).
    for (const auto& l : models)
        for (const auto& p : l.model.vertices) {
            const view3d::exact e =
                view3d::transform(f.v, p.x - f.s.cx, p.y - f.s.cy, p.z - f.s.cz);
            const double k = f.focal / (f.eye + e.z);
            const double u[2] = {k * e.x - middle[0], k * e.y - middle[1]};
            const double uu = u[0] * u[0] + u[1] * u[1];
            if (!(uu > 0))
                continue;
            const double cu = centre[0] * u[0] + centre[1] * u[1];
            const double cc = centre[0] * centre[0] + centre[1] * centre[1];
            const double t =
                (-cu + std::sqrt(std::max(cu * cu - uu * (cc - reach * reach), 0.0))) / uu;
            factor = std::min(factor, t);
        }
    if (!(factor > 0))
        return;
    f.focal *= factor;
    f.scale = f.focal / f.eye;
    f.ox += centre[0] - factor * middle[0];
    f.oy += centre[1] - factor * middle[1];
}

} // namespace

fitting fit(const std::vector<loaded>& models, const viewstate& state, int width, int height,
            const sphere* frame) {
    fitting f;
    f.s = frame ? *frame : boundingsphere(models);
    const int w = std::max(width, 1), h = std::max(height, 1);
    const double half = std::min(w, h) / 2.0;
    const double room = std::max(half - std::min(w, h) * margin, 1.0);
    const double zoom = std::isfinite(state.zoom) && state.zoom > 0 ? state.zoom : 1.0;
    f.scale = f.s.r > 0 ? room / f.s.r * zoom : zoom;
    view3d::set3d(f.v, state.angles[0], state.angles[1], state.angles[2]);
    // Pixel i is centred on i, so the middle of w pixels lies at (w - 1) / 2.
    f.ox = (w - 1) / 2.0;
    f.oy = (h - 1) / 2.0;
    if (state.perspective) {
        const double fov = std::isfinite(state.fov) ? std::clamp(state.fov, 1.0, 170.0) : 30.0;
        const double halfangle = fov / 2 * view3d::degree;
        const double r = f.s.r > 0 ? f.s.r : 1;
        // The sphere's outline subtends the field of view exactly: the eye's place.
        f.eye = r / std::sin(halfangle);
        f.focal = room / std::tan(halfangle) * zoom;
        const double parallel = f.scale;
        f.scale = f.focal / f.eye;
        // A frame given stays as it is: the picture must not move while its points do.
        if (!frame)
            fitdrawn(f, models, parallel, room * zoom);
    }
    return f;
}

} // namespace kit::vestil

// Places the models in a picture: the projection of the view angles, parallel or in
// perspective, scaled so the bounding sphere of all models fits the picture with a
// margin, its centre at the centre of the picture. A sphere looks the same from every
// side, so the parallel fit does not change as the view turns. In perspective the eye
// stands on the viewer's side, as far back as makes the sphere's outline just fill the
// field of view; the picture is then scaled and moved so that the models take the box
// they take in the parallel view, which a wide field of view would otherwise leave
// small and off centre.
#pragma once

#include "scene.h"
#include "view3d.h"

#include <vector>

namespace kit::vestil {

struct sphere {
    double cx = 0, cy = 0, cz = 0;
    double r = 0; // 0 when there are fewer than two distinct points
};

// The sphere around the centre of the bounding box of every vertex of every model.
// No vertex gives the unit sphere at the origin.
sphere boundingsphere(const std::vector<loaded>& models);

// A point in picture coordinates: x to the right, y down, both in pixels with pixel
// (i, j) centred on (i, j); z is the depth in pixels, smaller nearer the viewer.
struct screenpoint {
    double x = 0, y = 0, z = 0;
};

struct fitting {
    // The angles, at scale 1: the view's scale is folded into its matrix, so a second
    // scale would enter some offsets twice. The picture centre is ox, oy, not xc, yc.
    view3d::view v;
    double scale = 1; // pixels per unit, at the sphere's centre in perspective
    sphere s;
    double ox = 0, oy = 0; // the picture point of the sphere's centre
    // Perspective: the eye's distance from the sphere's centre in units (0 for a parallel
    // view), and the pixels per unit of a point at distance 1 from the eye.
    double eye = 0, focal = 1;

    // In perspective the depth is focal * zp / distance: it grows away from the viewer
    // like zp, and is linear across the picture over a flat face, as a depth buffer needs.
    screenpoint place(double x, double y, double z) const {
        const view3d::exact e = view3d::transform(v, x - s.cx, y - s.cy, z - s.cz);
        if (eye > 0) {
            const double k = focal / (eye + e.z);
            return {ox + k * e.x, oy + k * e.y, k * e.z};
        }
        return {ox + scale * e.x, oy + scale * e.y, scale * e.z};
    }

    // How far in front of the eye a point lies, in units; infinite in a parallel view.
    // place is meaningful only where this is positive.
    double ahead(double x, double y, double z) const;
};

// The fraction of the smaller side left free on each side of the fitted sphere.
inline constexpr double margin = 0.05;

// The fitting for a picture of width x height pixels (each at least 1). A zoom that is
// not a positive finite number counts as 1. Around frame when given, rather than the
// models' own sphere: an editor keeps the view still while points move, and in
// perspective the picture is then not moved to the models' box either.
fitting fit(const std::vector<loaded>& models, const viewstate& state, int width, int height,
            const sphere* frame = nullptr);

} // namespace kit::vestil

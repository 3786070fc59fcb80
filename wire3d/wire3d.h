// 3D wireframe primitives: each turns 3D points into screen pixels through a view and
// draws them through the device of graph.h.
//
// Every primitive maps a point (x, y, z) to the screen point (v.xc + xp, v.yc + yp) of
// calc3d(v, x, y, z), both sums taken in 16-bit arithmetic (they wrap). Angles are in
// degrees; loops over angles step by repeated addition of the step, each ends once the
// angle exceeds its finish value, and both ends of a range are inclusive.
//
// Guards for values the drawings were never meant to get (no message, no output):
//  - a step that is zero, negative or NaN draws nothing at all;
//  - a step too small to move the angle on (the sum equals the angle) ends the loop
//    after that sample, so no loop can run for ever; NaN bounds draw nothing;
//  - arc3d with an axis outside 1..3 draws nothing;
//  - line3d with a box outside 0..6 draws nothing.
#pragma once

#include "view3d.h"

#include <cstdint>

namespace kit::wire3d {

using view3d::view;

// box 0: the segment between the two points (one device line call). box 1..6: one face
// of the axis-aligned box with these opposite corners, as a closed quadrilateral
// (line, moveto, lineto, lineto, lineto): 1, 2, 3 the faces x = x1, y = y1, z = z1 and
// 4, 5, 6 the faces x = x2, y = y2, z = z2. Any other box draws nothing.
void line3d(const view& v, double x1, double y1, double z1, double x2, double y2, double z2,
            int16_t box);

// The three axes as segments from min to max: x, then y, then z.
void axis3d(const view& v, double minx, double maxx, double miny, double maxy, double minz,
            double maxz);

// A circular arc as a polyline: the first sample is a moveto, every other one a lineto.
// axis 1: in the plane z = zcentre, angle 0 towards +x, 90 towards +y;
// axis 2: in the plane y = ycentre, 0 towards +x, 90 towards +z;
// axis 3: in the plane x = xcentre, 0 towards +z, 90 towards +y.
void arc3d(const view& v, double xcentre, double ycentre, double zcentre, double starta,
           double enda, double incra, double radius, int16_t axis);

// Curves on an ellipsoid with radii (xrad, yrad, zrad). The point at longitude phi and
// latitude theta (degrees) is centre + (xrad cos phi cos theta, yrad sin phi cos theta,
// zrad sin theta). Each curve starts with a moveto to its first sample, then a lineto to
// every sample, the first one included (so a one-sample curve is a dot).
// meridian3d: one curve per longitude, along the latitudes.
void meridian3d(const view& v, double xcentre, double ycentre, double zcentre, double xrad,
                double yrad, double zrad, double starttheta, double finishtheta, double startphi,
                double finishphi, double increm);
// parallel3d: one curve per latitude, along the longitudes.
void parallel3d(const view& v, double xcentre, double ycentre, double zcentre, double xrad,
                double yrad, double zrad, double starttheta, double finishtheta, double startphi,
                double finishphi, double increm);
// globe3d: meridian3d, then parallel3d, with the same arguments.
void globe3d(const view& v, double xcentre, double ycentre, double zcentre, double xrad,
             double yrad, double zrad, double starttheta, double finishtheta, double startphi,
             double finishphi, double increm);

// Spikes between two ellipsoids with one centre: for each latitude, the spike at
// startphi, then one per longitude from startphi to finishphi (so startphi twice). A
// spike is a moveto to the point on the first ellipsoid and a lineto to the point on
// the second in the same direction.
void spike3d(const view& v, double xcentre, double ycentre, double zcentre, double xrad1,
             double yrad1, double zrad1, double xrad2, double yrad2, double zrad2,
             double starttheta, double finishtheta, double startphi, double finishphi,
             double increm);
// A sector of the shell: the globe of the first ellipsoid, that of the second, then the
// spikes joining them.
void sector3d(const view& v, double xcentre, double ycentre, double zcentre, double xrad1,
              double yrad1, double zrad1, double xrad2, double yrad2, double zrad2,
              double starttheta, double finishtheta, double startphi, double finishphi,
              double increm);

} // namespace kit::wire3d

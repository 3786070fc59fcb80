// Kept apart from the rest of the canvas, which needs libpng and the font: the web
// page's module cuts its lines to the picture with this very code.
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace kit::device {

bool cutsegment(double x1, double y1, double x2, double y2, double xmin, double ymin, double xmax,
                double ymax, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    // Most segments of a picture lie wholly inside it, and the cut below leaves them
    // whole: rounding keeps x2 - x1 <= xmax - x1 when x2 <= xmax, so no quotient falls
    // inside (0, 1). Within finite bounds they are told by their ends alone, without the
    // four divisions.
    if (x1 >= xmin && x1 <= xmax && x2 >= xmin && x2 <= xmax && y1 >= ymin && y1 <= ymax &&
        y2 >= ymin && y2 <= ymax && std::isfinite(xmax - xmin) && std::isfinite(ymax - ymin))
        return true;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(p[k]) || !std::isfinite(q[k]))
            return false;
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    return t0 <= t1;
}

} // namespace kit::device

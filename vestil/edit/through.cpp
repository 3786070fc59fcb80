#include "through.h"

#include "load.h"
#include "settings.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace kit::vestil::edit {

std::string interpolate(const std::vector<objectfile::point>& q,
                        std::vector<objectfile::point>& polygon) {
    const std::size_t k = q.size();
    if (k < 2)
        return "a curve through points needs at least two of them";
    if (k + 2 > static_cast<std::size_t>(objectfile::maxnumber))
        return "a curve through " + std::to_string(k) + " points needs more than 32767 of its own";
    // The curve at the start of segment j is (P[j] + 4 P[j+1] + P[j+2]) / 6; with the
    // natural ends P[1] = q[0] and P[k] = q[k-1], and the rows between are a
    // tridiagonal system of 1, 4, 1, solved once for each coordinate.
    std::vector<double> P(k + 2), c(k + 2), d(k + 2);
    polygon.assign(k + 2, {});
    for (int axis = 0; axis < 3; ++axis) {
        const auto Q = [&](std::size_t j) {
            const objectfile::point& p = q[j];
            return static_cast<double>(axis == 0 ? p.x : axis == 1 ? p.y : p.z);
        };
        P[1] = Q(0);
        P[k] = Q(k - 1);
        // Unknowns P[2] ... P[k-1]: row j (1 to k-2) is P[j] + 4 P[j+1] + P[j+2] = 6 q[j].
        for (std::size_t j = 1; j + 1 < k; ++j) {
            double rhs = 6 * Q(j);
            if (j == 1)
                rhs -= P[1];
            if (j + 2 == k)
                rhs -= P[k];
            const double pivot = 4 - (j > 1 ? c[j - 1] : 0);
            c[j] = 1 / pivot;
            d[j] = (rhs - (j > 1 ? d[j - 1] : 0)) / pivot;
        }
        for (std::size_t j = k - 1; j >= 2; --j)
            P[j] = d[j - 1] - (j + 1 < k ? c[j - 1] * P[j + 1] : 0);
        P[0] = 2 * P[1] - P[2];
        P[k + 1] = 2 * P[k] - P[k - 1];
        for (std::size_t j = 0; j < k + 2; ++j) {
            const double v = P[j];
            if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
                return "the polygon through these points has coordinates beyond the floats";
            objectfile::point& p = polygon[j];
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = static_cast<float>(v);
        }
    }
    return "";
}

std::string loadthrough(const settings& s, std::vector<loaded>& models, std::string* warnings) {
    const std::string& saved = s.files.at(0);
    std::vector<loaded> given;
    if (std::string fault = loadfiles({s.edit.through}, given, warnings, nullptr, s.frame);
        !fault.empty())
        return fault;
    const loaded& points = given.at(0);
    if (!ispoints(points.model))
        return s.edit.through + ": --through takes a file of points alone";
    // The points in the order of their file, as a polygon takes them.
    std::vector<objectfile::point> q;
    const std::vector<objectfile::point>& v = points.model.vertices;
    for (std::size_t i = 0; i < v.size(); ++i)
        q.push_back(points.order.size() == v.size()
                        ? v[static_cast<std::size_t>(points.order[i] - 1)]
                        : v[i]);
    std::vector<objectfile::point> polygon;
    if (std::string why = interpolate(q, polygon); !why.empty())
        return s.edit.through + ": " + why;
    // A save writes over the polygon's file only where it is the kit's file of points.
    struct stat st {};
    if (::stat(saved.c_str(), &st) == 0) {
        std::vector<loaded> there;
        if (!loadfiles({saved}, there, nullptr, nullptr, s.frame).empty() ||
            !there.at(0).kitfile || !ispoints(there.at(0).model))
            return saved + " is no kit file of points: --through would write over it";
    }
    loaded made(saved, {});
    made.model.vertices = std::move(polygon);
    made.kitfile = true;
    models.clear();
    models.push_back(std::move(made));
    return "";
}

} // namespace kit::vestil::edit

#include "cadspline.h"

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

namespace kit::cad {

namespace {

// The knots -3, -2, ..., poles of a curve of degree 3 with that many poles, each once.
// Unclamped, so the range OpenCASCADE gives it is [knot 4, knot poles + 1] = [0, poles - 3].
struct uniformknots {
    TColStd_Array1OfReal knots;
    TColStd_Array1OfInteger mults;
    explicit uniformknots(int poles) : knots(1, poles + 4), mults(1, poles + 4) {
        for (int k = 1; k <= poles + 4; ++k) {
            knots(k) = k - 4;
            mults(k) = 1;
        }
    }
};

gp_Pnt pnt(const objectfile::point& p) {
    return {p.x, p.y, p.z};
}

} // namespace

Handle(Geom_BSplineSurface) netsurface(const std::vector<objectfile::point>& points, int m, int n) {
    TColgp_Array2OfPnt poles(1, m, 1, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m; ++c)
            poles(c + 1, r + 1) = pnt(points[static_cast<std::size_t>(r) * m + c]);
    const uniformknots u(m), v(n);
    return new Geom_BSplineSurface(poles, u.knots, v.knots, u.mults, v.mults, 3, 3);
}

Handle(Geom_BSplineCurve) polygoncurve(const std::vector<objectfile::point>& points) {
    const int count = static_cast<int>(points.size());
    TColgp_Array1OfPnt poles(1, count);
    for (int k = 0; k < count; ++k)
        poles(k + 1) = pnt(points[static_cast<std::size_t>(k)]);
    const uniformknots t(count);
    return new Geom_BSplineCurve(poles, t.knots, t.mults, 3);
}

} // namespace kit::cad

/*
 * Gets the one uniform cubic spline out of a STEP or IGES file by way of OpenCASCADE, or says in
 * words why there is none. The two formats take separate paths, STEP through transferred shapes
 * and IGES through raw entities, and both put each direction through uniformcubic before takepoles
 * copies the control points. A helper returns "" for success or a noun phrase such as "a B-spline
 * curve of degree 2, not 3", to which the reader adds "holds ". The result can be part filled when
 * a refusal comes back, so it counts only beside "".
 */
#include "cadreader.h"

#include <BRep_Tool.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESGeom_BSplineCurve.hxx>
#include <IGESGeom_BSplineSurface.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cfloat>
#include <cmath>
#include <functional>

namespace kit::cad {

namespace {

constexpr int mostpoints = 32767; // the most vertices a kit file can number

// Only 1 takes the singular: 0 gives "0 faces".
std::string count(int k, const char* one, const char* many) {
    return std::to_string(k) + " " + (k == 1 ? one : many);
}

// What one direction of a spline must be, as the kit writes it: degree 3, each knot
// once and one apart from the next (any start: only their spacing matters), and no
// weight but 1. "" or what it is instead, for "holds a B-spline NOUN ...".
std::string uniformcubic(const char* noun, int degree, const std::vector<double>& knots,
                         bool rational, bool periodic) {
    const std::string what = std::string("a ") + (rational ? "rational " : "") +
                             (periodic ? "periodic " : "") + "B-spline " + noun;
    if (degree != 3)
        return what + " of degree " + std::to_string(degree) + ", not 3";
    if (rational || periodic)
        return what + ", not a plain one as the kit writes";
    // Each step is held against the first, within a billionth of it, so -3, -2, -1 passes and so
    // does 0, 0.5, 1, while 0, 0, 1 fails at once because its first step is not above 0. The tests
    // are negated comparisons so that a NaN knot is refused too.
    for (std::size_t k = 1; k < knots.size(); ++k) {
        const double step = knots[k] - knots[k - 1];
        if (!(std::fabs(step - (knots[1] - knots[0])) <= 1e-9 * std::fabs(knots[1] - knots[0])) ||
            !(step > 0))
            return what + " whose knots are not uniform (clamped or uneven ends, or a "
                          "repeated knot), not the kit's uniform spline";
    }
    return "";
}

// The pole as a float coordinate of the kit, or false when it has none.
bool tokit(const gp_Pnt& p, objectfile::point& out) {
    // Checked before the casts below, since a double outside float's range has no defined
    // conversion.
    for (const double v : {p.X(), p.Y(), p.Z()})
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX)
            return false;
    out = {static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())};
    return true;
}

// Takes the poles m in each of n rows from pole(column, row), both counted from 0.
std::string takepoles(int m, int n, const std::function<gp_Pnt(int, int)>& pole, spline& out) {
    // The caller must have set out.surface, which decides whether n counts. The product is taken
    // in long long so that it cannot overflow, and tested before anything is allocated: 181 x 181
    // is 32761 and passes, 200 x 164 is 32800 and is refused.
    if (m < 4 || (out.surface && n < 4) || static_cast<long long>(m) * n > mostpoints)
        return out.surface
                   ? "a B-spline surface of " + std::to_string(m) + " x " + std::to_string(n) +
                         " poles: the kit's net has at least 4 each way and at most " +
                         std::to_string(mostpoints) + " in all"
                   : "a B-spline curve of " + std::to_string(m) +
                         " poles: the kit's polygon has 4 to " + std::to_string(mostpoints);
    out.m = m;
    // A curve passes through the loop as a single row; its n goes back to 0 once the poles are in.
    out.n = out.surface ? n : 1;
    out.points.resize(static_cast<std::size_t>(m) * static_cast<std::size_t>(out.n));
    // Row by row, as the kit numbers a net: with m = 5, column 2 of row 1 lands at index 7.
    for (int r = 0; r < out.n; ++r)
        for (int c = 0; c < m; ++c)
            if (!tokit(pole(c, r), out.points[static_cast<std::size_t>(r) * m + c]))
                return "a pole beyond the range of the kit's coordinates";
    if (!out.surface)
        out.n = 0;
    return "";
}

// Writes each knot out as often as its multiplicity, so that uniformcubic sees a repeated knot as
// a step of 0: knots 0 and 1 with multiplicities 4 and 4 become 0 0 0 0 1 1 1 1.
std::vector<double> knotsof(const TColStd_Array1OfReal& knots,
                            const TColStd_Array1OfInteger& mults) {
    std::vector<double> flat;
    for (int k = knots.Lower(); k <= knots.Upper(); ++k)
        for (int j = 0; j < mults(k); ++j)
            flat.push_back(knots(k));
    return flat;
}

// Marks the result as a surface first, because takepoles chooses its limits and wording by that.
std::string fromsurface(const Handle(Geom_BSplineSurface) & s, spline& out) {
    out.surface = true;
    // Unequal degrees are caught here so that the message gives both; uniformcubic sees one
    // direction at a time.
    if (s->UDegree() != s->VDegree())
        return "a B-spline surface of degree " + std::to_string(s->UDegree()) + " x " +
               std::to_string(s->VDegree()) + ", not 3 x 3";
    for (const bool u : {true, false}) {
        const std::vector<double> knots =
            knotsof(u ? s->UKnots() : s->VKnots(), u ? s->UMultiplicities() : s->VMultiplicities());
        if (std::string why = uniformcubic("surface", u ? s->UDegree() : s->VDegree(), knots,
                                           u ? s->IsURational() : s->IsVRational(),
                                           u ? s->IsUPeriodic() : s->IsVPeriodic());
            !why.empty())
            return why;
    }
    // Geom numbers poles from 1 and takepoles from 0, hence the added ones. U is the column, so a
    // row runs along U.
    return takepoles(
        s->NbUPoles(), s->NbVPoles(), [&](int c, int r) { return s->Pole(c + 1, r + 1); }, out);
}

// Relies on out.surface still being false from readspline's reset, which makes takepoles ignore
// the row count.
std::string fromcurve(const Handle(Geom_BSplineCurve) & c, spline& out) {
    if (std::string why =
            uniformcubic("curve", c->Degree(), knotsof(c->Knots(), c->Multiplicities()),
                         c->IsRational(), c->IsPeriodic());
        !why.empty())
        return why;
    return takepoles(
        c->NbPoles(), 1, [&](int k, int) { return c->Pole(k + 1); }, out);
}

// For refusals only. A B-spline needs no case, since readstep asks for the name after the cast to
// one has failed.
const char* surfacename(GeomAbs_SurfaceType t) {
    switch (t) {
    case GeomAbs_Plane:
        return "a plane";
    case GeomAbs_Cylinder:
        return "a cylinder";
    case GeomAbs_Cone:
        return "a cone";
    case GeomAbs_Sphere:
        return "a sphere";
    case GeomAbs_Torus:
        return "a torus";
    case GeomAbs_BezierSurface:
        return "a Bezier surface";
    case GeomAbs_SurfaceOfRevolution:
        return "a surface of revolution";
    case GeomAbs_SurfaceOfExtrusion:
        return "a surface of extrusion";
    case GeomAbs_OffsetSurface:
        return "an offset surface";
    default:
        return "a surface of another kind";
    }
}

const char* curvename(GeomAbs_CurveType t) {
    switch (t) {
    case GeomAbs_Line:
        return "a line";
    case GeomAbs_Circle:
        return "a circle";
    case GeomAbs_Ellipse:
        return "an ellipse";
    case GeomAbs_Hyperbola:
        return "a hyperbola";
    case GeomAbs_Parabola:
        return "a parabola";
    case GeomAbs_BezierCurve:
        return "a Bezier curve";
    case GeomAbs_OffsetCurve:
        return "an offset curve";
    default:
        return "a curve of another kind";
    }
}

// A STEP file through the library's transfer: one face, or no face and one edge.
std::string readstep(const std::string& path, spline& out) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
        return "cannot be read as STEP";
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    // The maps hold each shape once, so an edge shared by two faces counts as one. A null shape
    // leaves both empty, which ends in "holds no surface or curve".
    TopTools_IndexedMapOfShape faces, edges;
    if (!shape.IsNull()) {
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    }
    if (faces.Extent() > 1)
        return "holds " + count(faces.Extent(), "face", "faces") +
               ", not one B-spline surface or curve";
    // Faces are settled before edges because a face brings its own boundary edges, which must not
    // count against it.
    if (faces.Extent() == 1) {
        Handle(Geom_Surface) s = BRep_Tool::Surface(TopoDS::Face(faces(1)));
        // A trimmed surface is only a window on its basis, and the poles belong to the basis;
        // without this step the cast below would refuse it.
        if (const auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s); !t.IsNull())
            s = t->BasisSurface();
        if (const auto b = Handle(Geom_BSplineSurface)::DownCast(s); !b.IsNull()) {
            const std::string why = fromsurface(b, out);
            return why.empty() ? "" : "holds " + why;
        }
        return std::string("holds ") + surfacename(GeomAdaptor_Surface(s).GetType()) +
               ", not a B-spline surface";
    }
    if (edges.Extent() != 1)
        return edges.Extent() == 0 ? "holds no surface or curve"
                                   : "holds " + count(edges.Extent(), "edge", "edges") +
                                         " and no face, not one B-spline surface or curve";
    double first = 0, last = 0;
    Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(edges(1)), first, last);
    // An edge may have no curve in space, and the casts and the adaptor below need one.
    if (c.IsNull())
        return "holds an edge without a curve";
    // As with the face, the poles are those of the whole basis curve, whatever part of it the edge
    // covers.
    if (const auto t = Handle(Geom_TrimmedCurve)::DownCast(c); !t.IsNull())
        c = t->BasisCurve();
    if (const auto b = Handle(Geom_BSplineCurve)::DownCast(c); !b.IsNull()) {
        const std::string why = fromcurve(b, out);
        return why.empty() ? "" : "holds " + why;
    }
    return std::string("holds ") + curvename(GeomAdaptor_Curve(c).GetType()) +
           ", not a B-spline curve";
}

// An IGES file by its entities, as written: the library's transfer would cut a lone
// curve to its range and clamp its knots, and the kit's poles would be lost.
std::string readiges(const std::string& path, spline& out) {
    IGESControl_Controller::Init();
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
        return "cannot be read as IGES";
    const Handle(IGESData_IGESModel) model = reader.IGESModel();
    Handle(IGESGeom_BSplineSurface) surface;
    Handle(IGESGeom_BSplineCurve) curve;
    int surfaces = 0, curves = 0, others = 0;
    // Entities are numbered from 1. The handles keep the last surface and curve met, which is the
    // only one when the counts below add up to 1.
    for (int k = 1; k <= model->NbEntities(); ++k) {
        const Handle(IGESData_IGESEntity) e = model->Entity(k);
        if (const auto s = Handle(IGESGeom_BSplineSurface)::DownCast(e); !s.IsNull()) {
            surface = s;
            ++surfaces;
        } else if (const auto c = Handle(IGESGeom_BSplineCurve)::DownCast(e); !c.IsNull()) {
            curve = c;
            ++curves;
        } else {
            ++others;
        }
    }
    if (surfaces + curves == 0)
        return "holds " + count(others, "entity", "entities") +
               ", none a B-spline surface or curve";
    // Other entities do not refuse a file: one surface beside four others is accepted, while a
    // surface and a curve together are not.
    if (surfaces + curves != 1)
        return "holds " + count(surfaces, "B-spline surface", "B-spline surfaces") + ", " +
               count(curves, "B-spline curve", "B-spline curves") + " and " +
               count(others, "other entity", "other entities") +
               ", not one B-spline surface or curve";
    std::string why;
    if (surfaces == 1) {
        out.surface = true;
        const auto knots = [&](bool u) {
            std::vector<double> flat;
            const int d = u ? surface->DegreeU() : surface->DegreeV();
            // IGES numbers its knots from minus the degree: a cubic direction of 4 poles has 8
            // knots, -3 to 4, and 8 - 3 - 1 gives that 4.
            const int last = (u ? surface->NbKnotsU() : surface->NbKnotsV()) - d - 1;
            for (int k = -d; k <= last; ++k)
                flat.push_back(u ? surface->KnotU(k) : surface->KnotV(k));
            return flat;
        };
        // One answer serves both directions, unlike Geom, which is asked for U and V apart.
        const bool rational = !surface->IsPolynomial();
        if (surface->DegreeU() != surface->DegreeV())
            why = "a B-spline surface of degree " + std::to_string(surface->DegreeU()) + " x " +
                  std::to_string(surface->DegreeV()) + ", not 3 x 3";
        // From here each check runs only while why is empty, so the first refusal stands and no
        // pole is taken before both directions pass.
        if (why.empty())
            why = uniformcubic("surface", surface->DegreeU(), knots(true), rational,
                               surface->IsPeriodicU());
        if (why.empty())
            why = uniformcubic("surface", surface->DegreeV(), knots(false), rational,
                               surface->IsPeriodicV());
        // Poles count from 0 here, as takepoles does, so nothing is added. The transformed pole
        // includes the entity's own placement matrix, which the raw one would leave out.
        if (why.empty())
            why = takepoles(
                surface->NbPolesU(), surface->NbPolesV(),
                [&](int c, int r) { return surface->TransformedPole(c, r); }, out);
    } else {
        std::vector<double> flat;
        // The same numbering as for a surface: 5 poles of degree 3 have 9 knots, -3 to 5.
        for (int k = -curve->Degree(); k <= curve->NbKnots() - curve->Degree() - 1; ++k)
            flat.push_back(curve->Knot(k));
        why = uniformcubic("curve", curve->Degree(), flat, !curve->IsPolynomial(),
                           curve->IsPeriodic());
        if (why.empty())
            why = takepoles(
                curve->NbPoles(), 1, [&](int k, int) { return curve->TransformedPole(k); }, out);
    }
    return why.empty() ? "" : "holds " + why;
}

} // namespace

// The reset keeps an earlier result from showing through and gives curves their surface = false.
// Exceptions from the library are not caught here; the caller has to, as readback does.
std::string readspline(const std::string& path, bool step, spline& out) {
    out = {};
    return step ? readstep(path, out) : readiges(path, out);
}

} // namespace kit::cad

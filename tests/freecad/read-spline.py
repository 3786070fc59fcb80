# Opens a STEP or IGES file in FreeCAD and reports the B-spline surfaces or curves it
# finds, for the kit's tests to judge: for each one its degrees, its poles, and its
# points at the parameters asked for. FreeCAD takes no arguments for a script, so they
# come in the environment: KIT_CAD_FILE (the file), KIT_CAD_PARAMS (a file of lines
# "u v" for a surface or "t" for a curve) and KIT_CAD_REPORT (where the report goes).
# A curve read clamped is reported by the poles of its unclamped form, after a line
# "recut".
import os

import FreeCAD
import Part

shape = Part.Shape()
shape.read(os.environ["KIT_CAD_FILE"])
params = [[float(x) for x in line.split()] for line in open(os.environ["KIT_CAD_PARAMS"])]
lines = []
surfaces = [f.Surface for f in shape.Faces if isinstance(f.Surface, Part.BSplineSurface)]
# A face's boundary is made of curves too; only a file of edges alone holds the curve.
curves = [] if shape.Faces else [e.Curve for e in shape.Edges if isinstance(e.Curve, Part.BSplineCurve)]
lines.append("faces %d edges %d surfaces %d curves %d" % (len(shape.Faces), len(shape.Edges), len(surfaces), len(curves)))
for s in surfaces:
    lines.append("degree %d %d" % (s.UDegree, s.VDegree))
    lines.append("range %.17g %.17g %.17g %.17g" % s.bounds())
    poles = s.getPoles()
    lines.append("poles %d %d" % (len(poles), len(poles[0])))
    for row in poles:
        for p in row:
            lines.append("pole %.17g %.17g %.17g" % (p.x, p.y, p.z))
    for u, v in params:
        p = s.value(u, v)
        lines.append("point %.17g %.17g %.17g" % (p.x, p.y, p.z))


def unclamped(c):
    """The poles of the uniform cubic B-spline, knots one apart and none repeated, that
    is the curve c over its range [0, K - 3]: FreeCAD reads a lone IGES curve cut to its
    range, clamped, and so with other poles; these are the file's own again. The K
    poles solve the curve's values at K parameters across the range."""
    import numpy

    k = len(c.getPoles())
    knots = [float(t) for t in range(-3, k + 1)]
    params = [(k - 3) * j / (k - 1.0) for j in range(k)]
    basis = numpy.zeros((k, k))
    for i in range(k):
        unit = [FreeCAD.Vector(1 if j == i else 0, 0, 0) for j in range(k)]
        b = Part.BSplineCurve()
        b.buildFromPolesMultsKnots(unit, [1] * len(knots), knots, False, 3)
        for row, t in enumerate(params):
            basis[row, i] = b.value(t).x
    values = numpy.array([[p.x, p.y, p.z] for p in (c.value(t) for t in params)])
    return [FreeCAD.Vector(*p) for p in numpy.linalg.solve(basis, values)]


for c in curves:
    lines.append("degree %d" % c.Degree)
    lines.append("range %.17g %.17g" % (c.FirstParameter, c.LastParameter))
    poles = c.getPoles()
    if c.getMultiplicities()[0] > 1:
        lines.append("recut")
        poles = unclamped(c)
    lines.append("poles %d" % len(poles))
    for p in poles:
        lines.append("pole %.17g %.17g %.17g" % (p.x, p.y, p.z))
    for (t,) in params:
        p = c.value(t)
        lines.append("point %.17g %.17g %.17g" % (p.x, p.y, p.z))
with open(os.environ["KIT_CAD_REPORT"], "w") as out:
    out.write("\n".join(lines) + "\n")

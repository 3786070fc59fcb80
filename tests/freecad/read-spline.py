# Opens a STEP or IGES file in FreeCAD and reports the B-spline surfaces or curves it
# finds, for the kit's tests to judge: for each one its degrees, its poles, and its
# points at the parameters asked for. FreeCAD takes no arguments for a script, so they
# come in the environment: KIT_CAD_FILE (the file), KIT_CAD_PARAMS (a file of lines
# "u v" for a surface or "t" for a curve) and KIT_CAD_REPORT (where the report goes).
import os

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
for c in curves:
    lines.append("degree %d" % c.Degree)
    lines.append("range %.17g %.17g" % (c.FirstParameter, c.LastParameter))
    poles = c.getPoles()
    lines.append("poles %d" % len(poles))
    for p in poles:
        lines.append("pole %.17g %.17g %.17g" % (p.x, p.y, p.z))
    for (t,) in params:
        p = c.value(t)
        lines.append("point %.17g %.17g %.17g" % (p.x, p.y, p.z))
with open(os.environ["KIT_CAD_REPORT"], "w") as out:
    out.write("\n".join(lines) + "\n")

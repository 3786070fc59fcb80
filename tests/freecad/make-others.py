# Writes STEP and IGES files that hold something other than the one uniform cubic
# B-spline the kit writes, each named after what it holds, into the folder
# KIT_CAD_DIR, for the kit's tests of what vestil refuses to read.
import os

import FreeCAD
import Part

folder = os.environ["KIT_CAD_DIR"]
V = FreeCAD.Vector


def save(shape, name):
    path = os.path.join(folder, name)
    if name.endswith(".step"):
        shape.exportStep(path)
    else:
        shape.exportIges(path)


save(Part.makeBox(1, 2, 3), "box.step")
save(Part.makePlane(2, 3), "plane.step")
save(Part.makeCircle(2), "circle.step")
# A B-spline surface and curve of FreeCAD's own: clamped knots at the ends.
clamped = Part.BSplineSurface()
clamped.interpolate([[V(i, j, (i * j) % 3) for j in range(5)] for i in range(5)])
save(clamped.toShape(), "clamped.step")
quadratic = Part.BSplineCurve()
quadratic.buildFromPolesMultsKnots([V(0, 0, 0), V(1, 2, 0), V(3, 1, 1), V(4, 0, 2)],
                                   [1] * 7, [float(k) for k in range(7)], False, 2)
save(quadratic.toShape(), "quadratic.step")
save(Part.makeBox(1, 1, 1), "box.igs")

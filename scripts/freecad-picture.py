# Opens the kit's STEP file in FreeCAD, as a CAD user would, tessellates its face and
# writes the triangles as OBJ, for vestil to draw. FreeCAD takes no arguments for a
# script, so the files come in the environment: KIT_CAD_FILE (the STEP file) and
# KIT_CAD_MESH (the OBJ to write).
import os

import Part

shape = Part.Shape()
shape.read(os.environ["KIT_CAD_FILE"])
if len(shape.Faces) != 1:
    raise SystemExit("expected one face, found %d" % len(shape.Faces))
points, triangles = shape.Faces[0].tessellate(0.05)
with open(os.environ["KIT_CAD_MESH"], "w") as out:
    out.write("# the face FreeCAD read from the kit's STEP file, tessellated\n")
    for p in points:
        out.write("v %.9g %.9g %.9g\n" % (p.x, p.y, p.z))
    for a, b, c in triangles:
        out.write("f %d %d %d\n" % (a + 1, b + 1, c + 1))

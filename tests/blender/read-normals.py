# Run by Blender in the background: imports an OBJ or PLY and prints what Blender takes
# of it, one "key value" a line: whether it holds normals of its own, and the mean of
# its corners' normals (a surface that faces +z gives a z near 1).
#   blender --background --factory-startup --python read-normals.py -- FILE
import bpy
import sys

path = sys.argv[sys.argv.index("--") + 1]
bpy.ops.object.select_all(action="SELECT")
bpy.ops.object.delete()
if path.endswith(".obj"):
    bpy.ops.wm.obj_import(filepath=path)
else:
    bpy.ops.import_mesh.ply(filepath=path)
me = bpy.context.selected_objects[0].data
me.calc_normals_split()
n = [0.0, 0.0, 0.0]
for loop in me.loops:
    for k in range(3):
        n[k] += loop.normal[k]
count = max(1, len(me.loops))
print("custom-normals", int(me.has_custom_normals))
print("mean-normal %.4f %.4f %.4f" % tuple(x / count for x in n))

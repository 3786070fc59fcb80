# Run by Blender in the background: makes the test models and writes each in every
# format a user hands to the kit, with what Blender itself says of it (counts, bounds
# and signed volume, in Blender's own z-up frame and metres), one line a file in
# expected.tsv:
#   blender --background --factory-startup --python make-models.py -- OUTDIR
import bmesh
import bpy
import math
import os
import sys

out = sys.argv[sys.argv.index("--") + 1]
os.makedirs(out, exist_ok=True)


def clear():
    bpy.ops.object.select_all(action="SELECT")
    bpy.ops.object.delete()
    for m in list(bpy.data.meshes):
        bpy.data.meshes.remove(m)


def star_prism():
    """A prism over a concave 10-pointed star: two concave 10-gon caps."""
    me = bpy.data.meshes.new("star")
    bm = bmesh.new()
    low, high = [], []
    for i in range(10):
        r = 1.0 if i % 2 == 0 else 0.4
        a = math.pi / 2 + i * math.pi / 5
        low.append(bm.verts.new((r * math.cos(a), r * math.sin(a), 0.0)))
        high.append(bm.verts.new((r * math.cos(a), r * math.sin(a), 0.5)))
    bm.faces.new(list(reversed(low)))
    bm.faces.new(high)
    for i in range(10):
        j = (i + 1) % 10
        bm.faces.new((low[i], low[j], high[j], high[i]))
    bm.to_mesh(me)
    ob = bpy.data.objects.new("star", me)
    bpy.context.collection.objects.link(ob)
    return ob


def models():
    """Yields (name, make) pairs; make() leaves the scene holding the model."""
    def sphere():
        bpy.ops.mesh.primitive_uv_sphere_add(segments=16, ring_count=8, location=(0.3, -0.2, 0.5))

    def monkey():
        bpy.ops.mesh.primitive_monkey_add(location=(0, 0, 0))
        bpy.context.active_object.rotation_euler = (0.3, 0.0, 0.6)

    def torus():
        bpy.ops.mesh.primitive_torus_add(major_segments=24, minor_segments=8, location=(0, 0, 0.25))

    def patch():
        bpy.ops.surface.primitive_nurbs_surface_surface_add(location=(0, 0, 0))
        bpy.ops.object.convert(target="MESH")

    def prism():
        star_prism()

    def three():
        bpy.ops.mesh.primitive_cube_add(size=1, location=(-2, 0, 0.5))
        bpy.context.active_object.name = "Box"
        bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=1, radius=0.5, location=(0, 1.5, 0.5))
        bpy.context.active_object.name = "Ball"
        bpy.ops.mesh.primitive_cone_add(vertices=8, radius1=0.5, depth=1, location=(2, 0, 0.5))
        bpy.context.active_object.name = "Cone"

    return [("sphere", sphere), ("monkey", monkey), ("torus", torus), ("patch", patch),
            ("prism", prism), ("three", three)]


def measure():
    """Vertices, triangles, bounds and signed volume of the scene, as Blender holds it."""
    deps = bpy.context.evaluated_depsgraph_get()
    lo = [math.inf] * 3
    hi = [-math.inf] * 3
    vertices = triangles = 0
    volume = 0.0
    for ob in bpy.context.scene.objects:
        if ob.type != "MESH":
            continue
        me = ob.evaluated_get(deps).to_mesh()
        me.calc_loop_triangles()
        world = [ob.matrix_world @ v.co for v in me.vertices]
        vertices += len(world)
        for p in world:
            for k in range(3):
                lo[k] = min(lo[k], p[k])
                hi[k] = max(hi[k], p[k])
        for t in me.loop_triangles:
            a, b, c = (world[i] for i in t.vertices)
            volume += a.dot(b.cross(c)) / 6.0
            triangles += 1
        ob.evaluated_get(deps).to_mesh_clear()
    return vertices, triangles, lo, hi, volume


def export(name):
    base = os.path.join(out, name)
    bpy.ops.object.select_all(action="SELECT")
    done = {}
    bpy.ops.wm.obj_export(filepath=base + ".obj", export_materials=False)
    done["obj"] = base + ".obj"
    bpy.ops.export_mesh.ply(filepath=base + ".ply")
    done["ply"] = base + ".ply"
    bpy.ops.export_mesh.stl(filepath=base + ".stl", ascii=False)
    done["stl"] = base + ".stl"
    bpy.ops.export_mesh.stl(filepath=base + "-text.stl", ascii=True)
    done["stl-text"] = base + "-text.stl"
    bpy.ops.export_scene.gltf(filepath=base + ".glb", export_format="GLB")
    done["glb"] = base + ".glb"
    bpy.ops.export_scene.gltf(filepath=base + ".gltf", export_format="GLTF_SEPARATE")
    done["gltf"] = base + ".gltf"
    bpy.ops.export_scene.fbx(filepath=base + ".fbx")
    done["fbx"] = base + ".fbx"
    bpy.ops.wm.collada_export(filepath=base + ".dae")
    done["dae"] = base + ".dae"
    bpy.ops.export_scene.x3d(filepath=base + ".x3d")
    done["x3d"] = base + ".x3d"
    return done


with open(os.path.join(out, "expected.tsv"), "w") as table:
    for name, make in models():
        clear()
        make()
        v, t, lo, hi, vol = measure()
        for fmt, path in export(name).items():
            table.write("\t".join([name, fmt, os.path.basename(path), str(v), str(t)] +
                                  ["%.6f" % x for x in lo + hi] + ["%.6f" % vol]) + "\n")

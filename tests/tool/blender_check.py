# SPDX-License-Identifier: GPL-3.0-or-later
# Imports glTF files, each into an empty Blender scene, and prints what
# Blender made of each as one JSON line: every object with its vertex and
# face counts, its shape keys and the positions of the first (the base) and
# last keys, and every action. One Blender for all, as it takes seconds to
# start. Run as: blender -b --factory-startup --python THIS -- FILE...
import json
import sys

import bpy


def check(path):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    # Debian's Blender 3.4 guesses flat faces with numpy's np.bool, which
    # numpy 1.24 no longer has; smooth shading takes the normals as they are.
    bpy.ops.import_scene.gltf(filepath=path, import_shading="SMOOTH")
    objects = []
    for o in bpy.data.objects:
        objects.append(describe(o))
    return {"file": path, "objects": objects, "actions": [a.name for a in bpy.data.actions]}


def describe(o):
    entry = {"name": o.name, "type": o.type}
    if o.type == "MESH":
        mesh = o.data
        entry["vertices"] = len(mesh.vertices)
        entry["faces"] = len(mesh.polygons)
        entry["edges"] = len(mesh.edges)
        keys = mesh.shape_keys.key_blocks if mesh.shape_keys else []
        entry["shape_keys"] = [k.name for k in keys]
        if keys:
            entry["base"] = [list(p.co) for p in keys[0].data]
            entry["last"] = [list(p.co) for p in keys[-1].data]
    return entry


for path in sys.argv[sys.argv.index("--") + 1:]:
    print("BLENDER-CHECK " + json.dumps(check(path)), flush=True)

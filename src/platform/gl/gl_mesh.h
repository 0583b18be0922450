#pragma once
// CPU-side geometry of the built-in primitives and checks of mesh data, before upload.
// Winding: cross(b - a, c - a) of every triangle points to its front side, which is
// clockwise as seen from the front in this left-handed world.
#include <string>

#include "platform/object.h"

namespace lr::gl {

// Unit primitives centred on the origin: box 1x1x1, cylinder of diameter 1 and height 1
// along y with caps, sphere of diameter 1, plane 1x1 in xz facing +y.
// UV v = 0 at the bottom of a face (pictures stand upright).
MeshData MakePrimMesh(Prim prim);
// The unit sphere with `seg` steps round and `rings` from pole to pole (the primitive: 32, 16).
MeshData MakeSphereMesh(int seg, int rings);
// The unit cylinder with `seg` steps round (the primitive: 32).
MeshData MakeCylinderMesh(int seg);

// Copies `in` into `out` ready to upload: missing normals are computed from the triangles,
// missing UVs become zeros, no indices means a plain triangle list.
// False (with a reason) when the data cannot be drawn: index out of range, mismatched
// attribute counts, nothing to draw.
bool PrepareMesh(const MeshData& in, MeshData& out, std::string* error);

}  // namespace lr::gl

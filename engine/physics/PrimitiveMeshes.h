#pragma once
// Triangle meshes of the unit primitives (mesh colliders name them) and of the convex shapes that
// static geometry approximates. Triangles face outward by the rule cross(b - a, c - a).
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::primitive_meshes {

// "Cube" (1 x 1 x 1), "Sphere" (radius 0.5), "Capsule" (radius 0.5, height 2, along Y),
// "Cylinder" (radius 0.5, height 2), "Plane" (10 x 10 in XZ, facing up), "Quad" (1 x 1 in XY,
// facing -Z). False for any other name.
bool Build(std::string_view name, std::vector<Vector3>& vertices, std::vector<int>& triangles);

// A capsule of `radius` whose round ends' centres lie `halfLength` either side of the origin on
// `axis` (0 = X, 1 = Y, 2 = Z); halfLength 0 gives a sphere.
void Capsule(float radius, float halfLength, int axis, int segments, int ringsPerEnd, std::vector<Vector3>& vertices,
             std::vector<int>& triangles);
// A box: centre and the three half-axis vectors (rotation and half size together).
void Box(const Vector3& center, const Vector3& halfX, const Vector3& halfY, const Vector3& halfZ,
         std::vector<Vector3>& vertices, std::vector<int>& triangles);

}  // namespace engine::primitive_meshes

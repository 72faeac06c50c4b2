#pragma once
// The primitive shapes, as triangle lists with outward normals: Box 1 x 1 x 1, Sphere of diameter
// 1, Capsule and Cylinder 1 wide and 2 tall, Plane 10 x 10 facing up, Quad 1 x 1 facing -Z. Each
// triangle (a, b, c) has cross(b - a, c - a) pointing out of the shape.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace ashgrove::frontend {

struct ShapeVertex {
    engine::Vector3 position;
    engine::Vector3 normal;
    uint32_t rgba = 0xFFFFFFFFu;
};

struct Shape {
    std::vector<ShapeVertex> vertices;
    std::vector<uint32_t> indices;
};

// Round shapes come in two levels of detail: `coarse` ones for what covers few pixels. A coarse
// plane is one square: the same flat face, for the pieces a large plane is cut in.
Shape MakeShape(engine::PrimitiveType type, bool coarse = false);
// Some faces of the box: bit 2a is the face looking along +axis a, bit 2a + 1 along -axis a.
Shape MakeBoxFaces(unsigned faces);

}  // namespace ashgrove::frontend

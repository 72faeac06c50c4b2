#pragma once
// A renderer of a primitive shape (or of the object's MeshFilter mesh), in one colour, so the
// front end can draw any object without art. The unit shapes: Box 1 x 1 x 1, Sphere of diameter
// 1, Capsule and Cylinder 1 wide and 2 tall, Plane 10 x 10 facing up, Quad 1 x 1 facing -Z;
// `size` scales and `center` offsets the shape within the object.
#include "engine/render/Renderer.h"

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad, None };

class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer)
public:
    PrimitiveType primitive = PrimitiveType::Box;
    Color color = Colors::white;
    Vector3 center{0.f};
    Vector3 size{1.f};

    static Bounds PrimitiveBounds(PrimitiveType p);

protected:
    Bounds LocalBounds() const override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PrimitiveType, "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "None");

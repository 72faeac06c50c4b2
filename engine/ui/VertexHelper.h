#pragma once
// The mesh an interface graphic is drawn with, and the components that reshape it.
//
// A graphic's mesh is its rectangle as one quad unless a component on its object implements
// IMeshModifier: then, whenever the graphic is marked dirty (GraphicMeshes::SetVerticesDirty), the
// quad is built again and handed to every enabled modifier in component order, once, at the end of
// the frame. A modifier may clear the list and build any triangles it likes (a ring with a hole).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A colour of four 8-bit channels.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color32 From(const Color& c);
    bool operator==(const Color32&) const = default;
};

struct UIVertex {
    Vector3 position{0.f};  // in the graphic's local space
    Color32 color;
    Vector2 uv0{0.f};
};

class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddVert(const Vector3& position, Color32 color, const Vector2& uv0 = Vector2(0.f)) {
        vertices_.push_back({position, color, uv0});
    }
    void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
    void Reserve(size_t vertices, size_t indices) {
        vertices_.reserve(vertices);
        indices_.reserve(indices);
    }

    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

struct IMeshModifier {
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Graphic;

// The built meshes, kept beside the graphics that have one.
class GraphicMeshes {
public:
    // Marks the graphic's mesh out of date: it is built again at the end of the frame.
    static void SetVerticesDirty(Graphic& g);
    static bool IsDirty(const Graphic& g);
    // Builds it now: the rectangle's quad in the graphic's colour, then the object's modifiers.
    // Returns whether a modifier took part.
    static bool Rebuild(Graphic& g);
    // The mesh as last built, or null when it never was; and whether a modifier shaped it (else it
    // is the plain quad, and whoever draws may draw the rectangle instead).
    static const VertexHelper* Mesh(const Graphic& g);
    static bool IsModified(const Graphic& g);
};

}  // namespace engine

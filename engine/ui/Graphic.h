#pragma once
// Something drawn in an interface rectangle: a colour, whether it catches pointers, and the
// material it is drawn with (by name, with named float parameters such as "_FillLevel").
#include <map>
#include <string>

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Canvas;

class Graphic : public UIBehaviour {
    ENGINE_COMPONENT(Graphic)
public:
    Color color = Colors::white;
    bool raycastTarget = true;
    std::string material;
    std::map<std::string, float> materialFloats;

    unsigned uiRole() const override { return kGraphic; }

    void SetMaterialFloat(const std::string& name, float value) { materialFloats[name] = value; }
    float GetMaterialFloat(const std::string& name, float fallback = 0.f) const {
        auto it = materialFloats.find(name);
        return it == materialFloats.end() ? fallback : it->second;
    }
    bool HasMaterialFloat(const std::string& name) const { return materialFloats.count(name) != 0; }

    // The nearest canvas above (or on) the element.
    Canvas* canvas() const;
    void SetAlpha(float a) { color.a = a; }

    // Marks the mesh out of date: it is built again at the end of the frame (see VertexHelper.h).
    void SetVerticesDirty();
    bool verticesDirty() const { return verticesDirty_; }
    // Builds the mesh now: the rectangle's quad in the graphic's colour, then the object's mesh
    // modifiers. Returns whether a modifier took part.
    bool RebuildMesh();
    // The mesh as last built, and whether a modifier shaped it (else it is the plain quad, and
    // whoever draws may draw the rectangle instead).
    const VertexHelper& mesh() const { return mesh_; }
    bool meshModified() const { return meshModified_; }

private:
    VertexHelper mesh_;
    bool verticesDirty_ = false;
    bool meshModified_ = false;
};

}  // namespace engine

#pragma once
// Something drawn in an interface rectangle: a colour, whether it catches pointers, and the
// material it is drawn with (by name, with named float parameters such as "_FillLevel").
#include <map>
#include <string>

#include "engine/ui/UIBehaviour.h"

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
};

}  // namespace engine

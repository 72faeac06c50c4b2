#pragma once
// Masks its image to a circle or a rounded rectangle through the "UI/CircularUI" interface shader,
// parameterised per element ("_ShapeMode", "_Radius", "_CornerRadius", "_Feather", "_AspectRatio").
// The parameters follow every property write and every size change of the element.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Graphic;
class RectTransform;
}  // namespace engine

enum class UIShapeType { Circle = 0, RoundedCorners = 1 };

class CircularRawImage : public engine::Component {
    ENGINE_COMPONENT(CircularRawImage)
public:
    std::string _circularShader;  // the shader's name; found by name when empty
    UIShapeType _shape = UIShapeType::Circle;
    float _radius = 0.5f;
    float _cornerRadius = 0.1f;
    float _feather = 0.005f;
    bool _maintainAspectRatio = true;

    static constexpr const char* kShaderName = "UI/CircularUI";
    static constexpr const char* kInstanceName = "CircularUI_Instance";

    UIShapeType Shape() const { return _shape; }
    void SetShape(UIShapeType v);
    float Radius() const { return _radius; }
    void SetRadius(float v);
    float CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float v);
    float Feather() const { return _feather; }
    void SetFeather(float v);
    bool MaintainAspectRatio() const { return _maintainAspectRatio; }
    void SetMaintainAspectRatio(bool v);

    // Whether the image is masked (the shader was found).
    bool masked() const { return _hasMaterial; }
    void UpdateMaterialProperties();
    // The editor's reset of the component.
    virtual void Reset() {}

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnValidate() override;

protected:
    void SetupMaterial();
    engine::Graphic* _graphic = nullptr;
    engine::RectTransform* _rectTransform = nullptr;
    bool _hasMaterial = false;
    float _lastWidth = -1.f, _lastHeight = -1.f;
};

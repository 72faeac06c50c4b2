/*
 * Drives a mask shader on the element's Graphic. Awake finds the components and sets the shader as
 * material; UpdateMaterialProperties then pushes all five parameters together, on enable, after
 * each setter and from Update when the size has changed. _hasMaterial gates that push, so when the
 * shader was not found the setters only store their values.
 */
#include "game/shell/CircularRawImage.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiShaders.h"

ENGINE_REGISTER(CircularRawImage) {
    t.Field("_circularShader", &CircularRawImage::_circularShader)
        .Field("_shape", &CircularRawImage::_shape)
        .Field("_radius", &CircularRawImage::_radius)
        .Field("_cornerRadius", &CircularRawImage::_cornerRadius)
        .Field("_feather", &CircularRawImage::_feather)
        .Field("_maintainAspectRatio", &CircularRawImage::_maintainAspectRatio);
}

void CircularRawImage::Awake() {
    _graphic = GetComponent<engine::Graphic>();
    _rectTransform = GetComponent<engine::RectTransform>();
    SetupMaterial();
}

void CircularRawImage::SetupMaterial() {
    if (!_graphic) return;
    // An empty name is replaced in the field itself, so the existence check and the material
    // assignment below use the same name.
    if (_circularShader.empty()) _circularShader = kShaderName;
    if (!engine::UiShaders::Exists(_circularShader)) {
        engine::Log::Warning("[CircularRawImage] 'UI/CircularUI' shader'ı bulunamadı!");
        _hasMaterial = false;
        return;
    }
    // The graphic's parameters are its own: a material instance named for this element.
    _graphic->material = _circularShader;
    _hasMaterial = true;
}

void CircularRawImage::OnEnable() { UpdateMaterialProperties(); }

void CircularRawImage::Update() {
    if (!_rectTransform) return;
    const engine::Rect r = _rectTransform->rect();
    // Exact comparison is enough, because the stored sizes are copies of earlier rect() results.
    // They start at -1, so a size not yet pushed counts as a change.
    if (r.width != _lastWidth || r.height != _lastHeight) UpdateMaterialProperties();
}

void CircularRawImage::OnValidate() {
    if (!_graphic) _graphic = GetComponent<engine::Graphic>();
    if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
}

void CircularRawImage::OnDestroy() {
    // Undone only if SetupMaterial succeeded; otherwise the graphic's material was not set here
    // and must be left alone.
    if (_graphic && _graphic->alive() && _hasMaterial) {
        _graphic->material.clear();
        // These names must match the ones UpdateMaterialProperties writes; a parameter added there
        // has to be added here too, or it stays behind on the graphic.
        for (const char* p : {"_ShapeMode", "_Radius", "_CornerRadius", "_Feather", "_AspectRatio"})
            _graphic->materialFloats.erase(p);
    }
    _hasMaterial = false;
}

void CircularRawImage::UpdateMaterialProperties() {
    if (!_graphic || !_hasMaterial) return;
    float aspect = 1.f;
    if (_rectTransform) {
        const engine::Rect r = _rectTransform->rect();
        _lastWidth = r.width;
        _lastHeight = r.height;
        // A 200 by 100 element gives 2. The ratio stays 1 when the option is off, and also at zero
        // height, which avoids a division by zero.
        if (_maintainAspectRatio && r.height > 0.f) aspect = r.width / r.height;
    }
    // The shader receives the enum's number as a float, 0 for Circle and 1 for RoundedCorners, so
    // renumbering UIShapeType changes what it is told.
    _graphic->SetMaterialFloat("_ShapeMode", static_cast<float>(static_cast<int>(_shape)));
    _graphic->SetMaterialFloat("_Radius", _radius);
    _graphic->SetMaterialFloat("_CornerRadius", _cornerRadius);
    _graphic->SetMaterialFloat("_Feather", _feather);
    _graphic->SetMaterialFloat("_AspectRatio", aspect);
}

void CircularRawImage::SetShape(UIShapeType v) {
    _shape = v;
    UpdateMaterialProperties();
}
// The value is stored and pushed without a range check, as in the other float setters.
void CircularRawImage::SetRadius(float v) {
    _radius = v;
    UpdateMaterialProperties();
}
void CircularRawImage::SetCornerRadius(float v) {
    _cornerRadius = v;
    UpdateMaterialProperties();
}
void CircularRawImage::SetFeather(float v) {
    _feather = v;
    UpdateMaterialProperties();
}
void CircularRawImage::SetMaintainAspectRatio(bool v) {
    _maintainAspectRatio = v;
    UpdateMaterialProperties();
}

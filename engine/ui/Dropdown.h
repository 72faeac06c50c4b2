#pragma once
// A choice among options (text and image each). The caption shows the chosen option. Pressing the
// dropdown opens a list, a transient object "Dropdown List" with a ScrollRect, placed under the
// root canvas just below the control, with one toggle per option ("Item 0: text", ...) and a
// full-screen "Blocker" behind it; choosing an item or pressing the blocker closes it. The list is
// built from the template rectangle when one is set (its first toggle is the item), else a plain
// one is made.
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

struct OptionData {
    std::string text;
    std::string image;  // sprite name
};
void to_json(Json& j, const OptionData& o);
void from_json(const Json& j, OptionData& o);

class Dropdown : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Dropdown)
public:
    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Ref<RectTransform> templateRect;
    UIEvent<int> onValueChanged;

    int value() const { return value_; }
    // Kept within the options (0 when there are none).
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);
    void ClearOptions();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    Object* listObject() const { return list_.Get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(TypeBuilder<Dropdown>& t);

private:
    void Set(int v, bool notify);
    int Clamp(int v) const;
    Object* BuildList(Transform* parent);
    void Choose(int index);
    int value_ = 0;
    Ref<Object> list_;
    Ref<Object> blocker_;
};

}  // namespace engine

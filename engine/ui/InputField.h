#pragma once
// A one-line text entry. The text keeps to characterLimit (in characters, 0 for none); a password
// field shows one asterisk per character. The text component shows the display text and the
// placeholder is shown while the text is empty. Pressing the field focuses it; ending the edit
// (DeactivateInputField) raises onEndEdit with the text.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class ContentType { Standard, Password };

class InputField : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(InputField)
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    char asteriskChar = '*';
    bool readOnly = false;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& s);
    void SetTextWithoutNotify(const std::string& s);
    // What the field shows: the text, or asterisks for a password.
    std::string displayText() const;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeBuilder<InputField>& t);

private:
    void Set(const std::string& s, bool notify);
    void UpdateLabel();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ContentType, "Standard", "Password");

/*
 * Holds the entered text within its limit and passes it to the label and placeholder. Both setters
 * go through Set, which cuts, compares, stores, updates the label and then notifies. An edit runs
 * from ActivateInputField to DeactivateInputField, which reports the final text.
 */
#include "engine/ui/InputField.h"

namespace engine {

namespace {
// Characters, not bytes: a UTF-8 continuation byte starts no character.
size_t CharCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
std::string FirstChars(const std::string& s, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Cuts just before the next character starts, so none is split: in "aéb", 4 bytes
            // long, a count of 2 cuts at byte 3 and keeps "aé".
            if (n == count) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}
}  // namespace

void InputField::Describe(TypeBuilder<InputField>& t) {
    t.Base<Selectable>()
        .Field("text", &InputField::text_)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("contentType", &InputField::contentType)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("readOnly", &InputField::readOnly)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
}
ENGINE_REGISTER(InputField) { InputField::Describe(t); }

void InputField::Set(const std::string& s, bool notify) {
    std::string v = characterLimit > 0 && CharCount(s) > static_cast<size_t>(characterLimit)
                        ? FirstChars(s, static_cast<size_t>(characterLimit))
                        : s;
    // Compared after the cut, so adding to a text already at its limit raises no event.
    if (v == text_) return;
    text_ = std::move(v);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& s) { Set(s, true); }
void InputField::SetTextWithoutNotify(const std::string& s) { Set(s, false); }

std::string InputField::displayText() const {
    if (contentType == ContentType::Password) return std::string(CharCount(text_), asteriskChar);
    return text_;
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.Get()) t->text = displayText();
    if (Graphic* p = placeholder.Get(); p && p->enabled() != text_.empty()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable() || readOnly) return;
    focused_ = true;
    Select();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again, or a later
    // disable, does not report the same edit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnEnable() {
    // Registration binds text_ directly, past Set, so the limit is applied here as well, without
    // an event.
    if (characterLimit > 0 && CharCount(text_) > static_cast<size_t>(characterLimit))
        text_ = FirstChars(text_, static_cast<size_t>(characterLimit));
    UpdateLabel();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

}  // namespace engine

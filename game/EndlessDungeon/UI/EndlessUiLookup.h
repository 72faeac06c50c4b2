#pragma once
// Finding a panel's widgets by their object names, for the endless screens whose references the
// scene may leave empty. Names are compared in lower case.
#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace endless_ui {

inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool NameHasAny(const engine::Object* o, std::initializer_list<const char*> words) {
    const std::string name = Lower(o->name);
    for (const char* w : words)
        if (name.find(w) != std::string::npos) return true;
    return false;
}

// A slot of a text list: the reference and the words a text's name must contain.
template <class T>
struct Slot {
    engine::Ref<T>* ref;
    std::initializer_list<const char*> words;
};

// Each widget fills the first still-empty slot whose words its name contains, at most one.
template <class T>
void FillSlots(engine::Object* root, std::initializer_list<Slot<T>> slots) {
    for (T* widget : root->GetComponentsInChildren<T>(true))
        for (const Slot<T>& s : slots)
            if (!*s.ref && NameHasAny(widget->gameObject(), s.words)) {
                *s.ref = widget;
                break;
            }
}

// The first widget among the children whose name contains one of the words, other than `skip`.
template <class T>
T* FirstNamed(engine::Object* root, std::initializer_list<const char*> words,
              std::initializer_list<const T*> skip = {}) {
    for (T* widget : root->GetComponentsInChildren<T>(true)) {
        bool skipped = false;
        for (const T* s : skip) skipped = skipped || s == widget;
        if (!skipped && NameHasAny(widget->gameObject(), words)) return widget;
    }
    return nullptr;
}

// The first direct child with one of the names.
inline engine::Object* DirectChildNamed(engine::Object* root, std::initializer_list<const char*> names) {
    for (const char* n : names)
        for (int i = 0; i < root->transform().childCount(); ++i)
            if (engine::Object* c = root->transform().GetChild(i)->gameObject(); c->name == n) return c;
    return nullptr;
}

// Shows a container drawn on top of its siblings, or the panel itself without one.
inline void ShowOnTop(engine::Object* container, engine::Object* self) {
    if (container && container != self) {
        container->SetActive(true);
        container->transform().SetAsLastSibling();
    } else {
        self->SetActive(true);
    }
}

// Hides a separate container, else the panel itself.
inline void Hide(engine::Object* container, engine::Object* self) {
    (container && container != self ? container : self)->SetActive(false);
}

}  // namespace endless_ui

#pragma once
// The pool of text objects behind every floating text of a fight: damage numbers and short
// messages are taken from it and given back, so hits create no objects. At its maximum it hands
// out the first object it made again, taken from whoever held it.
#include <deque>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"

class FloatingTextPool : public engine::Component {
    ENGINE_COMPONENT(FloatingTextPool)
public:
    static inline engine::Ref<FloatingTextPool> instance;
    // The pool, looked up in the scene on first use.
    static FloatingTextPool* Instance();

    engine::Template floatingTextPrefab;  // an object with a text element
    int initialPoolSize = 20;
    int maxPoolSize = 50;
    engine::Ref<engine::Object> poolParent;  // holds the free objects

    engine::Object* GetObject();
    void ReturnObject(engine::Object* obj);
    engine::Object* GetFloatingText(const std::string& text, engine::Transform* parent);
    void ReturnObjectDelayed(engine::Object* obj, float delay);
    void PrintPoolStats();

    int TotalCount() const { return static_cast<int>(allObjects.size()); }
    int AvailableCount() const { return static_cast<int>(availableObjects.size()); }

    void Awake() override;
    void OnDestroy() override;

private:
    std::deque<engine::Ref<engine::Object>> availableObjects;
    std::vector<engine::Ref<engine::Object>> allObjects;
    // The warning for reusing the oldest object, as made for the maximum it names.
    std::string reuseWarning_;
    int reuseWarningFor_ = 0;

    engine::Object* CreateNewObject();
    engine::Routine ReturnAfter(engine::Ref<engine::Object> obj, float delay);
};

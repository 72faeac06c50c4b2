/*
 * Gathers nine kinds of pointer event into one list of entries. Each handler passes its event to
 * Raise with the matching type, and Raise invokes the entries of that type. The codec and the enum
 * names at the end carry the entries to and from content, so a new event type needs an enum value,
 * a name and a handler.
 */
#pragma once
// A per-element list of pointer callbacks, authored or added in code:
//
//   auto* trigger = button->GetComponent<engine::EventTrigger>();
//   if (!trigger) trigger = button->AddComponent<engine::EventTrigger>();
//   trigger->triggers.clear();
//   trigger->AddListener(engine::EventTriggerType::PointerDown, [this](engine::PointerEventData&) { ... });
//
// In content: "EventTrigger": { "triggers": [ { "eventID": "PointerDown", "callback": ["/HUD#InterfaceRealm.Attack"] }
// ] }
#include <functional>
#include <vector>

#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// The names at the end of the file follow this same order; a value inserted here needs its name at
// the same position.
enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag,
    Drop
};

class EventTrigger : public UIBehaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
    ENGINE_COMPONENT(EventTrigger)
public:
    // Several entries may share an eventID; they are all invoked, in list order.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<PointerEventData&> callback;
        int id = 0;  // set by AddListener
    };
    // Clearing this also drops the entries AddListener made, and their ids then match nothing.
    std::vector<Entry> triggers;

    // Appends an entry holding one listener; returns the entry's id.
    int AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn, const Live* owner = nullptr);
    // Removes the entry AddListener made.
    void RemoveListener(int id);

    // The event data goes on by reference, so what one callback changes in it is seen by the
    // callbacks after it.
    void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }
    void OnPointerEnter(PointerEventData& e) override { Raise(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Raise(EventTriggerType::PointerExit, e); }
    void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Raise(EventTriggerType::Drop, e); }

private:
    // Starts at 1, so that 0 stays the mark of entries made without AddListener. It only counts
    // up, even after triggers is cleared, so an old id does not hit a newer entry.
    int nextId_ = 1;
    void Raise(EventTriggerType type, PointerEventData& e);
};

template <>
struct FieldCodec<EventTrigger::Entry> {
    static void Read(const Json& j, EventTrigger::Entry& v, LoadContext& ctx);
    static Json Write(const EventTrigger::Entry& v);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::EventTriggerType, "PointerEnter", "PointerExit", "PointerDown", "PointerUp", "PointerClick",
                  "BeginDrag", "Drag", "EndDrag", "Drop");

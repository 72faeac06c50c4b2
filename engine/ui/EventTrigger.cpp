/*
 * Stores callbacks by event type, converts them to and from content, and invokes those that match
 * a raised event. AddListener and RemoveListener are tied together by the entry's id.
 */
#include "engine/ui/EventTrigger.h"

namespace engine {

ENGINE_REGISTER(EventTrigger) { t.Field("triggers", &EventTrigger::triggers); }

void FieldCodec<EventTrigger::Entry>::Read(const Json& j, EventTrigger::Entry& v, LoadContext& ctx) {
    // An entry without an eventID is reported and v is left as it was. A missing callback is no
    // error.
    if (!j.is_object() || !j.contains("eventID")) {
        ctx.Error("expected an entry {\"eventID\": \"PointerDown\", \"callback\": [...]}");
        return;
    }
    FieldCodec<EventTriggerType>::Read(j["eventID"], v.eventID, ctx);
    if (j.contains("callback")) FieldCodec<UIEvent<PointerEventData&>>::Read(j["callback"], v.callback, ctx);
}

Json FieldCodec<EventTrigger::Entry>::Write(const EventTrigger::Entry& v) {
    return Json{{"eventID", FieldCodec<EventTriggerType>::Write(v.eventID)},
                {"callback", FieldCodec<UIEvent<PointerEventData&>>::Write(v.callback)}};
}

int EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn, const Live* owner) {
    Entry e;
    e.eventID = type;
    e.id = nextId_++;
    e.callback.AddListener(std::move(fn), owner);
    triggers.push_back(std::move(e));
    return triggers.back().id;
}

void EventTrigger::RemoveListener(int id) {
    // The id, not the function, identifies an entry, since std::function objects cannot be
    // compared with each other. An unknown id removes nothing.
    std::erase_if(triggers, [id](const Entry& e) { return e.id == id; });
}

void EventTrigger::Raise(EventTriggerType type, PointerEventData& e) {
    // Copies: a callback may change the list.
    std::vector<UIEvent<PointerEventData&>> calls;
    for (auto& t : triggers)
        if (t.eventID == type) calls.push_back(t.callback);
    for (auto& c : calls) c.Invoke(e);
}

}  // namespace engine

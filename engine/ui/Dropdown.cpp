/*
 * Keeps an index into the options, mirrors it in the caption and opens a transient list to change
 * it. SetValue, SetValueWithoutNotify and Choose end in Set, which clamps, refreshes the caption
 * and then raises the event. A press runs Show, which creates the blocker, lets BuildList make the
 * list and keeps a handle to both. An item's toggle calls Choose, which stores the index and calls
 * Hide. The list handle doubles as the open state, so it must be set and reset together with the
 * objects.
 */
#include "engine/ui/Dropdown.h"

#include "engine/content/Content.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

namespace engine {

void to_json(Json& j, const OptionData& o) {
    // An option without an image is written as a bare string, the short form that from_json also
    // accepts.
    j = o.image.empty() ? Json(o.text) : Json{{"text", o.text}, {"image", o.image}};
}
void from_json(const Json& j, OptionData& o) {
    if (j.is_string()) {
        o = {j.get<std::string>(), {}};
        return;
    }
    o.text = j.value("text", std::string());
    o.image = j.value("image", std::string());
}

void Dropdown::Describe(TypeBuilder<Dropdown>& t) {
    t.Base<Selectable>()
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value_)
        .Field("captionText", &Dropdown::captionText)
        .Field("captionImage", &Dropdown::captionImage)
        .Field("template", &Dropdown::templateRect)
        .Field("onValueChanged", &Dropdown::onValueChanged);
}
ENGINE_REGISTER(Dropdown) { Dropdown::Describe(t); }

namespace {
// Closes its dropdown when pressed (the area around the open list).
class DropdownBlocker : public UIBehaviour, public IPointerClickHandler {
    ENGINE_COMPONENT(DropdownBlocker)
public:
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEventData&) override {
        if (Dropdown* d = owner.Get()) d->Hide();
    }
};
}  // namespace
ENGINE_REGISTER(DropdownBlocker) {}

int Dropdown::Clamp(int v) const {
    // Without options the upper bound below would be -1. The 0 returned here is no valid index, so
    // callers must still test for an empty list before using it.
    if (options.empty()) return 0;
    return Mathf::Clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Set(int v, bool notify) {
    int c = Clamp(v);
    // Compared after clamping: with 3 options and value 2, SetValue(7) clamps to 2 and raises
    // nothing.
    bool changed = c != value_;
    value_ = c;
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
    // The options are public and may have shrunk since the value was set, so it is clamped again
    // before it is used as an index. A correction made here raises no event.
    value_ = Clamp(value_);
    const OptionData* o = options.empty() ? nullptr : &options[static_cast<size_t>(value_)];
    if (Text* t = captionText.Get()) t->text = o ? o->text : std::string();
    if (Image* i = captionImage.Get()) {
        i->sprite = o ? o->image : std::string();
        i->SetEnabled(!i->sprite.empty());
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& s : texts) options.push_back({s, {}});
    RefreshShownValue();
}
void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}
void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData&) { Show(); }
void Dropdown::OnEnable() { RefreshShownValue(); }
void Dropdown::OnDisable() {
    // The list usually hangs under the root canvas, not under this object, so it would stay open
    // if it were not closed here.
    Selectable::OnDisable();
    Hide();
}
void Dropdown::OnDestroy() { Hide(); }

namespace {
RectTransform* AddRect(Object* o) {
    auto* rt = o->GetComponent<RectTransform>();
    return rt ? rt : o->AddComponent<RectTransform>();
}
}  // namespace

Object* Dropdown::BuildList(Transform* parent) {
    auto* own = GetComponent<RectTransform>();
    Object* list = nullptr;
    Toggle* itemTemplate = nullptr;
    if (RectTransform* tpl = templateRect.Get()) {
        list = Instantiate(tpl->gameObject(), parent);
        if (list) {
            // Where the template stands below the control, now under the canvas.
            auto* rt = AddRect(list);
            // With both anchors at one point the size delta is the size itself, whatever the size
            // of the new parent.
            rt->SetAnchors(Vector2(0.5f), Vector2(0.5f));
            rt->SetSizeDelta(tpl->rect().size());
            list->transform().SetPosition(tpl->transform().position());
            itemTemplate = list->GetComponentInChildren<Toggle>(true);
        }
    }
    if (!list) {
        list = Object::Create("Dropdown List", parent);
        auto* rt = AddRect(list);
        Vector2 size = own ? own->rect().size() : Vector2(160.f, 30.f);
        // Between one and five rows are visible: 8 options of height 30 give a list 150 high over
        // content 240 high, and the rest is reached by scrolling.
        int shown = std::min<int>(static_cast<int>(options.size()), 5);
        rt->SetPivot({0.5f, 1.f});
        rt->SetSizeDelta({size.x, size.y * static_cast<float>(std::max(shown, 1))});
        if (own) {
            auto corners = own->GetWorldCorners();
            // The pivot is at the top centre, so the list hangs from the middle of the control's
            // lower edge: corners at x 100 and 260 put it at 180.
            list->transform().SetPosition({(corners[0].x + corners[3].x) * 0.5f, corners[0].y, corners[0].z});
            list->transform().SetLocalScale(Vector3(1.f));
        }
        list->AddComponent<Image>();
        Object* content = Object::Create("Content", &list->transform());
        auto* crt = AddRect(content);
        crt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
        crt->SetPivot({0.5f, 1.f});
        crt->SetSizeDelta({0.f, size.y * static_cast<float>(options.size())});
        crt->SetAnchoredPosition(Vector2(0.f));
        auto* scroll = list->AddComponent<ScrollRect>();
        scroll->content = Ref<RectTransform>(crt);
        scroll->horizontal = false;
    }
    list->name = "Dropdown List";
    list->SetActive(true);
    auto* scroll = list->GetComponent<ScrollRect>();
    // A template may come without a ScrollRect or without content. The list's own rectangle then
    // serves as the content.
    if (!scroll) scroll = list->AddComponent<ScrollRect>();
    RectTransform* content = scroll->content.Get();
    if (!content) scroll->content = Ref<RectTransform>(content = list->GetComponent<RectTransform>());

    float itemHeight = own ? own->rect().height : 30.f;
    for (size_t i = 0; i < options.size(); ++i) {
        const OptionData& opt = options[i];
        std::string name = "Item " + std::to_string(i) + ": " + opt.text;
        Object* item = nullptr;
        if (itemTemplate) {
            // The copy goes under the template item's own parent, so the layout around it still
            // applies. A copy that fails skips only its own option, as names and indices come from
            // i.
            item = Instantiate(itemTemplate->gameObject(), itemTemplate->transform().parent());
            if (!item) continue;
            item->name = name;
            item->SetActive(true);
            if (auto* rt = item->GetComponent<RectTransform>()) {
                Vector2 a = rt->anchoredPosition();
                // Rows step down from the template item's place: at y -10 and height 20, row 3
                // lands at -70.
                rt->SetAnchoredPosition({a.x, a.y - rt->rect().height * static_cast<float>(i)});
            }
        } else {
            item = Object::Create(name, &content->transform());
            auto* rt = AddRect(item);
            rt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
            rt->SetPivot({0.5f, 1.f});
            rt->SetSizeDelta({0.f, itemHeight});
            rt->SetAnchoredPosition({0.f, -itemHeight * static_cast<float>(i)});
            item->AddComponent<Image>();
            item->AddComponent<Toggle>();
            Object* label = Object::Create("Item Label", &item->transform());
            AddRect(label)->Stretch();
            label->AddComponent<Text>()->raycastTarget = false;
        }
        if (Text* label = item->GetComponentInChildren<Text>(true)) label->text = opt.text;
        // Only a child named "Item Image" gets the sprite. The plain items have none, so they show
        // text alone.
        if (Transform* img = item->transform().Find("Item Image"))
            if (auto* image = img->gameObject()->GetComponent<Image>()) image->sprite = opt.image;
        if (auto* toggle = item->GetComponent<Toggle>()) {
            toggle->SetGroup(nullptr);
            // The current choice is ticked without notifying, and listeners copied from the
            // template are dropped before the new one is added, so building the list chooses
            // nothing.
            toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
            toggle->onValueChanged.RemoveAllListeners();
            int index = static_cast<int>(i);
            // The new state is ignored on purpose: pressing the ticked item turns it off, yet must
            // still close the list. Set then finds the same value and raises no event.
            toggle->onValueChanged.AddListener([this, index](bool) { Choose(index); }, this);
        }
    }
    // Removed only after the loop, since each item is copied from it.
    if (itemTemplate) Destroy(itemTemplate->gameObject());
    return list;
}

void Dropdown::Show() {
    if (IsExpanded() || !IsActive() || !IsInteractable()) return;
    Canvas* c = GetComponentInParent<Canvas>();
    Transform* parent = c ? &c->rootCanvas()->transform() : &transform();
    Object* blocker = Object::Create("Blocker", parent);
    AddRect(blocker)->Stretch();
    // The blocker needs a graphic to catch presses; the clear colour keeps it unseen.
    blocker->AddComponent<Image>()->color = Colors::clear;
    blocker->AddComponent<DropdownBlocker>()->owner = Ref<Dropdown>(this);
    blocker_ = Ref<Object>(blocker);
    Object* list = BuildList(parent);
    list_ = Ref<Object>(list);
    // The order matters: the blocker goes above its siblings, then the list above the blocker.
    // Swapped, the blocker would cover the items.
    blocker->transform().SetAsLastSibling();
    list->transform().SetAsLastSibling();
}

void Dropdown::Hide() {
    if (Object* l = list_.Get()) Destroy(l);
    if (Object* b = blocker_.Get()) Destroy(b);
    list_.Reset();
    blocker_.Reset();
}

void Dropdown::Choose(int index) {
    // Listeners run while the list is still open, so a call to Show from one of them does nothing.
    SetValue(index);
    Hide();
}

}  // namespace engine

/*
 * Shows the prompt, the progress panel and the floating texts with tweens whose completion
 * callbacks clean up, by switching a panel off or destroying a text. Showing or hiding the prompt
 * or the panel first kills the tweens on its transform, since a leftover callback would act on the
 * new display. Progress runs from two public entry points through ShowProgress, whose bar tween
 * feeds SetProgressText and ends in HideGatheringProgress. Floating texts come from
 * CreateFloatingText and go to Animate, which destroys them after their fade. Cleanup callbacks
 * hold Ref handles, because an object may disappear before its tween ends.
 */
#include "game/shell/InteractionFeedback.h"

#include <exception>
#include <utility>

#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/shell/VyLocalization.h"

using engine::Color;
using engine::Ease;
using engine::Object;
using engine::Tweens;
using engine::UiTweens;
using engine::Vector3;

// The strings are what a lookup by name sees, so a renamed member needs its string kept in step
// with whoever uses it. The running state (current action, its source, the live warnings) is not
// registered.
ENGINE_REGISTER(InteractionFeedback) {
    t.Field("interactionPrompt", &InteractionFeedback::interactionPrompt)
        .Field("interactionText", &InteractionFeedback::interactionText)
        .Field("interactionButton", &InteractionFeedback::interactionButton)
        .Field("progressBar", &InteractionFeedback::progressBar)
        .Field("gatheringProgressPanel", &InteractionFeedback::gatheringProgressPanel)
        .Field("progressText", &InteractionFeedback::progressText)
        .Field("floatingTextParent", &InteractionFeedback::floatingTextParent)
        .Field("fadeInDuration", &InteractionFeedback::fadeInDuration)
        .Field("fadeOutDuration", &InteractionFeedback::fadeOutDuration)
        .Field("scaleAnimationDuration", &InteractionFeedback::scaleAnimationDuration)
        .Field("maxWarningFloatingTexts", &InteractionFeedback::maxWarningFloatingTexts)
        .Field("floatingTextPrefab", &InteractionFeedback::floatingTextPrefab)
        .Method("OnInteractionButtonClicked", &InteractionFeedback::OnInteractionButtonClicked)
        .Method("HideGatheringProgress", &InteractionFeedback::HideGatheringProgress);
}

namespace {

constexpr const char* kTag = "[InteractionFeedback] ";

// The localized text, or the English literal when the table has no such key (Get returns the key).
std::string Localized(const char* key, const char* fallback) {
    std::string s = VyLocalization::Get(key);
    return s == key ? std::string(fallback) : s;
}

// Searches on from the index of the last erase, because the following text has moved there: "[E]
// Open [E] Door" becomes "Open Door". The pattern must not be empty, as an empty one matches
// without erasing anything and the loop would not end.
void EraseAll(std::string& s, const std::string& what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

// Professions without a case of their own, such as Mining, get the general "Crafting...".
const char* CraftingActionText(ProfessionType p) {
    switch (p) {
        case ProfessionType::Blacksmithing: return "Forging...";
        case ProfessionType::Alchemy: return "Brewing...";
        case ProfessionType::Cooking: return "Cooking...";
        default: return "Crafting...";
    }
}

// Adds the group on first use, so neither a template nor a plain text has to bring one to be
// faded.
engine::CanvasGroup& GroupOf(Object& o) {
    auto* g = o.GetComponent<engine::CanvasGroup>();
    return g ? *g : *o.AddComponent<engine::CanvasGroup>();
}

engine::Text* FirstText(Object& o) { return o.GetComponentInChildren<engine::Text>(true); }

// How one kind of floating text enters, rises and fades.
struct FloatStyle {
    // The constants below fill this struct by position, so a field added or moved in the middle
    // shifts the values after it.
    Color color;
    float fontSize;
    bool bold;
    Vector3 start;
    float scaleTo, scaleTime;
    Ease scaleEase;
    float rise, riseTime;
    float fadeTime, fadeDelay;
    bool unscaled;  // of the rise and the fade; the scale-in is always in real time
};

// clang-format off
// colour, font size, bold, local start, scale-in (to, seconds, ease), rise (units, seconds), fade (seconds, after),
// rise and fade in real time
const FloatStyle kExperience = {{0, 1, 0, 1}, 26, false, {0, 50, 0}, 1, 0.5f, Ease::OutBack, 120, 3, 2.5f, 0.5f, false};
// The fade ends with the rise: 0.5 seconds of delay plus 2.5 of fading make the 3 seconds of
// riseTime.
const FloatStyle kItem = {{1, 0.92156863f, 0.015686275f, 1}, 28, false, {0, -50, 0}, 1, 0.5f, Ease::OutBack, 120, 3,
                          2.5f, 0.5f, false};
const FloatStyle kCrafted = {{0, 1, 0, 1}, 28, false, {0, 0, 0}, 1, 0.5f, Ease::OutBack, 150, 4, 1.5f, 2.5f, true};
// The fade outlasts the rise here, 3 + 1.5 = 4.5 seconds against 4, so the text stands still for
// its last half second.
const FloatStyle kLevelUp = {{0, 1, 1, 1}, 30, true, {0, 100, 0}, 1.2f, 0.6f, Ease::OutElastic, 100, 4, 1.5f, 3, true};
const FloatStyle kWarning = {{1, 0.4f, 0.2f, 1}, 26, false, {0, 0, 0}, 1, 0.4f, Ease::OutBack, 100, 2.5f, 1, 1.5f,
                             true};
// clang-format on

void Animate(Object& o, const FloatStyle& s, bool place, std::function<void()> onFaded) {
    if (engine::Text* text = FirstText(o)) {
        text->color = s.color;
        text->fontSize = s.fontSize;
        if (s.bold) text->SetBold(true);
    }
    engine::Transform& tr = o.transform();
    // The position must be set before the rise starts, because the end height is computed from the
    // current one: kExperience starts at 50 and ends at 50 + 120 = 170.
    if (place) tr.SetLocalPosition(s.start);
    tr.SetLocalScale(Vector3(0.f));
    Tweens::Scale(tr, s.scaleTo, s.scaleTime).SetEase(s.scaleEase).SetUpdate(true);
    Tweens::LocalMoveY(tr, tr.localPosition().y + s.rise, s.riseTime).SetEase(Ease::OutQuad).SetUpdate(s.unscaled);
    engine::Ref<Object> self(&o);
    UiTweens::Fade(GroupOf(o), 0.f, s.fadeTime)
        .SetDelay(s.fadeDelay)
        .SetUpdate(s.unscaled)
        .OnComplete([self, onFaded = std::move(onFaded)] {
            // The caller's callback runs before the destroy, while the reference it may want to
            // look up still points to a live object.
            if (onFaded) onFaded();
            engine::Destroy(self);
        });
}

}  // namespace

InteractionFeedback* InteractionFeedback::Instance() {
    // A caller that comes before the instance is registered gets the result of a scene search.
    // That result is not stored, so the search is repeated until registration.
    if (InteractionFeedback* i = instance.Get()) return i;
    return engine::Runtime::Get().FindObjectOfType<InteractionFeedback>();
}

void InteractionFeedback::Awake() { engine::ClaimInstance(instance, this); }

void InteractionFeedback::OnDestroy() { engine::ReleaseInstance(instance, this); }

void InteractionFeedback::Start() {
    if (Object* p = interactionPrompt.Get()) p->SetActive(false);
    if (Object* p = gatheringProgressPanel.Get()) p->SetActive(false);
    currentInteractionAction = nullptr;
    currentInteractionSource.Reset();
    if (engine::Button* b = interactionButton.Get())
        b->onClick.AddListener([this] { OnInteractionButtonClicked(); }, this);
}

// ---- the interact prompt ----

void InteractionFeedback::OnInteractionButtonClicked() {
    // Without a stored action the click is dropped. That covers a click during the fade-out too,
    // since HideInteractionPrompt clears the action before the fade starts.
    if (!currentInteractionAction) return;
    // A copy: the action may show another prompt, which replaces the stored one while it runs.
    std::function<void()> action = currentInteractionAction;
    // An exception from the owner's action is logged and stops here, so the prompt is still closed
    // afterwards.
    try {
        action();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kTag) + "Interaction action failed: " + e.what());
    } catch (...) {
        engine::Log::Error(std::string(kTag) + "Interaction action failed");
    }
    HideInteractionPrompt(nullptr);
}

void InteractionFeedback::ShowInteractionPrompt(const std::string& text, const Vector3&,
                                                std::function<void()> interactionAction, Object* source) {
    // The three references are checked before anything changes, so a refused call leaves the
    // current prompt, its action and its owner as they were.
    Object* prompt = interactionPrompt.Get();
    engine::Text* label = interactionText.Get();
    if (!prompt) {
        engine::Log::Error("❌ interactionPrompt is NULL!");
        return;
    }
    if (!label) {
        engine::Log::Error("❌ interactionText is NULL!");
        return;
    }
    if (!interactionButton) {
        engine::Log::Error("❌ interactionButton is NULL!");
        return;
    }
    engine::Log::Info(std::string(kTag) + "ShowInteractionPrompt called by " + (source ? source->name : "none"));

    std::string shown = text;
    // The trailing space belongs to the pattern: "[E] Talk" is shown as "Talk", while "[E]Talk"
    // stays unchanged.
    EraseAll(shown, "[E] ");
    EraseAll(shown, "[F] ");
    label->text = shown;
    engine::Log::Info(std::string(kTag) + "Prompt text set: " + shown);

    currentInteractionAction = std::move(interactionAction);
    currentInteractionSource = engine::Ref<Object>(source);

    // A fade-out still running from an earlier hide would switch the new prompt off when it ends.
    engine::Transform& tr = prompt->transform();
    Tweens::Kill(&tr);
    prompt->SetActive(true);
    engine::Log::Info(std::string(kTag) + "Starting show animation");
    // Scale and alpha both restart from zero, so a prompt caught halfway through a fade opens like
    // a fresh one.
    tr.SetLocalScale(Vector3(0.f));
    Tweens::Scale(tr, 1.f, scaleAnimationDuration).SetEase(Ease::OutBack).OnComplete([] {
        engine::Log::Info("✅ Show animation completed");
    });
    engine::CanvasGroup& group = GroupOf(*prompt);
    group.alpha = 0.f;
    UiTweens::Fade(group, 1.f, fadeInDuration).OnComplete([] { engine::Log::Info("✅ Fade in completed"); });
}

void InteractionFeedback::HideInteractionPrompt(Object* source) {
    Object* prompt = interactionPrompt.Get();
    if (!prompt) return;
    Object* owner = currentInteractionSource.Get();
    // A request is refused only when both sources are known and differ: with A as owner, B is
    // turned away, while A or a null source goes on. An owner that has been destroyed reads as
    // null and so blocks nobody.
    if (source && owner && source != owner) {
        engine::Log::Info("Ignoring hide request from " + source->name + ", current source is " + owner->name);
        return;
    }
    currentInteractionAction = nullptr;
    currentInteractionSource.Reset();
    engine::Transform& tr = prompt->transform();
    Tweens::Kill(&tr);
    // ShowInteractionPrompt adds the group, so a prompt shown through it fades out; one without a
    // group is switched off at once.
    if (auto* group = prompt->GetComponent<engine::CanvasGroup>()) {
        engine::Ref<Object> p(prompt);
        UiTweens::Fade(*group, 0.f, fadeOutDuration).OnComplete([p] {
            if (Object* o = p.Get()) o->SetActive(false);
        });
    } else {
        prompt->SetActive(false);
    }
}

// ---- the progress panel ----

int InteractionFeedback::ProgressPercent(float fill) { return engine::Mathf::RoundToInt(fill * 100.f); }

// Builds the result in one pass: "+{0} {1} Experience" with "25" and "Mining" gives "+25 Mining
// Experience". Inserted text is not scanned again, so a "{1}" inside arg0 stays as it is.
std::string InteractionFeedback::FormatComposite(const std::string& format, const std::string& arg0,
                                                 const std::string& arg1) {
    std::string out;
    out.reserve(format.size() + arg0.size() + arg1.size());
    for (size_t k = 0; k < format.size(); ++k) {
        if (format[k] == '{' && k + 2 < format.size() && format[k + 2] == '}' &&
            (format[k + 1] == '0' || format[k + 1] == '1')) {
            out += format[k + 1] == '0' ? arg0 : arg1;
            k += 2;
        } else {
            out += format[k];
        }
    }
    return out;
}

void InteractionFeedback::SetProgressText(bool crafting, const std::string& actionText, int percent) {
    engine::Text* label = progressText.Get();
    if (!label) return;
    // The fill moves every frame, the whole percent far less often: only a change writes the text.
    if (percent == _shownPercent) return;
    _shownPercent = percent;
    const std::string p = std::to_string(percent);
    // Crafting appends the number to its action text, as in "Forging... 42%". Gathering ignores
    // actionText and fills a localized format, which lets a translation place the number.
    label->text = crafting ? actionText + " " + p + "%"
                           : FormatComposite(Localized("UI_Gathering_Progress", "Gathering... {0}%"), p);
}

void InteractionFeedback::ShowGatheringProgress(const std::string&, float duration) {
    // The profession is only a filler here: ShowProgress looks at it only when crafting is true.
    ShowProgress(false, Localized("UI_Gathering", "Gathering..."), ProfessionType::Mining, duration);
}

void InteractionFeedback::ShowCraftingProgress(const std::string&, ProfessionType professionType, float duration) {
    ShowProgress(true, CraftingActionText(professionType), professionType, duration);
}

void InteractionFeedback::ShowProgress(bool crafting, const std::string& actionText, ProfessionType professionType,
                                       float duration) {
    Object* panel = gatheringProgressPanel.Get();
    engine::Image* bar = progressBar.Get();
    if (!panel || !bar) return;
    panel->SetActive(true);
    // A fill left over from an earlier action would otherwise complete during this one and hide
    // the panel.
    Tweens::Kill(&bar->transform());
    // A scale-out still running from the last hide would switch the panel off mid-fill.
    Tweens::Kill(&panel->transform());
    bar->SetFillAmount(0.f);
    if (engine::Text* label = progressText.Get()) label->text = actionText;
    // No percentage equals -1, so the first update is written even at 0, replacing the bare action
    // text set above.
    _shownPercent = -1;

    engine::Ref<engine::Image> barRef(bar);
    // The callbacks outlive this call, so they copy the text and flag. They also hold a plain
    // this, which is why the tween is linked to this component's object.
    UiTweens::FillAmount(*bar, 1.f, duration)
        .SetEase(Ease::Linear)
        .SetUpdate(true)
        .OnUpdate([this, barRef, crafting, actionText] {
            if (engine::Image* b = barRef.Get())
                SetProgressText(crafting, actionText, ProgressPercent(b->fillAmount()));
        })
        .OnComplete([this, crafting, actionText] {
            // Makes sure the label ends on 100; if the last update already wrote it,
            // SetProgressText returns early.
            SetProgressText(crafting, actionText, 100);
            HideGatheringProgress();
        })
        .SetLink(gameObject());

    engine::Transform& tr = panel->transform();
    tr.SetLocalScale(Vector3(0.f));
    // Only forging moves the panel, 180 units to the left. Other actions set x back to 0, so the
    // shift does not linger, and the height is kept in both branches below.
    const float x = crafting && professionType == ProfessionType::Blacksmithing ? -180.f : 0.f;
    if (auto* rect = panel->GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
    } else {
        Vector3 p = tr.localPosition();
        tr.SetLocalPosition({x, p.y, p.z});
    }
    Tweens::Scale(tr, 1.f, scaleAnimationDuration).SetEase(Ease::OutBack).SetUpdate(true);
}

void InteractionFeedback::HideGatheringProgress() {
    Object* panel = gatheringProgressPanel.Get();
    if (!panel) return;
    // Matters when an action is broken off: a bar left running would reach its end later and call
    // this method again.
    if (engine::Image* bar = progressBar.Get()) Tweens::Kill(&bar->transform());
    engine::Transform& tr = panel->transform();
    Tweens::Kill(&tr);
    engine::Ref<Object> p(panel);
    Tweens::Scale(tr, 0.f, scaleAnimationDuration).SetEase(Ease::InBack).SetUpdate(true).OnComplete([p] {
        if (Object* o = p.Get()) o->SetActive(false);
    });
}

// ---- floating texts ----

engine::Transform& InteractionFeedback::FloatingParent() {
    if (Object* p = floatingTextParent.Get()) return p->transform();
    return transform();
}

Object* InteractionFeedback::CreateFloatingText(const std::string& text) {
    engine::Transform& parent = FloatingParent();
    // A template that cannot be built falls through to the plain text, so callers get an object on
    // either path.
    if (floatingTextPrefab.valid()) {
        Object* o = engine::Instantiate(floatingTextPrefab, &parent);
        if (o) {
            o->transform().SetLocalPosition(Vector3(0.f));
            if (engine::Text* t = FirstText(*o)) t->text = text;
            return o;
        }
        engine::Log::Warning(std::string(kTag) + "Floating text template '" + floatingTextPrefab.path +
                             "' could not be built; using a plain text.");
    }
    Object* o = Object::Create("FloatingText", &parent);
    o->transform().SetLocalPosition(Vector3(0.f));
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({300.f, 40.f});
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    // Provisional, since Animate replaces the font size with the style's own.
    t->fontSize = 24.f;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->enableAutoSizing = false;
    t->raycastTarget = false;
    t->outlineColor = engine::Colors::black;
    t->outlineWidth = 1.f;
    return o;
}

void InteractionFeedback::ShowExperienceGain(const std::string& professionName, int experience, const Vector3&) {
    Object* o = CreateFloatingText(FormatComposite(Localized("UI_Experience_Gain", "+{0} {1} Experience"),
                                                   std::to_string(experience), VyLocalization::Get(professionName)));
    // The plain text has this component, so only a template can fail the test. The object is
    // destroyed here because it does not reach Animate.
    if (!o->GetComponent<engine::RectTransform>()) {
        engine::Log::Warning(std::string(kTag) + "Floating text has no interface transform.");
        engine::Destroy(o);
        return;
    }
    Animate(*o, kExperience, true, {});
}

void InteractionFeedback::ShowItemGained(const std::string& itemName, int quantity, const Vector3&) {
    const std::string name = VyLocalization::Get(itemName);
    // Three of an item give "+3 Iron" and one gives "+Iron"; zero or less also takes the single
    // form.
    std::string text =
        quantity > 1 ? FormatComposite(Localized("UI_Item_Gain_Multi", "+{0} {1}"), std::to_string(quantity), name)
                     : FormatComposite(Localized("UI_Item_Gain_Single", "+{0}"), name);
    Object* o = CreateFloatingText(text);
    if (!o->GetComponent<engine::RectTransform>()) {
        engine::Log::Warning(std::string(kTag) + "Floating text has no interface transform.");
        engine::Destroy(o);
        return;
    }
    Animate(*o, kItem, true, {});
}

engine::Color InteractionFeedback::GetRarityColor(ItemRarity rarity) {
    switch (rarity) {
        case ItemRarity::Legendary: return {1.f, 0.6f, 0.f, 1.f};
        case ItemRarity::Epic: return {0.7f, 0.3f, 1.f, 1.f};
        case ItemRarity::Rare: return {0.3f, 0.6f, 1.f, 1.f};
        case ItemRarity::Thrash: return {0.5f, 0.5f, 0.5f, 1.f};
        // Common lands here, with the same green that kCrafted holds.
        default: return {0.f, 1.f, 0.f, 1.f};
    }
}

void InteractionFeedback::ShowCraftingCompleted(const std::string& itemName, int experienceGained, const Vector3&,
                                                ItemRarity rarity) {
    Object* o = CreateFloatingText(itemName + " is crafted (+" + std::to_string(experienceGained) + " Exp)");
    // A copy, because the shared style is constant and only the colour depends on the rarity.
    FloatStyle style = kCrafted;
    style.color = GetRarityColor(rarity);
    Animate(*o, style, true, {});
}

void InteractionFeedback::ShowLevelUp(const std::string& professionName, int newLevel, const Vector3&) {
    Object* o = CreateFloatingText(professionName + " level increased to " + std::to_string(newLevel) +
                                   ". New items are available!");
    // Without a RectTransform the text keeps the zero position from CreateFloatingText and rises
    // to 100; with one it goes from 100 to 200.
    const bool place = o->GetComponent<engine::RectTransform>() != nullptr;
    Animate(*o, kLevelUp, place, {});
}

void InteractionFeedback::ShowWarningFloatingText(const std::string& message, const Vector3&) {
    // References to destroyed texts are dropped first, or they would count towards the limit.
    std::erase_if(activeWarningFloatingTexts, [](const engine::Ref<Object>& r) { return !r; });
    // With a limit of 5 and five alive, the oldest goes and the new one makes five again. The
    // empty test protects front() when the limit is zero or less; one warning is still shown then.
    if (!activeWarningFloatingTexts.empty() &&
        static_cast<int>(activeWarningFloatingTexts.size()) >= maxWarningFloatingTexts) {
        if (Object* oldest = activeWarningFloatingTexts.front().Get()) {
            Tweens::Kill(&oldest->transform());
            engine::Destroy(oldest);
        }
        activeWarningFloatingTexts.erase(activeWarningFloatingTexts.begin());
    }
    Object* o = CreateFloatingText(message);
    engine::Ref<Object> ref(o);
    activeWarningFloatingTexts.push_back(ref);
    // The text may hang under another parent and outlive this component, so the callback checks
    // for it before touching the list.
    engine::Ref<InteractionFeedback> self(this);
    Animate(*o, kWarning, true, [self, ref] {
        if (InteractionFeedback* f = self.Get()) std::erase(f->activeWarningFloatingTexts, ref);
    });
}

// The player's part of the HUD: bars and labels, the target bar, the low-health
// vignette with its heartbeat, the potion buttons with their cooldowns and
// warnings, the timed reminders and the rate panel's buttons.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/services/Device.h"
#include "engine/store/Stores.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Tutorial/TutorialTriggerHandler.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Spawner.h"
#include "game/combat/TargetEnemyHealthBarUI.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/world/Yoldas.h"

using engine::Vector3;

namespace {
// Both potions share this length. UpdatePotionCooldowns uses it for the overlay's fill and for the
// moment the button is freed, so the two end together.
constexpr float kPotionCooldown = 3.f;
// Points one potion gives to health or mana. The same figure goes to each hurt companion and to
// the feedback call, so the number reported matches the number added.
constexpr float kPotionAmount = 30.f;
// A panel's local position doubles as its visibility state: UpdateCrossPromo compares it exactly
// with this value. Code that opens or closes a panel has to move it as well as switch its active
// flag.
const Vector3 kShown{0.f, 0.f, 0.f};
const Vector3 kHidden{0.f, 4000.f, 0.f};

// The level-up banner's localized text is a format with the level as "{0}";
// false when the text is not a valid format (an unmatched brace, or an argument
// other than the one given).
bool FormatLevel(const std::string& pattern, int level, std::string& out) {
    // When the function returns false, out may hold the part copied before the error, so the
    // caller has to drop it and use its own fallback.
    out.clear();
    const std::string value = std::to_string(level);
    // One pass that copies plain characters, replaces placeholders and turns doubled braces into
    // single ones. With level 7, "Level {0}!" becomes "Level 7!" and "{{0}}" becomes "{0}".
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            const size_t close = pattern.find('}', i);
            if (close == std::string::npos) return false;
            std::string inside = pattern.substr(i + 1, close - i - 1);
            // An alignment or format part after the index is accepted but ignored: "{0:N0}" is cut
            // down to "0", and level 7 is still written as plain "7".
            const size_t colon = inside.find_first_of(",:");
            if (colon != std::string::npos) inside = inside.substr(0, colon);
            if (inside != "0") return false;
            out += value;
            // Jumps to the closing brace; the loop's own increment then steps past it. Otherwise
            // the brace would be read again as an unmatched one and the pattern rejected.
            i = close;
        } else if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            return false;
        } else {
            out += c;
        }
    }
    return true;
}

// Compares before writing, so callers that run every frame leave an unchanged label untouched. A
// null label is skipped.
void SetText(engine::Text* t, const std::string& value) {
    if (t && t->text != value) t->text = value;
}

// The cast cuts towards zero and does not round, so 99.9 is shown as "99".
std::string Whole(float v) { return std::to_string(static_cast<int>(v)); }
// The older target bar, for a HUD without the newer one.
void RefreshOlderTargetBar(InterfaceRealm* hud, engine::Object* enemy, HasarVer* health);
}  // namespace

// Finds the pulse component by its type name and switches every match. The string_view makes this
// a comparison of text, not of pointers. Switching a pulse off leaves the element's scale as it
// is, which is why callers that stop a scale pulse also set the scale back to one.
void OyuncuUI::SetPulse(engine::Object* element, const char* pulseType, bool on) {
    if (!element) return;
    for (auto& c : element->components())
        if (c && std::string_view(c->TypeName()) == pulseType) c->SetEnabled(on);
}

// Starts with both cooldown overlays out of sight. UpdatePotionCooldowns brings one back when a
// potion has been drunk and hides it again at the end.
void OyuncuUI::InitializePotionCooldownUI() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!hud) return;
    if (engine::Image* o = hud->healPotCdPerdesi.Get()) o->gameObject()->SetActive(false);
    if (engine::Image* o = hud->manaPotCdPerdesi.Get()) o->gameObject()->SetActive(false);
}

// ---- per-frame steps ----

void OyuncuUI::UpdatePotionWarnings(InterfaceRealm* hud) {
    struct Warning {
        float share;
        engine::Image* overlay;
        engine::TweenHandle* tween;
    };
    // A maximum of zero counts as a full share, which avoids the division and keeps the warning
    // off until real stats are in place. Each row points at the member tween, so changes made in
    // the loop outlast the call.
    const Warning warnings[] = {
        {OyuncuAzamiCani > 0.f ? OyuncuCani / OyuncuAzamiCani : 1.f, hud ? hud->healPotCdPerdesi.Get() : nullptr,
         &healPotWarningTween},
        {OyuncuAzamiManasi > 0.f ? OyuncuManasi / OyuncuAzamiManasi : 1.f, hud ? hud->manaPotCdPerdesi.Get() : nullptr,
         &manaPotWarningTween},
    };
    for (const Warning& w : warnings) {
        // The overlay lies directly under its button, so the button to be scaled is reached as the
        // overlay's parent.
        engine::Transform* button = w.overlay ? w.overlay->transform().parent() : nullptr;
        if (w.share < 0.4f && !olduMu) {
            // The tween loops without end, so a new one is started only when none is active.
            // Without this test each frame below the 40% limit would stack another tween on the
            // same button.
            if (!w.tween->IsActive() && button)
                *w.tween =
                    engine::Tweens::Scale(*button, 1.15f, 0.4f).SetLoops(-1, engine::LoopType::Yoyo).SetUpdate(true);
        } else {
            // Killing the tween can leave the button part-way through a swing; the next line
            // brings it back to normal size.
            if (w.tween->IsActive()) w.tween->Kill();
            if (button) button->SetLocalScale(engine::Vec3::one);
        }
    }
}

// The click handlers raise the flag and zero the counter; this step counts up and lowers the flag
// again. A missing overlay does not hold up the count, so the potion becomes usable either way.
void OyuncuUI::UpdatePotionCooldowns(InterfaceRealm* hud, float dt) {
    struct Cooldown {
        bool* on;
        float* counter;
        engine::Image* overlay;
    };
    const Cooldown cooldowns[] = {{&healPotCdDeMi, &sayacHealPotCd, hud ? hud->healPotCdPerdesi.Get() : nullptr},
                                  {&manaPotCdDeMi, &sayacManaPotCd, hud ? hud->manaPotCdPerdesi.Get() : nullptr}};
    for (const Cooldown& c : cooldowns) {
        if (!*c.on) continue;
        if (c.overlay) {
            if (!c.overlay->gameObject()->activeSelf()) c.overlay->gameObject()->SetActive(true);
            // The fill runs from 1 down to 0 as the counter climbs: at 0.75 of 3 seconds it is (3
            // - 0.75) / 3 = 0.75.
            c.overlay->SetFillAmount((kPotionCooldown - *c.counter) / kPotionCooldown);
        }
        *c.counter += dt;
        // The counter goes back to zero along with the flag, so the next cooldown starts from a
        // full overlay.
        if (*c.counter > kPotionCooldown) {
            *c.on = false;
            *c.counter = 0.f;
            if (c.overlay) c.overlay->gameObject()->SetActive(false);
        }
    }
}

// Lowers the volume by dt on each call, so from 0.5 the sound dies out after half a second of dt.
// After stopping, the volume is put back to 0.5 so that the next start is audible.
void OyuncuUI::FadeHeartbeat(float dt) {
    engine::AudioSource* beat = heartbeatAudioSource.Get();
    if (!beat || !beat->isPlaying()) return;
    beat->volume -= dt;
    if (beat->volume <= 0.f) {
        beat->Stop();
        beat->volume = 0.5f;
    }
}

// Works in two stages: the health share picks a target alpha and scale, then the current values
// ease towards them. A dead hero gets the same targets as a healthy one, so the vignette fades
// away on death.
void OyuncuUI::UpdateVignette(InterfaceRealm* hud, float dt) {
    engine::Image* vignette = hud ? hud->LowHealthVignetteController.Get() : nullptr;
    if (!vignette) return;
    // The colour is remembered once, before this method first overwrites it. Later writes start
    // from this copy and change the alpha alone.
    if (!hasCachedVignetteBaseColor) {
        cachedVignetteBaseColor = vignette->color;
        hasCachedVignetteBaseColor = true;
    }
    const float share = OyuncuAzamiCani > 0.f ? OyuncuCani / OyuncuAzamiCani : 0.f;
    if (share <= vignetteStartThreshold && !olduMu) {
        // The start threshold is the higher share, so span and numerator are both negative and t
        // grows as health falls. With thresholds of 0.5 and 0.2, a share of 0.35 gives -0.15 /
        // -0.3 = 0.5. Equal thresholds would divide by zero, hence the test.
        const float span = vignetteMaxThreshold - vignetteStartThreshold;
        const float t = span == 0.f ? 0.f : std::clamp((share - vignetteStartThreshold) / span, 0.f, 1.f);
        targetVignetteAlpha = vignetteStartAlpha + (vignetteMaxAlpha - vignetteStartAlpha) * t;
        if (share <= vignetteMaxThreshold) {
            // Moves the sine from -1..1 into 0..1, so the scale swings between vignetteMaxScale
            // and vignettePulseMaxScale. A sine of 0 gives 0.5, the middle of the swing.
            const float p = std::clamp(
                (std::sin(static_cast<float>(engine::Time::time) * vignettePulseSpeed) + 1.f) / 2.f, 0.f, 1.f);
            targetVignetteScale = vignetteMaxScale + (vignettePulseMaxScale - vignetteMaxScale) * p;
            if (engine::AudioSource* beat = heartbeatAudioSource.Get()) {
                // Set again on each frame in this range, which undoes a fade that FadeHeartbeat
                // had begun if health drops back before the sound has stopped.
                beat->volume = 0.5f;
                if (!beat->isPlaying()) beat->Play();
            }
        } else {
            targetVignetteScale = vignetteStartScale + (vignetteMaxScale - vignetteStartScale) * std::min(t, 1.f);
            FadeHeartbeat(dt);
        }
        // The end of this method switches the vignette off once it has faded, so it has to be
        // switched on again here before new values can show.
        if (!vignette->enabled()) {
            vignette->SetEnabled(true);
            vignette->gameObject()->SetActive(true);
        }
    } else {
        targetVignetteAlpha = 0.f;
        targetVignetteScale = vignetteStartScale;
        FadeHeartbeat(dt);
    }
    // Once both values are within 0.001 of their targets the image is no longer written to, which
    // spares it needless changes while health is steady.
    if (std::abs(currentVignetteAlpha - targetVignetteAlpha) > 0.001f ||
        std::abs(currentVignetteScale - targetVignetteScale) > 0.001f) {
        // The share of the remaining gap closed in this frame. With dt 0.1 and speed 5 it is 0.5,
        // half the gap. The upper limit of 1 makes a long frame land on the target instead of
        // overshooting it.
        const float k = std::clamp(dt * vignetteSmoothSpeed, 0.f, 1.f);
        currentVignetteAlpha += (targetVignetteAlpha - currentVignetteAlpha) * k;
        currentVignetteScale += (targetVignetteScale - currentVignetteScale) * k;
        engine::Color c = cachedVignetteBaseColor;
        c.a = currentVignetteAlpha;
        vignette->color = c;
        vignette->transform().SetLocalScale(Vector3(currentVignetteScale));
    }
    // The easing stops just short of its target, so the current alpha is tested against a small
    // limit and not against zero. The target test keeps a vignette that is just starting to appear
    // from being switched off.
    if (currentVignetteAlpha <= 0.01f && targetVignetteAlpha == 0.f && vignette->enabled()) {
        vignette->SetEnabled(false);
        vignette->gameObject()->SetActive(false);
    }
}

void OyuncuUI::UpdateCrossPromo(InterfaceRealm* hud) {
    // Makes the checks below run on one call in thirty.
    gamePanelCheckCounter = (gamePanelCheckCounter + 1) % 30;
    if (gamePanelCheckCounter != 0 || !CrossPromoGosterilsinMi) return;
    engine::Object* gamePanel = hud ? hud->GamePanel.Get() : nullptr;
    // The request stays pending while the game panel is away or time is stopped, so the promotion
    // does not open on top of another full-screen menu or a pause.
    if (!gamePanel || gamePanel->transform().localPosition() != kShown || engine::Time::timeScale == 0.f) return;
    GameManager* hub = GameManager::Instance.Get();
    if (!hub) return;
    // Time is stopped only after the hub is known to exist; otherwise the game would freeze with
    // no panel to close. Clearing the flag afterwards makes one request open the panel once.
    engine::Time::timeScale = 0.f;
    hub->OpenPnlCrossPromo();
    CrossPromoGosterilsinMi = false;
}

// Keeps the last shown maximum, experience and level, and rewrites the matching widgets only when
// one of them differs. Labels cached on the player take precedence over the ones on the HUD.
void OyuncuUI::UpdateExperienceAndLevelLabels(InterfaceRealm* hud) {
    if (!hud) return;
    const int max = GetNextLevelXP(OyuncuLeveli);
    engine::Slider* bar = hud->OyuncuXPBari.Get();
    engine::Text* label = cachedTecrubeText ? cachedTecrubeText.Get() : hud->TecrubeText.Get();
    if (!bar || !label)
        WarnOnce(kWarnBars,
                 "[OyuncuUI] The HUD lacks a bar or label of the stats; "
                 "those steps are skipped.");
    // The limit goes in before the value below, so the value is set against the new level's range.
    // lastMaxXP is stored only if the bar exists, which lets a bar that turns up later still
    // receive its limit.
    if (max != lastMaxXP && bar) {
        bar->SetMaxValue(static_cast<float>(max));
        lastMaxXP = max;
    }
    if (TecrubeInt != lastTecrubeInt) {
        if (bar) bar->SetValue(static_cast<float>(TecrubeInt));
        if (label) label->text = std::to_string(TecrubeInt) + " / " + std::to_string(max);
        lastTecrubeInt = TecrubeInt;
    }
    if (engine::RectTransform* rect = hud->XPBarRect.Get()) {
        engine::Vector2 a = rect->anchorMax();
        // Here the bar's length is the right anchor, a fraction of the parent's width: 150 of 600
        // gives 0.25. The casts prevent an integer division, and experience beyond the maximum
        // stays at 1.
        a.x = std::clamp(max > 0 ? static_cast<float>(TecrubeInt) / static_cast<float>(max) : 0.f, 0.f, 1.f);
        if (a != rect->anchorMax()) rect->SetAnchorMax(a);
    }
    if (engine::Text* t = hud->XPTextTMP.Get()) SetText(t, std::to_string(TecrubeInt) + " / " + std::to_string(max));

    // From here on the work depends on the level alone. A change in the cached localized words
    // shows in these labels only once lastOyuncuLeveli differs from the current level.
    if (OyuncuLeveli == lastOyuncuLeveli) return;
    const std::string level = std::to_string(OyuncuLeveli);
    if (engine::Text* t = hud->LevelTextTMP.Get()) t->text = cachedSeviyeLocalized + " " + level;
    engine::Text* levelLabel = cachedOyuncuLevelText ? cachedOyuncuLevelText.Get() : hud->OyuncuLevelText.Get();
    if (levelLabel) levelLabel->text = cachedSeviyeLocalized + " " + level;
    if (engine::Text* banner = textSeviyeAtladin ? textSeviyeAtladin.Get() : hud->SeviyeAtladinText.Get()) {
        std::string formatted;
        // A translation with a broken placeholder still gives a readable banner: the raw text
        // followed by the level.
        banner->text = FormatLevel(cachedLevelAtladinLocalized, OyuncuLeveli, formatted)
                           ? formatted
                           : cachedLevelAtladinLocalized + " " + level;
    }
    lastOyuncuLeveli = OyuncuLeveli;
}

void OyuncuUI::UpdateQuestItemMessage(InterfaceRealm* hud) {
    engine::Text* label = hud ? hud->GorevItemiToplandiText.Get() : nullptr;
    // Two flags split the work: this one is a request, the other says the message is on screen. A
    // request that arrives while a message is showing replaces the text and starts the five
    // seconds again.
    if (gorevItemiToplandiYazisiGosterilsinMi) {
        sayacGorevItemiToplandiYazisi = 0.f;
        if (label) {
            label->SetEnabled(true);
            const std::string counts =
                std::to_string(gorevItemiToplananMiktar) + "/" + std::to_string(gorevItemiGerekliMiktar);
            // Some keys are markers and not item names. "HideItemName" gives a general wording
            // with the counts, for example "(3/5)" after the localized words, and the two
            // "ToplanabilirBosNesne" keys leave the label blank while its timer still runs.
            if (keyToplananGorevItemi == "HideItemName")
                label->text = VyLocalization::Get("Item collected") + "(" + counts + ")";
            else if (keyToplananGorevItemi == "ToplanabilirBosNesne" ||
                     keyToplananGorevItemi == "ToplanabilirBosNesne3")
                label->text.clear();
            else
                label->text =
                    VyLocalization::Get(keyToplananGorevItemi) + " " + VyLocalization::Get("Toplandi") + ": " + counts;
        }
        gorevItemiToplandiYazisiGosterilsinMi = false;
        gorevItemToplandiYazisiGosteriliyorMu = true;
    }
    if (!gorevItemToplandiYazisiGosteriliyorMu) return;
    // Counted in unscaled time, so the message also runs out while the game is paused.
    sayacGorevItemiToplandiYazisi += engine::Time::unscaledDeltaTime;
    if (sayacGorevItemiToplandiYazisi > 5.f) {
        if (label) {
            label->SetEnabled(false);
            label->text.clear();
        }
        gorevItemToplandiYazisiGosteriliyorMu = false;
        sayacGorevItemiToplandiYazisi = 0.f;
    }
}

// Ends the upgrade reminder by itself after 20 unscaled seconds. Flag and timer are reset even
// without a HUD, so the reminder does not stay pending.
void OyuncuUI::UpdateUpgradeReminder(InterfaceRealm* hud) {
    if (!upgradeHatirlatilsinMi) return;
    sayacUpgradeHatirlatma += engine::Time::unscaledDeltaTime;
    if (sayacUpgradeHatirlatma <= 20.f) return;
    if (hud) {
        if (engine::Text* t = hud->UpgradeHatirlatmaText.Get()) {
            t->SetEnabled(false);
            SetPulse(t->gameObject(), "XTweenColor", false);
        }
        for (engine::Image* b : {hud->SkillSecmeButonuYanipSonme.Get(), hud->GenelMenuButonuYanipSonme.Get()}) {
            if (!b) continue;
            SetPulse(b->gameObject(), "XTweenScale", false);
            // The pulse may have been stopped at any size, so the button is set back to its normal
            // one.
            b->transform().SetLocalScale(engine::Vec3::one);
        }
    }
    upgradeHatirlatilsinMi = false;
    sayacUpgradeHatirlatma = 0.f;
}

void OyuncuUI::UpdateHudValues(InterfaceRealm* hud) {
    if (!hud) return;
    // The level-up banner fades in real time.
    if (engine::Text* banner = hud->SeviyeAtladinText.Get(); banner && banner->enabled()) {
        engine::Color c = banner->color;
        // At 0.2 per second a fully opaque banner is transparent after five seconds, well inside
        // the ten-second wait after which SeviyeAtladin disables it.
        c.a -= 0.2f * engine::Time::unscaledDeltaTime;
        banner->color = c;
    }
    // The number last written is kept as an integer, so the text with thousands separators is
    // built only when the amount changes. It is not updated while the label is missing, so a label
    // that appears later gets filled.
    if (engine::Text* t = hud->SkorText.Get(); t && shownSkor_ != SkorInt) {
        SetText(t, engine::Format::Thousands(SkorInt));
        shownSkor_ = SkorInt;
    }
    if (engine::Text* t = hud->GemText.Get(); t && shownGem_ != GemInt) {
        SetText(t, engine::Format::Thousands(GemInt));
        shownGem_ = GemInt;
    }

    struct Bar {
        engine::Slider* bar;
        engine::Text* label;
        float value, max;
    };
    const Bar bars[] = {
        {hud->OyuncuCanBari.Get(), hud->CanMiktari.Get(), OyuncuCani, OyuncuAzamiCani},
        {hud->OyuncuManaBari.Get(), hud->ManaMiktari.Get(), OyuncuManasi, OyuncuAzamiManasi},
        {hud->OyuncuStaminaBari.Get(), hud->StaminaMiktari.Get(), OyuncuStaminasi, OyuncuAzamiStaminasi}};
    // A missing bar skips its label too, because the label's text is read back from the bar. The
    // maximum is set before the value so that the value meets the current range.
    for (const Bar& b : bars) {
        if (!b.bar) {
            WarnOnce(kWarnBars,
                     "[OyuncuUI] The HUD lacks a bar or label of the "
                     "stats; those steps are skipped.");
            continue;
        }
        if (b.bar->maxValue() != b.max) b.bar->SetMaxValue(b.max);
        if (b.bar->value() != b.value) b.bar->SetValue(b.value);
        if (b.label) SetText(b.label, Whole(b.bar->value()) + " / " + engine::Format::Float(b.max));
    }

    struct Shader {
        engine::Image* image;
        engine::Text* label;
        float value, max;
    };
    const Shader shaders[] = {
        {hud->OyuncuCanBariShaderImage.Get(), hud->OyuncuCanTextTMP.Get(), OyuncuCani, OyuncuAzamiCani},
        {hud->OyuncuManaBariShaderImage.Get(), hud->OyuncuManaTextTMP.Get(), OyuncuManasi, OyuncuAzamiManasi}};
    for (const Shader& s : shaders) {
        // The material takes a fraction, so 45 of 60 is passed as 0.75. A maximum of zero gives an
        // empty bar instead of a division by zero.
        if (s.image) s.image->SetMaterialFloat("_FillLevel", s.max > 0.f ? s.value / s.max : 0.f);
        if (s.label) SetText(s.label, Whole(s.value) + "/" + Whole(s.max));
    }
}

// Uses the newer bar when the setting asks for it and the HUD has one; in the remaining cases
// control falls through to the older slider. A target without a HasarVer counts as no target for
// the newer bar.
void OyuncuUI::UpdateTargetBar(InterfaceRealm* hud) {
    if (!hud) return;
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    engine::Object* enemy = actions ? actions->suAnkiDusman.Get() : nullptr;
    HasarVer* health = enemy ? enemy->GetComponent<HasarVer>() : nullptr;
    if (useNewTargetHealthBar) {
        if (TargetEnemyHealthBarUI* bar = hud->targetEnemyHealthBarUI.Get()) {
            if (!health) {
                bar->ClearTarget();
                return;
            }
            // The flag is raised before logging, so this moment is reported once although the
            // method runs for as long as a target is held.
            if (!_hasLoggedFirstCombat) {
                _hasLoggedFirstCombat = true;
                LogSessionMoment("first_combat_started");
            }
            bar->SetTarget(health);
            return;
        }
    }
    if (!enemy) return;
    RefreshOlderTargetBar(hud, enemy, health);
    if (TutorialTriggerHandler* tips = TutorialTriggerHandler::Instance.Get()) {
        tips->TriggerAttackTutorial();
        tips->TriggerFireFissureTutorial();
    }
}

namespace {
void RefreshOlderTargetBar(InterfaceRealm* hud, engine::Object* enemy, HasarVer* health) {
    engine::Slider* old = hud->suAnkiDusmanCanBari.Get();
    if (!old || !health) return;
    if (old->maxValue() != health->azamiCan) old->SetMaxValue(health->azamiCan);
    old->SetValue(health->Can);
    // The name label is expected as the seventh child, and the count is tested before index 6 is
    // used. The name itself comes from a Spawner on the enemy's parent; without one, or in
    // skirmish mode, the label keeps its text.
    if (old->transform().childCount() > 6) {
        if (engine::Text* name = old->transform().GetChild(6)->gameObject()->GetComponent<engine::Text>()) {
            engine::Transform* parent = enemy->transform().parent();
            Spawner* spawner = parent ? parent->gameObject()->GetComponent<Spawner>() : nullptr;
            if (spawner && !health->skirmishModdaMi) SetText(name, VyLocalization::Get(spawner->mobAdi));
        }
    }
    Vector3 s = old->transform().localScale();
    s.y = 500.f;
    old->transform().SetLocalScale(s);
}
}  // namespace

void OyuncuUI::UpdateStoreReminder(InterfaceRealm* hud) {
    if (!potBittiHatirlatilsinMi) return;
    sayacPotBittiHatirlatma += engine::Time::unscaledDeltaTime;
    // KapatBuyuluMarketHatirlatma also clears the flag and the timer, so after ten unscaled
    // seconds this step goes quiet until the next trigger.
    if (sayacPotBittiHatirlatma > 10.f) KapatBuyuluMarketHatirlatma();
    (void)hud;
}

// ---- potions ----

bool OyuncuUI::HurtCompanionWithPlayer() const {
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    if (!actions) return false;
    // A companion counts as hurt when more than one point is missing: 98 of 100 does, 99.5 of 100
    // does not. BtnHealPotion_OnClick repeats this condition when it heals, so the two have to be
    // changed together.
    for (const auto& slot : actions->yoldaslar)
        if (const Yoldas* y = slot.Get(); y && y->oyuncuylaBirlikteMi && y->yoldasCani < y->yoldasAzamiCani - 1.f)
            return true;
    return false;
}

void OyuncuUI::PlayOn(engine::Object* slot, int clipIndex) {
    engine::AudioSource* source = slot ? slot->GetComponent<engine::AudioSource>() : nullptr;
    if (!source) return;
    // Clears the previous clip first, so an index past the end of the list does not replay an old
    // sound. Only the upper end is checked; callers must pass an index of zero or more.
    source->clip = nullptr;
    if (clipIndex < static_cast<int>(sfxPotlar.size())) source->clip = sfxPotlar[static_cast<size_t>(clipIndex)];
    source->Play();
}

void OyuncuUI::SpawnEffect(const engine::Template& effect, engine::Transform& on) {
    if (!effect.valid()) return;
    // The effect is created as a child of the drinker, so it moves along, and it is removed after
    // two seconds without the caller keeping hold of it.
    if (engine::Object* fx = engine::Instantiate(effect, &on)) {
        fx->transform().SetLocalPosition({0.f, 1.f, 0.f});
        engine::Destroy(fx, 2.f);
    }
}

// The refusals come in a fixed order: no stock, nobody to heal, cooldown running. Nothing is spent
// or stored until all three have been passed.
void OyuncuUI::BtnHealPotion_OnClick() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (healPotMiktari <= 0) {
        if (hud) hud->OpenInsufficientPotionPopup("Heal");
        return;
    }
    // At full health the potion is only worth drinking for a companion it would
    // heal: the same rule (with the player and hurt) decides both.
    if (OyuncuCani >= OyuncuAzamiCani && !HurtCompanionWithPlayer()) {
        engine::Text* full = hud ? hud->CanZatenDoluText.Get() : nullptr;
        // An enabled label means an earlier message is still showing; starting a second routine
        // would let the first one's end cut the new message short.
        if (!full || !full->enabled()) StartCoroutine(CanZatenDolu());
        return;
    }
    if (healPotCdDeMi) return;
    // Has to come before the health is raised below, since it asks whether the hero himself was
    // hurt. When the potion is drunk for a companion alone, the hero shows no effect.
    if (OyuncuCani < OyuncuAzamiCani) SpawnEffect(HealPotEfekt, transform());
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get())
        for (auto& slot : actions->yoldaslar)
            if (Yoldas* y = slot.Get(); y && y->oyuncuylaBirlikteMi && y->yoldasCani < y->yoldasAzamiCani - 1.f) {
                y->yoldasCani += kPotionAmount;
                SpawnEffect(HealPotEfekt, y->transform());
            }
    OyuncuCani += kPotionAmount;
    healPotMiktari -= 1;
    // The new stock is stored at once, so the saved count follows each potion drunk.
    engine::ProgressStore::SetInt("HealPotMiktari", healPotMiktari);
    if (hud) {
        if (engine::Text* t = hud->HealPotMiktariText.Get()) t->text = std::to_string(healPotMiktari);
        hud->UpdatePotionIndicators(healPotMiktari, manaPotMiktari);
    }
    PlayOn(HealPotAudioSourceSlotu.Get(), 1);
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
        feedback->OnHeal(kPotionAmount, transform().position() + 2.f * engine::Vec3::up);
    // Hands over to UpdatePotionCooldowns, which shows the overlay on its next run. The fill is
    // set to 1 beforehand so the overlay does not appear with the last cooldown's remainder.
    healPotCdDeMi = true;
    sayacHealPotCd = 0.f;
    if (engine::Image* o = hud ? hud->healPotCdPerdesi.Get() : nullptr) o->SetFillAmount(1.f);
    // Tests for exactly 3, so the reminder comes on the step from 4 to 3 and is not repeated at 2
    // or 1.
    if (healPotMiktari == 3) TetikleBuyuluMarketHatirlatma("HealPotBitmekUzereHatirlatma");
}

// Follows the same order as the healing potion, but companions play no part: full mana on the hero
// is enough to refuse it.
void OyuncuUI::BtnManaPotion_OnClick() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (manaPotMiktari <= 0) {
        if (hud) hud->OpenInsufficientPotionPopup("Mana");
        return;
    }
    if (OyuncuManasi >= OyuncuAzamiManasi) {
        engine::Text* full = hud ? hud->ManaZatenDoluText.Get() : nullptr;
        if (!full || !full->enabled()) StartCoroutine(ManaZatenDolu());
        return;
    }
    if (manaPotCdDeMi) return;
    OyuncuManasi += kPotionAmount;
    manaPotMiktari -= 1;
    engine::ProgressStore::SetInt("ManaPotMiktari", manaPotMiktari);
    if (hud) {
        if (engine::Text* t = hud->ManaPotMiktariText.Get()) t->text = std::to_string(manaPotMiktari);
        hud->UpdatePotionIndicators(healPotMiktari, manaPotMiktari);
    }
    PlayOn(ManaPotAudioSourceSlotu.Get(), 0);
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
        feedback->OnManaRestore(kPotionAmount, transform().position() + 2.f * engine::Vec3::up);
    manaPotCdDeMi = true;
    sayacManaPotCd = 0.f;
    if (engine::Image* o = hud ? hud->manaPotCdPerdesi.Get() : nullptr) o->SetFillAmount(1.f);
    SpawnEffect(ManaPotEfekt, transform());
    if (manaPotMiktari == 3) TetikleBuyuluMarketHatirlatma("ManaPotBitmekUzereHatirlatma");
}

// ---- reminders ----

void OyuncuUI::TetikleBuyuluMarketHatirlatma(const std::string& localizedMessageKey) {
    // Setting the timer to zero gives a reminder that is already showing another full ten seconds.
    potBittiHatirlatilsinMi = true;
    sayacPotBittiHatirlatma = 0.f;
    std::string key = localizedMessageKey;
    // Three keys stand for the same shortage of gold. They also raise a floating text, and are
    // then folded into the one key used for the label.
    if (key == "YetersizAltinHatirlatma" || key == "YetersizAltin" || key == "UI_Warn_NotEnoughGold") {
        if (FeedbackManager* feedback = FeedbackManager::Instance.Get()) {
            std::string text = VyLocalization::Get("UI_Warn_NotEnoughGold");
            // An empty result, or the key handed back unchanged, is treated as a missing
            // translation and replaced by plain English.
            if (text.empty() || text == "UI_Warn_NotEnoughGold") text = "Not enough gold!";
            feedback->ShowGlobalFloatingText(text, engine::Color(1.f, 0.f, 0.f, 1.f), 3.f, 36);
        }
        key = "YetersizAltin";
    }
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!hud) return;
    if (engine::Text* t = hud->PotBittiHatirlatmaText.Get()) {
        t->SetEnabled(true);
        SetPulse(t->gameObject(), "XTweenColor", true);
        std::string text = VyLocalization::Get(key);
        t->text = text.empty() ? VyLocalization::Get("YetersizAltin") : text;
    }
    if (engine::Image* b = hud->BuyuluMarketYanipSonme.Get()) SetPulse(b->gameObject(), "XTweenScale", true);
}

// Counterpart of TetikleBuyuluMarketHatirlatma: it undoes the label and both pulses, whether
// called by the timer or directly. The flag is cleared outside the HUD test, so the reminder ends
// even when there is nothing to hide.
void OyuncuUI::KapatBuyuluMarketHatirlatma() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
        if (engine::Text* t = hud->PotBittiHatirlatmaText.Get()) {
            t->SetEnabled(false);
            SetPulse(t->gameObject(), "XTweenColor", false);
        }
        if (engine::Image* b = hud->BuyuluMarketYanipSonme.Get()) {
            SetPulse(b->gameObject(), "XTweenScale", false);
            b->transform().SetLocalScale(engine::Vec3::one);
        }
    }
    potBittiHatirlatilsinMi = false;
    sayacPotBittiHatirlatma = 0.f;
}

// Ends the upgrade reminder at once, without waiting for the timer in UpdateUpgradeReminder. The
// general menu button is not touched here; KapaGenelMenuButonuYanipSonme stops its pulse.
void OyuncuUI::KapatUpgradeHatirlatma() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
        if (engine::Text* t = hud->UpgradeHatirlatmaText.Get()) {
            t->SetEnabled(false);
            SetPulse(t->gameObject(), "XTweenColor", false);
        }
        for (engine::Image* b : {hud->SkillSecmeButonuYanipSonme.Get(), hud->StatButonuYanipSonme.Get()}) {
            if (!b) continue;
            SetPulse(b->gameObject(), "XTweenScale", false);
            b->transform().SetLocalScale(engine::Vec3::one);
        }
    }
    upgradeHatirlatilsinMi = false;
    sayacUpgradeHatirlatma = 0.f;
}

void OyuncuUI::KapaGenelMenuButonuYanipSonme() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    engine::Image* b = hud ? hud->GenelMenuButonuYanipSonme.Get() : nullptr;
    // A scale of exactly one is taken to mean that the button is at rest, so nothing is done in
    // that case.
    if (!b || b->transform().localScale() == engine::Vec3::one) return;
    SetPulse(b->gameObject(), "XTweenScale", false);
    b->transform().SetLocalScale(engine::Vec3::one);
}

// ---- rate panel ----

namespace {
// Time is set running before the HUD is looked up, so the game resumes even if there are no panels
// to swap.
void CloseRatePanel() {
    engine::Time::timeScale = 1.f;
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!hud) return;
    if (engine::Object* p = hud->OyVerPanel.Get()) {
        p->SetActive(false);
        p->transform().SetLocalPosition(kHidden);
    }
    if (engine::Object* p = hud->GamePanel.Get()) {
        p->SetActive(true);
        p->transform().SetLocalPosition(kShown);
    }
}
}  // namespace

void OyuncuUI::BtnOyVer_OnClick() {
    engine::PlainStore::SetInt("OyVerdiMi", 1);
    CloseRatePanel();
    // The reward is added and stored on the press itself, before the store page opens, and does
    // not depend on what the player does there.
    SkorInt += 500;
    engine::ProgressStore::SetInt("SkorInt", SkorInt);
    oyVerHatirlatilsinMi = false;
    engine::Device::OpenStorePage(magazaSayfasiAdresi);
}

// Closes the panel and ends the reminder for now, but leaves OyVerdiMi unset and pays no reward.
void OyuncuUI::BtnOyVerCikis_OnClick() {
    CloseRatePanel();
    oyVerHatirlatilsinMi = false;
}

// ---- timed labels ----

engine::Routine OyuncuUI::SeviyeAtladin() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    engine::Ref<engine::Text> banner = hud ? hud->SeviyeAtladinText : engine::Ref<engine::Text>();
    if (engine::Text* t = banner.Get()) {
        // UpdateHudValues has faded the banner's alpha since the last level, so it is made opaque
        // again here; otherwise a second level-up would show nothing.
        engine::Color c = t->color;
        c.a = 1.f;
        t->color = c;
        t->SetEnabled(true);
    }
    co_await engine::WaitForSeconds(10.f);
    // The label is asked for again through the Ref, because a raw pointer taken before the wait
    // might no longer be valid ten seconds later.
    if (engine::Text* t = banner.Get()) t->SetEnabled(false);
}

namespace {
// The Ref is taken by value so that the suspended routine owns its copy; a reference to the
// caller's temporary would dangle after the first wait.
engine::Routine ShowForTwoSeconds(engine::Ref<engine::Text> label) {
    if (engine::Text* t = label.Get()) t->SetEnabled(true);
    co_await engine::WaitForSeconds(2.f);
    if (engine::Text* t = label.Get()) t->SetEnabled(false);
}
// Takes a pointer to member so that one helper serves the different labels. Without a HUD it gives
// an empty Ref, and the routine then simply waits and ends.
engine::Ref<engine::Text> HudText(engine::Ref<engine::Text> InterfaceRealm::*member) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    return hud ? hud->*member : engine::Ref<engine::Text>();
}
}  // namespace

// Not a coroutine itself: it hands back the helper's routine, so the label is looked up at the
// moment of the call and not when the routine first runs.
engine::Routine OyuncuUI::CanZatenDolu() { return ShowForTwoSeconds(HudText(&InterfaceRealm::CanZatenDoluText)); }
engine::Routine OyuncuUI::ManaZatenDolu() { return ShowForTwoSeconds(HudText(&InterfaceRealm::ManaZatenDoluText)); }
engine::Routine OyuncuUI::CanPotuYok() { return ShowForTwoSeconds(HudText(&InterfaceRealm::CanPotuYokText)); }

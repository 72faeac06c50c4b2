#pragma once
// The player's spell effects: the one listener of `SkillEvents.OnSkillEffectSpawn`. It reads the
// spell name of each cast record and hands the record to that spell's spawn routine, which charges
// the spell's mana, raises its cooldown flag on the action controller and sets the live flags that
// the heal applier and the enemies' spell-damage receivers watch. A name it does not know changes
// nothing; the buff spells ("MagicShield", "BuyuluKanat") run in the action controller instead.
//
// Mana is charged here, at the effect, not at the button: the button only compared it with the
// cost. The charge is not floored at 0. Healing charges nothing here; its heal applier pays.
//
// Every effect but the flame-sprint mark, the strike on one enemy and the meteor's blasts is one
// reusable instance per spell: the first cast makes it, later casts place it again. An instance
// the engine destroyed (with its scene) reads as absent and is made again. The upkeep keeps the
// storm on the hero and lets the wings regenerate him.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/spells/SkillEvents.h"

class OyuncuMekanikleriUI;
class OyuncuUI;
class SkillSecmeEkraniKontrol;

class SkillBuyuEfektiKontrol : public engine::Component {
    ENGINE_COMPONENT(SkillBuyuEfektiKontrol)
public:
    // Clips per spell: 1 healing, 2 thunderstorm, 3 fire fissure, 4 ice arrow, 5 meteor, 6 fire phoenix.
    std::vector<engine::AudioClipPtr> OzelSaldiri_1_Sesleri, OzelSaldiri_2_Sesleri, OzelSaldiri_3_Sesleri,
        OzelSaldiri_4_Sesleri, OzelSaldiri_5_Sesleri, OzelSaldiri_6_Sesleri, OzelSaldiri_7_Sesleri,
        OzelSaldiri_8_Sesleri, OzelSaldiri_9_Sesleri;
    // 0 storm strike, 1 storm orbs, 2 fire fissure, 3 ice arrow, 4 heal aura, 5 meteor shower,
    // 6 fire phoenix, 7 flame-sprint ground mark, 8 storm aura.
    std::vector<engine::Template> listSkillEnchant;
    engine::Template iceShatterEffectTemplate;
    engine::Ref<engine::Object> pooledHealEffect, pooledThunderStormEffect, pooledThunderStormEffect2,
        pooledThunderStormAuraEffect, pooledFireFissureEffect, pooledIceArrowEffect, pooledMeteorEffect;
    engine::RoutineHandle meteorDeactivationRoutine, smoothDeactivateRoutine;
    engine::Ref<engine::Object> pooledFirePhoenixEffect;

    // Live flags: heal; thunderstorm first and second phase; fire fissure.
    bool efektOzelSaldiri_1_OlustuMu = false;
    bool efektOzelSaldiri_2_1_OlustuMu = false;
    bool efektOzelSaldiri_2_2_OlustuMu = false;
    bool efektOzelSaldiri_3_OlustuMu = false;
    bool efekt_2_KontrolCalisiyorMu = false;

    engine::Ref<SkillSecmeEkraniKontrol> skillSecmeEkraniKontrol;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Transform* myTransform = nullptr;
    engine::Ref<engine::Object> _mainCamera;

    void HandleSkillEffectSpawn(const SkillEventData& data);
    // Ends the storm's effect objects; never fails.
    void DeactivateThunderStormEffect();

    void SpawnHealingEffect(const SkillEventData& data);
    void SpawnThunderStormEffect(const SkillEventData& data);
    void SpawnFireFissureEffect(const SkillEventData& data);
    void SpawnIceArrowEffect(const SkillEventData& data);
    void SpawnMeteorEffect(const SkillEventData& data);
    void SpawnFirePhoenixEffect(const SkillEventData& data);
    void SpawnFlameSprintEffect(const SkillEventData& data);
    // A thunder strike on one enemy: a copy of the strike, gone 2 s later.
    void PlayThunderstrikeOnTarget(engine::Transform* target);
    void PlaySkillSound(int skillSlotIndex, const std::vector<engine::AudioClipPtr>& soundClips, int clipIndex);
    void PlaySkillSoundSimple(const engine::AudioClipPtr& clip, int preferredSlot);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    SkillSecmeEkraniKontrol* Book();
    // Takes the spell's mana at its current level; false (logged) without the book.
    bool ChargeMana(int spellIndex, const char* spell);
    const engine::Template* Effect(size_t index) const;
    void ShakeCamera(const engine::Vector3& force);
    // The ground under a point: the hit point and the tilt from up to its normal; false with none.
    static bool Ground(const engine::Vector3& from, float length, engine::Vector3& point, engine::Quaternion& tilt);
    engine::Routine Efekt_1_Kontrol();
    engine::Routine Efekt_2_Kontrol();
    engine::Routine Efekt_3_Kontrol();
    engine::Routine SarsKamera();
    engine::Routine MeteorSes();
    engine::Routine SmoothDeactivateThunderStorm();
    engine::Routine DeactivateMeteorRoutine(float delay);

    engine::RoutineHandle fissureLive_;
    std::vector<engine::Vector3> fissureChildScales_;  // the spikes' authored scales
    engine::Quaternion healTemplateLocalRotation_{1.f, 0.f, 0.f, 0.f};
    engine::Vector3 healTemplateScale_{1.f};
    // The shower's falling parts where the template put them: each cast must fall from there again.
    struct MeteorPartStart {
        engine::Ref<engine::Object> part;
        engine::Vector3 localPosition;
        engine::Quaternion localRotation;
    };
    std::vector<MeteorPartStart> meteorPartStarts_;
};

#include "game/combat/HasarVer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Stores.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Dungeon/DungeonSpawner.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/QuestSystem/CollectablesSpawnerController.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/GorevGunlukEkraniKontrol.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/QuestSystem/QuestCompletion.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/combat/AlinanHasarHareket.h"
#include "game/combat/BuyuluKuleSpawner.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/EnemySkillController.h"
#include "game/combat/FloatingTextPool.h"
#include "game/combat/MobPool.h"
#include "game/combat/Saldir.h"
#include "game/combat/Spawner.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/progression/AchievementsManager.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/StoredValues.h"
#include "game/shell/VyLocalization.h"
#include "game/world/MapMarker2.h"
#include "game/world/Yoldas.h"

ENGINE_REGISTER(HasarVer) {
    t.Field("dusmanIndexi", &HasarVer::dusmanIndexi)
        .Field("skirmishModdaMi", &HasarVer::skirmishModdaMi)
        .Field("TecrubeDegeri", &HasarVer::TecrubeDegeri)
        .Field("Skor", &HasarVer::Skor)
        .Field("olmeAnimasyonu", &HasarVer::olmeAnimasyonu)
        .Field("hitAnimasyonu", &HasarVer::hitAnimasyonu)
        .Field("Can", &HasarVer::Can)
        .Field("azamiCan", &HasarVer::azamiCan)
        .Field("hitAnimasyonSuresi", &HasarVer::hitAnimasyonSuresi)
        .Field("olmeAnimasyonuSuresi", &HasarVer::olmeAnimasyonuSuresi)
        .Field("olduMu", &HasarVer::olduMu)
        .Field("isBoss", &HasarVer::isBoss)
        .Field("questDroppableItems", &HasarVer::questDroppableItems)
        .Field("useNewHealthBarSystem", &HasarVer::useNewHealthBarSystem)
        .Field("uniqueId", &HasarVer::uniqueId)
        .Field("sceneUniqueId", &HasarVer::_sceneUniqueId)
        .Field("TargetID", &HasarVer::TargetID)
        .Method("RegisterToHealthBarManager", &HasarVer::RegisterToHealthBarManager)
        .Method("UnregisterFromHealthBarManager", &HasarVer::UnregisterFromHealthBarManager);
}

namespace {

using combat_hooks::EndlessRunActive;
using combat_hooks::InDungeon;

// The beacon is moved far below the world and stays active; with no hub or no beacon nothing
// happens.
void ParkQuestBeacon() {
    GameManager* hub = GameManager::Instance.Get();
    if (engine::Object* beacon = hub ? hub->HolyShine.Get() : nullptr)
        beacon->transform().SetPosition({0.f, -1000.f, 0.f});
}

}  // namespace

std::string HasarVer::FormatRuntimeId(const std::string& id, const engine::Vector3& p) {
    // Tenths of a metre, so a re-entered dungeon gives its enemies the same ids.
    auto tenths = [](float v) { return static_cast<long long>(std::nearbyint(static_cast<double>(v * 10.f))); };
    // For example, id "wolf" at (12.34, 0, -5.06) gives "wolf_123_0_-51". Moving the enemy by a
    // tenth of a metre or more changes its id, and with it any death saved under the old one.
    return fmt::format("{}_{}_{}_{}", id, tenths(p.x), tenths(p.y), tenths(p.z));
}

// Reads the current position, so the result is stable only when taken at the spawn place; OnEnable
// stores it in uniqueId for later use.
std::string HasarVer::GetRuntimeId() const { return FormatRuntimeId(_sceneUniqueId, transform().position()); }

// ---------------------------------------------------------------- lifecycle

void HasarVer::OnEnable() {
    // Dead references are pruned and the enemy is added only if absent, so enabling it repeatedly
    // never lists it twice.
    std::erase_if(AllEnemies, [](const engine::Ref<HasarVer>& r) { return !r; });
    if (std::none_of(AllEnemies.begin(), AllEnemies.end(), [this](const auto& r) { return r.Get() == this; }))
        AllEnemies.emplace_back(this);

    // An id that is already set, whether authored or taken at an earlier enable, is kept.
    if (uniqueId.empty()) uniqueId = GetRuntimeId();
    // An enemy built with its scene is enabled before the dungeon states know that scene: the
    // check then waits for the first frame, when they do.
    DungeonStateManager* states = DungeonStateManager::Instance.Get();
    olumKontroluBekliyor_ = states && states->enteredScene() != engine::SceneManager::GetActiveScene().name;
    // An enemy recorded as dead is switched off before its marker, colliders and health bar are
    // set up.
    if (!olumKontroluBekliyor_ && KilledInThisDungeon()) {
        gameObject()->SetActive(false);
        return;
    }

    if (MapMarker2* m = EnsureMapMarker()) {
        m->isActive = true;
        m->dungeonBuyukHaritadaGorunsunMu = true;
        // When an endless run has already revealed its remaining enemies, one enabled afterwards
        // has to be revealed as well.
        EndlessDungeonManager* e = EndlessDungeonManager::Instance.Get();
        if (e && e->isEndlessRunActive && e->hasRevealedRemainingEnemies) m->herYerdenGorunsunMu = true;
    }

    // Death switches off both the tagged hit boxes and the character controller, so an enemy that
    // is enabled again needs them back.
    SetHitCollidersEnabled(true);
    if (auto* cc = GetComponent<engine::CharacterController>()) cc->SetEnabled(true);

    if (useNewHealthBarSystem && !olduMu) combat_hooks::TrackEnemy(this);

    // Restarts the death sequence's timers and flags; left over from an earlier death, they would
    // sink or remove the body too early next time.
    yokOlmaSayaci = 0.f;
    yereInmeAnimasyonuBasladi = false;
    olumKaresiDonduruldu_ = false;
    sayac = 0.f;
    if (!anim) anim = GetComponent<engine::Animation>();
    // The death sequence leaves this clip at speed zero, and the next death would show a frozen
    // pose without the reset.
    if (engine::Animation* a = anim.Get())
        if (engine::AnimationState* s = a->GetState(olmeAnimasyonu)) s->speed = 1.f;
}

void HasarVer::Start() {
    CachePlayer();
    saldir = GetComponent<Saldir>();
    // The spawner is looked for on the direct parent only.
    if (engine::Transform* parent = transform().parent()) spawner = parent->gameObject()->GetComponent<Spawner>();

    // The older bar is recognised by position: the first child must hold the Canvas, and that
    // canvas's first child the Slider. An enemy without such a canvas has no bar of its own, so it
    // is switched to the new system.
    engine::Object* first = transform().childCount() > 0 ? transform().GetChild(0)->gameObject() : nullptr;
    if (first && first->GetComponent<engine::Canvas>()) {
        DusmanCanvas = first;
        if (first->transform().childCount() > 0) {
            DusmanCanBari = first->transform().GetChild(0)->gameObject();
            slider = DusmanCanBari->GetComponent<engine::Slider>();
        }
        if (useNewHealthBarSystem) first->SetActive(false);
    } else {
        useNewHealthBarSystem = true;
    }

    ApplySpawnScaling();
    // Repeats the tracking of OnEnable because the lines above may only now have turned the new
    // system on.
    if (useNewHealthBarSystem) combat_hooks::TrackEnemy(this);
}

void HasarVer::CachePlayer() {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    // Without a player the earlier references stay as they are; later users call this again while
    // theirs is still empty.
    if (!player) return;
    oyuncuGorevKontrol = player->GetComponent<OyuncuGorevKontrol>();
    oyuncuUI = player->GetComponent<OyuncuUI>();
    oyuncuMekanikleriUI = player->GetComponent<OyuncuMekanikleriUI>();
}

// Difficulty multiplies first, then each player level above the first adds 2 points: 100 health on
// difficulty 2 at level 6 becomes 200 + 10 = 210. The result replaces azamiCan, so a second call
// would scale the scaled value, here to 430; the base must be restored before scaling again.
void HasarVer::ApplySpawnScaling() {
    yeniDogusOlcegiBekliyor_ = false;
    int difficulty = engine::PlainStore::GetInt("OyunZorlugu", 0);
    float health = azamiCan;
    if (difficulty == 1)
        health *= 1.5f;
    else if (difficulty == 2)
        health *= 2.f;
    if (!oyuncuUI) CachePlayer();
    // If the player cannot be found, level 1 is assumed and no level bonus is added.
    int level = oyuncuUI ? oyuncuUI->OyuncuLeveli : 1;
    if (level > 1) health += 2.f * static_cast<float>(level - 1);
    Can = azamiCan = health;
}

void HasarVer::OnDisable() {
    std::erase_if(AllEnemies, [this](const engine::Ref<HasarVer>& r) { return !r || r.Get() == this; });
    // The player and a companion each keep their own register of attackers, so both are told; an
    // entry left behind would name an enemy that no longer fights.
    if (OyuncuMekanikleriUI* ctl = oyuncuMekanikleriUI.Get()) ctl->UnregisterAttacker(gameObject());
    if (Saldir* s = saldir.Get())
        if (engine::Object* target = s->saldirilanKisi.Get())
            if (Yoldas* y = target->GetComponent<Yoldas>()) y->UnregisterAttacker(gameObject());
    if (useNewHealthBarSystem) combat_hooks::UntrackEnemy(this);
}

// Repeats the releases of OnDisable but leaves AllEnemies alone; the dead reference is pruned when
// another enemy is next enabled or disabled.
void HasarVer::OnDestroy() {
    if (OyuncuMekanikleriUI* ctl = oyuncuMekanikleriUI.Get()) ctl->UnregisterAttacker(gameObject());
    if (Saldir* s = saldir.Get())
        if (engine::Object* target = s->saldirilanKisi.Get())
            if (Yoldas* y = target->GetComponent<Yoldas>()) y->UnregisterAttacker(gameObject());
    if (useNewHealthBarSystem) combat_hooks::UntrackEnemy(this);
}

// ---------------------------------------------------------------- every frame

bool HasarVer::KilledInThisDungeon() const {
    // Killed in this dungeon before its states were reset: it stays away.
    return InDungeon() && !uniqueId.empty() && DungeonStateManager::Instance->IsObjectStateSaved(uniqueId);
}

void HasarVer::Update() {
    if (olumKontroluBekliyor_) {
        olumKontroluBekliyor_ = false;
        if (KilledInThisDungeon()) {
            gameObject()->SetActive(false);
            return;
        }
    }
    if (yeniDogusOlcegiBekliyor_) ApplySpawnScaling();
    float dt = engine::Time::deltaTime;

    UpdateOlderBar();
    OyuncuUI* stats = oyuncuUI.Get();
    if (!stats) {
        CachePlayer();
        stats = oyuncuUI.Get();
    }
    bool playerDead = stats && stats->olduMu;
    if (!olduMu) {
        if (playerDead) {
            Can = azamiCan;  // every enemy is back at full health when the player dies
        } else if (Can > 0.f && Can < azamiCan) {
            // Only a living enemy heals: a kill that left a sliver below zero stays a kill.
            Can = std::min(Can + dt, azamiCan);
        }
    }

    if (hitAnimasyonuOynasinMi) {
        hitAnimasyonuSayaci += dt;
        EnemySkillController* skills = skills_.Get(*gameObject());
        if ((skills && skills->isCastingSkill) || hitAnimasyonuSayaci > hitAnimasyonSuresi) {
            hitAnimasyonuOynasinMi = false;
            hitAnimasyonuSayaci = 0.f;
        }
    }
    if (!olduMu && hitAnimasyonuOynasinMi && !hitAnimasyonu.empty())
        if (engine::Animation* a = anim.Get()) {
            Saldir* s = saldir.Get();
            bool attacking = s && ((!s->saldiriAnimasyonuIsmi_1.empty() && a->IsPlaying(s->saldiriAnimasyonuIsmi_1)) ||
                                   (!s->saldiriAnimasyonuIsmi_2.empty() && a->IsPlaying(s->saldiriAnimasyonuIsmi_2)));
            if (!attacking) a->Play(hitAnimasyonu);
        }

    if (Can <= 0.f && !olduMu) DeathStep();

    if (Can <= 0.f) {
        if (engine::Animation* a = anim.Get(); a && !olmeAnimasyonu.empty()) a->Play(olmeAnimasyonu);
        if (Saldir* s = saldir.Get()) {
            s->dolansinMi = false;
            s->saldirsinMi = false;
        }
        UnregisterFromHealthBarManager();
    }

    if (!olduMu) return;

    OyuncuMekanikleriUI* ctl = oyuncuMekanikleriUI.Get();
    if (ctl && ctl->suAnkiDusman.Get() == gameObject()) ctl->suAnkiDusman.Reset();

    if (yokOlduMu) {
        Remove();
        return;
    }

    if (Saldir* s = saldir.Get()) s->saldirsinMi = false;
    if (!skorArtirildiMi) {
        for (HasarVer* other : gameObject()->GetComponents<HasarVer>())
            if (other != this && other->skorArtirildiMi) {
                // One object, one set of rewards.
                skorArtirildiMi = true;
                return;
            }
        OncePerEnemyRewards();
    }

    if (auto* cc = GetComponent<engine::CharacterController>()) cc->SetEnabled(false);
    sayac += dt;
    engine::Animation* a = anim.Get();
    engine::AnimationState* deathClip = a ? a->GetState(olmeAnimasyonu) : nullptr;
    if (sayac > olmeAnimasyonuSuresi) {
        if (deathClip) deathClip->speed = 0.f;
        olumKaresiDonduruldu_ = true;
        sayac = 0.f;
    }
    if (olumKaresiDonduruldu_ && !yereInmeAnimasyonuBasladi) {
        yereInmeAnimasyonuBasladi = true;
        // The body leaves the mesh: the agent would hold it on the surface.
        if (auto* agent = GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
        float y = transform().position().y;
        engine::Tweens::MoveY(transform(), y - 10.f, 1.5f).SetEase(engine::Ease::InOutQuad);
    }

    yokOlmaSayaci += dt;
    if (yokOlmaSayaci > 5.f) yokOlduMu = true;
}

void HasarVer::UpdateOlderBar() {
    if (useNewHealthBarSystem) return;
    engine::Slider* bar = slider.Get();
    engine::Object* canvas = DusmanCanvas.Get();
    if (!bar || !canvas) return;
    // The maximum is set before the value, so the value is applied against the current range. Both
    // are written only when they differ.
    if (bar->maxValue() != azamiCan) bar->SetMaxValue(azamiCan);
    if (bar->value() != Can) bar->SetValue(Can);
    if (engine::Camera* cam = engine::Camera::main()) {
        engine::Vector3 forward = canvas->transform().position() - cam->transform().position();
        // The canvas faces along the line from the camera through itself. If the two are less than
        // about a tenth of a millimetre apart there is no usable direction, and the old rotation
        // stays.
        if (engine::Vec3::SqrMagnitude(forward) > 1e-8f) canvas->transform().SetForward(forward);
    }
}

// ---------------------------------------------------------------- death

void HasarVer::DeathStep() {
    if (MapMarker2* m = marker_.Get()) m->isActive = false;

    const std::string& enemyTag = gameObject()->tag;
    AnalyticsManager::LogEventWithParam("enemy_killed", "enemy_type", enemyTag);
    // Kills are stored per tag, so a tag "Wolf" counts under "Kills_Wolf"; an untagged enemy is
    // not counted.
    if (!enemyTag.empty()) {
        std::string key = "Kills_" + enemyTag;
        engine::ProgressStore::SetInt(key, stored_values::AddCount(engine::ProgressStore::GetInt(key, 0), 1));
    }

    if (dusmanIndexi != -1) {
        AchievementsManager* achi = AchievementsManager::Find();
        size_t i = static_cast<size_t>(dusmanIndexi);
        // Counting stops at 100: a stored 99 still rises to 100, after which neither the count nor
        // the message changes. The test for a negative index is needed because its conversion to
        // size_t would give a huge number.
        if (achi && dusmanIndexi >= 0 && i < achi->yenilenDusmanMiktarlari.size() &&
            achi->yenilenDusmanMiktarlari[i] <= 99) {
            int count = ++achi->yenilenDusmanMiktarlari[i];
            if (i < achi->defeatAchiKeyleri.size()) engine::ProgressStore::SetInt(achi->defeatAchiKeyleri[i], count);
            achi->DefeatAchiKontrolEt(dusmanIndexi);
            // The message appears only on the kill that reaches a threshold exactly.
            if (count == 5 || count == 10 || count == 25 || count == 50 || count == 100) {
                achi->GosterUyariAchiKazanildi();
                // Six achievements share a page, so index 13 opens page 2, counted from zero.
                achi->suAndaGosterilenAchiSayfaIndexi = dusmanIndexi / 6;
                engine::Text* toast = achi->AchiKazanildiUyari.Get();
                engine::Transform* box = toast ? toast->transform().parent() : nullptr;
                if (box && box->childCount() > 0 && i < achi->defeatAchiIsimKeyleri.size())
                    if (auto* name = box->GetChild(0)->gameObject()->GetComponent<engine::Text>())
                        name->text = VyLocalization::Get(achi->defeatAchiIsimKeyleri[i]);
            }
        }
    }

    if (skirmishModdaMi)
        if (engine::Transform* parent = transform().parent())
            if (auto* tower = parent->gameObject()->GetComponent<BuyuluKuleSpawner>()) tower->KontrolEtMobOlum();

    olduMu = true;

    GameManager* hub = GameManager::Instance.Get();
    if (LootManager* loot = hub ? hub->lootManager.Get() : nullptr) {
        // The first non-empty list wins: the spawner's, then the dungeon spawner's, then the
        // enemy's own. The pointer borrows that owner's vector and is used only for the call
        // below; it stays null when no list is found, and only gold is dropped.
        const std::vector<LootManager::DroppableItem>* items = nullptr;
        Spawner* sp = spawner.Get();
        DungeonSpawner* ds = dungeonSpawner.Get();
        if (sp && !sp->droppableItems.empty()) {
            items = &sp->droppableItems;
            engine::Log::Info(fmt::format("[HasarVer] Spawner üzerinden {} eşya gönderiliyor.", items->size()));
        } else if (ds && !ds->droppableItems.empty()) {
            items = &ds->droppableItems;
            engine::Log::Info(fmt::format("[HasarVer] DungeonSpawner üzerinden {} eşya gönderiliyor.", items->size()));
        } else if (!questDroppableItems.empty()) {
            items = &questDroppableItems;
            engine::Log::Info(fmt::format(
                "[HasarVer] questDroppableItems üzerinden (Görev Düşmanı) {} eşya gönderiliyor.", items->size()));
        } else {
            engine::Log::Info("[HasarVer] Düşmanın üzerinde hiçbir eşya listesi bulunamadı, sadece altın düşecek.");
        }
        loot->CreateLoot(transform().position(), items, Skor);
    }

    // This also clears the target, so the later OnDisable has no companion left to unregister
    // from.
    ReleaseAttackRegistration();
    // Scale zero hides the old bar while its canvas object stays active.
    if (engine::Object* canvas = DusmanCanvas.Get()) canvas->transform().SetLocalScale(engine::Vector3(0.f));
}

// The target is either the player or a companion, told apart by its component, and must be told
// before the reference to it is dropped.
void HasarVer::ReleaseAttackRegistration() {
    Saldir* s = saldir.Get();
    if (!s) return;
    if (engine::Object* target = s->saldirilanKisi.Get()) {
        if (auto* ctl = target->GetComponent<OyuncuMekanikleriUI>())
            ctl->UnregisterAttacker(gameObject());
        else if (auto* y = target->GetComponent<Yoldas>())
            y->UnregisterAttacker(gameObject());
    }
    s->saldirilanKisi.Reset();
}

// Removes the body along one of three paths: together with a finished quest spawner, back into a
// pool, or by destroying it.
void HasarVer::Remove() {
    engine::Transform* parent = transform().parent();
    Spawner* sp = spawner.Get();
    if (!skirmishModdaMi && sp) {
        // The index is checked because an enemy need not have a valid place in the spawner's list.
        if (dizidekiSirasi >= 0 && dizidekiSirasi < static_cast<int>(sp->olusturulabilirMi.size()))
            sp->olusturulabilirMi[static_cast<size_t>(dizidekiSirasi)] = false;
        if (sp->goreveHasSpawnerMi) {
            // Stays false when the quest row cannot be read, so the spawner survives and the enemy
            // is removed in the ordinary way.
            bool done = false;
            try {
                done = EntityGorev::OkuGorevGorevIDIle(sp->aitOlduguGorevID).GorevDurum == "4";
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("[HasarVer] Quest row could not be read: ") + e.what());
            }
            if (done) {
                ParkQuestBeacon();
                engine::Destroy(sp->gameObject());
                return;  // the enemy goes with its spawner
            }
        }
    }
    MobPool* pool = nullptr;
    if (parent)
        for (engine::Transform* child : parent->children())
            if ((pool = child->gameObject()->GetComponent<MobPool>())) break;
    if (pool)
        pool->ReturnMob(gameObject());
    else
        engine::Destroy(gameObject());
}

void HasarVer::OncePerEnemyRewards() {
    // Set before anything is paid, so a later frame cannot pay again even if a step below fails.
    skorArtirildiMi = true;
    if (EndlessRunActive()) EndlessDungeonManager::Instance->NotifyEnemyKilled(isBoss);
    // A wave enemy (the tower's) is not one of the dungeon's own: the next wave is spawned on the
    // same points, and a death remembered for that place would hide its enemies for good.
    if (InDungeon() && !uniqueId.empty() && !skirmishModdaMi)
        DungeonStateManager::Instance->SaveObjectState(uniqueId, "DEAD");

    // The body keeps no hit collider: the ones the enable step switched on go off again.
    SetHitCollidersEnabled(false);

    int x = TecrubeDegeri;
    TalentManager* talents = TalentManager::Instance.Get();
    if (talents && talents->currentExperienceBonus > 0.f) {
        // In decimal terms: 15 with 10 % is 16.5, which goes to the even 16.
        double bonus = static_cast<double>(talents->currentExperienceBonus);
        x = static_cast<int>(std::nearbyint(TecrubeDegeri + TecrubeDegeri * bonus / 100.0));
    }
    // Experience is added to the running total and stored at once. Without a player nothing is
    // credited, though the floating text still appears.
    if (!oyuncuUI) CachePlayer();
    if (OyuncuUI* stats = oyuncuUI.Get()) {
        stats->TecrubeInt += x;
        engine::ProgressStore::SetInt("OyuncuTecrubesi", stats->TecrubeInt);
    }
    if (x > 0)
        combat_hooks::ShowFloatingText(transform().position() + engine::Vector3(0.f, 1.5f, 0.f),
                                       fmt::format("+{} Exp", x), combat_hooks::ExperienceColor(), 2.f, 32, true, 40.f);

    // Wave enemies give experience but advance no quests.
    if (skirmishModdaMi) return;
    std::string questTag = gameObject()->tag;
    std::string name;
    Spawner* sp = spawner.Get();
    DungeonSpawner* ds = dungeonSpawner.Get();
    // The spawner's mobTipi takes precedence over the dungeon spawner's, and both over the
    // object's tag; only the first also supplies a name. TargetID replaces the tag for the event
    // alone, while the quest table is always searched by the tag chosen here.
    if (sp && !sp->mobTipi.empty()) {
        questTag = sp->mobTipi;
        name = sp->mobAdi;
    } else if (ds && !ds->mobTipi.empty()) {
        questTag = ds->mobTipi;
    }
    QuestEvents::OnEnemyKilled.Invoke(TargetID.empty() ? questTag : TargetID, 1, name);
    AdvanceDefeatQuests(questTag);
}

// ---------------------------------------------------------------- defeat quests of the quest table

void HasarVer::AdvanceDefeatQuests(const std::string& tag) {
    // A completion a killed run left half-done is finished first, so its quest is not counted again.
    QuestCompletion::RecoverPending();
    // The walk keeps its own list: refreshed lists go to the quest component's caches.
    std::vector<DTOGorev> rows;
    try {
        rows = EntityGorev::OkuTagaGoreInProgressDefeatGorevler(tag);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[HasarVer] Defeat quests could not be read: ") + e.what());
        return;
    }
    for (const DTOGorev& row : rows) {
        std::vector<std::string> fields = engine::Format::Split(row.GorevParametresi2, '|');
        // AdvanceDefeatQuest reads seven fields without checking, so a short text is padded:
        // "10|3" becomes "10", "3" and five empty strings. Extra fields are kept.
        fields.resize(std::max<size_t>(fields.size(), 7));
        // Each quest has its own try, so one that fails does not stop the others from counting
        // this kill.
        try {
            AdvanceDefeatQuest(row, fields);
        } catch (const std::exception& e) {
            engine::Log::Error(
                fmt::format("[HasarVer] Defeat quest {} could not be advanced: {}", row.GorevID, e.what()));
        }
    }
    // A completed defeat may have opened a collect quest: its spawner's controller reads it now.
    GameManager* hub = GameManager::Instance.Get();
    // With no matching quest nothing can have been opened, so the query is skipped. A failed read
    // leaves the controller's previous list in place.
    if (!rows.empty() && hub)
        if (CollectablesSpawnerController* c = hub->collectablesSpawnerController.Get()) try {
                c->yardimciListInProgressCollectGorevler = EntityGorev::OkuInProgressCollectGorevler();
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("[HasarVer] Collect quests could not be read: ") + e.what());
            }
}

// The first field is the required number of kills and the second the number so far. An unreadable
// text is logged and the quest left unchanged.
void HasarVer::AdvanceDefeatQuest(const DTOGorev& row, const std::vector<std::string>& fields) {
    int required = 0, current = 0;
    if (!engine::Format::TryParseInt(fields[0], required) || !engine::Format::TryParseInt(fields[1], current)) {
        engine::Log::Error(fmt::format("[HasarVer] Defeat quest {} has an unreadable progress text '{}'", row.GorevID,
                                       row.GorevParametresi2));
        return;
    }
    // A quest that already has its kills gets neither another count nor a banner.
    if (required <= current) return;

    // With "10|3" this kill makes 4, and the banner ends in "(4/10)".
    kesilenDusmanSayisi = current + 1;
    OyuncuGorevKontrol* quests = oyuncuGorevKontrol.Get();
    if (quests) {
        quests->sayacDusmanKesildi = 0.f;
        quests->dusmanKesildiGosterilsinMi = true;
    }
    std::string banner;
    if (Spawner* sp = spawner.Get(); sp && !sp->mobAdi.empty()) banner = VyLocalization::Get(sp->mobAdi) + " ";
    banner += VyLocalization::Get("DusmanKesildi") + " (" + std::to_string(kesilenDusmanSayisi) + "/" + fields[0] + ")";
    combat_hooks::ShowKillBanner(banner);

    // The kill that completes the quest writes its count in the completion's own transaction.
    std::string progress =
        EntityGorev::MiktarArtirilmisMetin(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]);
    // Only the last missing kill completes the quest: 9 of 10 goes this way, 3 of 10 is an
    // ordinary update.
    if (required - current == 1) {
        CompleteDefeatQuest(row, progress);
        return;
    }
    // fields[1] still holds the count from before this kill, just as in the progress text above.
    EntityGorev::GuncelleMiktarGorev(row.GorevID, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                                     fields[6]);
    if (quests) {
        // The in-progress list is read again after the write so that it includes the new count. A
        // cache refresh is requested only while cachelerGuncellensinMi is not set.
        quests->yardimciListOkuInProgress = EntityGorev::OkuInProgressGorevler();
        if (!quests->cachelerGuncellensinMi) quests->cacheGuncelleCoroutineCalissinMi = true;
    }
}

void HasarVer::CompleteDefeatQuest(const DTOGorev& row, const std::string& progress) {
    // The same completion as every table quest's; a defeat quest asks for the doubling offer rather
    // than spending it, leaves the completed count alone and parks the beacon out of sight.
    std::string error;
    // A false result is only logged, with the reason passed back through error; an exception is
    // caught by the per-quest try in AdvanceDefeatQuests.
    if (!OyuncuGorevKontrol::TamamlaGorev(oyuncuGorevKontrol.Get(), oyuncuUI.Get(), row, progress, &error))
        engine::Log::Error(fmt::format("[HasarVer] Defeat quest {} could not be completed: {}", row.GorevID, error));
}

// ---------------------------------------------------------------- displays

void HasarVer::SetHitCollidersEnabled(bool on) {
    // Only child boxes with this tag are switched, including those on inactive children; a box on
    // the enemy's own object is left alone.
    for (engine::BoxCollider* box : GetComponentsInChildren<engine::BoxCollider>(true))
        if (box->gameObject() != gameObject() && box->CompareTag("YardimciCollider")) box->SetEnabled(on);
}

// Tries three ways in turn: the feedback service, a pooled label, and a label created for this one
// hit.
void HasarVer::OlusturAlinanHasarText(float alinanHasar, bool isCritical) {
    if (combat_hooks::ShowEnemyDamage(*this, alinanHasar, isCritical)) return;
    // Without the feedback service the number goes onto the enemy's own canvas.
    engine::Object* canvas = DusmanCanvas.Get();
    engine::Transform* parent = canvas ? &canvas->transform() : nullptr;
    const std::string amount = fmt::format("{}", alinanHasar);
    if (FloatingTextPool* pool = FloatingTextPool::Instance()) {
        if (engine::Object* label = pool->GetFloatingText(amount, parent)) {
            // A pooled label keeps its movement component between uses, so it is added only the
            // first time.
            if (!label->GetComponent<AlinanHasarHareket>()) label->AddComponent<AlinanHasarHareket>();
            pool->ReturnObjectDelayed(label, 1.f);
        }
        // Returns even when the pool had no label to give; the number is then skipped and no extra
        // object is made.
        return;
    }
    engine::Log::Warning("⚠️ FloatingTextPool not found! Using slow Instantiate/Destroy method.");
    if (!oyuncuMekanikleriUI) CachePlayer();
    OyuncuMekanikleriUI* controller = oyuncuMekanikleriUI.Get();
    // The template for this last way belongs to the player's controller, so without a player no
    // number is shown.
    if (!controller || !controller->DusmanAlinanHasarText.valid()) return;
    engine::Object* label = engine::Instantiate(controller->DusmanAlinanHasarText, parent);
    if (!label) return;
    label->transform().SetLocalPosition(engine::Vec3::zero);
    label->transform().SetLocalRotation(engine::Quat::identity);
    label->transform().SetLocalScale(engine::Vector3(1.f));
    if (auto* text = label->GetComponentInChildren<engine::Text>(true)) text->text = amount;
    // One second, the same lifetime as a pooled label has.
    engine::Destroy(label, 1.f);
}

// Looks at the remembered marker, then at the children including inactive ones, and creates one
// only if both fail. An existing marker keeps its own size and colour; only a missing sprite is
// filled in.
MapMarker2* HasarVer::EnsureMapMarker() {
    MapMarker2* m = marker_.Get();
    if (!m) m = gameObject()->GetComponentInChildren<MapMarker2>(true);
    if (!m) {
        engine::Object* holder = engine::Object::Create("EnemyMapMarker", &transform());
        holder->transform().SetLocalPosition(engine::Vec3::zero);
        m = holder->AddComponent<MapMarker2>();
        m->markerSize = 14.f;
        m->dungeonBuyukHaritadaGorunsunMu = true;
        m->markerColor = engine::Color(1.f, 0.f, 0.f, 1.f);
    }
    if (!m->markerSprite) m->markerSprite = CreateDotSprite();
    marker_ = m;
    return m;
}

engine::Texture2DPtr HasarVer::CreateDotSprite() {
    // The texture is drawn once and reused by later calls.
    if (defaultEnemyDotSprite) return defaultEnemyDotSprite;
    auto tex = std::make_shared<engine::Texture2D>(16, 16, engine::TextureFormat::RGBA32, false);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            // Pixels run from 0 to 15, so 7.5 is the exact centre. The corner (0,0) lies about
            // 10.6 away and stays transparent, as does (0,7) at about 7.52, while (1,7) at about
            // 6.52 is filled; the disc therefore leaves a one-pixel empty border.
            float dx = static_cast<float>(i) - 7.5f, dy = static_cast<float>(j) - 7.5f;
            bool inside = std::sqrt(dx * dx + dy * dy) <= 7.5f;
            tex->SetPixel(i, j, inside ? engine::Color(1.f, 1.f, 1.f, 1.f) : engine::Color(0.f, 0.f, 0.f, 0.f));
        }
    tex->Apply();
    defaultEnemyDotSprite = tex;
    return tex;
}

// Also tests for death and activity, which RegisterToHealthBarManager does not, so a caller should
// ask here first.
bool HasarVer::CanRegisterHealthBar() const {
    return useNewHealthBarSystem && !registeredToHealthBarManager && !olduMu && gameObject()->activeInHierarchy();
}

void HasarVer::RegisterToHealthBarManager() {
    if (!useNewHealthBarSystem || registeredToHealthBarManager) return;
    if (combat_hooks::RegisterEnemy(this)) {
        registeredToHealthBarManager = true;
        return;
    }
    engine::Log::Warning("⚠️ EnemyHealthBarManager not found! Falling back to old system for " +
                         gameObject()->name);
    // From here UpdateOlderBar drives the enemy's own canvas, which Start had hidden, and later
    // registration calls return at once.
    useNewHealthBarSystem = false;
    if (engine::Object* canvas = DusmanCanvas.Get()) canvas->SetActive(true);
}

void HasarVer::UnregisterFromHealthBarManager() {
    if (!useNewHealthBarSystem || !registeredToHealthBarManager) return;
    // The flag is cleared only when the hook confirms the removal, so the death code in Update
    // tries again each frame until it does.
    if (combat_hooks::UnregisterEnemy(this)) registeredToHealthBarManager = false;
}

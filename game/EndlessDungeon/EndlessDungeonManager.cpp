/*
 * Runs the endless mode from the start of a run to the floor's completion. A run takes its floor
 * from the stored level; the first generator to report in a scene then triggers
 * GenerateCurrentFloor, which picks a generator by floor parity, writes scaled settings into it
 * and lets it build. RegisterFloorEnemies sets the kill target, NotifyEnemyKilled counts towards
 * it, and CompleteFloor stores the next level, pays rewards and opens the portal. The per-scene
 * and per-floor flags keep building, completion and the map reveal from repeating.
 */
#include "game/EndlessDungeon/EndlessDungeonManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/store/Stores.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/EndlessDungeon/EndlessRewardManager.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/combat/HasarVer.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/world/MapMarker2.h"

ENGINE_REGISTER(EndlessDungeonManager) {
    using M = EndlessDungeonManager;
    t.Field("isEndlessRunActive", &M::isEndlessRunActive)
        .Field("currentFloor", &M::currentFloor)
        .Field("currentScore", &M::currentScore)
        .Field("currentLootMultiplier", &M::currentLootMultiplier)
        .Field("baseEnemyHealth", &M::baseEnemyHealth)
        .Field("baseEnemyDamage", &M::baseEnemyDamage)
        .Field("healthScalePerFloor", &M::healthScalePerFloor)
        .Field("damageScalePerFloor", &M::damageScalePerFloor)
        .Field("lootMultiplierScalePerFloor", &M::lootMultiplierScalePerFloor)
        .Field("bossFloorInterval", &M::bossFloorInterval)
        .Field("requiredKillRatio", &M::requiredKillRatio)
        .Field("gridGenerator", &M::gridGenerator)
        .Field("socketGenerator", &M::socketGenerator)
        .Field("rotationMode", &M::rotationMode)
        .Field("useRandomSeed", &M::useRandomSeed)
        .Field("baseRunSeed", &M::baseRunSeed)
        .Field("revealRemainingThreshold", &M::revealRemainingThreshold)
        .Field("hasRevealedRemainingEnemies", &M::hasRevealedRemainingEnemies)
        .Method("StartEndlessRun", &M::StartEndlessRun)
        .Method("EndEndlessRun", &M::EndEndlessRun)
        .Method("DebugAddKill", &M::DebugAddKill)
        .Method("DebugCompleteObjective", &M::DebugCompleteObjective);
}

namespace {

constexpr const char* kLevelKey = "Endless_PlayerLevel";

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Null while there is no GameManager or it has no player; callers must test for it.
engine::Object* PlayerObject() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->oyuncu.Get() : nullptr;
}

}  // namespace

void EndlessDungeonManager::AutoInitialize() {
    if (Instance) return;
    engine::Object* o = engine::Object::Create("EndlessDungeonManager");
    o->AddComponent<EndlessDungeonManager>();
    o->KeepAcrossScenes();
}

void EndlessDungeonManager::Awake() {
    // A manager that fails to claim the instance stops here and is not marked to outlive its
    // scene.
    if (!engine::ClaimInstance(Instance, this)) return;
    gameObject()->KeepAcrossScenes();
}

void EndlessDungeonManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void EndlessDungeonManager::OnEnable() {
    // Paired with the removal in OnDisable, so a disabled manager gets no scene events.
    engine::SceneManager::sceneLoaded.Add(this, &EndlessDungeonManager::OnSceneLoaded);
}

void EndlessDungeonManager::OnDisable() { engine::SceneManager::sceneLoaded.Remove(this); }

bool EndlessDungeonManager::isBossFloor() const {
    // The interval is tested first because a modulo by zero is undefined. With the default of 5,
    // floors 5, 10 and 15 are boss floors.
    return bossFloorInterval > 0 && currentFloor >= 1 && currentFloor % bossFloorInterval == 0;
}

int EndlessDungeonManager::StoredLevel() {
    const int level = engine::ProgressStore::GetInt(kLevelKey, 1);
    // Floors count from 1, and the scaling formulas use floor - 1, so a stored zero or negative
    // level is read as 1.
    return level <= 0 ? 1 : level;
}

void EndlessDungeonManager::SetQuestWindow(bool shown) {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Object* questWindow = hud->GorevPenceresi.Get()) questWindow->SetActive(shown);
}

// ---- run ----

void EndlessDungeonManager::StartEndlessRun() {
    isEndlessRunActive = true;
    currentFloor = StoredLevel();
    currentScore = 0;
    currentLootMultiplier = 1.f;
    // Kept for the whole run as the base that GetFloorSeed mixes with the floor number. Without
    // useRandomSeed that method returns the floor itself and doesn't consult this value.
    baseRunSeed = useRandomSeed ? engine::Random::Range(100000, 999999) : currentFloor;
    _floorGeneratedForCurrentScene = false;
    SetQuestWindow(false);
    // Raised after the whole state is set, so a listener that reads the manager sees the new run,
    // not a half-reset one.
    OnFloorChanged.Invoke(currentFloor);
    OnScoreChanged.Invoke(0);
    OnLootMultiplierChanged.Invoke(1.f);
    OnEndlessRunStateChanged.Invoke(true);
}

void EndlessDungeonManager::EndEndlessRun(bool success) {
    isEndlessRunActive = false;
    OnEndlessRunStateChanged.Invoke(false);
    SetQuestWindow(true);
    // The same level CompleteFloor stores when the objective is met, so ending a completed run
    // with success does not advance twice. On failure the stored level stays as it is.
    if (success) engine::ProgressStore::SetInt(kLevelKey, currentFloor + 1);
    // Both records only ever rise: each is written only when this run beats the stored value.
    if (currentScore > engine::ProgressStore::GetInt("Endless_HighScore", 0))
        engine::ProgressStore::SetInt("Endless_HighScore", currentScore);
    if (currentFloor > engine::ProgressStore::GetInt("Endless_MaxFloor", 0))
        engine::ProgressStore::SetInt("Endless_MaxFloor", currentFloor);
    engine::ProgressStore::Save();
}

void EndlessDungeonManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    _floorGeneratedForCurrentScene = false;
    // The handles point at the previous scene's generators; emptied, they make
    // FindGeneratorsIfNull search the new scene.
    gridGenerator.Reset();
    socketGenerator.Reset();
    const std::string& name = scene.name;
    // Tested first, so a scene with "Realm1" in its name shows the quest window even while a run
    // is active. Scenes matching neither branch leave the window as it was.
    if (name.find("Realm1") != std::string::npos)
        SetQuestWindow(true);
    else if (name.find("Endless") != std::string::npos || isEndlessRunActive)
        SetQuestWindow(false);
}

// ---- floor generation ----

void EndlessDungeonManager::OnGeneratorStarted(DungeonGenerator*) {
    // A scene may hold several generators that each report their start; the first one triggers the
    // build and the rest are ignored until another scene loads or a run starts.
    if (_floorGeneratedForCurrentScene) return;
    _floorGeneratedForCurrentScene = true;
    // Lets a dungeon scene be played without StartEndlessRun: the floor comes from the stored
    // level and the run counts as active, so kills are accepted.
    if (!isEndlessRunActive) {
        currentFloor = StoredLevel();
        isEndlessRunActive = true;
    }
    GenerateCurrentFloor();
}

void EndlessDungeonManager::PrepareAndGenerateFloor(DungeonGenerator* generator) { OnGeneratorStarted(generator); }

void EndlessDungeonManager::FindGeneratorsIfNull() {
    if (gridGenerator && socketGenerator) return;
    // Passing true is meant to include inactive objects: GenerateCurrentFloor switches the unused
    // generator off, and it may be needed for a later floor.
    std::vector<DungeonGenerator*> all = engine::Runtime::Get().FindObjectsOfType<DungeonGenerator>(true);
    for (DungeonGenerator* g : all) {
        const std::string name = Lower(g->gameObject()->name);
        // The socket test comes first, so a GridBased generator whose name contains "socket" is
        // still taken as the socket one. Slots already filled are kept.
        if (g->generationMode == DungeonGenerationMode::SocketBased || name.find("socket") != std::string::npos) {
            if (!socketGenerator) socketGenerator = g;
        } else if (g->generationMode == DungeonGenerationMode::GridBased || name.find("grid") != std::string::npos) {
            if (!gridGenerator) gridGenerator = g;
        }
    }
    // With two or more generators, a slot still empty takes one the other slot does not hold. If
    // both look like socket generators, the first stays in the socket slot and the second fills
    // the grid slot. A lone generator fills just one slot, and GetActiveGeneratorForFloor falls
    // back to it.
    if (all.size() > 1) {
        for (DungeonGenerator* g : all)
            if (!socketGenerator && g != gridGenerator.Get()) socketGenerator = g;
        for (DungeonGenerator* g : all)
            if (!gridGenerator && g != socketGenerator.Get()) gridGenerator = g;
    }
}

DungeonGenerator* EndlessDungeonManager::GetActiveGeneratorForFloor(int floor) {
    FindGeneratorsIfNull();
    // Floor 3 prefers the socket generator and floor 4 the grid one. If the preferred one is
    // missing the other serves, so null means neither was found.
    DungeonGenerator* preferred = floor % 2 != 0 ? socketGenerator.Get() : gridGenerator.Get();
    DungeonGenerator* other = floor % 2 != 0 ? gridGenerator.Get() : socketGenerator.Get();
    return preferred ? preferred : other;
}

int EndlessDungeonManager::GetFloorSeed(int floor) {
    if (!useRandomSeed) return floor;
    // Zero stands for "not drawn yet". The draw is stored, so asking again for the same floor
    // gives the same seed.
    if (baseRunSeed == 0) baseRunSeed = engine::Random::Range(100000, 999999);
    // 32-bit signed arithmetic with wrap-around, done unsigned to stay defined.
    const uint32_t mixed = static_cast<uint32_t>(baseRunSeed) ^ (static_cast<uint32_t>(floor) * 7919u);
    const int32_t sum = static_cast<int32_t>(mixed + static_cast<uint32_t>(floor) * 31337u);
    // Widened to 64 bits before abs, because the smallest 32-bit value has no positive
    // counterpart. A base of 100000 on floor 1 mixes to 104527, the sum is 135864, and the
    // remainder leaves it unchanged; results stay within 0 to 999999.
    const int64_t magnitude = std::abs(static_cast<int64_t>(sum));
    return static_cast<int>(magnitude % 1000000);
}

float EndlessDungeonManager::GetHealthMultiplier() const {
    // Linear in the floors above the first, then raised for a boss: with the defaults floor 5
    // gives 1 + 0.15 * 4 = 1.6, times 1.5 = 2.4.
    float m = 1.f + healthScalePerFloor * static_cast<float>(currentFloor - 1);
    return isBossFloor() ? m * 1.5f : m;
}

float EndlessDungeonManager::GetDamageMultiplier() const {
    // Same shape with gentler steps: floor 5 gives 1 + 0.05 * 4 = 1.2, times 1.15 = 1.38.
    float m = 1.f + damageScalePerFloor * static_cast<float>(currentFloor - 1);
    return isBossFloor() ? m * 1.15f : m;
}

void EndlessDungeonManager::GenerateCurrentFloor() {
    DungeonGenerator* chosen = GetActiveGeneratorForFloor(currentFloor);
    if (!chosen) {
        engine::Log::Error("[EndlessDungeonManager] Zindan sahnesinde geçerli bir DungeonGenerator bulunamadı!");
        return;
    }
    DungeonGenerator* other = chosen == socketGenerator.Get() ? gridGenerator.Get() : socketGenerator.Get();
    // The unused generator is emptied and switched off before the chosen one builds, so two
    // dungeons do not stand in the scene together. The inequality keeps the chosen one from being
    // switched off if both slots hold it.
    if (other && other != chosen) {
        other->ClearDungeon();
        other->gameObject()->SetActive(false);
    }
    chosen->gameObject()->SetActive(true);

    const int floor = currentFloor;
    const bool boss = isBossFloor();
    const float h = GetHealthMultiplier(), d = GetDamageMultiplier();
    chosen->seed = GetFloorSeed(floor);
    // Turned off along with setting the seed, so that the floor's own seed decides the layout.
    chosen->useRandomSeed = false;
    // The multiplier sets the low end and a fixed factor the high end. On floor 5 with the
    // defaults, health runs from 120 to 180 and damage from 13.8 to 19.32.
    chosen->minEnemyHealth = h * baseEnemyHealth;
    chosen->maxEnemyHealth = h * baseEnemyHealth * 1.5f;
    chosen->minEnemyDamage = d * baseEnemyDamage;
    chosen->maxEnemyDamage = d * baseEnemyDamage * 1.4f;
    chosen->isBossFloor = boss;
    chosen->forceSinglePath = boss;
    chosen->socketForceSinglePath = boss;
    // Integer division, so boss floors gain one piece per five floors: floor 10 gives 6 to 8
    // pieces, or 6 to 10 for the socket settings.
    const int fifth = floor / 5;
    if (boss) {
        chosen->minPieces = std::clamp(4 + fifth, 4, 10);
        chosen->maxPieces = std::clamp(6 + fifth, 6, 15);
        chosen->socketMinPieces = std::clamp(4 + fifth, 4, 10);
        chosen->socketMaxPieces = std::clamp(8 + fifth, 6, 15);
    } else {
        // Ordinary floors grow with each floor until the caps hold: floor 4 gives 12 to 23 pieces.
        // The minimum stops at 25 from floor 17, the maximum at 60 from floor 23, and the socket
        // maximum at 40 from floor 13.
        chosen->minPieces = std::clamp(floor + 8, 8, 25);
        chosen->maxPieces = std::clamp(2 * floor + 15, 15, 60);
        chosen->socketMinPieces = std::clamp(floor + 8, 8, 25);
        chosen->socketMaxPieces = std::clamp(2 * floor + 15, 15, 40);
    }
    // Set before the build, as CompleteFloor later pays with this value. Floor 11 with the default
    // step gives 1.5. GetFloorRewardPreview repeats the formula and must be changed with it.
    currentLootMultiplier = 1.f + lootMultiplierScalePerFloor * static_cast<float>(floor - 1);
    OnLootMultiplierChanged.Invoke(currentLootMultiplier);

    engine::Log::Info(
        fmt::format("[EndlessDungeonManager] Kat {} üretiliyor ({}), seed {}, can x{:.2f}, hasar x{:.2f}", floor,
                    chosen->generationMode == DungeonGenerationMode::SocketBased ? "SocketBased" : "GridBased",
                    chosen->seed, h, d));
    // Everything written to the generator above has to be in place before this call; the floor
    // event follows it, so listeners hear of the floor after the build call has returned.
    chosen->GenerateDungeon();
    OnFloorChanged.Invoke(currentFloor);
}

void EndlessDungeonManager::AdvanceToNextFloor() {
    ++currentFloor;
    // The bonus uses the floor just reached: going from 3 to 4 adds 400.
    AddScore(currentFloor * 100);
    hasRevealedRemainingEnemies = false;
    engine::ProgressStore::SetInt(kLevelKey, currentFloor);
    engine::ProgressStore::Save();
    OnFloorChanged.Invoke(currentFloor);
    GenerateCurrentFloor();
}

EndlessRewardData EndlessDungeonManager::GetCurrentFloorRewardPreview() const {
    return EndlessRewardManager::CalculateFloorRewards(currentFloor, currentLootMultiplier);
}

EndlessRewardData EndlessDungeonManager::GetFloorRewardPreview(int floor) const {
    // Derives the multiplier from the requested floor, so a floor other than the current one can
    // be previewed without touching the run's state.
    return EndlessRewardManager::CalculateFloorRewards(
        floor, 1.f + lootMultiplierScalePerFloor * static_cast<float>(floor - 1));
}

// ---- objective ----

void EndlessDungeonManager::RegisterFloorEnemies(int totalEnemies) {
    totalFloorEnemies = totalEnemies;
    killedFloorEnemies = 0;
    isFloorCompleted = false;
    hasRevealedRemainingEnemies = false;
    hasFloorRewards = false;
    // Drops the quest target left from before, so the player's quest tracker does not keep
    // pointing at it on the new floor.
    if (engine::Object* player = PlayerObject())
        if (auto* quests = player->GetComponent<OyuncuGorevKontrol>()) quests->DynamicTargetTransform.Reset();
    // Rounded up: 10 enemies at 0.75 need 8 kills. The lower bound of 1 keeps a floor registered
    // with no enemies from having a target of zero. A boss floor shows 1, though there
    // NotifyEnemyKilled looks at who died, not at the count.
    requiredKillsCount =
        isBossFloor() ? 1
                      : std::max(1, static_cast<int>(std::ceil(requiredKillRatio * static_cast<float>(totalEnemies))));
    OnFloorProgressUpdated.Invoke(killedFloorEnemies, requiredKillsCount, totalFloorEnemies);
}

void EndlessDungeonManager::AddScore(int amount) {
    currentScore += amount;
    OnScoreChanged.Invoke(currentScore);
}

void EndlessDungeonManager::NotifyEnemyKilled(bool isBossEnemy) {
    if (!isEndlessRunActive) return;
    ++killedFloorEnemies;
    // Scaled by floor: on floor 4 an ordinary kill is worth 100, on floor 5 a boss is worth 1000.
    AddScore(currentFloor * (isBossEnemy ? 200 : 25));
    OnFloorProgressUpdated.Invoke(killedFloorEnemies, requiredKillsCount, totalFloorEnemies);
    if (isFloorCompleted) return;
    // On a boss floor only the boss's death completes it, however many others have fallen.
    const bool met = isBossFloor() ? isBossEnemy : killedFloorEnemies >= requiredKillsCount;
    if (met) {
        CompleteFloor();
        return;
    }
    FeedbackManager* feedback = FeedbackManager::Instance.Get();
    if (feedback && PlayerObject())
        feedback->ShowGlobalFloatingText(
            fmt::format("Düşman öldürüldü ({}/{})", killedFloorEnemies, requiredKillsCount),
            engine::Color(1.f, 0.85f, 0.2f, 1.f), 1.4f, 32);
}

void EndlessDungeonManager::CompleteFloor() {
    if (isFloorCompleted) return;
    // Set before the event and the payout, so a listener that reports another kill from inside
    // OnFloorCompleted cannot complete the floor or pay its rewards a second time.
    isFloorCompleted = true;
    OnFloorCompleted.Invoke();
    // Saved at completion rather than at the end of the run, so the progress holds even if
    // EndEndlessRun is never reached.
    engine::ProgressStore::SetInt(kLevelKey, currentFloor + 1);
    engine::ProgressStore::Save();
    // The floor's rewards are paid here, once; the victory panel only shows this record.
    floorRewards = EndlessRewardManager::CalculateFloorRewards(currentFloor, currentLootMultiplier);
    hasFloorRewards = true;
    EndlessRewardManager::DistributeRewards(floorRewards);
    // Looked up again by floor, which gives the generator that built it while the slots are
    // unchanged. Without one the rewards still stand and only the portal is skipped.
    if (DungeonGenerator* generator = GetActiveGeneratorForFloor(currentFloor)) generator->SpawnEndlessPortal();
    FeedbackManager* feedback = FeedbackManager::Instance.Get();
    if (engine::Object* player = PlayerObject(); feedback && player)
        feedback->ShowFloatingText(
            player->transform().position() + engine::Vector3(0.f, 2.f, 0.f),
            isBossFloor() ? "BOSS MAĞLUP EDİLDİ! PORTALLAR AÇILDI!" : "ZİNDAN TEMİZLENDİ! PORTALLAR AÇILDI!",
            engine::Color(0.f, 1.f, 0.f, 1.f), 3.5f, 36, true);
}

void EndlessDungeonManager::Update() {
    if (!isEndlessRunActive || isFloorCompleted || hasRevealedRemainingEnemies) return;
    const int remaining = requiredKillsCount - killedFloorEnemies;
    // With 8 kills required and the default threshold of 5, the reveal comes at the third kill. A
    // remainder of zero or less does nothing, which also covers the time before any enemies are
    // registered. A boss floor needs 1, so it reveals at the first update.
    if (remaining > 0 && remaining <= revealRemainingThreshold) RevealAllRemainingEnemies();
}

void EndlessDungeonManager::RevealAllRemainingEnemies() {
    // Set first, so Update calls this once per floor; RegisterFloorEnemies clears it for the next.
    hasRevealedRemainingEnemies = true;
    FeedbackManager* feedback = FeedbackManager::Instance.Get();
    if (engine::Object* player = PlayerObject(); feedback && player)
        feedback->ShowFloatingText(player->transform().position() + engine::Vector3(0.f, 2.2f, 0.f),
                                   "KALAN DÜŞMANLAR HARİTADA İŞARETLENDİ!", engine::Color(1.f, 0.75f, 0.1f, 1.f), 3.f,
                                   34, true);
    for (auto it = HasarVer::AllEnemies.rbegin(); it != HasarVer::AllEnemies.rend(); ++it) {
        HasarVer* enemy = it->Get();
        // The list may hold handles to enemies that are gone, dead or inactive; marking those
        // would leave false targets on the map.
        if (!enemy || enemy->olduMu || !enemy->gameObject()->activeInHierarchy()) continue;
        if (MapMarker2* marker = enemy->EnsureMapMarker()) {
            marker->herYerdenGorunsunMu = true;
            marker->markerColor = engine::Color(1.f, 0.f, 0.f, 1.f);
        }
    }
}

// ---- test buttons ----

void EndlessDungeonManager::DebugAddKill() {
    if (!isEndlessRunActive || isFloorCompleted) return;
    // Counts as a boss kill on a boss floor, so one press completes it there.
    NotifyEnemyKilled(isBossFloor());
}

void EndlessDungeonManager::DebugCompleteObjective() {
    if (!isEndlessRunActive || isFloorCompleted) return;
    // Raised to the target before the event, so the progress display shows the objective as met
    // when completion follows.
    killedFloorEnemies = requiredKillsCount;
    OnFloorProgressUpdated.Invoke(killedFloorEnemies, requiredKillsCount, totalFloorEnemies);
    CompleteFloor();
}

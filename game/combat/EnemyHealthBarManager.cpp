/*
 * Moves health bars between a pool and two maps, one for enemies and one for companions. A target
 * first enters a tracked list; the timed check in Update then measures its distance to the player
 * and has it registered or unregistered. Registering takes an inactive bar from the pool, points
 * it at the target and records the pair under the target's handle key. Releasing a bar deactivates
 * it, and being inactive is what marks it as free. Awake has to run first, since it sets Instance,
 * builds a canvas and container where none are assigned and fills the pool.
 */
#include "game/combat/EnemyHealthBarManager.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/EnemyHealthBarUI.h"
#include "game/combat/HasarVer.h"
#include "game/shell/GameManager.h"
#include "game/world/Yoldas.h"

ENGINE_REGISTER(EnemyHealthBarManager) {
    t.Field("mainCanvas", &EnemyHealthBarManager::mainCanvas)
        .Field("canvasScaler", &EnemyHealthBarManager::canvasScaler)
        .Field("healthBarContainer", &EnemyHealthBarManager::healthBarContainer)
        .Field("healthBarPrefab", &EnemyHealthBarManager::healthBarPrefab)
        .Field("initialPoolSize", &EnemyHealthBarManager::initialPoolSize)
        .Field("maxPoolSize", &EnemyHealthBarManager::maxPoolSize)
        .Field("enemyCheckInterval", &EnemyHealthBarManager::enemyCheckInterval)
        .Field("healthBarVisibilityDistance", &EnemyHealthBarManager::healthBarVisibilityDistance)
        .Method("ClearAllHealthBars", &EnemyHealthBarManager::ClearAllHealthBars)
        .Method("DebugPoolStatus", &EnemyHealthBarManager::DebugPoolStatus);
}

using engine::Object;
using engine::Ref;

namespace {
// Gives the map key of a target. The const_cast only lets a const pointer be wrapped in a handle;
// the target itself is not changed.
template <class T>
uint64_t KeyOf(const T* p) {
    return Ref<T>(const_cast<T*>(p)).Key();
}
}  // namespace

void EnemyHealthBarManager::Awake() {
    // A second manager destroys its own object and returns before it builds a canvas or any bars,
    // so the first one keeps Instance and its pool.
    if (EnemyHealthBarManager* other = Instance.Get(); other && other != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    // -1 means no index is remembered yet. The container's place among its siblings is kept so
    // that ValidateCanvasAndContainer can restore it after moving the container.
    if (healthBarContainer && _originalSiblingIndex == -1)
        _originalSiblingIndex = healthBarContainer->transform().GetSiblingIndex();
    // The canvas comes first because CreateContainer parents the container to mainCanvas.
    if (!mainCanvas) CreateCanvas();
    if (!healthBarContainer) CreateContainer();
    if (!healthBarPrefab.valid()) {
        engine::Log::Warning("[EnemyHealthBarManager] Health bar prefab is not assigned!");
        engine::Log::Error("[EnemyHealthBarManager] No health bars can be created without a prefab.");
    } else {
        for (int i = 0; i < initialPoolSize; ++i) CreateNewHealthBar();
    }
    // Squared once here so that the range check needs no square root: 30 becomes 900. A later
    // change to healthBarVisibilityDistance has no effect unless this value is updated too.
    healthBarVisibilityDistanceSquared = healthBarVisibilityDistance * healthBarVisibilityDistance;
    // The player may not be known yet at this point; CheckEnemiesInRange tries again when the
    // handle is empty.
    if (GameManager* gm = GameManager::Instance.Get(); gm && gm->oyuncu) playerTransform = gm->oyuncu;
}

void EnemyHealthBarManager::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not clear the handle of the
    // manager that is in use.
    if (Instance.Get() == this) Instance.Reset();
}

void EnemyHealthBarManager::CreateCanvas() {
    Object* o = Object::Create("EnemyHealthBarCanvas", &transform());
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = 0;
    auto* scaler = o->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920.f, 1080.f};
    scaler->screenMatchMode = engine::ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 0.5f;
    mainCanvas = canvas;
    canvasScaler = scaler;
}

void EnemyHealthBarManager::CreateContainer() {
    Object* o = Object::Create("HealthBarContainer", &mainCanvas->transform());
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->Stretch();
    healthBarContainer = o;
}

// Runs before every bar is created, so a canvas or container that has been destroyed is rebuilt
// and a container that was moved elsewhere is put back under mainCanvas.
void EnemyHealthBarManager::ValidateCanvasAndContainer() {
    if (!mainCanvas) CreateCanvas();
    if (!healthBarContainer) {
        CreateContainer();
        return;
    }
    engine::Transform& c = healthBarContainer->transform();
    if (c.parent() != &mainCanvas->transform()) {
        // The index has to be read before SetParent, which gives the container a new place among
        // new siblings.
        if (_originalSiblingIndex == -1) _originalSiblingIndex = c.GetSiblingIndex();
        c.SetParent(&mainCanvas->transform(), false);
        if (_originalSiblingIndex != -1) c.SetSiblingIndex(_originalSiblingIndex);
    }
}

EnemyHealthBarUI* EnemyHealthBarManager::CreateNewHealthBar() {
    ValidateCanvasAndContainer();
    Object* o = engine::Instantiate(healthBarPrefab, &healthBarContainer->transform());
    if (!o) return nullptr;
    // New bars start inactive because GetHealthBarFromPool takes inactive ones as free.
    o->SetActive(false);
    auto* bar = o->GetComponent<EnemyHealthBarUI>();
    if (!bar) bar = o->AddComponent<EnemyHealthBarUI>();
    allHealthBars.emplace_back(bar);
    return bar;
}

EnemyHealthBarUI* EnemyHealthBarManager::GetHealthBarFromPool() {
    // Destroyed bars go first: the loop below dereferences each handle, and dead entries would
    // count towards maxPoolSize.
    std::erase_if(allHealthBars, [](const Ref<EnemyHealthBarUI>& b) { return !b; });
    // The bar returned is not reserved in any way. It counts as taken only once Initialize
    // activates it, so the caller must do that before asking for another.
    for (auto& b : allHealthBars)
        if (!b->gameObject()->activeSelf()) return b.Get();
    // The pool grows one bar at a time: with a limit of 150, a pool of 149 busy bars still gets
    // one more, and at 150 the caller receives null.
    if (static_cast<int>(allHealthBars.size()) < maxPoolSize && healthBarPrefab.valid()) {
        EnemyHealthBarUI* bar = CreateNewHealthBar();
        if (bar)
            engine::Log::Warning(
                fmt::format("⚠️ No inactive health bars available! Creating new one. Total: {0}/{1}",
                            allHealthBars.size(), maxPoolSize));
        return bar;
    }
    engine::Log::Error(
        fmt::format("❌ CRITICAL: Max pool size reached ({0})! Cannot show more health bars.\n"
                    "Total: {1}, Active: {2}, Available: {3}",
                    maxPoolSize, GetTotalPoolSize(), GetActiveHealthBarCount(), GetAvailableHealthBarCount()));
    return nullptr;
}

// ---------------------------------------------------------------- enemies

void EnemyHealthBarManager::TrackEnemy(HasarVer* hasarVer) {
    if (!hasarVer) return;
    // Tracking the same enemy twice leaves one entry, so the range check visits it once.
    if (std::find(allEnemies.begin(), allEnemies.end(), Ref<HasarVer>(hasarVer)) == allEnemies.end())
        allEnemies.emplace_back(hasarVer);
}

void EnemyHealthBarManager::UntrackEnemy(HasarVer* hasarVer) {
    if (!hasarVer) return;
    std::erase(allEnemies, Ref<HasarVer>(hasarVer));
    // Leaving the list is not enough, as the enemy may still hold a bar, which must go back to the
    // pool.
    UnregisterEnemy(hasarVer, true);
}

void EnemyHealthBarManager::RegisterEnemy(HasarVer* hasarVer) {
    // An enemy that already has a bar keeps it; a second registration would take another bar and
    // overwrite the entry of the first.
    if (!hasarVer || enemyToHealthBar.count(KeyOf(hasarVer))) return;
    EnemyHealthBarUI* bar = GetHealthBarFromPool();
    // With no bar to be had nothing is recorded, so the enemy still counts as unregistered and a
    // later call can succeed.
    if (!bar) return;
    bar->Initialize(hasarVer->gameObject(), hasarVer, nullptr);
    enemyToHealthBar[KeyOf(hasarVer)] = {Ref<HasarVer>(hasarVer), Ref<EnemyHealthBarUI>(bar)};
}

void EnemyHealthBarManager::UnregisterByKey(uint64_t key, bool notifyEnemy) {
    auto it = enemyToHealthBar.find(key);
    if (it == enemyToHealthBar.end()) return;
    // The pair is copied and its entry erased before the bar and the enemy are called, so a call
    // back into the manager from OnHealthBarUnregistered no longer finds this key.
    Pair<HasarVer> pair = it->second;
    enemyToHealthBar.erase(it);
    if (EnemyHealthBarUI* bar = pair.bar.Get()) bar->Release();
    if (notifyEnemy)
        if (HasarVer* e = pair.who.Get()) e->OnHealthBarUnregistered();
}

void EnemyHealthBarManager::UnregisterEnemy(HasarVer* hasarVer, bool notifyEnemy) {
    if (!hasarVer) return;
    if (enemyToHealthBar.count(KeyOf(hasarVer))) {
        UnregisterByKey(KeyOf(hasarVer), notifyEnemy);
        return;
    }
    // An enemy on its way out (its scene unloading) no longer answers to its handle: find its bar
    // by what it holds, or the bar stays on screen over the next scene.
    for (auto it = enemyToHealthBar.begin(); it != enemyToHealthBar.end(); ++it)
        if (it->second.who.Get() == hasarVer || !it->second.who) {
            // The key is passed by value and so outlives its entry. The erase invalidates the
            // iterator, which is why the loop must end here.
            UnregisterByKey(it->first, notifyEnemy);
            return;
        }
}

EnemyHealthBarUI* EnemyHealthBarManager::BarOf(const HasarVer* hasarVer) const {
    auto it = hasarVer ? enemyToHealthBar.find(KeyOf(hasarVer)) : enemyToHealthBar.end();
    return it == enemyToHealthBar.end() ? nullptr : it->second.bar.Get();
}

// ---------------------------------------------------------------- companions

void EnemyHealthBarManager::TrackYoldas(Yoldas* yoldas) {
    if (!yoldas) return;
    if (std::find(allCompanions.begin(), allCompanions.end(), Ref<Yoldas>(yoldas)) == allCompanions.end())
        allCompanions.emplace_back(yoldas);
}

void EnemyHealthBarManager::UntrackYoldas(Yoldas* yoldas) {
    if (!yoldas) return;
    std::erase(allCompanions, Ref<Yoldas>(yoldas));
    UnregisterYoldas(yoldas);
}

void EnemyHealthBarManager::RegisterYoldas(Yoldas* yoldas) {
    if (!yoldas || yoldasToHealthBar.count(KeyOf(yoldas))) return;
    EnemyHealthBarUI* bar = GetHealthBarFromPool();
    if (!bar) return;
    // The unused enemy argument is null, which makes UpdateHealthBar read the companion's values.
    bar->Initialize(yoldas->gameObject(), nullptr, yoldas);
    yoldasToHealthBar[KeyOf(yoldas)] = {Ref<Yoldas>(yoldas), Ref<EnemyHealthBarUI>(bar)};
}

void EnemyHealthBarManager::UnregisterYoldas(Yoldas* yoldas) {
    if (!yoldas) return;
    auto it = yoldasToHealthBar.find(KeyOf(yoldas));
    if (it == yoldasToHealthBar.end()) return;
    if (EnemyHealthBarUI* bar = it->second.bar.Get()) bar->Release();
    yoldasToHealthBar.erase(it);
}

EnemyHealthBarUI* EnemyHealthBarManager::BarOf(const Yoldas* yoldas) const {
    auto it = yoldas ? yoldasToHealthBar.find(KeyOf(yoldas)) : yoldasToHealthBar.end();
    return it == yoldasToHealthBar.end() ? nullptr : it->second.bar.Get();
}

// ---------------------------------------------------------------- pool state

void EnemyHealthBarManager::ClearAllHealthBars() {
    // Goes through the whole pool rather than the maps, so bars without an entry are released as
    // well. Enemies are not notified and must be tracked again to be checked, while companions
    // stay tracked and can regain a bar at the next check.
    for (auto& b : allHealthBars)
        if (EnemyHealthBarUI* bar = b.Get()) bar->Release();
    enemyToHealthBar.clear();
    yoldasToHealthBar.clear();
    allEnemies.clear();
    engine::Log::Info("✅ Cleared all health bars");
}

// Destroyed bars count neither here nor as available, so the two counts can add up to less than
// the total until the pool is next purged.
int EnemyHealthBarManager::GetActiveHealthBarCount() const {
    return static_cast<int>(std::count_if(allHealthBars.begin(), allHealthBars.end(),
                                          [](auto& b) { return b && b->gameObject()->activeSelf(); }));
}

int EnemyHealthBarManager::GetAvailableHealthBarCount() const {
    return static_cast<int>(std::count_if(allHealthBars.begin(), allHealthBars.end(),
                                          [](auto& b) { return b && !b->gameObject()->activeSelf(); }));
}

void EnemyHealthBarManager::DebugPoolStatus() {
    engine::Log::Info(
        fmt::format("📊 POOL STATUS:\n- Active: {0}\n- Available: {1}\n- Total: {2}/{3}\n- Registered Enemies: {4}",
                    GetActiveHealthBarCount(), GetAvailableHealthBarCount(), GetTotalPoolSize(), maxPoolSize,
                    enemyToHealthBar.size()));
}

// ---------------------------------------------------------------- range check

void EnemyHealthBarManager::Update() {
    enemyCheckTimer += engine::Time::deltaTime;
    if (enemyCheckTimer < enemyCheckInterval) return;
    // The remainder is dropped, not carried over: with frames of 0.2 s and an interval of 0.5 s
    // the check runs at 0.6 s and counting restarts from 0.
    enemyCheckTimer = 0.f;
    CheckEnemiesInRange();
}

void EnemyHealthBarManager::CheckEnemiesInRange() {
    if (!playerTransform)
        if (GameManager* gm = GameManager::Instance.Get(); gm && gm->oyuncu) playerTransform = gm->oyuncu;
    Object* player = playerTransform.Get();
    if (!player) return;
    const engine::Vector3 p = player->transform().position();

    // Bars whose enemy is gone without a word (destroyed with its scene) go back to the pool.
    for (auto it = enemyToHealthBar.begin(); it != enemyToHealthBar.end();) {
        const uint64_t key = it->first;
        // The iterator moves on before the entry can be erased; erasing from an unordered_map
        // invalidates only iterators to the erased element.
        ++it;
        // No notice is sent, because the enemy that would receive it no longer exists.
        if (!enemyToHealthBar.at(key).who) UnregisterByKey(key, false);
    }

    // Runs from the back so that erasing entry i shifts only entries already visited.
    for (int i = static_cast<int>(allEnemies.size()) - 1; i >= 0; --i) {
        // A copy, not a reference: the key is still needed after the list entry has been erased.
        const Ref<HasarVer> ref = allEnemies[i];
        HasarVer* e = ref.Get();
        if (!e || e->olduMu) {
            allEnemies.erase(allEnemies.begin() + i);
            // Does nothing if the enemy held no bar. A dead enemy that still exists is told, a
            // destroyed one is skipped inside.
            UnregisterByKey(ref.Key(), true);
            continue;
        }
        const engine::Vector3 d = e->transform().position() - p;
        // The comparison is strict: an offset of (18, 0, 24) gives 324 + 576 = 900, exactly 30
        // units, and is out of range.
        if (glm::dot(d, d) < healthBarVisibilityDistanceSquared) {
            // The enemy decides for itself whether it may have a bar now; being in range only
            // gives it the chance.
            if (e->CanRegisterHealthBar()) e->RegisterToHealthBarManager();
        } else if (enemyToHealthBar.count(ref.Key())) {
            UnregisterEnemy(e, true);
        }
    }

    for (int i = static_cast<int>(allCompanions.size()) - 1; i >= 0; --i) {
        const Ref<Yoldas> ref = allCompanions[i];
        Yoldas* y = ref.Get();
        if (!y) {
            allCompanions.erase(allCompanions.begin() + i);
            if (auto it = yoldasToHealthBar.find(ref.Key()); it != yoldasToHealthBar.end()) {
                if (EnemyHealthBarUI* bar = it->second.bar.Get()) bar->Release();
                yoldasToHealthBar.erase(it);
            }
            continue;
        }
        const engine::Vector3 d = y->transform().position() - p;
        // A companion must be alive, be with the player and be in range. Unlike a dead enemy, a
        // dead companion stays in the list and merely loses its bar, so it can get one again if
        // oldumu is cleared.
        const bool wanted = !y->oldumu && y->oyuncuylaBirlikteMi && glm::dot(d, d) < healthBarVisibilityDistanceSquared;
        const bool holds = yoldasToHealthBar.count(ref.Key()) != 0;
        if (wanted && !holds)
            RegisterYoldas(y);
        else if (!wanted && holds)
            UnregisterYoldas(y);
    }
}

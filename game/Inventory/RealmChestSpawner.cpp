/*
 * Start loads the saved state and either puts the saved chests back or lays out a new set; from
 * then on Update checks once a second for emptied places and then for a due replenish step. The
 * state is held twice: activeChests has a handle for each spawn point, while activeChestIndices
 * lists the points that count as filled. A listed point whose handle is empty is how an emptied
 * chest is noticed. SpawnChestAt is the one place that creates chests, and it keeps both in step.
 */
#include "game/Inventory/RealmChestSpawner.h"

#include <algorithm>
#include <charconv>

#include "engine/content/Register.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(RealmChestSpawner) {
    t.Field("spawnPoints", &RealmChestSpawner::spawnPoints)
        .Field("chestPrefab", &RealmChestSpawner::chestPrefab)
        .Field("maxActiveChests", &RealmChestSpawner::maxActiveChests)
        .Field("spawnIntervalMinutes", &RealmChestSpawner::spawnIntervalMinutes);
}

namespace {
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

std::string RealmChestSpawner::JoinIndices(const std::vector<int>& indices) {
    std::string text;
    for (size_t i = 0; i < indices.size(); ++i) text += (i ? "," : "") + std::to_string(indices[i]);
    return text;
}

std::vector<int> RealmChestSpawner::ParseIndices(const std::string& text) {
    std::vector<int> out;
    size_t start = 0;
    // The comparison is <= so that the last piece, even an empty one, gets its pass; end + 1 then
    // goes beyond the size and ends the loop. "3,,7a,+5" gives 3 and 5: the empty piece has no
    // digits, and "7a" is not used up to its end.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        int value = 0;
        const char* first = piece.data();
        const char* last = first + piece.size();
        // std::from_chars does not accept a leading plus sign, so it is stepped over here.
        if (!piece.empty() && *first == '+') ++first;
        if (auto [p, ec] = std::from_chars(first, last, value); ec == std::errc() && p == last && first != last)
            out.push_back(value);
        start = end + 1;
    }
    return out;
}

// Tests the range before the handle, because indices can come from the store and need not fit the
// present list of points.
bool RealmChestSpawner::PresentPoint(int index) const {
    return index >= 0 && index < static_cast<int>(spawnPoints.size()) && spawnPoints[static_cast<size_t>(index)];
}

bool RealmChestSpawner::IntervalPassed() const {
    const double minutes = engine::Clock::UtcNow().SecondsSince(engine::DateTime::FromTicks(lastSpawnTimeTicks)) / 60.0;
    // With an interval of 10, 599 seconds give about 9.98 minutes and do not count as passed; 600
    // seconds do.
    return minutes >= static_cast<double>(spawnIntervalMinutes);
}

void RealmChestSpawner::Start() {
    if (spawnPoints.empty() || !chestPrefab.valid()) {
        engine::Log::Error("[RealmChestSpawner] Assign the spawn points and the chest template.");
        return;
    }
    // Must come before any spawning: SpawnChestAt refuses an index that has no element here.
    activeChests.assign(spawnPoints.size(), engine::Ref<engine::Object>());
    LoadData();
    // Zero ticks mean that no readable time was stored, which leads to a new set. Putting saved
    // chests back leaves the stored time alone, so the wait goes on where it was: after a restart
    // 4 minutes into a 10 minute interval, 6 remain.
    if (lastSpawnTimeTicks != 0 && !IntervalPassed())
        SpawnFromSavedIndices();
    else
        SpawnCompletelyNewSet();
    // Stays false after the early return above, which keeps Update from working without points or
    // a template.
    _running = true;
}

void RealmChestSpawner::Update() {
    if (!_running) return;
    checkTimer += engine::Time::deltaTime;
    if (checkTimer < 1.f) return;
    checkTimer = 0.f;
    // Emptied places are taken off the list first, so that a replenish step in the same pass
    // counts them as missing and knows they were just emptied.
    CheckForLootedChests();
    CheckForReplenish();
}

void RealmChestSpawner::LoadData() {
    const std::string time = engine::PlainStore::GetString(PrefsLastTime, "0");
    int64_t ticks = 0;
    auto [p, ec] = std::from_chars(time.data(), time.data() + time.size(), ticks);
    // The whole text has to be a number; trailing characters or an overflow give 0, the same as no
    // stored time.
    lastSpawnTimeTicks = ec == std::errc() && p == time.data() + time.size() ? ticks : 0;
    activeChestIndices = ParseIndices(engine::PlainStore::GetString(PrefsActiveIndices, ""));
    recentLootedIndices = ParseIndices(engine::PlainStore::GetString(PrefsLootedIndices, ""));
}

void RealmChestSpawner::SaveData() {
    engine::PlainStore::SetString(PrefsLastTime, std::to_string(lastSpawnTimeTicks));
    engine::PlainStore::SetString(PrefsActiveIndices, JoinIndices(activeChestIndices));
    engine::PlainStore::SetString(PrefsLootedIndices, JoinIndices(recentLootedIndices));
    engine::PlainStore::Save();
}

void RealmChestSpawner::ClearAllChests() {
    for (auto& chest : activeChests) {
        engine::Destroy(chest.Get());
        // The handle is emptied at once, because SpawnChestAt refuses a place whose handle still
        // holds an object.
        chest.Reset();
    }
}

void RealmChestSpawner::SpawnCompletelyNewSet() {
    ClearAllChests();
    activeChestIndices.clear();
    recentLootedIndices.clear();
    std::vector<int> candidates;
    for (int i = 0; i < static_cast<int>(spawnPoints.size()); ++i)
        if (PresentPoint(i)) candidates.push_back(i);
    SortIndicesByDistanceToPlayerOrRandom(candidates);
    // With a maximum of 5 but only 3 spawn points, 3 are wanted. A failed attempt does not count
    // as placed, so the next candidate takes its turn.
    const int wanted = std::min(maxActiveChests, static_cast<int>(spawnPoints.size()));
    int placed = 0;
    for (int index : candidates) {
        if (placed >= wanted) break;
        if (SpawnChestAt(index)) ++placed;
    }
    lastSpawnTimeTicks = engine::Clock::UtcNow().ticks;
    SaveData();
}

void RealmChestSpawner::SpawnFromSavedIndices() {
    ClearAllChests();
    // A copy, since SpawnChestAt works on activeChestIndices itself. A number saved twice creates
    // one chest, because its place is taken by the second attempt.
    const std::vector<int> saved = activeChestIndices;
    for (int index : saved)
        if (PresentPoint(index)) SpawnChestAt(index);
}

// Callers take candidates from the front, so this order decides which points are filled: nearest
// to the player first or, with no player to be found, a shuffle that swaps each position with a
// random one from itself onward.
void RealmChestSpawner::SortIndicesByDistanceToPlayerOrRandom(std::vector<int>& indices) {
    if (indices.empty()) return;
    GameManager* hub = GameManager::Instance.Get();
    if (engine::Object* player = hub ? hub->oyuncu.Get() : nullptr) {
        const engine::Vector3 at = player->transform().position();
        auto distance = [&](int i) {
            const engine::Vector3 d = spawnPoints[static_cast<size_t>(i)]->transform().position() - at;
            // The squared length sorts just like the length and saves the square root.
            return glm::dot(d, d);
        };
        std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) {
            if (!PresentPoint(a) || !PresentPoint(b)) return false;
            return distance(a) < distance(b);
        });
        return;
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        const int j = engine::Random::Range(static_cast<int>(i), static_cast<int>(indices.size()));
        std::swap(indices[i], indices[static_cast<size_t>(j)]);
    }
}

// Returns true only when a chest was really created; a bad index, a place already taken, a missing
// point and a failed creation all give false, and callers count by that.
bool RealmChestSpawner::SpawnChestAt(int index) {
    if (index < 0 || index >= static_cast<int>(activeChests.size())) return false;
    if (activeChests[static_cast<size_t>(index)] || !PresentPoint(index)) return false;
    const engine::Transform& point = spawnPoints[static_cast<size_t>(index)]->transform();
    engine::Object* chest = engine::Instantiate(chestPrefab, point.position(), point.rotation());
    if (!chest) return false;
    activeChests[static_cast<size_t>(index)] = chest;
    // When saved chests are put back the index is already listed; adding it again would make the
    // count of filled places too high.
    if (!Contains(activeChestIndices, index)) activeChestIndices.push_back(index);
    return true;
}

void RealmChestSpawner::CheckForLootedChests() {
    bool changed = false;
    for (int i = 0; i < static_cast<int>(activeChests.size()); ++i) {
        if (!Contains(activeChestIndices, i) || activeChests[static_cast<size_t>(i)]) continue;
        // Removing by value is possible here because the loop runs over activeChests, not over the
        // list being changed.
        std::erase(activeChestIndices, i);
        if (!Contains(recentLootedIndices, i)) recentLootedIndices.push_back(i);
        changed = true;
    }
    if (changed) SaveData();
}

void RealmChestSpawner::CheckForReplenish() {
    if (!IntervalPassed()) return;
    // With a maximum of 5 and 3 places listed, 2 are missing. The interval starts again from now
    // even when nothing was missing, and a long absence still brings a single step, not one for
    // each interval gone by.
    const int missing = maxActiveChests - static_cast<int>(activeChestIndices.size());
    if (missing > 0) ReplenishChests(missing);
    lastSpawnTimeTicks = engine::Clock::UtcNow().ticks;
    // Cleared only after ReplenishChests, which reads this list to tell fresh places from emptied
    // ones.
    recentLootedIndices.clear();
    SaveData();
}

void RealmChestSpawner::ReplenishChests(int count) {
    std::vector<int> candidates;
    for (int i = 0; i < static_cast<int>(spawnPoints.size()); ++i)
        if (PresentPoint(i) && !Contains(activeChestIndices, i) && !Contains(recentLootedIndices, i))
            candidates.push_back(i);
    // For a count of 2, fresh points 4 and 6 are enough and the emptied places stay out; with
    // point 4 alone they join the candidates.
    if (static_cast<int>(candidates.size()) < count)
        for (int looted : recentLootedIndices)
            if (PresentPoint(looted) && !Contains(activeChestIndices, looted) && !Contains(candidates, looted))
                candidates.push_back(looted);
    SortIndicesByDistanceToPlayerOrRandom(candidates);
    int placed = 0;
    for (int index : candidates) {
        if (placed >= count) break;
        if (SpawnChestAt(index)) ++placed;
    }
}

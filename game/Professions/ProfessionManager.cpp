/*
 * Keeps the player's professions with their levels and experience, and persists them. Awake first
 * fills an empty registry, then overlays the stored level and experience, because loading updates
 * existing records and adds none. AddExperience is the path for a gain: it updates the record,
 * saves, and then raises events and shows feedback. The record type carries the level arithmetic,
 * and its JSON functions serve both the authored registry and the store.
 */
#include "game/Professions/ProfessionManager.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/JsonNumbers.h"
#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "game/shell/GameManager.h"
#include "game/shell/InteractionFeedback.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(ProfessionManager) {
    t.Field("professions", &ProfessionManager::professions)
        .Field("defaultMiningHitSound", &ProfessionManager::defaultMiningHitSound)
        .Field("defaultMiningSoundVolume", &ProfessionManager::defaultMiningSoundVolume)
        .Method("GenerateAllExperienceTables", &ProfessionManager::GenerateAllExperienceTables)
        .Method("SaveProfessionData", &ProfessionManager::SaveProfessionData);
}

namespace {

using Json = nlohmann::ordered_json;

// Single-precision value to the nearest integer, halves to the even one, clamped to 32 bits.
int RoundToInt(float v) {
    const float r = std::nearbyint(v);
    // The negated test also catches NaN, which fails the comparison and so becomes the largest int
    // instead of reaching the cast.
    if (!(r < 2147483648.f)) return std::numeric_limits<int>::max();
    if (r < -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// One number of a stored or authored record; a value out of its type's range is refused like a
// value of the wrong kind, instead of being converted with undefined results.
template <class T>
T TakeNumber(const Json& v, const char* key) {
    T out{};
    bool ok;
    if constexpr (std::is_floating_point_v<T>)
        ok = engine::JsonToFloat(v, out);
    else
        ok = engine::JsonToInt(v, out);
    if (!ok) throw std::invalid_argument(std::string("bad number for ") + key);
    return out;
}

template <class T>
void Take(const Json& j, const char* key, T& out) {
    auto it = j.find(key);
    // An absent or null key leaves out at the value the caller gave it, which is how defaults
    // survive.
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(TakeNumber<int>(*it, key));
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        out = TakeNumber<T>(*it, key);
    } else if constexpr (std::is_same_v<T, std::vector<int>>) {
        if (!it->is_array()) throw std::invalid_argument(std::string("expected a list for ") + key);
        // Built aside, so a bad element throws before out is touched.
        T list;
        for (const Json& v : *it) list.push_back(TakeNumber<int>(v, key));
        out = std::move(list);
    } else {
        out = it->get<T>();
    }
}

struct NameAndDescription {
    const char* name;
    const char* description;
};
constexpr NameAndDescription kProfessionTexts[] = {
    {"Mining", "Extract valuable ores from mineral veins."},
    {"Herbalism", "Gather healing herbs from nature."},
    {"Fishing", "Catch fish in the waters."},
    {"Blacksmithing", "Forge weapons and armor from ores."},
    {"Alchemy", "Brew potions from herbs."},
    {"Cooking", "Cook stat-boosting meals from fish."},
};

}  // namespace

// ---------------------------------------------------------------- the record

int ProfessionData::GetExperienceRequiredForLevel(int level) const {
    // The first table entry is the cost of reaching level 2, so level 5 reads entry 3. Levels past
    // the table repeat its last entry, and an empty table falls back to the formula: base 100 and
    // multiplier 1.5 give 225 for level 4.
    if (level < 2) return 0;
    const size_t index = static_cast<size_t>(level - 2);
    if (index < levelExperienceTable.size()) return levelExperienceTable[index];
    if (!levelExperienceTable.empty()) return levelExperienceTable.back();
    return RoundToInt(static_cast<float>(genBaseExp) * std::pow(genMultiplier, static_cast<float>(level - 2)));
}

float ProfessionData::GetExperienceProgress() const {
    const int required = GetTotalExperienceRequiredForCurrentLevel();
    // Nothing required counts as full progress and avoids a division by zero.
    return required == 0 ? 1.f : static_cast<float>(currentExperience) / static_cast<float>(required);
}

bool ProfessionData::CanLevelUp() const {
    return currentLevel < maxLevel && currentExperience >= GetTotalExperienceRequiredForCurrentLevel();
}

bool ProfessionData::TryLevelUp() {
    if (!CanLevelUp()) return false;
    // Paid while currentLevel still has the value CanLevelUp tested; the surplus carries over to
    // the next level.
    currentExperience -= GetTotalExperienceRequiredForCurrentLevel();
    ++currentLevel;
    return true;
}

void ProfessionData::AddExperience(int amount) {
    currentExperience += amount;
    // One gain can pass several levels. The loop ends at maxLevel at the latest, and experience
    // left over there stays on the record.
    while (TryLevelUp()) {
    }
}

void ProfessionData::GenerateExperienceTable() {
    maxLevel = genTargetLevel;
    levelExperienceTable.clear();
    // A target of 5 gives four entries, the costs of reaching levels 2 to 5, matching the level -
    // 2 index used when reading.
    for (int level = 1; level < genTargetLevel; ++level) levelExperienceTable.push_back(CalculateExpForLevel(level));
}

int ProfessionData::CalculateExpForLevel(int levelIndex) const {
    const float l = static_cast<float>(levelIndex);
    const float base = static_cast<float>(genBaseExp);
    // With base 100, multiplier 1.5 and level index 2, Quadratic gives 2 * 2 * 1.5 + 100 = 106,
    // Linear 1.5 * 100 * 2 + 100 = 400, and the default branch 1.5^2 * 100 = 225.
    switch (curveType) {
        case ExperienceCurveType::Quadratic:
            return RoundToInt(l * l * genMultiplier + base);
        case ExperienceCurveType::Linear:
            return RoundToInt(genMultiplier * base * l + base);
        default:
            return RoundToInt(std::pow(genMultiplier, l) * base);
    }
}

void to_json(Json& j, const ProfessionData& d) {
    j = Json::object();
    j["professionType"] = static_cast<int>(d.professionType);
    j["category"] = static_cast<int>(d.category);
    j["professionName"] = d.professionName;
    j["description"] = d.description;
    // Null stands for no icon; from_json takes just strings here, so it reads back as empty.
    j["icon"] = d.icon.empty() ? Json(nullptr) : Json(d.icon);
    j["currentLevel"] = d.currentLevel;
    j["currentExperience"] = d.currentExperience;
    j["maxLevel"] = d.maxLevel;
    j["levelExperienceTable"] = d.levelExperienceTable;
    j["curveType"] = static_cast<int>(d.curveType);
    j["genBaseExp"] = d.genBaseExp;
    j["genMultiplier"] = d.genMultiplier;
    j["genTargetLevel"] = d.genTargetLevel;
}

void from_json(const Json& j, ProfessionData& d) {
    // Starting from a fresh record gives keys missing in the JSON their defaults rather than
    // values left in d.
    d = ProfessionData{};
    if (!j.is_object()) throw std::invalid_argument("a profession is a JSON object");
    // Authored registries name their enums; stored ones hold the numbers.
    auto enumField = [&j](const char* key, auto& out) {
        using E = std::remove_reference_t<decltype(out)>;
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        if (it->is_string()) {
            // The position in EnumNames becomes the enum's value, so the names must be listed in
            // value order from 0. A name not found throws instead of falling back to a default.
            for (int i = 0; i < engine::EnumNames<E>::count; ++i)
                if (it->get<std::string>() == engine::EnumNames<E>::names[i]) {
                    out = static_cast<E>(i);
                    return;
                }
            throw std::invalid_argument("unknown value '" + it->get<std::string>() + "' of " + key);
        }
        out = static_cast<E>(TakeNumber<int>(*it, key));
    };
    enumField("professionType", d.professionType);
    enumField("category", d.category);
    Take(j, "professionName", d.professionName);
    Take(j, "description", d.description);
    if (auto it = j.find("icon"); it != j.end() && it->is_string()) d.icon = it->get<std::string>();
    Take(j, "currentLevel", d.currentLevel);
    Take(j, "currentExperience", d.currentExperience);
    Take(j, "maxLevel", d.maxLevel);
    Take(j, "levelExperienceTable", d.levelExperienceTable);
    enumField("curveType", d.curveType);
    Take(j, "genBaseExp", d.genBaseExp);
    Take(j, "genMultiplier", d.genMultiplier);
    Take(j, "genTargetLevel", d.genTargetLevel);
}

// ---------------------------------------------------------------- the registry

void ProfessionManager::Awake() {
    InitializeProfessions();
    LoadProfessionData();
}

ProfessionData* ProfessionManager::GetProfession(ProfessionType type) {
    // When a type appears twice the first record wins, and a type not in the registry gives null.
    for (ProfessionData& p : professions)
        if (p.professionType == type) return &p;
    return nullptr;
}

const ProfessionData* ProfessionManager::GetProfession(ProfessionType type) const {
    return const_cast<ProfessionManager*>(this)->GetProfession(type);
}

void ProfessionManager::AddExperience(ProfessionType type, int amount) {
    ProfessionData* profession = GetProfession(type);
    if (!profession) return;
    // Compared after the gain, so one that passes several levels raises a single level-up event,
    // with the final level.
    const int before = profession->currentLevel;
    profession->AddExperience(amount);
    // Written at once: the gathered or crafted items are already saved, so the experience must be too.
    SaveProfessionData();
    const int after = profession->currentLevel;
    OnExperienceGained.Invoke(type, amount);
    if (after > before) {
        OnProfessionLevelUp.Invoke(type, after);
        InteractionFeedback* feedback = InteractionFeedback::Instance();
        GameManager* hub = GameManager::Instance.Get();
        engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
        // The events may have removed the record (a listener rebuilding the registry): use the copy.
        if (feedback && player) {
            const ProfessionData* shown = GetProfession(type);
            feedback->ShowLevelUp(shown ? shown->professionName : GetProfessionName(type), after,
                                  player->transform().position());
        }
    }
}

bool ProfessionManager::CanCraft(ProfessionType type, int requiredLevel) const {
    const ProfessionData* p = GetProfession(type);
    // A profession missing from the registry cannot craft, whatever the level asked.
    return p && p->currentLevel >= requiredLevel;
}

// The pointers go into professions and become invalid if that vector grows or is rebuilt.
std::vector<ProfessionData*> ProfessionManager::GetGatheringProfessions() {
    std::vector<ProfessionData*> out;
    for (ProfessionData& p : professions)
        if (p.category == ProfessionCategory::Gathering) out.push_back(&p);
    return out;
}

std::vector<ProfessionData*> ProfessionManager::GetCraftingProfessions() {
    std::vector<ProfessionData*> out;
    for (ProfessionData& p : professions)
        if (p.category == ProfessionCategory::Crafting) out.push_back(&p);
    return out;
}

ProfessionCategory ProfessionManager::GetProfessionCategory(ProfessionType type) {
    const int t = static_cast<int>(type);
    // Values 3 to 5 are Blacksmithing, Alchemy and Cooking in kProfessionTexts; other values, even
    // those out of range, count as Gathering.
    return t >= 3 && t <= 5 ? ProfessionCategory::Crafting : ProfessionCategory::Gathering;
}

std::string ProfessionManager::GetProfessionName(ProfessionType type) {
    const int t = static_cast<int>(type);
    // The table is indexed by the enum's number, so values out of range get their number as text
    // instead of reading past the end.
    return t >= 0 && t <= 5 ? kProfessionTexts[t].name : std::to_string(t);
}

std::string ProfessionManager::GetProfessionDescription(ProfessionType type) {
    const int t = static_cast<int>(type);
    return t >= 0 && t <= 5 ? kProfessionTexts[t].description : std::string();
}

std::string ProfessionManager::Localized(const std::string& key, const std::string& fallback) {
    std::string s = VyLocalization::Get(key);
    // A lookup that returns the key itself is taken as no translation.
    return s == key ? fallback : s;
}

void ProfessionManager::GenerateAllExperienceTables() {
    for (ProfessionData& p : professions) p.GenerateExperienceTable();
    engine::Log::Info("Experience tables generated for all professions.");
}

void ProfessionManager::InitializeProfessions() {
    if (!professions.empty()) return;  // authored with the scene
    for (int t = 0; t <= 5; ++t) {
        ProfessionData p;
        p.professionType = static_cast<ProfessionType>(t);
        p.category = GetProfessionCategory(p.professionType);
        p.professionName = GetProfessionName(p.professionType);
        p.description = GetProfessionDescription(p.professionType);
        professions.push_back(std::move(p));
    }
}

void ProfessionManager::SaveProfessionData() {
    Json list = Json::object();
    // Wrapped in an object because LoadProfessionData looks for the list under "items".
    list["items"] = professions;
    engine::ProgressStore::SetString(PROFESSION_SAVE_KEY, list.dump());
    engine::ProgressStore::Save();
}

void ProfessionManager::LoadProfessionData() {
    if (!engine::ProgressStore::HasKey(PROFESSION_SAVE_KEY)) return;
    try {
        const Json stored = Json::parse(engine::ProgressStore::GetString(PROFESSION_SAVE_KEY, ""));
        if (!stored.is_object()) return;
        auto items = stored.find("items");
        if (items == stored.end() || !items->is_array()) return;
        for (const Json& entry : *items) {
            // The whole entry is parsed, so one bad field throws even though just level and
            // experience are used. Entries before it stay applied; the rest are not read.
            const ProfessionData saved = entry.get<ProfessionData>();
            // Names, curves and tables keep their values from the registry, so stored data cannot
            // bring back old ones. Types the registry lacks are skipped.
            if (ProfessionData* p = GetProfession(saved.professionType)) {
                p->currentLevel = saved.currentLevel;
                p->currentExperience = saved.currentExperience;
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Error loading profession data: ") + e.what());
    }
}

void ProfessionManager::OnApplicationPause(bool paused) {
    // Pausing may be the last callback before the system ends the app, so progress is written
    // here.
    if (paused) SaveProfessionData();
}

void ProfessionManager::OnApplicationFocus(bool focused) {
    if (!focused) SaveProfessionData();
}

void ProfessionManager::OnDestroy() { SaveProfessionData(); }

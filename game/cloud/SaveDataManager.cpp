/*
 * Turns the player's progress into one JSON snapshot and back, and moves it between this device
 * and the account's cloud record. CreateSaveData prefers live components and falls back to the
 * stores; LoadSaveData writes the stores, then calls ReloadLiveComponents so that later snapshots
 * start from the restored values. SyncWithCloud reads the record through ParseCloudData and then
 * restores, uploads, asks or does nothing, while uploads end in Upload, which packs with
 * BuildCloudBody. The version and the bound account persist in ProgressStore, whereas
 * _lastUploadedHash lives in memory only. A version has to be raised before the snapshot is built,
 * because the snapshot carries it.
 */
#include "game/cloud/SaveDataManager.h"

#include <fmt/format.h>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/store/Stores.h"
#include "engine/services/Crypto.h"
#include "game/Inventory/Inventory.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/cloud/CloudBackendManager.h"
#include "game/cloud/CompressionUtils.h"
#include "game/cloud/EncryptionUtils.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/KayitManager.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "game/spells/StatEkraniKontrol.h"

namespace {
using engine::Log;
using engine::PlainStore;
using engine::ProgressStore;
using Json = nlohmann::ordered_json;
using SDM = SaveDataManager;

constexpr const char* kManagerName = "CloudBackendManager";

// Only a stored 1 counts as set; a missing key reads as 0 and so as false.
bool PlainFlag(const char* key) { return PlainStore::GetInt(key, 0) == 1; }

// The ten spell levels: snapshot field, live field, store key.
struct SpellKey {
    // Pointers to members let one loop copy all the rows: CreateSaveData reads through live or key
    // into field, and LoadSaveData writes field back under the same key.
    int SkillSaveData::*field;
    int SkillSecmeEkraniKontrol::*live;
    const char* key;
};
// The key strings are the link to progress already stored on devices, so a changed key would make
// the old level read as 0. The snapshot's name may differ from the key, as MagicWingLevel does
// from BuyuluKanatLeveli.
const SpellKey kSpells[] = {
    {&SkillSaveData::HealingLevel, &SkillSecmeEkraniKontrol::HealingLeveli, "HealingLeveli"},
    {&SkillSaveData::ThunderStormLevel, &SkillSecmeEkraniKontrol::ThunderStormLeveli, "ThunderStormLeveli"},
    {&SkillSaveData::FireFissureLevel, &SkillSecmeEkraniKontrol::FireFissureLeveli, "FireFissureLeveli"},
    {&SkillSaveData::IceArrowLevel, &SkillSecmeEkraniKontrol::IceArrowLeveli, "IceArrowLeveli"},
    {&SkillSaveData::MeteorLevel, &SkillSecmeEkraniKontrol::MeteorLeveli, "MeteorLeveli"},
    {&SkillSaveData::FirePhoenixLevel, &SkillSecmeEkraniKontrol::FirePhoenixLeveli, "FirePhoenixLeveli"},
    {&SkillSaveData::FireSwordLevel, &SkillSecmeEkraniKontrol::FireSwordLeveli, "FireSwordLeveli"},
    {&SkillSaveData::MagicShieldLevel, &SkillSecmeEkraniKontrol::MagicShieldLeveli, "MagicShieldLeveli"},
    {&SkillSaveData::FlameSprintLevel, &SkillSecmeEkraniKontrol::FlameSprintLeveli, "FlameSprintLeveli"},
    {&SkillSaveData::MagicWingLevel, &SkillSecmeEkraniKontrol::BuyuluKanatLeveli, "BuyuluKanatLeveli"},
};

// The eight stat levels.
struct StatKey {
    int PlayerStatsData::*field;
    int StatEkraniKontrol::*live;
    const char* key;
};
// A row missing here would drop out of both the snapshot and the restore, since both walk this
// table.
const StatKey kStats[] = {
    {&PlayerStatsData::HealthLevel, &StatEkraniKontrol::canLeveli, "CanLeveli"},
    {&PlayerStatsData::ManaLevel, &StatEkraniKontrol::manaLeveli, "ManaLeveli"},
    {&PlayerStatsData::StaminaLevel, &StatEkraniKontrol::staminaLeveli, "StaminaLeveli"},
    {&PlayerStatsData::HealthRegenLevel, &StatEkraniKontrol::canYenilenmeLeveli, "CanYenilenmeLeveli"},
    {&PlayerStatsData::ManaRegenLevel, &StatEkraniKontrol::manaYenilenmeLeveli, "ManaYenilenmeLeveli"},
    {&PlayerStatsData::StaminaRegenLevel, &StatEkraniKontrol::staminaYenilenmeLeveli, "StaminaYenilenmeLeveli"},
    {&PlayerStatsData::DamageLevel, &StatEkraniKontrol::saldiriHasariLeveli, "SaldiriHasariLeveli"},
    {&PlayerStatsData::DefenseLevel, &StatEkraniKontrol::savunmaLeveli, "SavunmaLeveli"},
};

// One realm's saved position and checkpoint index. These keys are read and written through
// PlainStore, unlike the spell and stat levels, which use ProgressStore.
struct LocationKeys {
    PlayerLocationData PlayerSaveData::*field;
    const char *x, *y, *z, *checkpoint;
};
const LocationKeys kLocations[] = {
    {&PlayerSaveData::LocationRealm1, "OyuncuKonumuX", "OyuncuKonumuY", "OyuncuKonumuZ", "CheckPointColliderSirasi"},
    {&PlayerSaveData::LocationRealm2, "OyuncuKonumuX_2", "OyuncuKonumuY_2", "OyuncuKonumuZ_2",
     "CheckPointColliderSirasi_2"},
};

// A quest flag and its PlainStore key, where the bool is held as the integer 1 or 0.
struct QuestFlag {
    bool QuestProgressData::*field;
    const char* key;
};
const QuestFlag kQuestFlags[] = {
    {&QuestProgressData::MainQuestCompleted_Realm1, "AnaGorevTamamlandiMi"},
    {&QuestProgressData::MainQuestCompleted_Realm2, "AnaGorevTamamlandiMi_2"},
    {&QuestProgressData::AllQuestsCompleted_Realm1, "tumGorevlerTamamlandiMi"},
    {&QuestProgressData::AllQuestsCompleted_Realm2, "tumGorevlerTamamlandiMi_2"},
    {&QuestProgressData::DoubleRewardActive, "GorevOduluIkiKatinaCikarildiMi"},
};

// Builds the per-talent store key: the id "Fire" with the suffix "_Level" gives
// "Talent_Fire_Level". GatherTalents and LoadSaveData both go through it, which keeps the reading
// and writing keys equal.
std::string TalentKey(const std::string& id, const char* suffix) { return "Talent_" + id + suffix; }

// A JSON null becomes an empty value instead of an error, so an empty entry keeps its place in the
// list. A value that is neither null nor a string throws, which ReadStoredList catches.
void from_json(const Json& j, SaveText& v) { v = j.is_null() ? SaveText{} : SaveText{j.get<std::string>()}; }

// A list stored as JSON under a key, as the inventory writes it; empty when unreadable.
template <class T>
std::vector<T> ReadStoredList(const char* key, const char* member) {
    std::vector<T> out;
    const std::string text = ProgressStore::GetString(key, "");
    if (text.empty()) return out;
    // Covers text that is not JSON, a missing member and an element of the wrong kind alike, since
    // each of them throws.
    try {
        const Json j = Json::parse(text);
        for (const Json& e : j.at(member)) {
            T value{};
            from_json(e, value);
            out.push_back(std::move(value));
        }
    } catch (const std::exception&) {
        // Drops the elements already converted: if the third of three entries is bad, the result
        // is empty and not a list of two.
        out.clear();  // skipped, as an unreadable record would be by its owner
    }
    return out;
}

// Fills in the balance and one node for each talent of the trees, taking the trees from the
// running manager or else from the resources. The trees supply the ids, because the stores are
// only asked for keys whose names are already known.
void GatherTalents(PlayerSaveData& d) {
    std::vector<TalentNodeData> nodes;
    // A null node means that no live state exists for this talent, so its level and unlock flag
    // come from the store, where missing keys give level 0 and locked. That can happen for a
    // single talent even when the manager is running.
    auto add = [&](const std::string& id, const TalentNode* node) {
        TalentNodeData n;
        n.TalentID = id;
        n.Level = node ? node->currentLevel : ProgressStore::GetInt(TalentKey(id, "_Level"), 0);
        n.Unlocked = node ? node->isUnlocked : ProgressStore::GetInt(TalentKey(id, "_Unlocked"), 0) == 1;
        nodes.push_back(std::move(n));
    };
    if (TalentManager* manager = TalentManager::Instance.Get()) {
        d.Talents.AvailablePoints = manager->GetAvailableTalentPoints();
        for (const TalentTreePtr& tree : manager->talentTrees)
            if (tree)
                for (const TalentDataPtr& talent : tree->talents)
                    if (talent) add(talent->talentID, manager->GetTalentNode(talent->talentID));
    } else {
        // Without a manager (the menus) the authored talents still name the keys: every bought
        // talent travels, not only the balance.
        d.Talents.AvailablePoints = ProgressStore::GetInt("TalentPoint", 0);
        for (const auto& tree : engine::Resources::LoadAll<TalentTree>("Talents/Trees"))
            for (const TalentDataPtr& talent : tree->talents)
                if (talent) add(talent->talentID, nullptr);
    }
    // The list is set even when it holds no nodes, so a snapshot made here always has one for
    // LoadSaveData to walk.
    d.Talents.Nodes = std::move(nodes);
}
}  // namespace

// The member names are the ones ParseCloudData looks up, and the presence of "data" is how it
// tells a wrapped record from a plain one.
void to_json(Json& j, const SDM::CompressedSaveData& v) {
    j = Json{{"isCompressed", v.isCompressed}, {"isEncrypted", v.isEncrypted}, {"data", v.data}};
}

// ---- the snapshot ----

PlayerSaveData SDM::CreateSaveData() {
    // Each group below chooses its source separately: a live component may hold values that are
    // not stored yet, so it wins when the hub has it, and the store fills in otherwise, as in the
    // menus.
    PlayerSaveData d;
    d.SaveVersion = GetLocalSaveVersion();
    d.PlayerName = ProgressStore::GetString("PlayerName", "Hero");
    // This flag is stored as text, "Evet" for true and empty for false; LoadSaveData writes the
    // same pair.
    d.HicOynamisMi = PlainStore::GetString("HicOynamisMi", "") == "Evet";

    GameManager* hub = GameManager::Instance.Get();
    PlayerStatsData& s = d.Stats;
    const OyuncuUI* stats = hub ? hub->oyuncuUI.Get() : nullptr;
    if (stats) {
        s.CurrentHealth = stats->OyuncuCani;
        s.CurrentMana = stats->OyuncuManasi;
        s.CurrentExperience = stats->TecrubeInt;
        s.Gold = stats->SkorInt;
        s.HealthPotions = stats->healPotMiktari;
        s.ManaPotions = stats->manaPotMiktari;
    } else {
        s.CurrentHealth = ProgressStore::GetFloat("OyuncuCani", 0.f);
        s.CurrentMana = ProgressStore::GetFloat("OyuncuManasi", 0.f);
        s.CurrentExperience = ProgressStore::GetInt("OyuncuTecrubesi", 0);
        s.Gold = ProgressStore::GetInt("SkorInt", 0);
        s.HealthPotions = ProgressStore::GetInt("HealPotMiktari", 0);
        s.ManaPotions = ProgressStore::GetInt("ManaPotMiktari", 0);
    }
    // The stat screen is used only when the player's stats component is live too; otherwise all
    // the levels come from the store.
    const StatEkraniKontrol* screen = stats && hub ? hub->statEkraniKontrol.Get() : nullptr;
    for (const StatKey& k : kStats) s.*k.field = screen ? screen->*k.live : ProgressStore::GetInt(k.key, 0);
    // The level is taken from the store even while playing, unlike the values around it.
    s.CurrentLevel = ProgressStore::GetInt("OyuncuLeveli", 1);
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    const OyuncuHareket* walker = player ? player->GetComponent<OyuncuHareket>() : nullptr;
    s.DistanceTraveled = walker ? walker->seyahatEdilenMesafe : ProgressStore::GetFloat("SeyahatEdilenMesafe", 0.f);

    for (const LocationKeys& l : kLocations) {
        PlayerLocationData& loc = d.*l.field;
        loc.PosX = PlainStore::GetFloat(l.x, 0.f);
        loc.PosY = PlainStore::GetFloat(l.y, 0.f);
        loc.PosZ = PlainStore::GetFloat(l.z, 0.f);
        loc.CheckPointIndex = PlainStore::GetInt(l.checkpoint, 0);
    }

    // The live inventory has to write itself out before the two lists are read back from the store
    // below; in the other order the snapshot would carry the previous save's items.
    if (Inventory* inventory = hub ? hub->inventory.Get() : nullptr) {
        // An inventory with nothing but null entries is not saved, so the stored lists stay as
        // they are and go into the snapshot instead of being replaced by empty ones.
        const bool holdsAny = std::any_of(inventory->itemsInTheInventory.begin(), inventory->itemsInTheInventory.end(),
                                          [](const ItemInfoPtr& i) { return i != nullptr; });
        if (holdsAny) {
            inventory->SaveInventory();
            inventory->SaveEquippedItems();
        }
    }
    d.Inventory.Items = ReadStoredList<InventorySlotData>("ItemsInTheInventory", "slots");
    d.Inventory.EquippedItems = ReadStoredList<SaveText>("EquippedItems", "items");

    GatherTalents(d);

    const SkillSecmeEkraniKontrol* book = hub ? hub->skillSecmeEkraniKontrol.Get() : nullptr;
    for (const SpellKey& k : kSpells) d.Skills.*k.field = book ? book->*k.live : ProgressStore::GetInt(k.key, 0);

    // Quest states come from the quest table and not from the key stores; LoadSaveData hands them
    // back to the same class.
    d.QuestStatuses = EntityGorev::GetAllQuestStatusesForCloud();
    QuestProgressData& q = d.QuestProgress;
    q.TrackedQuestID_Realm1 = PlainStore::GetInt("TrackedQuestID", 0);
    q.TrackedQuestID_Realm2 = PlainStore::GetInt("TrackedQuestID_2", 0);
    for (const QuestFlag& f : kQuestFlags) q.*f.field = PlainFlag(f.key);
    q.CompletedQuestCount = ProgressStore::GetInt("TamamlananGorevSayisi", 0);

    d.Achievements.QuestAchievementLevel = ProgressStore::GetInt("GorevAchiSeviyesi", 0);
    // An unset language travels as "ENGLISH", so a restore of this snapshot writes a definite
    // choice.
    const std::string language = PlainStore::GetString("DilSecenegi", "");
    d.Settings.Language = language.empty() ? "ENGLISH" : language;
    return d;
}

// Both failures return before the first store write, with the reason in error if the caller passed
// one. After that point the restore runs to its end and returns true.
bool SDM::LoadSaveData(const PlayerSaveData* data, std::string* error) {
    if (!data) {
        Log::Error("SaveDataManager: Save data is null!");
        if (error) *error = "Save data is null";
        return false;
    }
    // The quest table goes first and alone in its transaction: when it cannot be written the
    // stores are left untouched, so the device stays one consistent state.
    if (data->QuestStatuses) {
        try {
            EntityGorev::RestoreQuestStatusesFromCloud(&*data->QuestStatuses);
        } catch (const std::exception& e) {
            Log::Error(std::string("[SaveDataManager] Restore stopped, quest table not written: ") + e.what());
            if (error) *error = e.what();
            return false;
        }
    }

    PlainStore::SetString("HicOynamisMi", data->HicOynamisMi ? "Evet" : "");
    const PlayerStatsData& s = data->Stats;
    ProgressStore::SetFloat("OyuncuCani", s.CurrentHealth);
    ProgressStore::SetFloat("OyuncuManasi", s.CurrentMana);
    ProgressStore::SetInt("OyuncuLeveli", s.CurrentLevel);
    ProgressStore::SetInt("OyuncuTecrubesi", s.CurrentExperience);
    ProgressStore::SetInt("SkorInt", s.Gold);
    ProgressStore::SetFloat("SeyahatEdilenMesafe", s.DistanceTraveled);
    ProgressStore::SetInt("HealPotMiktari", s.HealthPotions);
    ProgressStore::SetInt("ManaPotMiktari", s.ManaPotions);
    for (const StatKey& k : kStats) ProgressStore::SetInt(k.key, s.*k.field);

    for (const LocationKeys& l : kLocations) {
        const PlayerLocationData& loc = data->*l.field;
        PlainStore::SetFloat(l.x, loc.PosX);
        PlainStore::SetFloat(l.y, loc.PosY);
        PlainStore::SetFloat(l.z, loc.PosZ);
        PlainStore::SetInt(l.checkpoint, loc.CheckPointIndex);
    }

    // A record without this list leaves the stored items alone, while a list that is present but
    // empty overwrites them with {"slots":[]}.
    if (data->Inventory.Items) {
        Json slots = Json::array();
        for (const InventorySlotData& slot : *data->Inventory.Items) {
            Json e;
            to_json(e, slot);
            slots.push_back(std::move(e));
        }
        ProgressStore::SetString("ItemsInTheInventory", Json{{"slots", slots}}.dump());
    }
    if (data->Inventory.EquippedItems) {
        Json items = Json::array();
        // Empty entries are written as null and not skipped, so positions survive: a name, an
        // empty entry and a second name come back as three entries with the gap in the middle.
        for (const SaveText& name : *data->Inventory.EquippedItems) items.push_back(name ? Json(*name) : Json(nullptr));
        ProgressStore::SetString("EquippedItems", Json{{"items", items}}.dump());
    }

    ProgressStore::SetInt("TalentPoint", data->Talents.AvailablePoints);
    // Only talents named in the record are written; one that the record does not mention keeps its
    // stored level and unlock flag.
    if (data->Talents.Nodes)
        for (const TalentNodeData& n : *data->Talents.Nodes) {
            // Without an id the key would be "Talent__Level", which belongs to no talent.
            if (!n.TalentID || n.TalentID->empty()) continue;
            ProgressStore::SetInt(TalentKey(*n.TalentID, "_Level"), n.Level);
            ProgressStore::SetInt(TalentKey(*n.TalentID, "_Unlocked"), n.Unlocked ? 1 : 0);
        }

    for (const SpellKey& k : kSpells) ProgressStore::SetInt(k.key, data->Skills.*k.field);

    const QuestProgressData& q = data->QuestProgress;
    PlainStore::SetInt("TrackedQuestID", q.TrackedQuestID_Realm1);
    PlainStore::SetInt("TrackedQuestID_2", q.TrackedQuestID_Realm2);
    for (const QuestFlag& f : kQuestFlags) PlainStore::SetInt(f.key, q.*f.field ? 1 : 0);
    ProgressStore::SetInt("TamamlananGorevSayisi", q.CompletedQuestCount);

    ProgressStore::SetInt("GorevAchiSeviyesi", data->Achievements.QuestAchievementLevel);
    if (data->Settings.Language) PlainStore::SetString("DilSecenegi", *data->Settings.Language);

    // The device takes over the record's version, whether higher or lower. A device at 3 that
    // restores version 7 ends at 7, so the next sync finds both sides equal and moves nothing.
    SetLocalSaveVersion(data->SaveVersion);
    PlainStore::Save();
    ProgressStore::Save();
    // Has to follow the writes above, since the components read the stores. Without it
    // CreateSaveData, which prefers live values, would put the old progress into the next
    // snapshot.
    ReloadLiveComponents();
    return true;
}

// Each component is looked up and checked separately, because in the menus some or all of them may
// be absent; those are passed over, and their values stay in the stores.
void SDM::ReloadLiveComponents() {
    GameManager* hub = GameManager::Instance.Get();
    if (hub && hub->oyuncuUI) {
        Log::Info("[SaveDataManager] Refreshing Runtime Stats...");
        hub->oyuncuUI->Yukle();
    }
    if (hub && hub->inventory) {
        Log::Info("[SaveDataManager] Refreshing Inventory...");
        hub->inventory->ReloadInventory();
    }
    if (hub && hub->skillSecmeEkraniKontrol) hub->skillSecmeEkraniKontrol->Yukle();
    if (engine::Object* player = hub ? hub->oyuncu.Get() : nullptr)
        if (KayitManager* saver = player->GetComponent<KayitManager>()) saver->Yukle();
    if (TalentManager* talents = TalentManager::Instance.Get()) {
        // Loading comes first so that the bonuses and the announced balance are based on the
        // restored talents. The event then passes the new point count to its listeners.
        talents->LoadTalentData();
        talents->ApplyTalentBonuses();
        talents->OnTalentPointsChanged.Invoke(talents->GetAvailableTalentPoints());
    }
}

// ---- the local version ----

int SDM::GetLocalSaveVersion() { return ProgressStore::GetInt(PREFS_KEY_VERSION, 0); }

// Saves at once, so the new version does not wait for a later save of the store.
void SDM::SetLocalSaveVersion(int version) {
    ProgressStore::SetInt(PREFS_KEY_VERSION, version);
    ProgressStore::Save();
    Log::Info(fmt::format("[SaveDataManager] Local Save Version set to: {}", version));
}

void SDM::IncrementLocalSaveVersion() {
    // A device that has never saved reads 0, so its first increment gives 1.
    const int version = GetLocalSaveVersion() + 1;
    ProgressStore::SetInt(PREFS_KEY_VERSION, version);
    ProgressStore::Save();
    Log::Info(fmt::format("[SaveDataManager] Local Save Version incremented to: {}", version));
}

// ---- the cloud text ----

std::string SDM::CreateMD5(const std::string& input) { return engine::Crypto::Md5Hex(input, true); }

// Encryption applies only to compressed text: with compress off the snapshot is returned as it is,
// whatever encrypt says.
std::optional<std::string> SDM::BuildCloudBody(const std::string& snapshotText, bool compress, bool encrypt) {
    if (!compress) return snapshotText;
    std::string error;
    // Compression comes before encryption because ciphertext hardly compresses. ParseCloudData
    // undoes the layers in the opposite order.
    auto packed = CompressionUtils::Compress(snapshotText, &error);
    if (packed && encrypt) packed = EncryptionUtils::Encrypt(*packed, &error);
    // Catches a failure of either layer: a failed compression skips the encryption and leaves
    // packed empty, as a failed encryption does.
    if (!packed) {
        Log::Error("[SaveDataManager] Could not pack the snapshot: " + error);
        return std::nullopt;
    }
    Json wrapper;
    // The flags record the layers actually applied, so a reader depends on the record and not on
    // its own current settings.
    to_json(wrapper, CompressedSaveData{true, encrypt, *packed});
    return wrapper.dump();
}

std::optional<PlayerSaveData> SDM::ParseCloudData(const std::string& json) {
    if (json.empty()) return std::nullopt;
    Json j;
    try {
        j = Json::parse(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Valid JSON such as a number or an array is turned away here, before the member lookups that
    // need an object.
    if (!j.is_object()) return std::nullopt;
    auto data = j.find("data");
    if (data != j.end()) {
        // The wrapped form (no record has a "data" member): every layer must read, or the record
        // is unreadable. A wrapper without a payload is not a record of defaults, which would
        // restore over the player's progress.
        if (!data->is_string() || data->get_ref<const std::string&>().empty()) return std::nullopt;
        // A flag of the wrong kind leaves the layers unknown.
        bool encrypted = false, compressed = false;
        for (auto [key, flag] : {std::pair{"isEncrypted", &encrypted}, std::pair{"isCompressed", &compressed}}) {
            auto it = j.find(key);
            // A missing flag means that its layer was not used: a wrapper with only isCompressed
            // set to true goes straight to decompression.
            if (it == j.end()) continue;
            if (!it->is_boolean()) return std::nullopt;
            *flag = it->get<bool>();
        }
        std::optional<std::string> v = data->get<std::string>();
        // Decryption has to come first, because the encrypted bytes enclose the compressed ones.
        // If it fails, v is empty and the remaining steps are skipped.
        if (v && encrypted) v = EncryptionUtils::Decrypt(*v);
        if (v && compressed) v = CompressionUtils::Decompress(*v);
        PlayerSaveData record;
        if (!v || !PlayerSaveData::TryParse(*v, record)) return std::nullopt;
        return record;
    }
    PlayerSaveData record;
    if (!PlayerSaveData::TryParse(json, record)) return std::nullopt;
    return record;
}

// ---- sync, upload, download ----

void SDM::SyncWithCloud(std::function<void()> onComplete) {
    // Each path ends by calling this, failures included, so onComplete tells the caller that the
    // sync is over and not that it succeeded. When the player is asked, it waits until the answer
    // has been handled.
    auto done = [onComplete] {
        if (onComplete) onComplete();
    };
    CloudBackendManager* backend = CloudBackendManager::Instance.Get();
    if (!backend) {
        Log::Error(std::string("[SaveDataManager] Cannot sync: ") + kManagerName + " missing.");
        return done();
    }
    if (!backend->useCloudSave) {
        Log::Info(std::string("[SaveDataManager] Cloud Sync bypassed (Disabled in ") + kManagerName + ").");
        return done();
    }
    Log::Info("[SaveDataManager] Starting Cloud Sync (Version Control)...");
    // Taken before the request, so the progress is bound to the account that was signed in when
    // the record was asked for, even if that changes before the reply.
    const std::string account = backend->AuthenticatedEmail;
    backend->LoadGameData(
        [done, account](const std::optional<std::string>& text) {
            // With no cloud copy to compare or overwrite, the device's progress is uploaded
            // without a question. The true passed below raises the version first, so a new device
            // sends version 1, and the account is bound only once the save succeeds.
            if (!text || text->empty()) {
                Log::Info("[SaveDataManager] No cloud data found. Uploading local data...");
                SaveToCloud(
                    [done, account] {
                        if (!account.empty()) ProgressStore::SetString(PREFS_KEY_ACCOUNT, account);
                        Log::Info("[SaveDataManager] Initial cloud save complete.");
                        done();
                    },
                    [done](const std::string& why) {
                        Log::Error("[SaveDataManager] Initial cloud save failed: " + why);
                        done();
                    },
                    true);
                return;
            }
            std::optional<PlayerSaveData> record = ParseCloudData(*text);
            // An unreadable record is not treated as a missing one: nothing is uploaded over it
            // and the device is left unchanged.
            if (!record) {
                Log::Error("[SaveDataManager] Sync Error: Could not parse cloud data.");
                return done();
            }
            const int cloud = record->SaveVersion, local = GetLocalSaveVersion();
            Log::Info(
                fmt::format("[SaveDataManager] Sync Check - Cloud Version: {} | Local Version: {}", cloud, local));
            // The account is bound only after the restore has worked. On failure the old binding
            // stays, so the next sync faces the same decision again.
            auto restore = [done, account](const PlayerSaveData& r) {
                std::string error;
                if (LoadSaveData(&r, &error)) {
                    if (!account.empty()) ProgressStore::SetString(PREFS_KEY_ACCOUNT, account);
                    ProgressStore::Save();
                } else {
                    Log::Error("[SaveDataManager] Sync Error during parsing: " + error);
                }
                done();
            };
            // Versions compare copies of one account only.
            const std::string bound = ProgressStore::GetString(PREFS_KEY_ACCOUNT, "");
            // A device that has never synced has an empty binding, which differs from every
            // non-empty account, so it asks too. With no account name known the check is skipped
            // and the versions alone decide.
            if (!account.empty() && bound != account) {
                Log::Warning(
                    "[SaveDataManager] This device's progress belongs to another account: asking which to keep.");
                if (!askWhichCopy) {
                    Log::Warning("[SaveDataManager] Nobody can answer; both copies are left as they are.");
                    return done();
                }
                // The answer may arrive after this callback has returned, so it holds its own copy
                // of the record instead of a reference to the local one.
                askWhichCopy(
                    CopyChoice{account, cloud, local, [done, account, cloud, restore, r = *record](bool keepCloud) {
                                   if (keepCloud) return restore(r);
                                   // The device's copy becomes the account's, above its version.
                                   SetLocalSaveVersion(std::max(cloud, GetLocalSaveVersion()));
                                   // With cloud version 7 and local version 3 the line above sets
                                   // 7, and the increment in SaveToCloud makes it 8. Because the
                                   // binding is written before the upload, a failed upload leaves
                                   // 8 against 7 under the same account, and the next sync sends
                                   // the device's copy without asking again.
                                   ProgressStore::SetString(PREFS_KEY_ACCOUNT, account);
                                   SaveToCloud(
                                       done, [done](const std::string&) { done(); }, true);
                               }});
                return;
            }
            if (local < cloud) {
                Log::Info("[SaveDataManager] Cloud is newer. restoring from Cloud...");
                restore(*record);
            } else if (cloud < local) {
                Log::Info("[SaveDataManager] Local is newer. Uploading to Cloud...");
                // The version is not raised, as it is already the higher one: local 5 against
                // cloud 4 uploads as 5, and the next sync finds them equal.
                SaveToCloud(
                    done, [done](const std::string&) { done(); }, false);
            } else {
                Log::Info("[SaveDataManager] Versions are equal. No action needed.");
                done();
            }
        },
        [done](const std::string& why) {
            Log::Warning("[SaveDataManager] Could not fetch cloud data for sync: " + why);
            done();
        });
}

void SDM::SaveToCloud(std::function<void()> onSuccess, std::function<void(const std::string&)> onFailure,
                      bool incrementVersion) {
    auto succeed = [onSuccess] {
        if (onSuccess) onSuccess();
    };
    CloudBackendManager* backend = CloudBackendManager::Instance.Get();
    // Switched-off cloud saving counts as success, so callers carry on as after a real save, but
    // the version is not raised and nothing is sent.
    if (backend && !backend->useCloudSave) {
        Log::Info(std::string("[SaveDataManager] SaveToCloud bypassed (Disabled in ") + kManagerName + ").");
        return succeed();
    }
    // Must run before CreateSaveData, which copies the version from the store into the snapshot;
    // afterwards the cloud would receive the old number.
    if (incrementVersion) IncrementLocalSaveVersion();
    Upload(CreateSaveData().ToJsonText(), std::move(onSuccess), std::move(onFailure));
}

void SDM::Upload(const std::string& snapshot, std::function<void()> onSuccess,
                 std::function<void(const std::string&)> onFailure) {
    auto fail = [onFailure](const std::string& why) {
        if (onFailure) onFailure(why);
    };
    CloudBackendManager* backend = CloudBackendManager::Instance.Get();
    if (!backend) return fail(std::string(kManagerName) + " not found");
    // Hashes the snapshot before packing, so a match saves the compression, the encryption and the
    // request. The text includes the version, so a save that raised it is not taken for identical.
    const std::string hash = CreateMD5(snapshot);
    // The hash is empty at start and after ForgetUploadedHash, and an empty string never equals 32
    // digits, so the next upload goes out.
    if (hash == _lastUploadedHash) {
        Log::Info("[SaveDataManager] Data is identical to Cloud. Skipping Upload.");
        if (onSuccess) onSuccess();
        return;
    }
    const bool compress = backend->enableCompression, encrypt = backend->enableEncryption;
    std::optional<std::string> body = BuildCloudBody(snapshot, compress, encrypt);
    if (!body) return fail("Could not pack the save");
    if (compress)
        Log::Info(fmt::format("[SaveDataManager] Uploading Data. Raw: {} -> Final: {} | Compressed: {} | Encrypted: {}",
                              snapshot.size(), body->size(), true, encrypt));
    else
        Log::Info(
            fmt::format("[SaveDataManager] Uploading Raw Data (Compression Disabled). Size: {}", snapshot.size()));
    // Kept for the reply, which may arrive after a change of account; a hash recorded then would
    // wrongly skip the new account's first upload of the same data.
    const std::string account = backend->AuthenticatedEmail;
    backend->SaveGameData(
        *body,
        [onSuccess, hash, account](bool sent) {
            // Only a copy that reached this account's cloud may skip a later identical upload.
            if (sent && CloudBackendManager::Instance && CloudBackendManager::Instance->AuthenticatedEmail == account) {
                Log::Info("[SaveDataManager] Save Successful. Hash Updated.");
                _lastUploadedHash = hash;
            }
            // Runs even when sent is false. The caller is told of success, but the hash stays as
            // it was, so the same snapshot is sent again next time.
            if (onSuccess) onSuccess();
        },
        onFailure);
}

// Restores the account's record whatever the two versions are and without asking which copy to
// keep; SyncWithCloud is the path that compares.
void SDM::LoadFromCloud(std::function<void()> onSuccess, std::function<void(const std::string&)> onFailure) {
    auto fail = [onFailure](const std::string& why) {
        if (onFailure) onFailure(why);
    };
    CloudBackendManager* backend = CloudBackendManager::Instance.Get();
    if (!backend) return fail(std::string(kManagerName) + " not found");
    if (!backend->useCloudSave) {
        Log::Info(std::string("[SaveDataManager] LoadFromCloud bypassed (Disabled in ") + kManagerName + ").");
        // Unlike in SaveToCloud, switched-off cloud saving is a failure here, since the caller
        // asked for data and gets none.
        return fail("Cloud Load Disabled");
    }
    const std::string account = backend->AuthenticatedEmail;
    backend->LoadGameData(
        [onSuccess, fail, account](const std::optional<std::string>& text) {
            if (!text || text->empty()) return fail("No cloud save found");
            std::optional<PlayerSaveData> record = ParseCloudData(*text);
            if (!record) return fail("Failed to parse Cloud Save Data");
            std::string error;
            // A failed restore has written none of the stores, and the account is bound only
            // below, after success.
            if (!LoadSaveData(&*record, &error)) return fail("Data Corrupted: " + error);
            if (!account.empty()) {
                ProgressStore::SetString(PREFS_KEY_ACCOUNT, account);
                ProgressStore::Save();
            }
            if (onSuccess) onSuccess();
        },
        fail);
}

// ---- the local wipe ----

void SDM::ResetLocalProgress() {
    Log::Warning("[SaveDataManager] Wiping all local data!");
    // The local version and the bound account go too, as both live in ProgressStore. The version
    // then reads 0 and the binding is empty, so a later sync of a signed-in account that has a
    // cloud record asks which copy to keep.
    PlainStore::DeleteAll();
    ProgressStore::DeleteAll();
    EntityGorev::ResetQuestDatabase();
    PlainStore::Save();
    ProgressStore::Save();
    // Comes last because the components read the stores: run before the deletions, it would load
    // the old progress again.
    ReloadLiveComponents();
}

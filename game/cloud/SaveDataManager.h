#pragma once
// The cloud snapshot of the player's progress and the rules that keep it in step with an account.
//
// A snapshot (`PlayerSaveData`) gathers a fixed set of store keys (or, while playing, the live
// components that hold them); a restore writes them back key by key and has every live holder
// reload. The cloud record is the snapshot's JSON, usually wrapped: GZip-packed, AES-encrypted and
// Base64'd inside `CompressedSaveData`.
//
// The local save version ("LocalSaveVersion") decides at every sign-in whether the cloud copy or
// the device wins, but only between copies of one account: "LocalSaveAccount" names the account
// the device last synced with, and a device whose progress belongs to no account or another asks
// the player which copy to keep instead of overwriting either.
#include <functional>
#include <optional>
#include <string>

#include "game/shell/PlayerSaveData.h"

class SaveDataManager {
public:
    static constexpr const char* PREFS_KEY_VERSION = "LocalSaveVersion";
    // Device-only: the e-mail account the local version belongs to (empty: none yet).
    static constexpr const char* PREFS_KEY_ACCOUNT = "LocalSaveAccount";

    // The upload wrapper of the cloud record.
    struct CompressedSaveData {
        bool isCompressed = false;
        bool isEncrypted = false;
        std::string data;
    };

    // The question a sync asks when the device's progress belongs to no account or another: the
    // answer keeps the account's copy (true) or the device's (false).
    struct CopyChoice {
        std::string account;
        int cloudVersion = 0;
        int localVersion = 0;
        std::function<void(bool keepCloud)> answer;
    };
    // Who asks the player (the account window sets it); without an asker the sync moves nothing.
    static inline std::function<void(CopyChoice)> askWhichCopy;

    static PlayerSaveData CreateSaveData();
    // Writes the snapshot into the stores (the quest table first, in its one transaction; when that
    // fails nothing else is written) and has every live holder reload. False when nothing changed.
    static bool LoadSaveData(const PlayerSaveData* data, std::string* error = nullptr);

    static int GetLocalSaveVersion();
    static void SetLocalSaveVersion(int version);
    static void IncrementLocalSaveVersion();

    static void SyncWithCloud(std::function<void()> onComplete);
    static void SaveToCloud(std::function<void()> onSuccess, std::function<void(const std::string&)> onFailure,
                            bool incrementVersion);
    static void LoadFromCloud(std::function<void()> onSuccess, std::function<void(const std::string&)> onFailure);

    // The record a cloud text holds, plain or wrapped in any combination of the flags; none for a
    // text that cannot be read. Never throws.
    static std::optional<PlayerSaveData> ParseCloudData(const std::string& json);
    // The body an upload sends for a snapshot text (wrapped when compression is on); none when the
    // packer or the cipher failed.
    static std::optional<std::string> BuildCloudBody(const std::string& snapshotText, bool compress, bool encrypt);
    // MD5 of the UTF-8 text, 32 upper-case hexadecimal digits.
    static std::string CreateMD5(const std::string& input);
    // Forgets the last uploaded snapshot (any change of account: the next upload is never skipped).
    static void ForgetUploadedHash() { _lastUploadedHash.clear(); }
    static const std::string& LastUploadedHash() { return _lastUploadedHash; }

    // Empties both stores, resets the quest tables and has every live holder reload its (now
    // default) values, so none writes its old values back.
    static void ResetLocalProgress();
    // The live components holding snapshot values read them from the stores again.
    static void ReloadLiveComponents();

private:
    static inline std::string _lastUploadedHash;
    static void Upload(const std::string& snapshotText, std::function<void()> onSuccess,
                       std::function<void(const std::string&)> onFailure);
};

void to_json(nlohmann::ordered_json& j, const SaveDataManager::CompressedSaveData& v);

// The cloud record unpacker: any downloaded text, plain or in the packed wrapper (compressed,
// encrypted, or with any flags over any payload), reads as a record or as none without throwing.
// A record that reads writes out and reads back the same, and packing a readable record and
// unpacking it again gives it back.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/cloud/SaveDataManager.h"
#include "game/shell/PlayerSaveData.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

void CheckRoundTrip(const PlayerSaveData& record) {
    PlayerSaveData again;
    fuzzing::Check(PlayerSaveData::TryParse(record.ToJsonText(), again), "a read record's text reads again");
    fuzzing::Check(again == record, "a read record's text reads back the same");
}

}  // namespace

ASHGROVE_FUZZ_TARGET(cloud_record) {
    engine::Log::SetEcho(false);
    const uint8_t mode = fuzzing::Mode(data, size);
    const std::string rest = fuzzing::Rest(data, size);
    std::optional<std::string> body;
    switch (mode % 4) {
        case 0:
            body = rest;
            break;
        case 1:
        case 2:
            body = SaveDataManager::BuildCloudBody(rest, true, mode % 4 == 2);
            break;
        default: {
            nlohmann::json wrapper = {
                {"isCompressed", (mode & 4) != 0}, {"isEncrypted", (mode & 8) != 0}, {"data", rest}};
            body = wrapper.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }
    fuzzing::Check(body.has_value(), "any text can be packed");
    const std::optional<PlayerSaveData> record = SaveDataManager::ParseCloudData(*body);
    if (record) CheckRoundTrip(*record);
    if (mode % 4 == 1 || mode % 4 == 2) {
        PlayerSaveData plain;
        const bool readable = PlayerSaveData::TryParse(rest, plain);
        fuzzing::Check(readable == record.has_value(), "packing keeps a record readable, or unreadable");
        if (readable) fuzzing::Check(plain == *record, "unpacking gives the packed record back");
    }
    engine::Log::Clear();
    return 0;
}

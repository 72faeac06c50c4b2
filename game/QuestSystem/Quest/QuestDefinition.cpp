/*
 * Reads and writes quest definitions, with their objectives and rewards, as JSON, and lets a
 * component field hold a definition through FieldCodec. Each from_json starts from a default
 * record and overwrites only the keys present, so older or shorter records stay readable, while a
 * value of the wrong kind throws. Reading a definition also reads its prerequisites, which can
 * nest, so all nested reads share one depth counter. The codec turns what a record written in
 * place throws into a load error and leaves the field null.
 */
#include "game/QuestSystem/Quest/QuestDefinition.h"

#include <stdexcept>

#include "engine/content/Resources.h"

namespace {

using Json = nlohmann::ordered_json;

// Throws unless there are exactly three elements, so [1, 2] is refused rather than padded; an
// element that is not a number throws from get<float>.
engine::Vector3 ReadVector(const Json& j) {
    if (!j.is_array() || j.size() != 3) throw std::invalid_argument("a position is [x, y, z]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// An absent key leaves out at its default. A key that is present must convert: null for a string
// field throws, it does not count as absent.
template <class T>
void Optional(const Json& j, const char* key, T& out) {
    if (j.contains(key)) j.at(key).get_to(out);
}

// Takes either form of the type: 2 or "ReachLocation" give the same value, while 4 or
// "reachlocation" throw, since names are matched with their case.
ObjectiveType ReadType(const Json& j) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || v >= engine::EnumNames<ObjectiveType>::count)
            throw std::invalid_argument("unknown objective type");
        return static_cast<ObjectiveType>(v);
    }
    // A value that is neither an integer nor a string, such as 2.0, throws here.
    std::string name = j.get<std::string>();
    for (int i = 0; i < engine::EnumNames<ObjectiveType>::count; ++i)
        if (name == engine::EnumNames<ObjectiveType>::names[i]) return static_cast<ObjectiveType>(i);
    throw std::invalid_argument("unknown objective type '" + name + "'");
}

// How deep prerequisites are being read right now: a loop of prerequisites would never end.
int g_prerequisiteDepth = 0;

}  // namespace

void from_json(const Json& j, QuestObjective& o) {
    // Clears whatever the caller's object held, so keys missing from the record cannot keep old
    // values.
    o = QuestObjective{};
    if (j.contains("Type")) o.Type = ReadType(j.at("Type"));
    Optional(j, "TargetID", o.TargetID);
    Optional(j, "RequiredAmount", o.RequiredAmount);
    Optional(j, "Description", o.Description);
    Optional(j, "TargetScene", o.TargetScene);
    if (j.contains("TargetPosition")) o.TargetPosition = ReadVector(j.at("TargetPosition"));
}

void to_json(Json& j, const QuestObjective& o) {
    // Written by name, which ReadType accepts back. The value indexes the name table, so the enum
    // and its names must stay in the same order.
    j = Json{{"Type", engine::EnumNames<ObjectiveType>::names[static_cast<int>(o.Type)]},
             {"TargetID", o.TargetID},
             {"RequiredAmount", o.RequiredAmount},
             {"Description", o.Description},
             {"TargetScene", o.TargetScene},
             {"TargetPosition", Json::array({o.TargetPosition.x, o.TargetPosition.y, o.TargetPosition.z})}};
}

void from_json(const Json& j, QuestReward& r) {
    r = QuestReward{};
    Optional(j, "GoldAmount", r.GoldAmount);
    Optional(j, "XPAmount", r.XPAmount);
}

void to_json(Json& j, const QuestReward& r) { j = Json{{"GoldAmount", r.GoldAmount}, {"XPAmount", r.XPAmount}}; }

void from_json(const Json& j, QuestDefinition& d) {
    d = QuestDefinition{};
    // Read before the prerequisites because the loop error below names the quest by it.
    Optional(j, "QuestID", d.QuestID);
    Optional(j, "Title", d.Title);
    Optional(j, "Description", d.Description);
    if (j.contains("PrerequisiteQuests")) {
        // Levels 1 to 32 pass and the 33rd throws. That level has no Leave yet, so the counter is
        // set to 0 here for the next load; the outer guards then unwind, find 0 and leave it there
        // instead of going negative.
        if (++g_prerequisiteDepth > 32) {
            g_prerequisiteDepth = 0;
            throw std::invalid_argument("prerequisites of '" + d.QuestID + "' loop back on themselves");
        }
        // Lowers the depth however this block ends, including by an exception from a nested read,
        // so sibling prerequisites do not add up as depth.
        struct Leave {
            ~Leave() {
                if (g_prerequisiteDepth > 0) --g_prerequisiteDepth;
            }
        } leave;
        // Each element yields one entry, with null for any other kind, so the list keeps its
        // length and order. An object comes back through this same function, one level deeper.
        for (const Json& p : j.at("PrerequisiteQuests")) {
            if (p.is_string())
                d.PrerequisiteQuests.push_back(engine::Resources::Load<QuestDefinition>(p.get<std::string>()));
            else if (p.is_object())
                d.PrerequisiteQuests.push_back(std::make_shared<QuestDefinition>(p.get<QuestDefinition>()));
            else
                d.PrerequisiteQuests.push_back(nullptr);
        }
    }
    Optional(j, "GorevVerenNPC", d.GorevVerenNPC);
    Optional(j, "TeslimEdilecekNPC", d.TeslimEdilecekNPC);
    Optional(j, "TurnInScene", d.TurnInScene);
    if (j.contains("TurnInPosition")) d.TurnInPosition = ReadVector(j.at("TurnInPosition"));
    Optional(j, "GorevVerenAciklama", d.GorevVerenAciklama);
    Optional(j, "GorevTamamlandiMesaj", d.GorevTamamlandiMesaj);
    // One malformed objective throws and so fails the whole definition.
    Optional(j, "Objectives", d.Objectives);
    Optional(j, "Reward", d.Reward);
}

void to_json(Json& j, const QuestDefinition& d) {
    Json prerequisites = Json::array();
    // Prerequisites are written out as whole records, since a loaded definition does not hold the
    // path it came from. A missing one becomes null, which reads back as a missing entry.
    for (const QuestDefinitionPtr& p : d.PrerequisiteQuests) prerequisites.push_back(p ? Json(*p) : Json(nullptr));
    j = Json{{"kind", QuestDefinition::kKind},
             {"QuestID", d.QuestID},
             {"Title", d.Title},
             {"Description", d.Description},
             {"PrerequisiteQuests", prerequisites},
             {"GorevVerenNPC", d.GorevVerenNPC},
             {"TeslimEdilecekNPC", d.TeslimEdilecekNPC},
             {"TurnInScene", d.TurnInScene},
             {"TurnInPosition", Json::array({d.TurnInPosition.x, d.TurnInPosition.y, d.TurnInPosition.z})},
             {"GorevVerenAciklama", d.GorevVerenAciklama},
             {"GorevTamamlandiMesaj", d.GorevTamamlandiMesaj},
             {"Objectives", d.Objectives},
             {"Reward", d.Reward}};
}

void engine::FieldCodec<QuestDefinitionPtr>::Read(const Json& j, QuestDefinitionPtr& v, LoadContext& ctx) {
    // Cleared first, so a failed read leaves no earlier definition in the field.
    v = nullptr;
    if (j.is_null()) return;
    if (j.is_string()) {
        v = Resources::Load<QuestDefinition>(j.get<std::string>());
        if (!v) ctx.Error("no quest definition '" + j.get<std::string>() + "'");
        return;
    }
    try {
        v = std::make_shared<QuestDefinition>(j.get<QuestDefinition>());
    } catch (const std::exception& e) {
        ctx.Error(e.what());
    }
}

// A definition that was read from a path is written back as a full record; an empty field becomes
// null, which Read accepts without an error.
engine::Json engine::FieldCodec<QuestDefinitionPtr>::Write(const QuestDefinitionPtr& v) {
    return v ? Json(*v) : Json(nullptr);
}

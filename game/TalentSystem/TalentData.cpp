/*
 * Loads talents and trees from JSON, answers lookups on them and raises a player's talent level.
 * Each record passes through Reader, which fills the named fields and rejects the rest; a tree
 * then loads its talents by path, so a tree that loads has its listed talents at hand. Component
 * fields that point to a tree are read from an asset path, and that path is remembered in a shared
 * map so the pointer can be written back as text. Bad records throw, while a bad tree field
 * reports to the load context.
 */
#include "game/TalentSystem/TalentData.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/content/Resources.h"

namespace {

using Json = nlohmann::ordered_json;

// The asset path of each loaded tree (assets stay cached, so the pointers stay valid), for writing a
// tree field back when a component is copied.
struct KnownTree {
    std::weak_ptr<const TalentTree> tree;  // an address reused after a cache clear is not this tree
    std::string path;
};
// A function-local static is built on first use, so the map exists however early a tree field is
// read.
std::map<const TalentTree*, KnownTree>& TreePaths() {
    static std::map<const TalentTree*, KnownTree> paths;
    return paths;
}

// "@Talents/Trees/Aggressive" becomes "Talents/Trees/Aggressive"; a path without the sign passes
// unchanged.
std::string StripSigil(std::string path) { return !path.empty() && path[0] == '@' ? path.substr(1) : path; }

// Reads the listed fields of an authored record; any other field is an error.
class Reader {
public:
    Reader(const Json& j, const char* kind) : j_(j), kind_(kind) {
        if (!j.is_object()) throw std::invalid_argument(std::string("a ") + kind + " is a JSON object");
    }
    template <class T>
    Reader& Field(const char* key, T& out) {
        known_.push_back(key);
        // An absent key is no error: the field keeps the value it had before the read.
        if (!j_.contains(key)) return *this;
        ctx_.field = key;
        engine::FieldCodec<T>::Read(j_.at(key), out, ctx_);
        return *this;
    }
    // Must end the chain: unknown keys and the read errors gathered in ctx_ surface here, and
    // without this call a bad record would load silently. Of several read errors, the first is
    // reported.
    void Finish() {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (it.key() != "kind" && std::find(known_.begin(), known_.end(), it.key()) == known_.end())
                throw std::invalid_argument(std::string(kind_) + ": unknown field '" + it.key() + "'");
        if (!ctx_.ok()) throw std::invalid_argument(std::string(kind_) + ": " + ctx_.errors().front());
    }

private:
    // Held by reference, so the record must outlive the Reader.
    const Json& j_;
    const char* kind_;
    std::vector<std::string> known_;
    engine::LoadContext ctx_;
};

}  // namespace

std::string StatTypeName(StatType statType) {
    const int i = static_cast<int>(statType);
    // The range test guards the name table: a value of 16 gives "16".
    return i >= 0 && i < kStatTypeCount ? engine::EnumNames<StatType>::names[i] : std::to_string(i);
}

float TalentData::GetStatBonusAtLevel(StatType statType, int level) const {
    // Effects on the same stat do not add up, as the first match returns. With base 10 and 5 per
    // level, level 3 gives 10 + 5 * 2 = 20.
    for (const TalentStatEffect& e : statEffects)
        if (e.statType == statType) return e.GetValueAtLevel(level);
    return 0.f;
}

std::vector<TalentDataPtr> TalentTree::GetTalentsInTier(int tier) const {
    std::vector<TalentDataPtr> out;
    // Entries can be null where a tree has a gap, so the pointer is tested before the tier is
    // read.
    for (const TalentDataPtr& t : talents)
        if (t && t->tier == tier) out.push_back(t);
    return out;
}

int TalentTree::GetMaxTier() const {
    int m = 1;
    for (const TalentDataPtr& t : talents)
        if (t) m = std::max(m, t->tier);
    return m;
}

TalentDataPtr TalentTree::GetTalentByID(const std::string& id) const {
    for (const TalentDataPtr& t : talents)
        if (t && t->talentID == id) return t;
    return nullptr;
}

bool TalentNode::Upgrade() {
    // A node without talentData has no maximum and passes this test at any level.
    if (IsMaxLevel()) return false;
    if (!isUnlocked) {
        isUnlocked = true;
        // Set rather than raised: a stored node that is locked at level 3 starts again at 1.
        currentLevel = 1;
    } else {
        ++currentLevel;
    }
    return true;
}

void from_json(const Json& j, TalentStatEffect& e) {
    // Reset first, so fields absent from the record take their defaults and not the values of a
    // reused object.
    e = TalentStatEffect{};
    Reader r(j, "TalentStatEffect");
    r.Field("statType", e.statType)
        .Field("isPercentage", e.isPercentage)
        .Field("baseValue", e.baseValue)
        .Field("valuePerLevel", e.valuePerLevel)
        .Finish();
}

void to_json(Json& j, const TalentStatEffect& e) {
    j = Json{{"statType", engine::FieldCodec<StatType>::Write(e.statType)},
             {"isPercentage", e.isPercentage},
             {"baseValue", e.baseValue},
             {"valuePerLevel", e.valuePerLevel}};
}

void from_json(const Json& j, TalentData& d) {
    d = TalentData{};
    Reader r(j, "TalentData");
    r.Field("talentID", d.talentID)
        .Field("talentName", d.talentName)
        .Field("description", d.description)
        .Field("icon", d.icon)
        .Field("talentType", d.talentType)
        .Field("treeType", d.treeType)
        .Field("maxLevel", d.maxLevel)
        .Field("tier", d.tier)
        .Field("requiredTalentIDs", d.requiredTalentIDs)
        .Field("baseTalentPointCost", d.baseTalentPointCost)
        .Field("statEffects", d.statEffects)
        .Field("grantsActiveAbility", d.grantsActiveAbility)
        .Field("abilityID", d.abilityID)
        .Field("abilityCooldown", d.abilityCooldown)
        .Field("abilityManaCost", d.abilityManaCost)
        .Finish();
    // Reader lets an absent key pass, so a missing ID has to be caught here.
    if (d.talentID.empty()) throw std::invalid_argument("TalentData: a talent needs a talentID");
}

void from_json(const Json& j, TalentTree& t) {
    t = TalentTree{};
    std::vector<std::string> paths;
    // The list is taken out of the record because its entries are paths to load, not values for a
    // field codec. A record without it gives an empty tree.
    Json talents = j.is_object() && j.contains("talents") ? j.at("talents") : Json::array();
    Json rest = j;
    // Left in, the key would be rejected as unknown by Finish.
    if (rest.is_object()) rest.erase("talents");
    Reader r(rest, "TalentTree");
    r.Field("treeType", t.treeType)
        .Field("treeName", t.treeName)
        .Field("description", t.description)
        .Field("treeIcon", t.treeIcon)
        .Field("treeColor", t.treeColor)
        .Finish();
    if (!talents.is_array()) throw std::invalid_argument("TalentTree: talents is a list of talent paths");
    for (const Json& p : talents) {
        if (p.is_null()) {
            t.talents.push_back(nullptr);  // an authored gap: the manager warns about it
            continue;
        }
        if (!p.is_string()) throw std::invalid_argument("TalentTree: a talent entry is an asset path");
        const std::string path = StripSigil(p.get<std::string>());
        TalentDataPtr d = engine::Resources::Load<TalentData>(path);
        // Unlike a null entry, a path that finds no asset fails the whole tree.
        if (!d) throw std::invalid_argument("TalentTree: missing talent '" + path + "'");
        t.talents.push_back(std::move(d));
    }
}

void engine::FieldCodec<TalentTreePtr>::Read(const Json& j, TalentTreePtr& v, LoadContext& ctx) {
    // Cleared first, so a null or failed read leaves no earlier tree behind.
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) {
        ctx.Error("expected a talent tree \"@Talents/Trees/Name\"");
        return;
    }
    const std::string path = StripSigil(j.get<std::string>());
    v = Resources::Load<TalentTree>(path);
    // A loaded tree is recorded under its address with the bare path, which Write needs to turn
    // the pointer back into text.
    if (!v)
        ctx.Error("missing talent tree '" + path + "'");
    else
        TreePaths()[v.get()] = {v, path};
}

engine::Json engine::FieldCodec<TalentTreePtr>::Write(const TalentTreePtr& v) {
    if (!v) return Json(nullptr);
    auto it = TreePaths().find(v.get());
    // The address alone could match a newer tree, so the stored weak pointer must still lock to v
    // itself. A tree that was not loaded through Read has no path and is written as null.
    return it != TreePaths().end() && it->second.tree.lock() == v ? Json("@" + it->second.path) : Json(nullptr);
}

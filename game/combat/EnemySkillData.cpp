/*
 * Fills a skill definition from its JSON object by walking the members that are present, so a
 * field the asset leaves out keeps its default from the struct. Template names and the skill type
 * go through two helpers that check them during the load. A bad value or an unknown key throws,
 * and the fields read before it stay written in the target.
 */
#include "game/combat/EnemySkillData.h"

#include <stdexcept>

namespace {
using Json = nlohmann::ordered_json;

// Null and the empty string both give an empty template, so an effect can be left out. A leading
// "@" is dropped before the lookup: "@Effects/Ball" is stored as "Effects/Ball".
engine::Template ReadTemplate(const Json& v, const std::string& field) {
    engine::Template t;
    if (v.is_null()) return t;
    if (!v.is_string()) throw std::runtime_error("'" + field + "' must be a template \"@path\"");
    std::string p = v.get<std::string>();
    if (!p.empty() && p[0] == '@') p.erase(0, 1);
    // Checking here makes a misspelt path fail with its field name at load rather than at the
    // first cast.
    if (!p.empty() && !engine::Content::TemplateExists(p))
        throw std::runtime_error("'" + field + "' names the missing template '" + p + "'");
    t.path = p;
    return t;
}

EnemySkillData::SkillType ReadType(const Json& v) {
    // The position in this list is the enum value, so both must keep the same order: "Heal" and
    // the number 2 give the same type. Names match case-sensitively, and an integer outside 0 to 4
    // falls through to the throw.
    static const char* const kNames[] = {"Damage", "Slow", "Heal", "Knockback", "BlackHole"};
    if (v.is_number_integer()) {
        int i = v.get<int>();
        if (i >= 0 && i < 5) return static_cast<EnemySkillData::SkillType>(i);
    } else if (v.is_string()) {
        for (int i = 0; i < 5; ++i)
            if (v.get<std::string>() == kNames[i]) return static_cast<EnemySkillData::SkillType>(i);
    }
    throw std::runtime_error("unknown skillType " + v.dump());
}
}  // namespace

void from_json(const Json& j, EnemySkillData& d) {
    if (!j.is_object()) throw std::runtime_error("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        // Accepted but not stored; without this line the key would end in the unknown-field error.
        if (k == "kind") continue;
        if (k == "skillName")
            d.skillName = v.get<std::string>();
        else if (k == "skillType")
            d.skillType = ReadType(v);
        else if (k == "cooldown")
            d.cooldown = v.get<float>();
        else if (k == "castRange")
            d.castRange = v.get<float>();
        else if (k == "requiresLineOfSight")
            d.requiresLineOfSight = v.get<bool>();
        else if (k == "damage")
            d.damage = v.get<float>();
        else if (k == "projectilePrefab")
            d.projectilePrefab = ReadTemplate(v, k);
        else if (k == "projectileSpeed")
            d.projectileSpeed = v.get<float>();
        else if (k == "explosionPrefab")
            d.explosionPrefab = ReadTemplate(v, k);
        else if (k == "muzzlePrefab")
            d.muzzlePrefab = ReadTemplate(v, k);
        else if (k == "slowDuration")
            d.slowDuration = v.get<float>();
        else if (k == "slowMultiplier")
            d.slowMultiplier = v.get<float>();
        else if (k == "healAmount")
            d.healAmount = v.get<float>();
        else if (k == "knockbackForce")
            d.knockbackForce = v.get<float>();
        else if (k == "blackHoleDuration")
            d.blackHoleDuration = v.get<float>();
        else if (k == "blackHolePullForce")
            d.blackHolePullForce = v.get<float>();
        else if (k == "blackHoleRadius")
            d.blackHoleRadius = v.get<float>();
        else
            throw std::runtime_error("unknown field '" + k + "'");
    }
}

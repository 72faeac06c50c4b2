#pragma once
// The shipped state and progress text of every quest row, per realm: what a reset of local
// progress writes back over the quest tables. The asset is generated from the tables' own SQL when
// the game is built, so it always lists exactly the rows that ship.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct QuestDBDefaults {
    static constexpr const char* kKind = "QuestDBDefaults";

    struct QuestDefaultData {
        int GorevID = 0;
        std::string GorevDurum;
        std::string GorevParametre2;
    };

    std::vector<QuestDefaultData> DefaultsRealm1;
    std::vector<QuestDefaultData> DefaultsRealm2;
};

inline void from_json(const nlohmann::ordered_json& j, QuestDBDefaults::QuestDefaultData& d) {
    j.at("GorevID").get_to(d.GorevID);
    j.at("GorevDurum").get_to(d.GorevDurum);
    j.at("GorevParametre2").get_to(d.GorevParametre2);
}

inline void from_json(const nlohmann::ordered_json& j, QuestDBDefaults& d) {
    j.at("DefaultsRealm1").get_to(d.DefaultsRealm1);
    j.at("DefaultsRealm2").get_to(d.DefaultsRealm2);
}

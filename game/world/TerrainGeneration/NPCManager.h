#pragma once
// Puts one generated villager at every "NPC_SpawnPoint" inside the placed settlements: the
// villager template with a name, role and trait drawn from the tables, made a quest giver under
// that identity, with a sign and a name label over its head when the template brings none.
//
// A table with no rows cannot be drawn from: the generator then stops with a logged error before
// its first draw.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"

class NPCManager : public engine::Component {
    ENGINE_COMPONENT(NPCManager)
public:
    engine::Template defaultNPCPrefab;
    std::vector<std::string> firstNames{"Tavric", "Ilsanne", "Borvek",   "Merithe", "Oskara",
                                        "Feyla",  "Durran",  "Kessarin", "Ulvasa",  "Wrenna"};
    std::vector<std::string> roles{"Blacksmith", "Merchant", "Guard", "Village Elder", "Alchemist", "Farmer"};
    std::vector<std::string> traits{"Cowardly", "Brave", "Greedy", "Paranoid", "Cheerful", "Grumpy", "Mysterious"};

    void PopulatePOIs();
    // The villager made at `point`, or null when none could be.
    engine::Object* SpawnNPC(engine::Transform* point);

private:
    bool TablesUsable() const;
};

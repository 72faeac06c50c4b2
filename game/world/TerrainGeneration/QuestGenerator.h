#pragma once
// Writes the generated world's story: 20 to 39 chains of 10 to 15 quests, each chain given by one
// of the villagers who hand out quests (elders, merchants, and about half the guards), each step
// sent 100 to 1000 m on from the last, to a place other than the last, with the trigger or the
// spawner that completes it; the quests are injected into the newer quest manager.
//
// A table that is drawn from and has no rows, or a `locations` table without two different
// entries (every step needs a place other than the last), stops the generator with a logged error
// before its first draw. The template lists may stay empty: their spawners then hold no template.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"

class NPCController;

class QuestGenerator : public engine::Component {
    ENGINE_COMPONENT(QuestGenerator)
public:
    std::vector<engine::Template> enemyPrefabs;
    std::vector<engine::Template> itemPrefabs;
    std::vector<std::string> villains{"Varkesh the Hollow",     "The Ashen Regent",    "Drevok the Flayer",
                                      "Zoreth the Gravecaller", "The Cinder Covenant", "Lord Halvarin"};
    std::vector<std::string> targetObjects{"Sun Amulet",       "Frostblade",     "Village Healer",  "Ancient Tome",
                                           "Crystal of Souls", "Stolen Caravan", "Mayor's Daughter"};
    std::vector<std::string> locations{"Abandoned Mine",  "Dark Cave",        "Bandit Camp",  "Ruined Temple",
                                       "Frozen Fortress", "Whispering Woods", "Dragon's Peak"};
    std::vector<std::string> titleTemplates{
        "The Fate of the {TARGET}", "The Shadow of {VILLAIN}", "Hunt for the {TARGET}", "Revenge against {VILLAIN}",
        "The Lost {TARGET}",        "The Fall of {VILLAIN}",   "Curse of the {TARGET}"};
    std::vector<std::string> act1Objectives{"Search for clues at the {LOC}", "Investigate the scene at the {LOC}",
                                            "Follow the tracks to the {LOC}"};
    std::vector<std::string> act1Dialogues{
        "Please, listen! The {TARGET} was taken last night. I beg you, search the {LOC} for any clues.",
        "We are ruined! The {TARGET} is missing. The footprints lead towards the {LOC}. Find out what happened.",
        "I saw them... shadows taking the {TARGET}. They headed for the {LOC}. You must investigate!"};
    std::vector<std::string> act2Objectives{"Find the Ancient Key at the {LOC}", "Gather Rare Herbs near the {LOC}",
                                            "Rescue the Guide from the {LOC}", "Forge the Silver Weapon at the {LOC}"};
    std::vector<std::string> act2Dialogues{
        "The clues point to {VILLAIN}'s lair, but the door is sealed. You must first find the Ancient Key hidden in "
        "the {LOC}.",
        "{VILLAIN}'s lair is filled with poison gas. Gather the rare herbs near the {LOC} so I can brew a resistance "
        "potion for you.",
        "Only the exiled ranger knows the secret path to {VILLAIN}'s hideout. He was last seen at the {LOC}. Rescue "
        "him!",
        "Ordinary weapons won't hurt {VILLAIN}'s guards. You must travel to the {LOC} and forge a silver weapon using "
        "the arcane forge there."};
    std::vector<std::string> act3Objectives{"Survive the Ambush at the {LOC}", "Defeat {VILLAIN}'s Guards at the {LOC}",
                                            "Destroy the Magical Wards at the {LOC}",
                                            "Eliminate the Cultists at the {LOC}"};
    std::vector<std::string> act3Dialogues{
        "It was a trap! The map led you straight into an ambush at the {LOC}. Survive and eliminate the attackers!",
        "You tracked down {VILLAIN}'s guard unit. They are guarding the bridge at the {LOC}. Defeat them to proceed.",
        "The path is blocked by a massive magical ward. You must destroy the focusing crystals located at the {LOC}.",
        "The {TARGET} isn't here! The cultists moved it to a secondary outpost at the {LOC}. Don't let them escape!"};
    std::vector<std::string> act4Objectives{"Defeat the Elite Commander at the {LOC}",
                                            "Confront {VILLAIN} at the {LOC}", "Slay {VILLAIN} at the {LOC}"};
    std::vector<std::string> act4Dialogues{
        "This is it. The preparations are complete. Infiltrate the {LOC} and bring back the {TARGET}.",
        "We finally found {VILLAIN}'s main hideout! Breach the defenses at the {LOC} and end this madness.",
        "The fate of our world rests on your shoulders. Slay {VILLAIN} at the {LOC} and secure the {TARGET}!"};

    void GenerateWorldQuests();
    void GenerateAndInjectEpicChain(NPCController* questGiver, int length, int chainIndex);

    // The title numeral of part p: "I" to "XX", the decimal number beyond.
    static std::string Numeral(int p);

private:
    bool TablesUsable() const;
};

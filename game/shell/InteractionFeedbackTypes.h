#pragma once
// The two shared enumerations the interaction feedback speaks in: which profession a timed action belongs to, and how
// rare a crafted item is. The professions and the item records use the same values (an item record can name the rarity
// as `using Rarity = ItemRarity;`).
#include "engine/content/Register.h"

enum class ProfessionType { Mining = 0, Herbalism = 1, Fishing = 2, Blacksmithing = 3, Alchemy = 4, Cooking = 5 };
ENGINE_ENUM_NAMES(ProfessionType, "Mining", "Herbalism", "Fishing", "Blacksmithing", "Alchemy", "Cooking");

enum class ItemRarity { Legendary = 0, Epic = 1, Rare = 2, Common = 3, Thrash = 4 };
ENGINE_ENUM_NAMES(ItemRarity, "Legendary", "Epic", "Rare", "Common", "Thrash");

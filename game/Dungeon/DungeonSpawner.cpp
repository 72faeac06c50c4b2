#include "game/Dungeon/DungeonSpawner.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(DungeonSpawner) {
    t.Field("droppableItems", &DungeonSpawner::droppableItems).Field("mobTipi", &DungeonSpawner::mobTipi);
}

#include "game/combat/BuyuluKuleSpawner.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(BuyuluKuleSpawner) {
    t.Field("bolum", &BuyuluKuleSpawner::bolum).Field("buyuluKuleSeviyesi", &BuyuluKuleSpawner::buyuluKuleSeviyesi);
}

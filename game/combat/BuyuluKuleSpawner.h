#pragma once
// The magic tower's wave spawner, parent of the tower's enemies. What is here is what those enemies
// use of it: the arena section, whose spawn-point children are their home points, and the death
// notice; the waves themselves belong to the tower mode.
#include "engine/core/Component.h"

class BuyuluKuleSpawner : public engine::Component {
    ENGINE_COMPONENT(BuyuluKuleSpawner)
public:
    int bolum = 1;               // arena section
    int buyuluKuleSeviyesi = 1;  // wave from 1
    int kesilenMobSayisi = 0;    // enemies of the current wave killed so far

    // Counts one killed tower enemy.
    void KontrolEtMobOlum() { ++kesilenMobSayisi; }
};

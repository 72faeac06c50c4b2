#pragma once
// The quest a row of the journal stands for: a table quest by its id, or a newer quest by its id
// (then gorevId is -1).
#include <string>

#include "engine/core/Component.h"

class GorevBilgileri : public engine::Component {
    ENGINE_COMPONENT(GorevBilgileri)
public:
    int gorevId = 0;
    std::string yeniGorevId;
};

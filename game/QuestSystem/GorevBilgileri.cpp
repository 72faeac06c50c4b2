/*
 * Registers a journal row's two quest ids under their field names.
 */
#include "game/QuestSystem/GorevBilgileri.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(GorevBilgileri) {
    t.Field("gorevId", &GorevBilgileri::gorevId).Field("yeniGorevId", &GorevBilgileri::yeniGorevId);
}

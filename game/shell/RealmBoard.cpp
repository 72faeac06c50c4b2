/*
 * Registers the board so that content can assign its play button.
 */
#include "game/shell/RealmBoard.h"

#include "engine/content/Register.h"
#include "engine/ui/Button.h"

ENGINE_REGISTER(RealmBoard) { t.Field("realmPlayButton", &RealmBoard::realmPlayButton); }

#pragma once
// What the runner does to the game as a player would: through the interface's hit test and the
// touch controls, never by calling game code. Steering looks at the world only as a player's eyes
// would: where the hero, the camera and the enemies stand, and where one can walk.
#include <ostream>
#include <string>

namespace ashgrove::driver {
// Clicks the visible button with this label, or the object at this path, through a tap at its centre.
bool Click(const std::string& labelOrPath, std::string& error);
void Tap(float x, float y);
void SetAxis(const std::string& name, float x, float y);
void ReleaseAxis(const std::string& name);
bool PressKey(const std::string& name, std::string& error);
void ReleaseKeys();
bool TextVisible(const std::string& text);
// Types the text at the end of the focused text field, as a keyboard would. False, with `error`
// set, when no field has the focus.
bool TypeText(const std::string& text, std::string& error);
// Deletes the last character (a whole UTF-8 sequence) of the focused text field, as Backspace
// does. False, with `error` set, when no field has the focus.
bool EraseText(std::string& error);
// Whether a visible text field has the focus, so that the keyboard types rather than steers.
bool TextFieldFocused();

// A player's steering, one frame at a time. Up on the stick is where the camera looks, so the
// stick is turned from what the camera shows, the way a player aims it.
//
// Holds the joystick toward a point on the ground, along the walkable way to it. False, with the stick let go, once the
// hero stands within `reach` metres of it (or there is no hero).
bool WalkToward(float x, float z, float reach = 0.8f);
// The hunt: toward the nearest living enemy that a walkable way reaches, along that way (around
// walls, through open doors only), with the attack button held down once it is within striking
// reach. False, with stick and button let go, when no living enemy can be reached.
bool HuntStep();
// Holds the joystick toward the nearest loot bag on the ground in sight (30 m), along the walkable way to it.
// False, with the stick let go, once the hero stands on it (or there is none, or no hero).
bool LootStep();
// The lock-picking game, as a player works it: a try with the pick in the middle, held under
// tension, shows by where the cylinder stops how far off the sweet spot is; the pick is dragged
// there and tried again. False, with every finger lifted, once the game is over (or not playing).
bool PickStep();
// Lets go of the stick and of a held attack button, and forgets the hunt's quarry.
void StopMoving();
void DumpScreen(std::ostream& out);
}  // namespace ashgrove::driver

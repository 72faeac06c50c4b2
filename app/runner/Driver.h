#pragma once
// What the runner does to the game as a player would: through the interface's hit test and the
// touch controls, never by calling game code.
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
void DumpScreen(std::ostream& out);
}  // namespace ashgrove::driver

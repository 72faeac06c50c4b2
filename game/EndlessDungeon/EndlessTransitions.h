#pragma once
// The scene changes and interact offers the endless mode's portals, panels and room share.
#include <functional>
#include <string>

namespace endless_transitions {

// Sets "ReturnToPortalRoom" to 1 and saves: the realm's loader puts the player into the room.
void MarkReturnToPortalRoom();
// Through the hub's scene change; without a hub a plain load of the scene when `plainWithoutHub`.
void LoadScene(const std::string& sceneName, const std::string& spawnPointName, bool plainWithoutHub);
// Stores the player's position and the active scene as the point to return to after a dungeon.
void StoreDungeonReturnPoint();
// The HUD's interact button, when the hub and its HUD exist; an empty callback makes a locked offer.
void Offer(std::function<void()> onInteract, const std::string& text, const std::string& label);
void HideOffer();

}  // namespace endless_transitions

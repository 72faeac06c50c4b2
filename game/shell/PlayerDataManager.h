#pragma once
// Wipe helpers for start-up and developer tools; none of the game's own flows calls them.
class PlayerDataManager {
public:
    // Deletes every key of both stores.
    static void SilTumPlayerPreferences();
    // Deletes the persistent copy of the first realm's quest database, so the next start copies a
    // fresh one. True when it is gone (or never was); false when the delete failed.
    static bool SilTumVeriTabaniVerileri();
};

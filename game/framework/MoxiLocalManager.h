#pragma once

#include "framework/MoxiSingleton.h"

/// Loads and stores the saved state in the engine's key-value store: the coin count, the map
/// steps' open flags, the collected cards and the trophies (won flag and place in the room).
///
/// Keys: "coin"; "map<id>_open"; "collection<id>_open"; "trophy<id>_x", "trophy<id>_y",
/// "trophy<id>_open" (ids in decimal, no leading zeros). Missing keys read as 0 or false.
/// Stateless; main thread only.
class MoxiLocalManager {
public:
    /// The one manager, created on first use.
    static MoxiLocalManager& getInstance();

    /// Reads every saved key into MoxiData and the three progress managers (creating them on
    /// first use). Map step 1 is always open, whatever the store says.
    void onReadLocal();

    /// Writes every saved field under its key and flushes the store to its file.
    void onWriteLocal();

private:
    friend class MoxiInstance<MoxiLocalManager>;
    MoxiLocalManager() = default;
};

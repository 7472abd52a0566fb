#pragma once

#include "app/MoxiGameProbe.h"

#include "engine/storage/KeyValueStore.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace desktop {

/// A value of the game state record: a flag, a number, or a list of texts.
using GameStateValue = MoxiGameProbe::Value;

struct HostCallEntry {
    double t = 0.0;
    std::string method;
    std::string arg;    ///< the arguments in readable form, comma separated; empty for none
    std::string answer; ///< readable answer; "-" for nothing, "missing" when the host lacked it
};

struct HttpEntry {
    double t = 0.0;
    std::string url;
    std::string tag;
    long status = 0;
    std::string error;
};

struct SoundEntry {
    double t = 0.0;
    std::string op;   ///< "playEffect", "stopMusic", ...
    std::string file; ///< empty for operations without a file
};

/// One input event as the game received it: `t` is the time of the frame that handled it.
struct InputEntry {
    double t = 0.0;
    std::string event; ///< "touchBegan", "touchMoved", "touchEnded", "touchCancelled", "keyBack", "background", "foreground", or a host callback ("banner-loaded", "apps", ...)
    double x = 0, y = 0; ///< touches: window pixels from the top left, as the host sends them
    std::string arg;     ///< the host callback's argument (the installed apps); empty otherwise
};

/// One node as the dump shows it; positions and sizes in window space.
struct NodeEntry {
    std::string name;
    int tag = -1;
    std::string kind;
    double x = 0, y = 0, w = 0, h = 0;
    int opacity = 255;
    bool visible = true;
    std::vector<NodeEntry> children;
    double scaleX = 1, scaleY = 1; ///< its own scales (negative when mirrored)
};

/// Everything one state dump holds; written by `toJson`.
struct StateDump {
    double time = 0.0;
    int scene = -1; ///< -1 while the game has no scene numbers
    std::vector<std::pair<std::string, GameStateValue>> gameState;
    std::map<std::string, engine::KeyValueStore::Value> store;
    std::vector<HostCallEntry> hostCalls;
    std::vector<HttpEntry> http;
    std::vector<SoundEntry> sounds;
    std::vector<InputEntry> input;
    /// The running scene's children (its layers, dialogs and banner nodes) by class name, with
    /// their trees; an entry that is absent dumps as null.
    std::vector<std::pair<std::string, std::optional<NodeEntry>>> layers;
};

/// The dump as one pretty-printed JSON object.
std::string toJson(const StateDump& dump);
/// Writes `toJson(dump)` to `path` (parent folders created); false (logged) on failure.
bool writeStateFile(const StateDump& dump, const std::string& path);

/// The game state record's fields by name, in field order.
std::vector<std::pair<std::string, GameStateValue>> collectGameState();

} // namespace desktop

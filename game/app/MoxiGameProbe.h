#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

/// What a tool outside the game (the desktop runner) reads of it and sends into it: the one
/// interface such a tool includes, so it depends on no part of the game's inside. Main thread.
namespace MoxiGameProbe {

/// A field of the game state record: a flag, a number, or a list of texts.
using Value = std::variant<bool, int, std::string, std::vector<std::string>>;

/// The game's scene number (0 before the first switch and during a first start's consent).
int currentScene();

/// The game state record's fields by name, in field order.
std::vector<std::pair<std::string, Value>> gameState();

/// The host's callbacks, as its native entry points deliver them.
enum class HostCallback { BannerLoaded, BannerClosed, InterstitialClosed, InstalledApps };
/// Delivers one at once; `arg` is the installed apps' list for `InstalledApps`.
void deliver(HostCallback callback, const std::string& arg = {});

} // namespace MoxiGameProbe

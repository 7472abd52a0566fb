#pragma once

class MoxiViewRegistry;

/// The whole game seen from outside its parts: the one place that knows every part.
namespace MoxiGame {

/// Fills the view registry with every scene, room, dialog and service of the game. The library
/// does this as it is loaded.
void registerViews(MoxiViewRegistry& registry);

/// Tests: puts the whole game back to a fresh process: every singleton (layers, managers, the
/// game state, services) is reset, and the registry holds the game's own entries again. A test
/// that wants other entries sets them afterwards.
void resetForTesting();

} // namespace MoxiGame

#pragma once

#include "framework/MoxiScreenManager.h"

// Short names for the screen measures the views use most; the measures themselves live in
// MoxiScreenManager (window size in pixels against the 680 x 1024 design).
namespace viewgeom {

/// True when every ancestor of `node` is visible (the node itself is not looked at).
inline bool ancestorsVisible(const engine::Node* node) { return MoxiScreenManager::getScreenNodeVisible(node); }

/// The scale at which the design fits inside the window (the UI unit).
inline float smallScale() { return MoxiScreenManager::getScreenSmallScale(680.f, 1024.f); }

/// The scale at which the design covers the window.
inline float bigScale() { return MoxiScreenManager::getScreenBigScale(680.f, 1024.f); }

/// The node's scale on the screen: its own times every ancestor's.
inline float screenScaleX(const engine::Node* node) { return MoxiScreenManager::getScreenNodeScaleX(node); }
inline float screenScaleY(const engine::Node* node) { return MoxiScreenManager::getScreenNodeScaleY(node); }

} // namespace viewgeom

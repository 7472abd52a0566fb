#pragma once

#include "engine/math/Vec2.h"

#include <string>

namespace engine {
class Sprite;
} // namespace engine

namespace hinthand {

/// The dragging hand shared by the effect layer and the views' own hints: a sprite of
/// `picture` named `name`, anchored at its fingertip (0.2, 1), at the screen's UI scale,
/// standing at `from` and sliding to `to` in 1 s, then jumping back in 0.01 s, for ever.
/// The caller adds it to its parent (both points are in that parent's space).
engine::Sprite* makeSlidingHand(const std::string& picture, const std::string& name, const engine::Vec2& from,
                                const engine::Vec2& to);

} // namespace hinthand

#pragma once

#include "engine/action/Action.h"

namespace engine {

/// Fades the tiles of a GridNode out one diagonal after another, starting at the bottom-left
/// tile and ending at the top-right one.
///
/// The action puts a grid of columns x rows on its target when it starts. Each tile fades over
/// the same share of the duration; the tiles of one diagonal (column + row) fade together, and
/// each later diagonal starts evenly later, so the bottom-left tile starts at once and the
/// top-right one ends with the action. When done every tile is clear; the grid stays, so the
/// node stays clear until its grid is cleared. A target that is not a GridNode is logged and
/// left alone.
class TiledFadeOutTopRight : public ActionInterval {
public:
    /// Share of the duration over which one tile fades.
    static constexpr float TILE_SHARE = 0.3f;

    static TiledFadeOutTopRight* create(float duration, int columns, int rows);

    /// Opacity in [0, 1] of tile (column, row) at progress t of a columns x rows fade.
    static float tileOpacityAt(int column, int row, int columns, int rows, float t);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TiledFadeOutTopRight* clone() const override;

private:
    TiledFadeOutTopRight(float duration, int columns, int rows);

    int columns_;
    int rows_;
};

} // namespace engine

/*
 * Fades a grid node's tiles one diagonal after another, starting at column 0, row 0.
 * startWithTarget gives the target its grid, and update sets each tile's opacity from the progress
 * and the tile's place alone, so no fade state is carried between updates.
 */
#include "engine/fx/TiledFadeOut.h"

#include "engine/base/Log.h"
#include "engine/fx/GridNode.h"

#include <algorithm>

namespace engine {

TiledFadeOutTopRight::TiledFadeOutTopRight(float duration, int columns, int rows)
    : ActionInterval(duration), columns_(columns), rows_(rows) {}

TiledFadeOutTopRight* TiledFadeOutTopRight::create(float duration, int columns, int rows) {
    // The negated test catches NaN as well as negative durations.
    if (!(duration >= 0.f)) {
        FC_LOGE("action", "TiledFadeOutTopRight: bad duration %f, using 0", static_cast<double>(duration));
        duration = 0.f;
    }
    auto* a = new TiledFadeOutTopRight(duration, columns, rows);
    a->autorelease();
    return a;
}

TiledFadeOutTopRight* TiledFadeOutTopRight::clone() const { return create(getDuration(), columns_, rows_); }

float TiledFadeOutTopRight::tileOpacityAt(int column, int row, int columns, int rows, float t) {
    const int lastDiagonal = columns + rows - 2;
    // Starts are spread over the time that TILE_SHARE leaves free, so the last diagonal is fully
    // faded just at t = 1. In a 3 by 3 grid the middle tile starts at 2/4 of that spread. A single
    // tile starts at 0, which avoids dividing by zero.
    const float start = lastDiagonal > 0 ? (1.f - TILE_SHARE) * float(column + row) / float(lastDiagonal) : 0.f;
    const float faded = (t - start) / TILE_SHARE;
    return 1.f - std::clamp(faded, 0.f, 1.f);
}

void TiledFadeOutTopRight::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* grid = dynamic_cast<GridNode*>(target);
    if (!grid) {
        FC_LOGW("action", "TiledFadeOutTopRight runs only on a grid node; nothing fades");
        return;
    }
    grid->setGrid(columns_, rows_);
}

void TiledFadeOutTopRight::update(float t) {
    auto* grid = dynamic_cast<GridNode*>(getTarget());
    if (!grid || !grid->hasGrid()) return;
    // The size comes from the node, so the indexes fit the grid it has now.
    const int columns = grid->getGridColumns();
    const int rows = grid->getGridRows();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            grid->setTileOpacity(column, row, tileOpacityAt(column, row, columns, rows, t));
}

} // namespace engine

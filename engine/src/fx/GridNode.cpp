#include "engine/fx/GridNode.h"

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxTiles = 256;

int edge(int index, int extent, int count) {
    return static_cast<int>(std::lround(static_cast<double>(index) * extent / count));
}
} // namespace

GridNode* GridNode::create() {
    auto* n = new GridNode();
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

void GridNode::setGrid(int columns, int rows) {
    if (columns < 1 || rows < 1 || columns > kMaxTiles || rows > kMaxTiles) {
        FC_LOGE("fx", "grid of %d x %d tiles refused", columns, rows);
        return;
    }
    columns_ = columns;
    rows_ = rows;
    tileOpacity_.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 1.f);
}

void GridNode::clearGrid() {
    columns_ = rows_ = 0;
    tileOpacity_.clear();
    captured_ = Picture();
}

void GridNode::setTileOpacity(int column, int row, float opacity) {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
    if (!(opacity > 0.f)) opacity = 0.f; // also NaN
    tileOpacity_[static_cast<size_t>(row) * columns_ + column] = std::min(opacity, 1.f);
}

float GridNode::getTileOpacity(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 1.f;
    return tileOpacity_[static_cast<size_t>(row) * columns_ + column];
}

void GridNode::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!hasGrid()) {
        Node::visit(renderer, parentWorld);
        return;
    }
    if (!isVisible()) return;
    const int width = renderer.width();
    const int height = renderer.height();
    if (captured_.width() != width || captured_.height() != height) captured_ = Picture(width, height);
    if (captured_.empty()) return;
    {
        Canvas canvas(captured_);
        canvas.clear({0, 0, 0, 0});
        Renderer offscreen(canvas);
        canvas.beginBatch();
        Node::visit(offscreen, parentWorld);
        canvas.endBatch();
    }
    for (int row = 0; row < rows_; ++row) {
        const int y0 = edge(row, height, rows_);
        const int y1 = edge(row + 1, height, rows_);
        for (int column = 0; column < columns_; ++column) {
            const auto opacity = static_cast<uint8_t>(std::lround(getTileOpacity(column, row) * 255.f));
            if (opacity == 0) continue;
            const int x0 = edge(column, width, columns_);
            const int x1 = edge(column + 1, width, columns_);
            // Rows of the picture run down from the top; tile rows run up from the bottom.
            const PixelRect part{x0, height - y1, x1 - x0, y1 - y0};
            QuadStyle style;
            style.opacity = opacity;
            renderer.drawPicture(captured_, &part, AffineTransform::translation(float(x0), float(y0)), style);
        }
    }
    // The captured picture changes on the next visit; composite the tiles while it holds.
    renderer.canvas().flush();
}

} // namespace engine

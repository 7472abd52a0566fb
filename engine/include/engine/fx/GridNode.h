#pragma once

#include "engine/render/Picture.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

/// A node on which tiled-grid effects run.
///
/// Without a grid it draws like a plain node. With a grid of columns x rows tiles, the node and
/// its subtree are first drawn into a picture the size of the target (the window), and that
/// picture is then drawn back tile by tile, each tile with its own opacity: tile (0, 0) is the
/// bottom-left cell of the target, columns run right and rows up. Tile edges fall on whole
/// pixels (column c starts at round(c x width / columns)).
class GridNode : public Node {
public:
    static GridNode* create();

    /// Turns the grid on with every tile fully shown. Sizes below 1 are logged and refused.
    void setGrid(int columns, int rows);
    /// Back to plain drawing.
    void clearGrid();
    bool hasGrid() const { return columns_ > 0; }
    int getGridColumns() const { return columns_; }
    int getGridRows() const { return rows_; }

    /// Opacity of one tile in [0, 1] (clamped); tiles outside the grid are ignored.
    void setTileOpacity(int column, int row, float opacity);
    /// 1 without a grid or outside it.
    float getTileOpacity(int column, int row) const;

    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

protected:
    GridNode() = default;

private:
    int columns_ = 0;
    int rows_ = 0;
    std::vector<float> tileOpacity_;
    // What the subtree drew in the last frame; kept so the target may composite it later.
    Picture captured_;
};

} // namespace engine

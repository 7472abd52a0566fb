/*
 * Checks a node that draws its content tile by tile with an opacity for each tile, and the action
 * that fades those tiles out from the bottom left to the top right. The node is tested alone by
 * rendering it off screen, the fade formula as a pure function of tile and progress, and both
 * together on the frame clock of a running scene. The pictures start from a white fill, so the red
 * value at a tile's centre reads directly as that tile's opacity. The size of the target and the
 * pixel positions used for probing belong together.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/fx/GridNode.h"
#include "engine/fx/TiledFadeOut.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/RenderCapture.h"

#include <gtest/gtest.h>

using namespace engine;
using fctest::worldPixel;

namespace {

// Fills its content rectangle with one colour.
class Fill : public Node {
public:
    // The new object goes to the autorelease pool, so the caller has to add it to a parent or hold
    // it before the pool is drained.
    static Fill* create(const Size& size, Color4B colour) {
        auto* f = new Fill(colour);
        f->init();
        f->setContentSize(size);
        f->autorelease();
        return f;
    }
    void draw(Renderer& renderer, const AffineTransform& world) override {
        renderer.fillRect(getContentSize(), world, colour_);
    }

private:
    explicit Fill(Color4B colour) : colour_(colour) {}
    Color4B colour_;
};

// 80 / 8 = 10 and 64 / 8 = 8, so tile borders fall on whole pixels, and the unequal sides reveal
// swapped axes. tileRed has the 10 and the 8 written in, so it must change along with these.
constexpr int kW = 80;
constexpr int kH = 64; // 8 x 8 tiles of 10 x 8 pixels

// A grid node covering the whole 80 x 64 target in white.
RefPtr<GridNode> whiteGrid() {
    RefPtr<GridNode> g = GridNode::create();
    g->addChild(Fill::create({float(kW), float(kH)}, {255, 255, 255, 255}));
    return g;
}

class GridNodeTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::current().drain(); }
};

// Red channel in the middle of tile (column, row) of the 80 x 64 picture.
int tileRed(const Image& image, int column, int row) { return worldPixel(image, column * 10 + 5, row * 8 + 4).r; }

TEST_F(GridNodeTest, DrawsLikeAPlainNodeUntilItHasAGridAndThenTileByTile) {
    RefPtr<GridNode> g = whiteGrid();
    g->setTileOpacity(0, 0, 0.f); // no grid: ignored
    Image plain = fctest::renderNode(g.get(), kW, kH);
    EXPECT_EQ(tileRed(plain, 0, 0), 255);

    g->setGrid(8, 8);
    g->setTileOpacity(2, 1, 0.f);
    g->setTileOpacity(7, 7, 0.5f);
    Image tiled = fctest::renderNode(g.get(), kW, kH);
    EXPECT_EQ(tileRed(tiled, 2, 1), 0);
    EXPECT_EQ(tileRed(tiled, 3, 1), 255);
    EXPECT_EQ(tileRed(tiled, 2, 2), 255);
    EXPECT_NEAR(tileRed(tiled, 7, 7), 128, 2);
    // The cleared tile covers exactly its cell: pixels 20..29 across, 8..15 up.
    EXPECT_EQ(worldPixel(tiled, 20, 8).r, 0);
    EXPECT_EQ(worldPixel(tiled, 29, 15).r, 0);
    EXPECT_EQ(worldPixel(tiled, 19, 8).r, 255);
    EXPECT_EQ(worldPixel(tiled, 30, 8).r, 255);
    EXPECT_EQ(worldPixel(tiled, 20, 16).r, 255);

    // Dropping the grid also drops its effect on the picture: tile (2, 1), cleared above, is white
    // again.
    g->clearGrid();
    EXPECT_EQ(tileRed(fctest::renderNode(g.get(), kW, kH), 2, 1), 255);
}

TEST_F(GridNodeTest, RefusesGridsWithoutTiles) {
    RefPtr<GridNode> g = GridNode::create();
    g->setGrid(0, 8);
    EXPECT_FALSE(g->hasGrid());
    g->setGrid(8, -1);
    EXPECT_FALSE(g->hasGrid());
}

// `t` is the progress of the fade from 0 to 1, not a time in seconds.
struct FadeCase {
    float t;
    int column, row;
    float opacity;
};

TEST_F(GridNodeTest, TilesFadeDiagonalByDiagonalFromTheBottomLeft) {
    // 8 x 8: 15 diagonals; diagonal k starts fading at 0.7 x k / 14 and takes 0.3.
    const FadeCase cases[] = {
        {0.f, 0, 0, 1.f},    {0.f, 7, 7, 1.f},    {0.15f, 0, 0, 0.5f},  {0.3f, 0, 0, 0.f},
        {0.3f, 1, 0, 1.f / 6}, {0.3f, 0, 1, 1.f / 6}, {0.5f, 7, 0, 0.5f}, {0.5f, 3, 4, 0.5f},
        {0.5f, 7, 7, 1.f},  {0.85f, 7, 7, 0.5f}, {1.f, 7, 7, 0.f},    {1.f, 4, 3, 0.f},
    };
    // Tiles with the same column + row share a diagonal. (7, 0) and (3, 4) are both on diagonal 7,
    // which starts at 0.7 x 7 / 14 = 0.35; at t 0.5 half of its 0.3 has passed, leaving 0.5.
    // Diagonal 1 starts at 0.05, so at t 0.3 five sixths are gone and 1 / 6 is left.
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " tile " << c.column << "," << c.row);
        EXPECT_NEAR(TiledFadeOutTopRight::tileOpacityAt(c.column, c.row, 8, 8, c.t), c.opacity, 1e-4);
    }
    // No tile nearer the top-right corner is ever more faded than one nearer the bottom-left.
    for (float t = 0.f; t <= 1.f; t += 0.05f)
        for (int k = 0; k < 8; ++k)
            for (int j = 0; j < 7; ++j) {
                // First neighbours up a column, then along a row; j stops at 6 so that j + 1 is
                // still a tile. Equality is allowed because both tiles may be untouched or fully
                // gone.
                EXPECT_LE(TiledFadeOutTopRight::tileOpacityAt(k, j, 8, 8, t),
                          TiledFadeOutTopRight::tileOpacityAt(k, j + 1, 8, 8, t));
                EXPECT_LE(TiledFadeOutTopRight::tileOpacityAt(j, k, 8, 8, t),
                          TiledFadeOutTopRight::tileOpacityAt(j + 1, k, 8, 8, t));
            }
}

class TiledFadeOutRun : public fctest::EngineFixture {
protected:
    // The scene gets the size of the white fill, so tileRed finds the same tiles in the scene's
    // picture.
    TiledFadeOutRun() : EngineFixture({float(kW), float(kH)}) {}
};

TEST_F(TiledFadeOutRun, RunsOnTheFrameClockAndLeavesTheNodeClear) {
    RefPtr<GridNode> g = whiteGrid();
    scene()->addChild(g.get());
    g->runAction(TiledFadeOutTopRight::create(1.5f, 8, 8));
    // The test never calls setGrid; the grid appears only once the first frame has started the
    // action.
    frames(1);
    ASSERT_TRUE(g->hasGrid());
    EXPECT_EQ(g->getGridColumns(), 8);
    EXPECT_EQ(g->getGridRows(), 8);
    // About half of the 1.5 s: diagonal 0 ended at 0.3, diagonal 14 waits until 0.7, and tile (4,
    // 3) on diagonal 7 is in the middle of its fade. Loose bounds for that tile absorb the extra
    // frame run above.
    advance(0.75);
    Image half = fctest::renderRunningScene();
    EXPECT_EQ(tileRed(half, 0, 0), 0);
    EXPECT_EQ(tileRed(half, 7, 7), 255);
    EXPECT_GT(tileRed(half, 4, 3), 0);
    EXPECT_LT(tileRed(half, 4, 3), 255);
    advance(0.75);
    EXPECT_EQ(g->getNumberOfRunningActions(), 0u);
    // The action is gone by now, so the tiles must keep their last opacity without it.
    Image done = fctest::renderRunningScene();
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) EXPECT_EQ(tileRed(done, column, row), 0) << column << "," << row;
}

TEST_F(TiledFadeOutRun, ANodeWithoutAGridIsLeftAlone) {
    RefPtr<Node> plain = Node::create();
    plain->addChild(Fill::create({float(kW), float(kH)}, {255, 255, 255, 255}));
    scene()->addChild(plain.get());
    plain->runAction(TiledFadeOutTopRight::create(0.5f, 8, 8));
    // Runs past the action's 0.5 s, so its start, its steps and its end all meet a node of the
    // wrong kind.
    advance(1.0);
    EXPECT_EQ(tileRed(fctest::renderRunningScene(), 0, 0), 255);
}

} // namespace

/*
 * Checks that a loading bar limits its percent to 0 to 100 and draws only that share of its
 * picture, from the left or from the right, while its content size stays that of the whole
 * picture. The drawn width is checked through the getter and again by counting green pixels in a
 * rendered row.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/ui/LoadingBar.h"
#include "support/RenderCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

class LoadingBarTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { AutoreleasePool::current().drain(); }

    // A 200 x 10 picture, opaque green.
    static Texture2D* greenTexture() { return Texture2D::create(Image(200, 10, 0x00FF00FFu)); }
};

bool green(const Color4B& p) { return p.g > 200 && p.r < 50; }

TEST_F(LoadingBarTest, PercentIsClampedAndSetsTheDrawnPart) {
    struct Case {
        float percent;
        LoadingBar::Direction direction;
        float expectPercent;
        int expectWidth;
    };
    using D = LoadingBar::Direction;
    // Expected widths are the percent of 200 px rounded to the nearest pixel: 33.3 gives 66.6 and
    // so 67, while 0.2 gives 0.4 and so 0.
    const Case cases[] = {
        {0.f, D::Left, 0.f, 0},       {25.f, D::Left, 25.f, 50},   {50.f, D::Right, 50.f, 100},
        {100.f, D::Left, 100.f, 200}, {150.f, D::Left, 100.f, 200}, {-20.f, D::Right, 0.f, 0},
        {33.3f, D::Left, 33.3f, 67},  {0.2f, D::Right, 0.2f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "percent " << c.percent);
        LoadingBar* bar = LoadingBar::createWithTexture(greenTexture(), c.percent);
        bar->setDirection(c.direction);
        bar->setAnchorPoint({0.f, 0.f});
        bar->setPosition(20.f, 5.f);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.expectPercent);
        EXPECT_EQ(bar->getContentSize(), Size(200.f, 10.f)); // the whole picture, whatever the percent
        EXPECT_EQ(bar->getDrawnWidth(), c.expectWidth);

        Image img = fctest::renderNode(bar, 240, 20);
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < 240; ++x) {
            // Row 10 runs through the bar, which covers y from 5 to 15.
            if (!green(fctest::worldPixel(img, x, 10))) continue;
            if (first < 0) first = x;
            last = x;
            ++count;
        }
        EXPECT_EQ(count, c.expectWidth);
        if (c.expectWidth > 0) {
            // Left fills from the bar's left edge, Right ends at its right edge.
            if (c.direction == D::Left) EXPECT_EQ(first, 20);
            else EXPECT_EQ(last, 20 + 200 - 1);
            // The span equals the pixel count only if the strip has no gaps; for 50 percent from
            // the right it runs from 120 to 219.
            EXPECT_EQ(last - first + 1, c.expectWidth);
        }
    }
}

TEST_F(LoadingBarTest, NotANumberAndMissingPictureAreSafe) {
    LogCapture log;
    LoadingBar* bar = LoadingBar::createWithTexture(greenTexture(), 40.f);
    // NaN is neither below 0 nor above 100, so clamping alone may not catch it. The bar must fall
    // to 0 and not keep its 40.
    bar->setPercent(std::nanf(""));
    EXPECT_EQ(bar->getPercent(), 0.f);
    EXPECT_TRUE(log.contains("not a number", LogLevel::Error));

    LoadingBar* missing = LoadingBar::create("no/such/bar.png", 50.f);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0.f, 0.f));
    EXPECT_EQ(missing->getDrawnWidth(), 0);
    EXPECT_TRUE(log.contains("no/such/bar.png", LogLevel::Error));
    fctest::renderNode(missing, 10, 10); // draws nothing, does not fail
}

} // namespace

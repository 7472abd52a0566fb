/*
 * Checks a streak that records where its node has been and draws a fading band through those
 * points. Moving the node and then updating it drives everything: an update ages the recorded
 * points, drops the faded ones and adds the current position if it is far enough from the last.
 * Some tests read the recorded points directly, others render the band and probe pixels. The
 * updates are called by hand, without a scene, so the time steps are exact.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/fx/MotionStreak.h"
#include "engine/image/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "support/RenderCapture.h"

#include <gtest/gtest.h>

using namespace engine;
using fctest::worldPixel;

namespace {

class MotionStreakTest : public ::testing::Test {
protected:
    // The texture cache is shared by the whole process, so it is emptied here to keep one test's
    // pictures out of the next.
    void TearDown() override {
        AutoreleasePool::current().drain();
        TextureCache::getInstance().removeAllTextures();
    }
    /// Moves the streak to each point in turn, one update of `dt` each.
    static void path(MotionStreak* s, const std::vector<Vec2>& points, float dt) {
        for (const Vec2& p : points) {
            // The position must be set first, because the update records the place where the node
            // stands at that moment.
            s->setPosition(p);
            s->update(dt);
        }
    }
    static std::vector<Vec2> positions(const MotionStreak* s) {
        std::vector<Vec2> out;
        for (const auto& p : s->getPoints()) out.push_back(p.pos);
        return out;
    }
};

TEST_F(MotionStreakTest, RecordsPointsAtLeastTheMinimumSegmentApart) {
    // Fade time 1 s, minimum segment 5, stroke width 4.
    RefPtr<MotionStreak> s = MotionStreak::create(1.f, 5.f, 4.f, Color3B{255, 0, 0}, nullptr);
    path(s.get(), {{0.f, 0.f}, {2.f, 0.f}, {4.f, 0.f}, {6.f, 0.f}, {6.f, 3.f}, {6.f, 9.f}}, 0.01f);
    // 2 and 4 are too close to 0; 6 is far enough; (6, 3) too close to (6, 0) ... (6, 9) is not.
    EXPECT_EQ(positions(s.get()), (std::vector<Vec2>{{0.f, 0.f}, {6.f, 0.f}, {6.f, 9.f}}));
    // Standing still records nothing new.
    s->update(0.01f);
    EXPECT_EQ(s->getPoints().size(), 3u);
    s->reset();
    EXPECT_TRUE(s->getPoints().empty());
}

TEST_F(MotionStreakTest, PointsFadeOverTheFadeTimeOldestFirst) {
    RefPtr<MotionStreak> s = MotionStreak::create(0.5f, 1.f, 4.f, Color3B{255, 0, 0}, nullptr);
    // An update takes dt / fade = 0.125 / 0.5 = 0.25 off the existing points and then adds the new
    // one at full alpha, so the newest is still at 1.
    path(s.get(), {{0.f, 0.f}, {10.f, 0.f}, {20.f, 0.f}}, 0.125f);
    ASSERT_EQ(s->getPoints().size(), 3u);
    EXPECT_FLOAT_EQ(s->getPoints()[0].alpha, 0.5f); // two updates of a quarter of the fade each
    EXPECT_FLOAT_EQ(s->getPoints()[1].alpha, 0.75f);
    EXPECT_FLOAT_EQ(s->getPoints()[2].alpha, 1.f);
    // Takes off another 0.5: the oldest point reaches 0 and goes, the others keep 0.25 and 0.5.
    // Nothing is added, as the node still stands on the last point.
    s->update(0.25f);
    EXPECT_EQ(positions(s.get()), (std::vector<Vec2>{{10.f, 0.f}, {20.f, 0.f}}));
    s->update(0.5f);
    // Every old point is gone; the streak starts again where it stands.
    EXPECT_EQ(positions(s.get()), (std::vector<Vec2>{{20.f, 0.f}}));
}

TEST_F(MotionStreakTest, DrawsABandAlongThePathThatIsFainterWhereItIsOlder) {
    RefPtr<MotionStreak> s = MotionStreak::create(1.f, 1.f, 6.f, Color3B{255, 0, 0}, nullptr);
    path(s.get(), {{5.f, 10.f}, {20.f, 10.f}, {35.f, 10.f}, {35.f, 25.f}}, 0.25f);
    // The four points now have alpha 0.25, 0.5, 0.75 and 1. The probes lie on the first, second
    // and third segment, so they must brighten in that order.
    Image image = fctest::renderNode(s.get(), 40, 30);
    const Color4B old = worldPixel(image, 12, 10);
    const Color4B mid = worldPixel(image, 28, 10);
    const Color4B newest = worldPixel(image, 35, 20);
    EXPECT_GT(old.r, 0);
    EXPECT_LT(old.r, mid.r);
    EXPECT_LT(mid.r, newest.r);
    EXPECT_EQ(old.g, 0);
    // The band reaches 3 to either side of y 10, that is from 7 to 13.
    EXPECT_EQ(worldPixel(image, 12, 14).r, 0); // outside the 6-wide band
    EXPECT_GT(worldPixel(image, 12, 12).r, 0); // inside it
}

TEST_F(MotionStreakTest, BandStaysInTheParentSpaceAndUsesThePicture) {
    Image picture(2, 2);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x) picture.setPixel(x, y, 0x00ff00ffu);
    RefPtr<MotionStreak> s = MotionStreak::create(10.f, 1.f, 4.f, Color3B::white(), Texture2D::create(picture));
    // With a dt of 0 nothing fades, so the picture's green arrives at full strength.
    path(s.get(), {{5.f, 10.f}, {35.f, 10.f}}, 0.f);
    s->setScale(3.f); // the node's own transform does not move the band
    s->setRotation(45.f);
    Image image = fctest::renderNode(s.get(), 40, 20);
    EXPECT_EQ(worldPixel(image, 20, 10), (Color4B{0, 255, 0, 255}));
    // The band covers y 8 to 12. Scaled by 3 it would be 6 to either side and could reach this
    // pixel.
    EXPECT_EQ(worldPixel(image, 20, 15), (Color4B{0, 0, 0, 255}));
}

TEST_F(MotionStreakTest, BrokenSettingsAndMissingPictureAreSafe) {
    LogCapture log;
    RefPtr<MotionStreak> s = MotionStreak::create(0.f, -3.f, -1.f, Color3B::white(), "no-such-streak.png");
    EXPECT_TRUE(log.contains("no-such-streak.png", LogLevel::Error));
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_GT(s->getFadeTime(), 0.f);
    EXPECT_GE(s->getMinSegment(), 0.f);
    EXPECT_GE(s->getStrokeWidth(), 0.f);
    // Both points must survive a step of 0.1 s, so the fade time that replaces the 0 has to be
    // longer than that.
    path(s.get(), {{1.f, 1.f}, {5.f, 5.f}}, 0.1f);
    fctest::renderNode(s.get(), 10, 10);
    EXPECT_EQ(s->getPoints().size(), 2u);
}

} // namespace

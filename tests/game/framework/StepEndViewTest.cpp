#include "framework/StepEndView.h"

#include "game/platform/FrameFixture.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"

#include <cstdlib>
#include <vector>

namespace {

class StepEndViewTest : public fctest::FrameFixture {
protected:
    static float s() { return MoxiScreenManager::getScreenSmallScale(680.f, 1024.f); }
};

TEST_F(StepEndViewTest, EightBalloonsRiseFromBelowTheWindowToItsTopEdge) {
    // The flight times the overlay will draw, from the same seed.
    std::srand(11);
    std::vector<float> flight;
    for (int i = 0; i < 8; ++i) flight.push_back(static_cast<float>(std::rand() % 20 + 10) / 10.f);
    std::srand(11);
    StepEndView* view = StepEndView::create();
    ASSERT_NE(view, nullptr);
    MoxiMainLayer::getInstance()->addChild(view);
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"hecai.mp3"}));

    const auto balloons = view->getChildren();
    ASSERT_EQ(balloons.size(), 8u);
    const float W = window().width, H = window().height;
    std::vector<float> startY;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const int n = i % 4 + 1;
        const float h = 138.f + 2.f * n; // qiu1.png is 140 high, each next one 2 more
        EXPECT_FLOAT_EQ(balloons[i]->getContentSize().height, h);
        EXPECT_FLOAT_EQ(balloons[i]->getScaleX(), 2.f * s());
        EXPECT_FLOAT_EQ(balloons[i]->getPositionX(), W / 5.f * n);
        EXPECT_FLOAT_EQ(balloons[i]->getPositionY(), -(h / 2.f) * 2.f * s());
        startY.push_back(balloons[i]->getPositionY());
    }
    for (auto* b : balloons) b->retain(); // to read them after they are gone
    advance(0.5);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The first four are halfway into their flight; the others wait 0.8 s.
        const float expected = i < 4 ? startY[i] + (H - startY[i]) * (0.5f / flight[i]) : startY[i];
        EXPECT_NEAR(balloons[i]->getPositionY(), expected, 1.f);
        EXPECT_FLOAT_EQ(balloons[i]->getPositionX(), W / 5.f * (i % 4 + 1));
    }
    advance(0.8 + 2.9 - 0.5 + 0.05);
    EXPECT_TRUE(view->getChildren().empty());
    for (auto* b : balloons) {
        EXPECT_FLOAT_EQ(b->getPositionY(), H); // removed with its centre on the top edge
        b->release();
    }
    // The overlay stays until the scene switch clears the main layer.
    advance(5);
    EXPECT_EQ(view->getParent(), MoxiMainLayer::getInstance());
}

TEST_F(StepEndViewTest, NoTouchGetsPastTheOverlay) {
    advance(0.5); // the bar's first fold has hidden its open settings button
    int below = 0;
    auto* catcher = engine::Layer::create();
    MoxiMainLayer::getInstance()->addChild(catcher);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    engine::Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, catcher);

    StepEndView* view = StepEndView::create();
    MoxiMainLayer::getInstance()->addChild(view);
    tapAt({10.f, 10.f});
    tapAt({window().width / 2.f, window().height - 5.f});
    EXPECT_EQ(below, 0);
    view->removeFromParent();
    tapAt({10.f, 10.f});
    EXPECT_EQ(below, 1);
}

} // namespace

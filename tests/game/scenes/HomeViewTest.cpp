#include "game/scenes/SceneFixture.h"

#include "framework/MoxiViewRegistry.h"
#include "scenes/home/HomeView.h"

#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <string>
#include <vector>

namespace {

using fctest::StandInView;

/// The title built at once (no curtain) on the real game; its clock starts with the frame after
/// the build.
class HomeViewTest : public fctest::SceneFixture {
protected:
    void showTitle() {
        startAt(SCENE_HOME);
        home = sceneView<HomeView>();
        ASSERT_NE(home, nullptr);
        root = home->getUINode();
        start = root->getChildByName(HomeView::kStartName);
        more = root->getChildByName(HomeView::kMoreGameName);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(more, nullptr);
    }
    /// Lets the title's clock reach `t` seconds.
    void until(double t) { advance(t - elapsedOnTitle()); }
    double elapsedOnTitle() const { return elapsed() - builtAt; }

    HomeView* home = nullptr;
    engine::Node* root = nullptr;
    engine::Node* start = nullptr;
    engine::Node* more = nullptr;
    double builtAt = 1.0 / 60.0; // built after start's frame; its actions count from the next
};

TEST_F(HomeViewTest, BuildsTheTitleWithItsSideViewsAndNotice) {
    std::vector<std::string> built;
    MoxiViewRegistry& registry = MoxiViewRegistry::getInstance();
    for (MoxiView side :
         {MoxiView::CustomerService, MoxiView::MoreGamesPanel, MoxiView::PrivacyPolicyButton, MoxiView::RateUs}) {
        registry.setView(side, [side, &built]() -> engine::Node* {
            built.push_back(moxiViewName(side));
            return StandInView::create(moxiViewName(side));
        });
    }
    showTitle();

    EXPECT_EQ(built,
              (std::vector<std::string>{"KeFuBtnView", "MoreGamesView", "YinSiZhengCeShuPingView", "RateUsView"}));
    std::vector<std::string> sides;
    for (engine::Node* n : home->getChildren())
        if (dynamic_cast<StandInView*>(n)) sides.push_back(n->getName());
    EXPECT_EQ(sides, built) << "children of the title, in that order";

    // The layout as placed: raised by 100, the title 80 to the right; "common" hidden for good.
    EXPECT_FLOAT_EQ(root->getScale(), 1080.f / 680.f);
    EXPECT_EQ(home->getUIBgNode()->getScale(), 1920.f / 1024.f);
    EXPECT_FLOAT_EQ(root->getChildByName(HomeView::kGirlName)->getPositionY(), 435.f);
    EXPECT_FALSE(root->getChildByName(HomeView::kCommonName)->isVisible());
    EXPECT_FLOAT_EQ(home->getStartScale(), 1.f);

    // The notice stands on the bottom edge, centred.
    engine::Sprite* note = nullptr;
    for (engine::Node* n : home->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(n); s && s->getContentSize().width == 1400.f) note = s;
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getPosition(), engine::Vec2(540.f, 0.f));
    EXPECT_EQ(note->getAnchorPoint(), engine::Vec2(0.5f, 0.f));
    EXPECT_FLOAT_EQ(note->getScale(), 0.35f * 1080.f / 680.f);

    std::vector<std::string> preloaded;
    for (const auto& c : sound().callsOf(engine::AudioOp::PreloadEffect)) preloaded.push_back(c.file.name);
    EXPECT_NE(std::find(preloaded.begin(), preloaded.end(), "goujiao.mp3"), preloaded.end());
    EXPECT_NE(std::find(preloaded.begin(), preloaded.end(), "maojiao.mp3"), preloaded.end());
}

// Without any side view registered the title still builds and plays.
TEST_F(HomeViewTest, TitleDropsInThenHopsAndStartPulsesFromOneSecond) {
    showTitle();
    engine::Node* title = root->getChildByName(HomeView::kTitleName);
    const engine::Vec2 rest{340.f, 860.f};
    EXPECT_GT(title->getPositionY(), rest.y + 250.f) << "dropping from 300 above";

    until(0.55);
    EXPECT_EQ(title->getPosition(), rest);
    until(0.82);
    EXPECT_FLOAT_EQ(title->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(title->getScaleY(), 1.2f);
    EXPECT_FLOAT_EQ(start->getScale(), 0.f);
    EXPECT_EQ(start->getPosition(), engine::Vec2(340.f, 150.f)) << "raised by 21, moved by (13, 13)";
    until(0.98);
    EXPECT_FLOAT_EQ(start->getScale(), 0.f) << "no area before 1 s";
    until(1.3);
    EXPECT_GT(title->getPositionY(), rest.y + 10.f) << "hopping";
    EXPECT_GT(start->getScale(), 0.f) << "the pulse starts at 1 s";

    // Pulsing for ever around its own scale.
    float low = 10.f, high = 0.f;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        low = std::min(low, start->getScale());
        high = std::max(high, start->getScale());
    }
    EXPECT_GT(high, 1.09f);
    EXPECT_LT(low, 1.01f);
    until(4.0);
    EXPECT_GT(start->getNumberOfRunningActions(), 0u);
}

// After its 0.5 s drop the title squashes in three steps of 0.1 s: (1.08, 0.72), (0.84, 1.08),
// then 1.2 both ways; half way through the second step it stands between the first two.
TEST_F(HomeViewTest, TheTitleSquashesInThreeStepsAfterItsDrop) {
    showTitle();
    engine::Node* title = root->getChildByName(HomeView::kTitleName);
    struct Step {
        double at;
        float x, y;
    };
    const Step steps[] = {{0.5, 1.2f, 1.2f},  {0.6, 1.08f, 0.72f}, {0.65, 0.96f, 0.90f},
                          {0.7, 0.84f, 1.08f}, {0.8, 1.2f, 1.2f}};
    for (const Step& k : steps) {
        SCOPED_TRACE(k.at);
        until(k.at);
        EXPECT_NEAR(title->getScaleX(), k.x, 1e-4);
        EXPECT_NEAR(title->getScaleY(), k.y, 1e-4);
    }
}

// The start button's own reveal: scale 0 at 1 s, then from 1.8 s a growth of 0.5 s to its own
// scale; the pulse started at 1 s runs beside it and goes on alone once the growth ends at 2.3 s.
TEST_F(HomeViewTest, TheStartButtonsGrowthRunsFromOnePointEightToTwoPointThreeSeconds) {
    showTitle();
    until(0.99);
    EXPECT_EQ(start->getNumberOfRunningActions(), 2u) << "its reveal and the wait for the pulse";
    until(1.75);
    EXPECT_EQ(start->getNumberOfRunningActions(), 2u) << "the reveal waits, the pulse runs";
    until(2.28);
    EXPECT_EQ(start->getNumberOfRunningActions(), 2u) << "growing";
    until(2.32);
    EXPECT_EQ(start->getNumberOfRunningActions(), 1u) << "only the pulse is left";
}

TEST_F(HomeViewTest, StartTakesNoTapBeforeItHasArea) {
    showTitle();
    until(0.9);
    tap("start");
    EXPECT_EQ(home->getClickNode(), nullptr);
    until(2.0);
    EXPECT_EQ(currentScene(), SCENE_HOME);
}

TEST_F(HomeViewTest, PressDuringTheRevealOpensTheMapAfterItsBounce) {
    showTitle();
    until(1.2);
    tap("start");
    EXPECT_FLOAT_EQ(start->getScale(), home->getStartScale()) << "the reveal is cut short";
    EXPECT_EQ(start->getNumberOfRunningActions(), 1u) << "only the bounce runs";
    EXPECT_EQ(effects().back(), "click_btn.mp3");
    EXPECT_EQ(burstsOnEffectLayer(30), 1);

    // Nothing else is taken once start is pressed, not even "moregame".
    frames(2);
    tap("moregame");
    tap("start");
    EXPECT_EQ(hostCallsTo("onMore"), 0);

    advance(0.1);
    EXPECT_GT(start->getScale(), home->getStartScale());
    advance(0.05);
    EXPECT_EQ(currentScene(), SCENE_HOME);
    advance(0.05);
    EXPECT_EQ(currentScene(), SCENE_MAP) << "0.2 s after the release";
}

TEST_F(HomeViewTest, MoreGamesAsksTheHostOncePerRelease) {
    showTitle();
    until(2.5);
    tap("moregame");
    tap("moregame");
    EXPECT_EQ(hostCallsTo("onMore"), 2);

    // Released elsewhere, or cancelled: still a press of "moregame".
    const int id = touches().down(at(more));
    touches().move(id, {900.f, 100.f});
    touches().up(id);
    const int other = touches().down(at(more));
    touches().cancel(other);
    EXPECT_EQ(hostCallsTo("onMore"), 4);

    // A touch on nothing is not claimed and forgets "moregame".
    touches().tap({1000.f, 1900.f});
    EXPECT_EQ(home->getClickNode(), nullptr);
    advance(1.0);
    EXPECT_EQ(currentScene(), SCENE_HOME);
    EXPECT_EQ(hostCallsTo("onMore"), 4);
}

TEST_F(HomeViewTest, CustomerServiceButtonSitsLowerByTheTopInset) {
    struct Case {
        const char* what;
        bool notch;
        float expectedY;
    };
    const Case cases[] = {{"no inset", false, 1800.f}, {"notch of 80 px", true, 1720.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoxiGame::resetForTesting();
        MoxiViewRegistry::getInstance().setView(MoxiView::CustomerService, [] {
            StandInView* kefu = StandInView::create("kefu");
            kefu->setPosition(100.f, 1800.f);
            return kefu;
        });
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setWinSize(window());
        if (c.notch) engine::Director::getInstance().setSafeAreaRect({0.f, 40.f, 1080.f, 1800.f});
        showTitle();
        engine::Node* kefu = home->getChildByName("kefu");
        ASSERT_NE(kefu, nullptr);
        EXPECT_FLOAT_EQ(kefu->getPositionY(), c.expectedY);
        EXPECT_FLOAT_EQ(kefu->getPositionX(), 100.f);
    }
}

TEST_F(HomeViewTest, GirlAndPetSlideInAndOneOverlayBlinksEvery2Point1Seconds) {
    showTitle();
    engine::Node* girl = root->getChildByName(HomeView::kGirlName);
    engine::Node* pet = root->getChildByName(HomeView::kPetName);
    EXPECT_EQ(girl->getPosition(), engine::Vec2(970.f, 435.f));
    EXPECT_EQ(pet->getPosition(), engine::Vec2(-200.f, 320.f));
    until(0.28);
    EXPECT_EQ(pet->getPosition(), engine::Vec2(-200.f, 320.f)) << "waits 0.3 s";

    // Blinks: one overlay at a time, 0.1 s long, starting at 2 s, 4.1 s and 6.2 s.
    std::vector<engine::Node*> eyes;
    for (const char* name : {"biyan1", "biyan2", "biyan3"}) eyes.push_back(root->getChildByName(name));
    std::vector<int> blinkFrames;
    while (elapsedOnTitle() < 6.45) {
        frames(1);
        int shown = 0;
        for (engine::Node* e : eyes) shown += e->isVisible() ? 1 : 0;
        ASSERT_LE(shown, 1);
        if (shown) blinkFrames.push_back(int(elapsedOnTitle() * 60.0 + 0.5));
        if (elapsedOnTitle() > 3.35 && elapsedOnTitle() < 3.4) {
            EXPECT_EQ(girl->getPosition(), engine::Vec2(470.f, 435.f));
            EXPECT_EQ(pet->getPosition(), engine::Vec2(200.f, 320.f));
        }
    }
    ASSERT_EQ(blinkFrames.size(), 18u);
    EXPECT_EQ(blinkFrames.front(), 120);
    EXPECT_EQ(blinkFrames[6], 120 + 126);
    EXPECT_EQ(blinkFrames[12], 120 + 252);
    EXPECT_NE(home->getEyeNode(), nullptr);
}

} // namespace

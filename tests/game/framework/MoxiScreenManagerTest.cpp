/*
 * Checks how the design size becomes window scales and how the game moves from one scene to the
 * next. The switch tests run the real start-up, wait until the title stands, then call changeScene
 * and read what came of it from three shared places: the log of host calls, hooks and builds, the
 * recorded sound calls, and the children of the layers. Time is stepped with frames() and
 * advance(), so an effect can be pinned to one frame at 60 frames a second. The log is emptied
 * after start-up, so its counts begin with the action under test.
 */
#include "game/app/StartUpFixture.h"

#include "framework/LoadingView.h"
#include "framework/LogoView.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "support/TouchInjector.h"

#include <map>

namespace {

using fctest::TestView;

// --- Screen scales ---------------------------------------------------------------------------

class ScreenScaleTest : public fctest::EngineFixture {};

// Expected scales for one window against the 680 x 1024 design: big is the larger of the two axis
// ratios, small the smaller, and fullX and fullY are the ratios themselves.
struct ScaleCase {
    float winW, winH;
    float big, small, fullX, fullY;
};

TEST_F(ScreenScaleTest, ScalesOfTheDesignAgainstTheWindow) {
    // In the third row 1080 / 680 = 1.588235 and 1920 / 1024 = 1.875, so 1.875 is big and 1.588235
    // is small. In the last row 340 / 680 = 0.5 becomes small, while the unchanged height keeps
    // big at 1.
    const ScaleCase cases[] = {
        {680, 1024, 1, 1, 1, 1},
        {1360, 1024, 2, 1, 2, 1},
        {1080, 1920, 1.875f, 1.588235f, 1.588235f, 1.875f},
        {340, 1024, 1, 0.5f, 0.5f, 1},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.winW << "x" << c.winH);
        engine::Director::getInstance().setWinSize({c.winW, c.winH});
        EXPECT_NEAR(MoxiScreenManager::getScreenBigScale(680, 1024), c.big, 1e-5);
        EXPECT_NEAR(MoxiScreenManager::getScreenSmallScale(680, 1024), c.small, 1e-5);
        EXPECT_NEAR(MoxiScreenManager::getScreenFullScaleX(680), c.fullX, 1e-5);
        EXPECT_NEAR(MoxiScreenManager::getScreenFullScaleY(1024), c.fullY, 1e-5);
        // The variants with the design size in their names must agree with the calls that take it
        // as arguments.
        EXPECT_NEAR(MoxiScreenManager::getScreenBigScale680_1024(), c.big, 1e-5);
        EXPECT_NEAR(MoxiScreenManager::getScreenSmallScale680_1024(), c.small, 1e-5);
        EXPECT_NEAR(MoxiScreenManager::getScreenFullScaleX680_1024(), c.fullX, 1e-5);
        EXPECT_NEAR(MoxiScreenManager::getScreenFullScaleY680_1024(), c.fullY, 1e-5);
    }
}

// A node's scale on the screen is the product along its parent chain, each axis on its own. For
// leaf, X is 2 x 0.5 x 4 = 4 and Y is 3 x 0.5 x 1 = 1.5. Visibility follows the same chain but
// starts at the parent.
TEST_F(ScreenScaleTest, NodeScaleAndVisibilityOnTheScreen) {
    engine::Node* outer = engine::Node::create();
    engine::Node* inner = engine::Node::create();
    engine::Node* leaf = engine::Node::create();
    outer->addChild(inner);
    inner->addChild(leaf);
    scene()->addChild(outer);
    outer->setScale(2.f, 3.f);
    inner->setScale(0.5f);
    leaf->setScale(4.f, 1.f);
    EXPECT_FLOAT_EQ(MoxiScreenManager::getScreenNodeScaleX(leaf), 4.f);
    EXPECT_FLOAT_EQ(MoxiScreenManager::getScreenNodeScaleY(leaf), 1.5f);

    EXPECT_TRUE(MoxiScreenManager::getScreenNodeVisible(leaf));
    leaf->setVisible(false); // its own flag is not looked at
    EXPECT_TRUE(MoxiScreenManager::getScreenNodeVisible(leaf));
    leaf->setVisible(true);
    // The hidden node is two levels up, so the walk has to go past the direct parent to find it.
    outer->setVisible(false);
    EXPECT_FALSE(MoxiScreenManager::getScreenNodeVisible(leaf));
    engine::Node* alone = engine::Node::create();
    EXPECT_TRUE(MoxiScreenManager::getScreenNodeVisible(alone));
}

// --- The switch, through the real start-up -----------------------------------------------------

class SceneSwitchTest : public fctest::StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        start(true);
        // The logo lasts 30 frames and the title is built 66 frames into its curtain, about 1.6 s
        // in all, so 3 s leaves room for both.
        advance(3.0); // logo, then the title behind the curtain
        ASSERT_EQ(screens().currentScene, 2);
        // The hook writes into the same log as the host calls and builds, so purges are counted in
        // the same way.
        purgeHook = engine::Director::getInstance().addPurgeHook([this] { log.push_back("purge"); });
        startLog = log;
        log.clear();
    }
    void TearDown() override {
        // The hook captures this, so it has to leave the shared director before the fixture object
        // is destroyed.
        engine::Director::getInstance().removePurgeHook(purgeHook);
        StartUpFixture::TearDown();
    }

    // Returns null when the effect layer holds no curtain, which is how the tests see that it has
    // gone.
    static LoadingView* curtain() {
        for (engine::Node* n : MoxiEffectLayer::getInstance()->getChildren())
            if (auto* c = dynamic_cast<LoadingView*>(n)) return c;
        return nullptr;
    }
    static int curtains() {
        int n = 0;
        for (engine::Node* c : MoxiEffectLayer::getInstance()->getChildren()) n += dynamic_cast<LoadingView*>(c) != nullptr;
        return n;
    }
    // Something of the old scene on every layer a switch may clear.
    static void fillLayers() {
        // The main layer needs no filler, since the title view from SetUp already stands there.
        MoxiBgLayer::getInstance()->addChild(TestView::create("old_bg"));
        MoxiUiLayer::getInstance()->addChild(TestView::create("old_dialog"));
    }

    int purgeHook = 0;
    std::vector<std::string> startLog; // what the start and the first title did
};

// Steps one frame at a time and keeps the frame at which each effect of the switch is first seen,
// so a step that comes one frame early or late fails.
TEST_F(SceneSwitchTest, TheCurtainTimelineToTheFrame) {
    fillLayers();
    MoxiSoundManager::getInstance().onPlayLoopEffect("lingling.mp3");
    ASSERT_EQ(sound->liveEffects().size(), 1u);
    // A live loop and the star flag are put in place before the switch, so the checks after it
    // show that the switch reset them.
    MoxiEffectLayer::getInstance()->setIsScreenStar(true);
    screens().changeScene(SCENE_MAP, true);

    // At once: the banner is hidden, the effect layer holds only the curtain, effects stop.
    EXPECT_EQ(screens().currentScene, 3);
    EXPECT_EQ(count("host hideBanner"), 1);
    EXPECT_FALSE(MoxiEffectLayer::getInstance()->getIsScreenStar());
    ASSERT_EQ(MoxiEffectLayer::getInstance()->getChildrenCount(), 1u);
    ASSERT_NE(curtain(), nullptr);
    EXPECT_EQ(curtain()->getLocalZOrder(), 200);
    EXPECT_TRUE(sound->liveEffects().empty());

    std::map<std::string, int> firstFrame;
    // Only the first sighting is kept, because a condition such as an empty layer can hold for
    // many frames. A condition that is not met leaves no entry, and reading it below gives 0,
    // which matches none of the expected frames.
    auto note = [&](const std::string& what, bool happened, int frame) {
        if (happened && !firstFrame.count(what)) firstFrame[what] = frame;
    };
    for (int frame = 1; frame <= 200; ++frame) {
        frames(1);
        note("cleared", MoxiMainLayer::getInstance()->getChildrenCount() == 0 &&
                            MoxiBgLayer::getInstance()->getChildrenCount() == 0 &&
                            MoxiUiLayer::getInstance()->getChildrenCount() == 0, frame);
        note("purged", count("purge") == 1, frame);
        note("built", count("build 3") == 1, frame);
        note("breaking up", curtain() && curtain()->hasGrid(), frame);
        note("gone", curtain() == nullptr, frame);
    }
    // Frames are seconds times 60, so 0.3 s is 18 and 1.1 s is 66. The purge at 36 falls between
    // the clearing and the build, while neither the old nor the new view is on the main layer.
    EXPECT_EQ(firstFrame["cleared"], 18);  // 0.3 s
    EXPECT_EQ(firstFrame["purged"], 36);   // 0.6 s
    EXPECT_EQ(firstFrame["built"], 66);    // 1.1 s
    EXPECT_EQ(firstFrame["breaking up"], 79); // 1.3 s, the fade's first step
    EXPECT_EQ(firstFrame["gone"], 168);    // 2.8 s
    EXPECT_EQ(count("build 3"), 1);
    EXPECT_EQ(count("purge"), 1);
    ASSERT_NE(mainView(), nullptr);
    EXPECT_EQ(mainView()->getName(), "scene3");
}

TEST_F(SceneSwitchTest, TheCurtainFadesInItsPicturesAndCoversTheWindow) {
    screens().changeScene(SCENE_MAP, true);
    frames(1);
    LoadingView* c = curtain();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getChildrenCount(), 2u);
    auto* backdrop = dynamic_cast<engine::Sprite*>(c->getChildren()[0]);
    auto* logo = dynamic_cast<engine::Sprite*>(c->getChildren()[1]);
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(logo, nullptr);
    // 680 x 1024 backdrop stretched onto 1080 x 1920; the 420 x 300 logo fitted.
    EXPECT_NEAR(backdrop->getBoundingBox().size.width, 1080.f, 0.01);
    EXPECT_NEAR(backdrop->getBoundingBox().size.height, 1920.f, 0.01);
    EXPECT_EQ(backdrop->getPosition(), engine::Vec2(540.f, 960.f));
    // The smaller ratio, 1080 / 680, sizes the logo, so its width of 420 becomes about 667, while
    // the backdrop takes a separate ratio for each axis.
    EXPECT_NEAR(logo->getScaleX(), 1080.f / 680.f, 1e-5);
    EXPECT_EQ(logo->getPosition(), engine::Vec2(540.f, 960.f));
    EXPECT_LT(backdrop->getOpacity(), 255);
    advance(0.5);
    EXPECT_EQ(backdrop->getOpacity(), 255);
    EXPECT_EQ(logo->getOpacity(), 255);
}

// Frame 30 lies after the clearing at 18 and before the purge at 36 and the build at 66, so the
// first switch is caught half done. Its remaining steps must not run: the one purge and the one
// build counted below belong to the second switch.
TEST_F(SceneSwitchTest, ALaterSwitchCancelsTheEarlierCurtainAndBuildsOnlyItsTarget) {
    screens().changeScene(SCENE_MAP, true);
    frames(30); // 0.5 s: the old view is gone, nothing built yet
    EXPECT_EQ(MoxiMainLayer::getInstance()->getChildrenCount(), 0u);
    screens().changeScene(SCENE_SELECT_PET, true);
    EXPECT_EQ(curtains(), 1);
    int builtAt = 0;
    for (int frame = 1; frame <= 200; ++frame) {
        frames(1);
        if (!builtAt && count("build 4")) builtAt = frame;
    }
    EXPECT_EQ(count("build 3"), 0);
    EXPECT_EQ(count("build 4"), 1);
    // Counted from the second call, so the new curtain runs its whole timeline and gains nothing
    // from the 30 frames already spent.
    EXPECT_EQ(builtAt, 66);
    EXPECT_EQ(count("purge"), 1);
    EXPECT_EQ(curtains(), 0);
    EXPECT_EQ(mainView()->getName(), "scene4");
}

// Here the view is replaced inside the call, with no frame in between. The main and background
// layers are cleared, but the UI layer keeps its dialog.
TEST_F(SceneSwitchTest, WithoutCurtainEverythingHappensAtOnceAndTheDialogsStay) {
    fillLayers();
    screens().changeScene(SCENE_DRESS, false);
    EXPECT_EQ(count("build 5"), 1);
    EXPECT_EQ(mainView()->getName(), "scene5");
    EXPECT_EQ(MoxiMainLayer::getInstance()->getChildrenCount(), 1u);
    EXPECT_EQ(MoxiBgLayer::getInstance()->getChildrenCount(), 0u);
    EXPECT_NE(MoxiUiLayer::getInstance()->getChildByName("old_dialog"), nullptr);
    EXPECT_EQ(curtains(), 0);
    // This outlasts the 2.8 s curtain timeline, so a delayed purge or clearing would have shown by
    // now.
    advance(3.0);
    EXPECT_EQ(count("purge"), 0);
    EXPECT_NE(MoxiUiLayer::getInstance()->getChildByName("old_dialog"), nullptr);
}

// One attempt to leave SCENE_SHOW: waiting is arranged before the call, switched and popup are
// what the call must lead to.
struct GateCase {
    int target;
    bool waiting;
    bool switched;
    bool popup;
};

TEST_F(SceneSwitchTest, ANewTrophyHoldsEverySwitchButTheOneToTheTrophyRoom) {
    // This opener adds a named node and returns true, so the popup can be looked up by name on the
    // effect layer.
    TrophyManager::getInstance().setOpenTrophyPopup([] {
        MoxiEffectLayer::getInstance()->addChild(TestView::create("trophy_popup"));
        return true;
    });
    const GateCase cases[] = {
        {SCENE_MAP, true, false, true},
        {SCENE_HOME, true, false, true},
        {SCENE_TROPHY, true, true, false},
        {SCENE_MAP, false, true, false},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.target << (c.waiting ? " with a trophy waiting" : ""));
        screens().changeScene(SCENE_SHOW, false);
        MoxiEffectLayer::getInstance()->addChild(TestView::create("old_effect"));
        TrophyManager::getInstance().setNewOpenTrophy(0);
        // Trophy 1 is used while it is still closed; once it is open, trophy 2 takes its place.
        if (c.waiting) TrophyManager::getInstance().onOpenTrophy(TrophyManager::getInstance().getTrophy(1).open ? 2 : 1);
        log.clear();
        screens().changeScene(c.target, true);
        engine::Node* effects = MoxiEffectLayer::getInstance();
        EXPECT_EQ(screens().currentScene, c.switched ? c.target : SCENE_SHOW);
        EXPECT_EQ(count("host hideBanner"), c.switched ? 1 : 0);
        // A held switch must leave the effect layer as it was, so the old effect still being there
        // shows that the clearing did not run.
        EXPECT_EQ(effects->getChildByName("old_effect") == nullptr, c.switched);
        EXPECT_EQ(effects->getChildByName("trophy_popup") != nullptr, c.popup);
        EXPECT_EQ(curtains(), c.switched ? 1 : 0);
        if (!c.switched) {
            EXPECT_EQ(mainView()->getName(), "scene8");
        }
        // Takes away this round's curtain or popup, so that neither is counted in the next round.
        effects->removeAllChildren();
    }
    // The held-back award was announced once: the next switch goes ahead.
    screens().changeScene(SCENE_MAP, false);
    EXPECT_EQ(screens().currentScene, SCENE_MAP);
}

// A switch that builds no view leaves the main layer empty, and no handle to the view before.
TEST_F(SceneSwitchTest, ASwitchThatBuildsNoViewLeavesNoUINode) {
    MoxiViewRegistry::getInstance().setSceneView(SCENE_DRESS, []() -> engine::Node* { return nullptr; });
    struct Case {
        const char* what;
        int scene;
        bool curtain;
    };
    const Case cases[] = {
        {"a scene outside 1 to 9", 10, false},
        {"a view that cannot be built", SCENE_DRESS, false},
        {"a view that cannot be built, behind the curtain", SCENE_DRESS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A real view is put up first, so that the null at the end shows its handle was dropped
        // and not merely unset from the start.
        screens().changeScene(SCENE_MAP, false);
        ASSERT_NE(mainView(), nullptr);
        ASSERT_EQ(mainView()->getName(), "scene3");
        screens().changeScene(c.scene, c.curtain);
        // Behind the curtain the build comes at 1.1 s, so the third case needs this wait before
        // its result can be judged.
        advance(3.0);
        EXPECT_EQ(MoxiMainLayer::getInstance()->getChildrenCount(), 0u);
        EXPECT_EQ(mainView(), nullptr);
    }
}

// calls is the full expected list in order, and waitBefore is spent before the log is emptied, so
// nothing logged during the wait is compared.
struct ExtrasCase {
    int scene;
    double waitBefore;
    std::vector<std::string> calls;
    bool stars;
    const char* view; // null: none; "" the logo
};

TEST_F(SceneSwitchTest, EachSceneMakesItsStartCallsBeforeItsViewIsBuilt) {
    // The title was built once by the start-up already: its music and text request are done.
    EXPECT_EQ(sound->callsOf(engine::AudioOp::PlayMusic).size(), 1u);
    const char* kRating = "hook PingFenManager::check_add_pingfen";
    const ExtrasCase cases[] = {
        {SCENE_LOGO, 0, {"host onAllInit"}, false, ""},
        // The title asks for the banner too, but below the map the request never reaches the host.
        {SCENE_HOME, 0, {"build 2"}, true, "scene2"},
        {SCENE_MAP, 0, {"host showBanner", kRating, "build 3"}, false, "scene3"},
        {SCENE_SELECT_PET, 0, {"host showBanner", "build 4"}, false, "scene4"},
        {SCENE_DRESS, 0, {"host showBanner", "build 5"}, false, "scene5"},
        {SCENE_HOSPITAL, 0, {"host showBanner", "host showInterstitial", "build 6"}, false, "scene6"},
        {SCENE_PET_DRESS, 0, {"host showBanner", "build 7"}, false, "scene7"},
        {SCENE_SHOW, 0, {"host showBanner", "build 8"}, false, "scene8"},
        {SCENE_TROPHY, 11, {"host showBanner", "host showInterstitial", "build 9"}, false, "scene9"},
        {10, 0, {}, false, nullptr},
        {0, 0, {}, false, nullptr},
    };
    for (const ExtrasCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene);
        advance(c.waitBefore);
        log.clear();
        screens().changeScene(c.scene, false);
        // Vectors compare element by element, so a build logged ahead of its banner request fails
        // just as a lacking or extra call does.
        EXPECT_EQ(logOf({"build", "hook", "host onAllInit", "host showBanner", "host showInterstitial"}), c.calls);
        EXPECT_EQ(MoxiEffectLayer::getInstance()->getIsScreenStar(), c.stars);
        engine::Node* view = MoxiMainLayer::getInstance()->getChildrenCount() ? mainView() : nullptr;
        if (!c.view) {
            EXPECT_EQ(view, nullptr);
        } else if (*c.view) {
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->getName(), c.view);
        } else {
            EXPECT_NE(dynamic_cast<LogoView*>(view), nullptr);
        }
    }
    // The title music started once in the whole run.
    EXPECT_EQ(sound->callsOf(engine::AudioOp::PlayMusic).size(), 1u);
    EXPECT_EQ(count("hook YinSiZhengCeManager::addYinSiHttp"), 0);
}

// The first title appears during SetUp, so its log entries are in startLog, while the recorded
// sound calls are read from the backend directly.
TEST_F(SceneSwitchTest, TheFirstTitleStartsTheMusicAndTheTextRequest) {
    EXPECT_EQ(std::count(startLog.begin(), startLog.end(), "hook YinSiZhengCeManager::addYinSiHttp"), 1);
    EXPECT_EQ(std::count(startLog.begin(), startLog.end(), "build 2"), 1);
    const auto music = sound->callsOf(engine::AudioOp::PlayMusic);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].file.name, "sound/bg.mp3");
    EXPECT_TRUE(MoxiEffectLayer::getInstance()->getIsScreenStar());
    EXPECT_TRUE(MoxiData::getInstance().getFirstHome());
}

// The wait is split into 29 frames and 1 to pin the switch to the 30th, which is 0.5 s. This logo
// takes the larger ratio, 1920 / 1024 = 1.875, unlike the one on the curtain.
TEST_F(SceneSwitchTest, TheLogoStaysHalfASecond) {
    screens().changeScene(SCENE_LOGO, false);
    auto* logoView = dynamic_cast<LogoView*>(mainView());
    ASSERT_NE(logoView, nullptr);
    ASSERT_EQ(logoView->getChildrenCount(), 1u);
    engine::Node* logo = logoView->getChildren()[0];
    EXPECT_EQ(logo->getPosition(), engine::Vec2(540.f, 960.f));
    EXPECT_FLOAT_EQ(logo->getScaleX(), 1.875f);
    frames(29);
    EXPECT_EQ(screens().currentScene, 1);
    EXPECT_EQ(curtains(), 0);
    frames(1);
    EXPECT_EQ(screens().currentScene, 2);
    EXPECT_EQ(curtains(), 1);
}

TEST_F(SceneSwitchTest, TheCurtainTakesSceneTouchesButNotFixedPriorityOnes) {
    int sceneTouches = 0, fixedTouches = 0;
    engine::EventDispatcher* d = engine::Director::getInstance().getEventDispatcher();
    auto* sceneListener = engine::EventListenerTouchOneByOne::create();
    sceneListener->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++sceneTouches, true; };
    d->addEventListenerWithSceneGraphPriority(sceneListener, MoxiButtonLayer::getInstance());
    auto* fixedListener = engine::EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed, so this listener counts touches without keeping
    // them from the scene listener.
    fixedListener->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++fixedTouches, false; };
    d->addEventListenerWithFixedPriority(fixedListener, -3);

    fctest::TouchInjector touch;
    screens().changeScene(SCENE_MAP, true);
    frames(10);
    touch.tap({100.f, 100.f});
    EXPECT_EQ(fixedTouches, 1);
    EXPECT_EQ(sceneTouches, 0);
    // With the curtain gone the same tap reaches both listeners, which shows that the curtain was
    // what held it back.
    advance(3.0);
    touch.tap({100.f, 100.f});
    EXPECT_EQ(fixedTouches, 2);
    EXPECT_EQ(sceneTouches, 1);
    // Both callbacks refer to local counters, so they have to be off the dispatcher before the
    // function returns.
    d->removeEventListener(fixedListener);
    d->removeEventListener(sceneListener);
}

} // namespace

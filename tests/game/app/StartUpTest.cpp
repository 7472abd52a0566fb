/*
 * Starts the whole game through the fixture and checks what a launch leaves behind: the order of
 * hooks and host calls, the layers and banner sprites on the scene, the surface settings and the
 * saved state. Each test first fills what start() reads while it runs, such as the view registry,
 * the key-value store or the search paths, then calls start() with or without consent and examines
 * the singletons, the scene and the recorded log. Time is moved by hand, through advance() or the
 * host driver's step(). Later tests carry on from a finished launch with a second start, a trip to
 * the background and the back key.
 */
#include "game/app/StartUpFixture.h"

#include "app/AppDelegate.h"
#include "framework/LogoView.h"
#include "framework/MoxiLocalManager.h"

#include "engine/host/HostBridge.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"

#include <filesystem>

namespace {

using fctest::TestView;

// The expected orders are compared with the log as whole strings, so these have to match the
// logged text to the letter.
constexpr const char* kNewApps = "hook AppManager::addXinAppHttp";
constexpr const char* kHotApps = "hook AppManager::addHuoBaoAppHttp";
constexpr const char* kExitApps = "hook AppManager::addTuiChuAppHttp";

class StartUpTest : public fctest::StartUpFixture {
protected:
    // The answer goes in after the base set-up and before any start, because the launch asks the
    // host for the height. It is given as text, not as a number.
    void SetUp() override {
        StartUpFixture::SetUp();
        host->setAnswer("getBannerHeight", std::string("50"));
    }
};

// The first two fields are the inputs of one launch, the others what it must leave. Without
// consent the order ends after the three hooks: neither the splash nor onAllInit may reach the
// host.
struct LaunchCase {
    bool consent;
    bool consentViewRegistered;
    std::vector<std::string> order;
    int scene;
    const char* mainView; // name of the main layer's view; "" for the logo, null for none
};

TEST_F(StartUpTest, LaunchOrderAndBothConsentBranches) {
    const LaunchCase cases[] = {
        {true, true, {kNewApps, kHotApps, kExitApps, "host showSplash", "host onAllInit"}, 1, ""},
        {false, true, {kNewApps, kHotApps, kExitApps}, 0, "consent"},
        {false, false, {kNewApps, kHotApps, kExitApps}, 0, nullptr},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "consent " << c.consent << ", consent view " << c.consentViewRegistered);
        // Run by hand so that every row begins with a new game inside a single test. The first
        // pass undoes the framework's own SetUp, and the framework's TearDown ends the last row.
        TearDown();
        SetUp();
        // Registered between SetUp and start(), since the launch looks the view up while it runs.
        // In the third row the entry stays empty, and the launch must then leave the main layer
        // without children.
        if (c.consentViewRegistered) {
            MoxiViewRegistry::getInstance().setView(MoxiView::PrivacyConsent,
                                                      [] { return TestView::create("consent"); });
        }
        start(c.consent);
        // "build" is in the filter although no row expects such a line: a scene built during the
        // start itself would appear as an extra entry and fail the comparison.
        EXPECT_EQ(logOf({"hook AppManager", "host showSplash", "host onAllInit", "build"}), c.order);
        EXPECT_EQ(screens().currentScene, c.scene);
        engine::Node* view = mainView();
        // Null has to be ruled out before the first character is read. An empty string then falls
        // through to the last branch, where the logo is recognised by its type and not by a name.
        if (!c.mainView) {
            EXPECT_EQ(view, nullptr);
            EXPECT_EQ(MoxiMainLayer::getInstance()->getChildrenCount(), 0u);
        } else if (*c.mainView) {
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->getName(), c.mainView);
            EXPECT_EQ(view->getParent(), MoxiMainLayer::getInstance());
        } else {
            EXPECT_NE(dynamic_cast<LogoView*>(view), nullptr);
        }
    }
}

// The host may start the game again while the consent dialog waits for the player (its activity
// was made anew): the player must still find one dialog, not one per start.
TEST_F(StartUpTest, AStartWithoutConsentKeepsTheOneConsentDialogThatIsOpen) {
    MoxiViewRegistry::getInstance().setView(MoxiView::PrivacyConsent, [] { return TestView::create("consent"); });
    // Counts by name over all children of the main layer, since mainView() gives a single node and
    // could not reveal a second dialog beside it.
    auto dialogs = [] {
        size_t n = 0;
        for (engine::Node* c : MoxiMainLayer::getInstance()->getChildren()) n += c->getName() == "consent";
        return n;
    };
    start(false);
    // The pointer is kept because the count alone cannot tell a dialog that stayed from one that
    // was replaced; both give 1.
    engine::Node* open = mainView();
    ASSERT_EQ(dialogs(), 1u);
    start(false);
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_EQ(mainView(), open);

    // The player agrees: the dialog switches to the logo, which takes it away. A later start
    // without consent (the agreement was withdrawn) shows it again.
    screens().changeScene(SCENE_LOGO, false);
    // Without the curtain the switch empties the main layer at once, so no time has to pass before
    // this check.
    ASSERT_EQ(dialogs(), 0u);
    start(false);
    EXPECT_EQ(dialogs(), 1u);
}

TEST_F(StartUpTest, TheSceneHoldsTheFiveLayersInOrderAndTheHiddenBannerStrip) {
    start(true);
    engine::Scene* s = scene();
    // Five layers and two banner sprites. The check is fatal because the indexes up to 6 below
    // would otherwise run past the end.
    ASSERT_EQ(s->getChildrenCount(), 7u);
    const std::vector<engine::Node*> layers = {MoxiBgLayer::getInstance(), MoxiMainLayer::getInstance(),
                                               MoxiButtonLayer::getInstance(), MoxiUiLayer::getInstance(),
                                               MoxiEffectLayer::getInstance()};
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(s->getChildren()[i], layers[i]) << "layer " << i;
        // With equal z orders the order of adding decides what is drawn on top, so the sequence
        // checked here is also the drawing order.
        EXPECT_EQ(layers[i]->getLocalZOrder(), 0);
    }
    // Banner height: the host's 50 plus 15.
    engine::Node* backdrop = s->getChildren()[5];
    EXPECT_EQ(backdrop->getName(), "banner_bg");
    EXPECT_FALSE(backdrop->isVisible());
    EXPECT_EQ(backdrop->getAnchorPoint(), engine::Vec2(0.5f, 0.f));
    EXPECT_EQ(backdrop->getPosition(), engine::Vec2(540.f, 0.f));
    // Each scale is the wanted size divided by the picture's 10: 1080 / 10 = 108 across and 65 /
    // 10 = 6.5 up.
    EXPECT_FLOAT_EQ(backdrop->getScaleX(), 108.f);
    EXPECT_FLOAT_EQ(backdrop->getScaleY(), 6.5f);
    // 10 x 10 picture: the backdrop covers the strip along the bottom edge exactly.
    EXPECT_FLOAT_EQ(backdrop->getBoundingBox().size.width, 1080.f);
    EXPECT_FLOAT_EQ(backdrop->getBoundingBox().size.height, 65.f);
    engine::Node* ads = s->getChildren()[6];
    EXPECT_EQ(ads->getName(), "__ads");
    EXPECT_FALSE(ads->isVisible());
    // Anchored by its top edge at y 65, the node hangs down from the upper edge of the strip.
    // Unlike the backdrop it is not stretched across.
    EXPECT_EQ(ads->getAnchorPoint(), engine::Vec2(0.5f, 1.f));
    EXPECT_EQ(ads->getPosition(), engine::Vec2(540.f, 65.f));
    EXPECT_EQ(ads->getScaleX(), 1.f);
}

TEST_F(StartUpTest, LaunchSetsTheSurfaceFrameRateAndSearchPaths) {
    // A path that is already set must survive the launch and keep its place at the front; the
    // three folders of the game are added behind it.
    engine::FileUtils::getInstance().setSearchPaths({"first"});
    start(true);
    engine::Director& d = engine::Director::getInstance();
    ASSERT_NE(d.getOpenGLView(), nullptr);
    EXPECT_EQ(d.getOpenGLView()->getName(), "FluffyClinic");
    EXPECT_FALSE(d.isDisplayStats());
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{"first", "common", "sound", "particle"}));
    ASSERT_NE(AppDelegate::current(), nullptr);
    const engine::GLContextAttrs attrs = AppDelegate::current()->glContextAttrs();
    // The sum is checked, so any split of the four channels that adds up to 32 bits passes.
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);
}

TEST_F(StartUpTest, TheSavedStateIsReadAtLaunch) {
    // Written before start(), because the launch is what carries the stored values over into
    // MoxiData and TrophyManager. The number inside the trophy key is the index that getTrophy()
    // takes.
    auto& store = engine::KeyValueStore::getInstance();
    store.setIntegerForKey("coin", 37);
    store.setBoolForKey("trophy3_open", true);
    start(true);
    EXPECT_EQ(MoxiData::getInstance().getCoinNum(), 37);
    EXPECT_TRUE(TrophyManager::getInstance().getTrophy(3).open);
}

TEST_F(StartUpTest, ASecondStartMovesTheLayersOntoTheNewSceneOnce) {
    start(true);
    engine::Scene* first = scene();
    // The second start replaces the running scene. This reference keeps the first one alive so
    // that its children can still be counted, and its address cannot be reused for the second
    // scene.
    engine::RefPtr<engine::Scene> keep(first);
    startAgain();
    engine::Scene* second = scene();
    ASSERT_NE(second, first);
    EXPECT_EQ(first->getChildrenCount(), 2u); // only the first start's banner sprites
    // The five moved layers and a new pair of banner sprites: 5 + 2 = 7.
    ASSERT_EQ(second->getChildrenCount(), 7u);
    EXPECT_EQ(MoxiBgLayer::getInstance()->getParent(), second);
    EXPECT_EQ(MoxiEffectLayer::getInstance()->getParent(), second);
    EXPECT_EQ(second->getChildren()[2], MoxiButtonLayer::getInstance());
    // Still three entries: a repeated start must not list the same folders twice.
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{"common", "sound", "particle"}));
    EXPECT_EQ(screens().currentScene, 1);
    EXPECT_NE(dynamic_cast<LogoView*>(mainView()), nullptr);
    // The moved layers still work: the logo leads on to the title.
    advance(2.0);
    EXPECT_EQ(count("build 2"), 1);
}

TEST_F(StartUpTest, BackgroundAndForegroundOnlyStopAndRestartTheFrameLoop) {
    start(true);
    advance(3.0); // on the title
    engine::Node* title = mainView();
    ASSERT_NE(title, nullptr);
    const std::filesystem::path storeFile = writableDir().path() / "UserDefault.json";
    // The store may not have been written yet. Its presence is recorded too, because asking for
    // the time of a missing file would throw.
    const bool hadFile = std::filesystem::exists(storeFile);
    const auto before = hadFile ? std::filesystem::last_write_time(storeFile) : std::filesystem::file_time_type{};
    log.clear();

    engine::HostDriver* driver = engine::HostBridge::getInstance().driver();
    // The change is posted to the bridge, so a step has to follow before its effect can be
    // checked.
    engine::HostBridge::getInstance().post([driver] { driver->enterBackground(); });
    driver->step(1.f / 60);
    EXPECT_FALSE(engine::Director::getInstance().isAnimating());
    const uint64_t frozen = engine::Director::getInstance().getTotalFrames();
    // Thirty steps are half a second at 60 per second, enough for the frame count to move if the
    // loop were still running.
    for (int i = 0; i < 30; ++i) driver->step(1.f / 60);
    EXPECT_EQ(engine::Director::getInstance().getTotalFrames(), frozen);

    engine::HostBridge::getInstance().post([driver] { driver->enterForeground(); });
    driver->step(1.f / 60);
    EXPECT_TRUE(engine::Director::getInstance().isAnimating());
    // The step that handles the return also runs one frame, hence frozen + 1. The 30 steps spent
    // in the background are not made up for.
    EXPECT_EQ(engine::Director::getInstance().getTotalFrames(), frozen + 1);
    EXPECT_EQ(mainView(), title);
    // The log was cleared once the title was up, so an empty result means that the round trip
    // built no scene and called nothing on the host.
    EXPECT_EQ(logOf({"build", "host"}), std::vector<std::string>{});
    EXPECT_EQ(std::filesystem::exists(storeFile), hadFile);
    if (hadFile) {
        EXPECT_EQ(std::filesystem::last_write_time(storeFile), before);
    }
}

TEST_F(StartUpTest, TheBackKeyOpensOneExitDialog) {
    int made = 0;
    MoxiViewRegistry::getInstance().setView(MoxiView::ExitDialog, [&made] {
        ++made;
        return TestView::create("exit");
    });
    start(true);
    engine::HostDriver* driver = engine::HostBridge::getInstance().driver();
    driver->key(engine::kHostKeyBack, true);
    EXPECT_EQ(made, 0); // a press alone does nothing
    driver->key(engine::kHostKeyBack, false);
    // This second press and release arrive while the dialog is open and must not make another.
    driver->key(engine::kHostKeyBack, true);
    driver->key(engine::kHostKeyBack, false);
    EXPECT_EQ(made, 1);
    // The factory names its view "exit", yet it is found as "tuichu_view": the name is given when
    // the dialog is opened.
    engine::Node* dialog = scene()->getChildByName("tuichu_view");
    ASSERT_NE(dialog, nullptr);
    dialog->removeFromParent();
    // A release with no press before it is enough, and once the dialog is off the scene nothing
    // blocks the next one.
    driver->key(engine::kHostKeyBack, false);
    EXPECT_EQ(made, 2);
}

} // namespace

namespace {

TEST_F(StartUpTest, AStartWithConsentShowsTheLogoThenTheTitleBehindTheCurtain) {
    start(true);
    EXPECT_NE(dynamic_cast<LogoView*>(mainView()), nullptr);
    advance(0.5);
    // The logo has already switched to scene 2 here, but the scene itself is built later, so
    // currentScene runs ahead of the build log.
    EXPECT_EQ(screens().currentScene, 2);
    EXPECT_EQ(count("build 2"), 0);
    advance(2.5);
    ASSERT_NE(mainView(), nullptr);
    EXPECT_EQ(mainView()->getName(), "scene2");
    // Whether the title's banner request reaches the host is the banner rules' business.
    std::vector<std::string> calls;
    for (const engine::HostCallRecord& r : host->calls())
        if (r.method != "showBanner") calls.push_back(r.method);
    // The full sequence is compared, so a missing, added or reordered call fails, and so does a
    // change in the repeats: getBannerHeight and hideBanner are each expected twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"getBannerHeight", "getBannerHeight", "showSplash", "hideBanner",
                                               "onAllInit", "hideBanner"}));
}

} // namespace

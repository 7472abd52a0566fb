/*
 * Builds the button bar inside the game's frame and checks its fan of buttons, the "next" button
 * and the scene switches that they start. A typical test sets the scene number, lets the bar
 * follow it with changeScene, waits for the fold to end, taps a button and then steps time while
 * reading the scene, the overlay and the recorded sounds. Dialogs, scene views and story steps are
 * replaced by small factories and hooks in the view registry. The recorded sounds and platform
 * calls are emptied by each take, so a test takes them once before the action it wants to check.
 */
#include "framework/MoxiButtonLayer.h"
#include "framework/StepEndView.h"

#include "game/platform/FrameFixture.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/math/Rect.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using engine::Vec2;

constexpr const char* kMoreGamesName = "test_more_games";

/// The frame with a stand-in more-games button (80 x 60) registered before the bar is built.
class MoxiButtonLayerTest : public fctest::FrameFixture {
protected:
    explicit MoxiButtonLayerTest(engine::Size window = {1080.f, 1920.f}) : FrameFixture(window) {}

    void beforeStack() override {
        MoxiViewRegistry::getInstance().setView(MoxiView::MoreGamesButton, [] {
            engine::Node* button = engine::Node::create();
            button->setName(kMoreGamesName);
            button->setContentSize({80.f, 60.f});
            return button;
        });
    }

    // Leaves the bar folded and the sound record empty for the test body. Half a second has
    // already passed by then, which matters to tests that count from the moment the bar was built.
    void SetUp() override {
        FrameFixture::SetUp();
        advance(0.5); // the build's silent fold
        takeEffects();
    }

    // The smaller of the two ratios to a 680 by 1024 layout. In the default window that is 1080 /
    // 680, about 1.588, because 1920 / 1024 is larger; one fan step is then 106 * 1.588, about 168
    // pixels.
    static float s() { return MoxiScreenManager::getScreenSmallScale(680.f, 1024.f); }
    // The fan's step: the settings picture is 96 pixels wide.
    static float f() { return (96.f + 10.f) * s(); }
    // Fan items are placed relative to the menu, but the more-games button is not one of them, so
    // its expected position has to start from this point.
    Vec2 origin() const { return bar()->getFanMenu()->getPosition(); }
    MoxiButtonLayer* bar() const { return MoxiButtonLayer::getInstance(); }
    engine::Node* moreGames() const { return bar()->getMoreGamesBtn(); }

    // Changes the number alone and runs no switch. The bar notices it only when its changeScene is
    // called.
    void setScene(int scene) { MoxiScreenManager::getInstance().currentScene = scene; }

    // Looks by type among the direct children of the main layer and gives null while no
    // celebration is showing.
    StepEndView* overlay() const {
        for (engine::Node* child : MoxiMainLayer::getInstance()->getChildren()) {
            if (auto* view = dynamic_cast<StepEndView*>(child)) return view;
        }
        return nullptr;
    }

    static void expectAt(const engine::Node* n, const Vec2& p) {
        EXPECT_NEAR(n->getPositionX(), p.x, 0.01f);
        EXPECT_NEAR(n->getPositionY(), p.y, 0.01f);
    }

    // The buttons move and turn for 0.3 s, so after half a second they are at rest. The fan has to
    // be folded before this call, because the button it taps is hidden while the fan is open.
    void openFan() {
        tap(bar()->getSetOnBtn());
        advance(0.5);
    }

    // A full-window listener under the bar, counting the touches that reach it.
    int* addCatcherBelow() {
        // The count is a member and not a local, because the listener goes on using it after this
        // function has returned.
        auto* catcher = engine::Layer::create();
        MoxiMainLayer::getInstance()->addChild(catcher);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++caught_;
            return true;
        };
        engine::Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, catcher);
        return &caught_;
    }

    int caught_ = 0;
};

// The corners on three windows, one with a notch strip of 40.6 pixels at the top.
class MoxiButtonLayerGeometryTest : public MoxiButtonLayerTest,
                                     public ::testing::WithParamInterface<std::tuple<float, float, float>> {
protected:
    // The window size has to reach the base constructor, since the whole frame is laid out for it
    // later. The parameter can already be read while the fixture is being constructed.
    MoxiButtonLayerGeometryTest()
        : MoxiButtonLayerTest({std::get<0>(GetParam()), std::get<1>(GetParam())}) {}

    void beforeStack() override {
        MoxiButtonLayerTest::beforeStack();
        auto [w, h, notch] = GetParam();
        // The origin is at the bottom, so a safe area that starts at 0 and is shorter by the notch
        // leaves the strip free at the top.
        engine::Director::getInstance().setSafeAreaRect(engine::Rect(0.f, 0.f, w, h - notch));
    }
};

TEST_P(MoxiButtonLayerGeometryTest, TheFanAndNextSitInTheTopCornersBelowTheNotch) {
    auto [w, h, notch] = GetParam();
    // The notch is rounded down to whole pixels. In the third window 40.6 becomes 40, so the top
    // is 984; with a scale of 1 the fan sits at (58, 926) and "next" at (1290, 914).
    const float top = h - std::floor(notch);
    const float sc = std::min(w / 680.f, h / 1024.f);
    ASSERT_FLOAT_EQ(s(), sc);
    expectAt(bar()->getFanMenu(), {58.f * sc, top - 58.f * sc});
    // "next" is 120 pixels wide; it pulses from its place.
    expectAt(bar()->getNextBtn(), {w - 70.f * sc, top - 70.f * sc});
    for (engine::Node* item : {static_cast<engine::Node*>(bar()->getHomeBtn()), static_cast<engine::Node*>(bar()->getMapBtn()),
                               static_cast<engine::Node*>(bar()->getSetOnBtn())}) {
        EXPECT_FLOAT_EQ(item->getScaleX(), sc);
        EXPECT_FLOAT_EQ(item->getScaleY(), sc);
    }
    // Folded: collect one step right, map one step down, the rest under the settings button.
    expectAt(bar()->getCollectBtn(), {f(), 0.f});
    expectAt(bar()->getMapBtn(), {0.f, -f()});
    expectAt(bar()->getHomeBtn(), {0.f, 0.f});
    expectAt(moreGames(), {origin().x, origin().y - (2.f * f() + 20.f)});
}

// The first window is limited by its width, the second has a scale of exactly 1, and the third is
// limited by its height and has the notch.
INSTANTIATE_TEST_SUITE_P(Windows, MoxiButtonLayerGeometryTest,
                         ::testing::Values(std::make_tuple(1080.f, 1920.f, 0.f), std::make_tuple(680.f, 1024.f, 0.f),
                                           std::make_tuple(1360.f, 1024.f, 40.6f)));

TEST_F(MoxiButtonLayerTest, EachSceneSetsTheBarNextAndMap) {
    struct Case {
        int scene;
        bool nextBefore;
        bool barShown, next, map;
    };
    // Scenes 5 and 7 switch "next" on and scene 3 switches it off. Scenes 1, 2, 4, 6 and 8 leave
    // it as it was, hence a row for either earlier state. The bar as a whole is hidden in 1 and 2,
    // and the map button is missing in 3.
    const Case cases[] = {
        {1, true, false, true, true},   {1, false, false, false, true}, {2, true, false, true, true},
        {2, false, false, false, true}, {3, true, true, false, false},  {3, false, true, false, false},
        {4, true, true, true, true},    {4, false, true, false, true},  {5, false, true, true, true},
        {6, true, true, true, true},    {6, false, true, false, true},  {7, false, true, true, true},
        {8, true, true, true, true},    {8, false, true, false, true},  {9, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scene " << c.scene << ", next before " << c.nextBefore);
        openFan();
        bar()->getNextBtn()->setVisible(c.nextBefore);
        // Hidden beforehand, so a visible map button afterwards must have been switched on by
        // changeScene.
        bar()->getMapBtn()->setVisible(false);
        setScene(c.scene);
        bar()->changeScene();
        advance(0.5);
        EXPECT_EQ(bar()->isVisible(), c.barShown);
        EXPECT_EQ(bar()->getNextBtn()->isVisible(), c.next);
        EXPECT_EQ(bar()->getMapBtn()->isVisible(), c.map);
        // Folded, with the more-games button one step higher when there is no map button.
        EXPECT_TRUE(bar()->getSetOnBtn()->isVisible());
        EXPECT_FALSE(bar()->getSetOffBtn()->isVisible());
        EXPECT_FALSE(bar()->getHomeBtn()->isVisible());
        expectAt(moreGames(), {origin().x, origin().y - ((c.map ? 2.f : 1.f) * f() + 20.f)});
    }
}

TEST_F(MoxiButtonLayerTest, FanningOutPlacesTheRowAndColumnAndShowsOneMusicButton) {
    struct Case {
        const char* name;
        int scene;
        bool sound;
    };
    // The second case covers two things at once: no sound for the click, and a column that is one
    // button shorter because the map scene has no map button.
    const Case cases[] = {{"sound on", 4, true}, {"sound off, on the map", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setScene(c.scene);
        bar()->changeScene();
        advance(0.5);
        if (c.sound) MoxiSoundManager::getInstance().onPlaySound(); else MoxiSoundManager::getInstance().onStopSound();
        takeEffects();
        openFan();
        EXPECT_EQ(takeEffects(), c.sound ? Calls{"click_btn.mp3"} : Calls{}); // no effects while off
        EXPECT_FALSE(bar()->getSetOnBtn()->isVisible());
        EXPECT_TRUE(bar()->getSetOffBtn()->isVisible());
        const float step = f();
        expectAt(bar()->getHomeBtn(), {step, 0.f});
        expectAt(bar()->getCollectBtn(), {2.f * step, 0.f});
        // Both music buttons share one place, and the sound switch decides which of them is
        // visible.
        expectAt(bar()->getMusicOnBtn(), {0.f, -step});
        expectAt(bar()->getMusicOffBtn(), {0.f, -step});
        expectAt(bar()->getSaveBtn(), {0.f, -2.f * step});
        expectAt(bar()->getCommonBtn(), {0.f, -3.f * step});
        expectAt(bar()->getMapBtn(), {0.f, -4.f * step});
        const bool map = c.scene != 3;
        // The button hangs one step below the last one shown, plus 20 pixels. In the default
        // window that is about 862 pixels below the origin with the map button and about 693
        // without it.
        expectAt(moreGames(), {origin().x, origin().y - ((map ? 5.f : 4.f) * step + 20.f)});
        EXPECT_TRUE(bar()->getHomeBtn()->isVisible());
        EXPECT_TRUE(bar()->getSaveBtn()->isVisible());
        EXPECT_TRUE(bar()->getCommonBtn()->isVisible());
        EXPECT_EQ(bar()->getMapBtn()->isVisible(), map);
        EXPECT_EQ(bar()->getMusicOnBtn()->isVisible(), c.sound);
        EXPECT_EQ(bar()->getMusicOffBtn()->isVisible(), !c.sound);
        for (engine::Node* item : bar()->getFanMenu()->getChildren()) EXPECT_FLOAT_EQ(item->getRotation(), 0.f);
        EXPECT_FLOAT_EQ(moreGames()->getRotation(), 0.f);
        // Folds by calling the handler directly. The next case opens the fan through the settings
        // button, which is back on screen only after a fold.
        bar()->onSetOff(nullptr);
        advance(0.5);
    }
}

TEST_F(MoxiButtonLayerTest, TheFanTurnsWhileItMovesAndTheSettingsButtonSwapsAfterIt) {
    setScene(4);
    bar()->changeScene();
    advance(0.5);
    // The row turns by a positive angle and the column by a negative one. The more-games button
    // turns with the column although it is placed outside the menu.
    engine::Node* row[] = {bar()->getHomeBtn(), bar()->getCollectBtn()};
    engine::Node* column[] = {bar()->getMusicOnBtn(), bar()->getMusicOffBtn(), bar()->getSaveBtn(),
                              bar()->getCommonBtn(), moreGames()};
    // Each turn runs 0.3 s alongside the move; at 0.25 s five sixths of it are done.
    const float part = 0.25f / 0.3f;
    struct Phase {
        const char* name;
        bool open;
    };
    for (const Phase& p : {Phase{"fanning out", true}, Phase{"folding", false}}) {
        SCOPED_TRACE(p.name);
        // Taken before the tap, so that the later waits aim at fixed moments and any time the tap
        // uses is not added on top.
        const double start = elapsed();
        if (p.open) {
            tap(bar()->getSetOnBtn());
        } else {
            tap(bar()->getSetOffBtn());
        }
        // After 0.25 of 0.3 s the expected turn is 60 * 5 / 6 = 50 degrees. The tolerance of 3 is
        // a little less than what one frame adds.
        advance(start + 0.25 - elapsed());
        for (engine::Node* n : row) EXPECT_NEAR(n->getRotation(), 60.f * part, 3.f);
        for (engine::Node* n : column) EXPECT_NEAR(n->getRotation(), -60.f * part, 3.f);
        // The map button turns with the column only on the way out.
        EXPECT_NEAR(bar()->getMapBtn()->getRotation(), p.open ? -60.f * part : 0.f, 3.f);
        // The pressed settings button is still on screen; the other one is not yet.
        EXPECT_EQ(bar()->getSetOnBtn()->isVisible(), p.open);
        EXPECT_EQ(bar()->getSetOffBtn()->isVisible(), !p.open);
        // Just after the turn has ended at 0.3 s, the settings buttons must already have changed
        // places; the same check 0.2 s later shows that the swap lasts.
        advance(start + 0.32 - elapsed());
        EXPECT_EQ(bar()->getSetOnBtn()->isVisible(), !p.open);
        EXPECT_EQ(bar()->getSetOffBtn()->isVisible(), p.open);
        advance(0.2);
        EXPECT_EQ(bar()->getSetOnBtn()->isVisible(), !p.open);
        EXPECT_EQ(bar()->getSetOffBtn()->isVisible(), p.open);
        // The items end upright: the 60 degrees belong to the movement and must not remain, or
        // they would add up with every opening.
        for (engine::Node* item : bar()->getFanMenu()->getChildren()) EXPECT_FLOAT_EQ(item->getRotation(), 0.f);
    }
}

TEST_F(MoxiButtonLayerTest, NextPulsesBetweenFourAndSixFifthsOfItsSize) {
    // Built at 0 s; 1.5 s down to 0.8 x s, 1.5 s up to 1.2 x s, and again.
    struct Step {
        double at;
        float scale;
    };
    const Step steps[] = {{1.5, 0.8f}, {3.0, 1.2f}, {4.5, 0.8f}, {6.0, 1.2f}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.at);
        // The pulse has been running since the bar was built, so each wait aims at a time on that
        // clock and not at a span since the last check.
        advance(st.at - elapsed());
        // The factors apply on top of the screen scale: at the peak in the default window, 1.2 *
        // 1.588 gives about 1.906.
        EXPECT_NEAR(bar()->getNextBtn()->getScaleX(), st.scale * s(), 0.02f * s());
        EXPECT_NEAR(bar()->getNextBtn()->getScaleY(), st.scale * s(), 0.02f * s());
    }
}

// The same point is touched with the fan folded and with it open. The first touch proves that the
// catcher below works, so the unchanged count after the second really means that the bar kept the
// touch.
TEST_F(MoxiButtonLayerTest, ATouchOutsideTheOpenFanFoldsItSilentlyAndGoesNoFurther) {
    setScene(4);
    bar()->changeScene();
    int* caught = addCatcherBelow();
    const Vec2 empty{window().width / 2.f, window().height / 2.f};
    tapAt(empty); // folded: the bar takes no touch
    EXPECT_EQ(*caught, 1);

    openFan();
    takeEffects();
    tapAt(empty);
    EXPECT_EQ(*caught, 1);
    advance(0.5);
    EXPECT_TRUE(bar()->getSetOnBtn()->isVisible());
    EXPECT_FALSE(bar()->getSetOffBtn()->isVisible());
    EXPECT_FALSE(bar()->getHomeBtn()->isVisible());
    EXPECT_TRUE(takeEffects().empty());

    // The touch outside has folded the fan, so it is opened again here. The two clicks compared
    // below belong to this opening and to the fold after it.
    tap(bar()->getSetOnBtn());
    advance(0.5);
    tap(bar()->getSetOffBtn()); // the settings button folds with a click
    advance(0.5);
    EXPECT_FALSE(bar()->getSetOffBtn()->isVisible());
    EXPECT_EQ(takeEffects(), (Calls{"click_btn.mp3", "click_btn.mp3"}));
}

TEST_F(MoxiButtonLayerTest, TheMusicButtonsTurnTheOneSoundSwitch) {
    setScene(4);
    bar()->changeScene();
    openFan();
    takeEffects();
    // The "on" button is the one shown while the sound is on, so tapping it switches the sound off
    // and brings up its counterpart.
    tap(bar()->getMusicOnBtn());
    EXPECT_FALSE(MoxiSoundManager::getInstance().isEnabled());
    EXPECT_FALSE(bar()->getMusicOnBtn()->isVisible());
    EXPECT_TRUE(bar()->getMusicOffBtn()->isVisible());
    EXPECT_EQ(takeEffects(), (Calls{"click_btn.mp3"})); // the click comes before the silence
    tap(bar()->getMusicOffBtn());
    EXPECT_TRUE(MoxiSoundManager::getInstance().isEnabled());
    EXPECT_TRUE(bar()->getMusicOnBtn()->isVisible());
    EXPECT_FALSE(bar()->getMusicOffBtn()->isVisible());
}

TEST_F(MoxiButtonLayerTest, HomeAndMapFoldAndSwitchScene) {
    struct Case {
        const char* button;
        int target;
    };
    for (const Case& c : {Case{"home", 2}, Case{"map", 3}}) {
        SCOPED_TRACE(c.button);
        // The previous pass has moved the game to another scene, so each one starts again from
        // scene 4, where both buttons are available.
        setScene(4);
        bar()->changeScene();
        openFan();
        takeEffects();
        tap(std::string(c.button) == "home" ? bar()->getHomeBtn() : bar()->getMapBtn());
        EXPECT_EQ(MoxiScreenManager::getInstance().currentScene, c.target);
        EXPECT_EQ(takeEffects(), (Calls{"click_btn.mp3"}));
        // Gives the switch time to finish, so that it does not run on into the next pass.
        advance(3);
        EXPECT_FALSE(bar()->getSetOffBtn()->isVisible());
    }
}

TEST_F(MoxiButtonLayerTest, TheOtherFanButtonsReachTheirTargets) {
    int albums = 0;
    // The factory both counts its calls and names its node: the count shows that the album was
    // built once, the name that it ended up in the dialog layer.
    MoxiViewRegistry::getInstance().setView(MoxiView::Album, [&albums] {
        ++albums;
        engine::Node* n = engine::Node::create();
        n->setName("album");
        return n;
    });
    MoxiViewRegistry::getInstance().setView(MoxiView::PictureDialog, [] {
        engine::Node* n = engine::Node::create();
        n->setName("picture");
        return n;
    });
    setScene(4);
    bar()->changeScene();
    // Opening the picture dialog is expected to hide the banner, so it has to be showing first.
    // What was recorded on the way here is dropped before the first tap.
    MoxiData::getInstance().setBannerVisible(true);
    openFan();
    takeCalls();
    takeEffects();

    // Remembered because the balloons are temporary children of the bar: eight more right after
    // the tap, and the old number again four seconds later.
    const std::size_t barChildren = bar()->getChildren().size();
    tap(bar()->getCollectBtn());
    EXPECT_EQ(albums, 1);
    EXPECT_NE(MoxiUiLayer::getInstance()->getChildByName("album"), nullptr);
    EXPECT_EQ(bar()->getChildren().size(), barChildren + 8); // the balloons rise from the bar
    EXPECT_EQ(takeEffects(), (Calls{"click_btn.mp3", "hecai.mp3"}));
    advance(4);
    EXPECT_EQ(bar()->getChildren().size(), barChildren);

    tap(bar()->getSaveBtn());
    EXPECT_NE(MoxiUiLayer::getInstance()->getChildByName("picture"), nullptr);
    EXPECT_EQ(takeCalls(), (Calls{"hideBanner"})); // the picture dialog hides the banner
    EXPECT_EQ(takeEffects(), (Calls{"click_btn.mp3"}));

    tap(bar()->getCommonBtn());
    EXPECT_EQ(takeCalls(), (Calls{"showCommon"}));
    advance(0.5);
    EXPECT_FLOAT_EQ(bar()->getCommonBtn()->getScaleX(), s()); // back to its size after the bounce
}

TEST_F(MoxiButtonLayerTest, NextEndsTheStepPerScene) {
    int finishes = 0, stories = 0;
    MoxiViewRegistry::getInstance().setHook(MoxiHook::PetChoiceFinish, [&finishes] { ++finishes; });
    MoxiViewRegistry::getInstance().setHook(MoxiHook::PetDressStory, [&stories] { ++stories; });
    // Times count in seconds from the tap on "next". 0 means that the overlay is there as soon as
    // the tap returns; a negative time means that it must not come.
    struct Case {
        int scene;
        double overlayAt; // < 0: never
        double mapAt;     // < 0: never
        int finishes, stories;
    };
    // The map follows the overlay by 2.5 s. Scene 4 first runs the finish of the pet choice and
    // shows the overlay at 2.6 s, hence the map at 5.1 s. Scene 7 hands over to the story hook and
    // switches nothing by itself.
    const Case cases[] = {
        {4, 2.6, 5.1, 1, 0}, {5, 0, 2.5, 0, 0}, {6, 0, 2.5, 0, 0},
        {7, -1, -1, 0, 1},   {8, 0, 2.5, 0, 0}, {9, 0, 2.5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scene " << c.scene);
        // The hooks are registered once and write to these counters by reference, so each case has
        // to start them again from zero.
        finishes = stories = 0;
        setScene(c.scene);
        bar()->changeScene();
        bar()->onNextVisible(true);
        advance(0.5);
        takeEffects();
        const double start = elapsed();
        tap(bar()->getNextBtn());
        EXPECT_FALSE(bar()->getNextBtn()->isVisible());
        EXPECT_EQ(finishes, c.finishes);
        EXPECT_EQ(stories, c.stories);
        // Waits until a moment measured from the tap, so the checks before and after an event do
        // not push the later ones back.
        auto at = [&](double t) { advance(start + t - elapsed()); };
        if (c.overlayAt == 0) {
            EXPECT_NE(overlay(), nullptr);
            // The bar's cheer and the overlay's own, at the same moment.
            EXPECT_EQ(takeEffects(), (Calls{"click_btn.mp3", "hecai.mp3", "hecai.mp3"}));
        } else {
            EXPECT_EQ(overlay(), nullptr);
            EXPECT_EQ(takeEffects(), (Calls{"click_btn.mp3"}));
        }
        if (c.overlayAt > 0) {
            // Looking 0.05 s before and after the expected moment pins the event down to a tenth
            // of a second.
            at(c.overlayAt - 0.05);
            EXPECT_EQ(overlay(), nullptr);
            at(c.overlayAt + 0.05);
            EXPECT_NE(overlay(), nullptr);
            EXPECT_EQ(takeEffects(), (Calls{"hecai.mp3", "hecai.mp3"}));
        }
        if (c.mapAt > 0) {
            at(c.mapAt - 0.05);
            EXPECT_EQ(MoxiScreenManager::getInstance().currentScene, c.scene);
            at(c.mapAt + 0.05);
            EXPECT_EQ(MoxiScreenManager::getInstance().currentScene, 3);
            at(c.mapAt + 3); // the switch has run to its end
            EXPECT_EQ(overlay(), nullptr);
        } else {
            // Eight seconds lie well beyond the latest switch of the other scenes, at 5.1 s, so
            // nothing is still pending when this is checked.
            at(8);
            EXPECT_EQ(MoxiScreenManager::getInstance().currentScene, c.scene);
            EXPECT_EQ(overlay(), nullptr);
        }
    }
}

// A tap on "next" in the pet choice leaves two delayed steps behind, the overlay at 2.6 s and the
// map at 5.1 s. Leaving through the fan before the first of them has to drop both.
TEST_F(MoxiButtonLayerTest, LeavingThePetChoiceAfterNextCancelsItsOverlayAndSwitch) {
    MoxiViewRegistry::getInstance().setHook(MoxiHook::PetChoiceFinish, [] {});
    for (const char* button : {"home", "map"}) {
        SCOPED_TRACE(button);
        setScene(4);
        bar()->changeScene();
        bar()->onNextVisible(true);
        advance(0.5);
        const double start = elapsed();
        tap(bar()->getNextBtn());
        advance(0.5);
        tap(bar()->getSetOnBtn());
        advance(1.5); // 2.0 s after "next"; the overlay would come at 2.6 s
        const bool home = std::string(button) == "home";
        tap(home ? bar()->getHomeBtn() : bar()->getMapBtn());
        const int target = home ? 2 : 3;
        // Checked in short steps up to 8 s, because an overlay that came and went again would not
        // be noticed by a single look at the end.
        while (elapsed() < start + 8) {
            advance(0.1);
            ASSERT_EQ(overlay(), nullptr);
        }
        // In the home pass, a switch that was not cancelled would show up here as scene 3. In the
        // map pass the target is the same scene, so there the overlay check does the work.
        EXPECT_EQ(MoxiScreenManager::getInstance().currentScene, target);
    }
}

// A trophy won after "next" is announced by a switch asked for meanwhile (refused, so the award
// popup opens); the popup then switches to the trophy room itself, and that switch must cancel
// the pending "next" too, or the map replaces the room at 5.1 s.
TEST_F(MoxiButtonLayerTest, TheAwardPopupsSwitchToTheTrophyRoomCancelsAPendingNext) {
    MoxiViewRegistry& registry = MoxiViewRegistry::getInstance();
    registry.setHook(MoxiHook::PetChoiceFinish, [] {});
    // Records which scene views get built and in what order, so even a map that appeared briefly
    // would leave a trace.
    std::vector<int> built;
    for (int n : {SCENE_MAP, SCENE_TROPHY}) {
        // The scene number is copied because the factory is called long after the loop has ended;
        // the list is shared by reference.
        registry.setSceneView(n, [&built, n]() -> engine::Node* {
            built.push_back(n);
            engine::Node* view = engine::Node::create();
            view->setName("scene" + std::to_string(n));
            return view;
        });
    }
    setScene(SCENE_SELECT_PET);
    bar()->changeScene();
    bar()->onNextVisible(true);
    advance(0.5);
    const double start = elapsed();
    tap(bar()->getNextBtn());
    advance(0.5);
    // The opened trophy makes the next request to change scene come back refused, and the award
    // popup opens in its place. The scene therefore still reads as the pet choice right after the
    // request.
    TrophyManager::getInstance().onOpenTrophy(1);
    MoxiScreenManager::getInstance().changeScene(SCENE_MAP, true);
    ASSERT_EQ(MoxiScreenManager::getInstance().currentScene, SCENE_SELECT_PET) << "refused: the popup opens";

    // The popup's switch at 4.5 s falls before the pending map switch at 5.1 s, which leaves a gap
    // in which the trophy room is showing and the old step could still replace it.
    advance(start + 4.6 - elapsed()); // the popup's switch came at 4.5 s
    ASSERT_EQ(MoxiScreenManager::getInstance().currentScene, SCENE_TROPHY);
    // Runs well past 5.1 s and stops at the first step on which the room has been replaced.
    while (elapsed() < start + 10) {
        advance(0.1);
        ASSERT_EQ(MoxiScreenManager::getInstance().currentScene, SCENE_TROPHY);
    }
    // Comparing the whole list also shows that the room was built once and the map not at all.
    EXPECT_EQ(built, std::vector<int>{SCENE_TROPHY});
    ASSERT_NE(MoxiMainLayer::getInstance()->getUINode(), nullptr);
    EXPECT_EQ(MoxiMainLayer::getInstance()->getUINode()->getName(), "scene9");
}

// A home or map press that the trophy gate refuses leaves the player where they are, so the
// step's ending goes on: the celebration still comes at 2.6 s.
TEST_F(MoxiButtonLayerTest, APressTheTrophyGateRefusesKeepsThePendingNext) {
    MoxiViewRegistry::getInstance().setHook(MoxiHook::PetChoiceFinish, [] {});
    for (const char* button : {"home", "map"}) {
        SCOPED_TRACE(button);
        setScene(SCENE_SELECT_PET);
        bar()->changeScene();
        bar()->onNextVisible(true);
        advance(0.5);
        const double start = elapsed();
        tap(bar()->getNextBtn());
        advance(0.5);
        const bool home = std::string(button) == "home";
        // The passes open different trophies, so that the gate has a new one to announce in the
        // second pass as well.
        TrophyManager::getInstance().onOpenTrophy(home ? 1 : 2);
        tap(bar()->getSetOnBtn());
        advance(1.0); // 2.0 s after "next"
        tap(home ? bar()->getHomeBtn() : bar()->getMapBtn());
        EXPECT_EQ(MoxiScreenManager::getInstance().currentScene, SCENE_SELECT_PET) << "refused";
        // The looks at 2.55 s and at 2.65 s enclose the planned 2.6 s: the refused press has
        // neither cancelled the celebration nor moved it.
        advance(start + 2.55 - elapsed());
        EXPECT_EQ(overlay(), nullptr);
        advance(0.1);
        EXPECT_NE(overlay(), nullptr) << "the celebration comes all the same";
        // The switch to the map at 5.1 s is still pending here. Without this wait it would fall
        // into the second pass and change the scene there.
        advance(start + 8 - elapsed()); // "next" has run to its end
    }
}

// Folding stops a press bounce half way; the item must be back at its own scale, or every
// further press that is cut short enlarges it more.
TEST_F(MoxiButtonLayerTest, FoldingOrFanningOutPutsAPressedButtonBackToItsOwnScale) {
    setScene(SCENE_SELECT_PET);
    bar()->changeScene();
    advance(0.5);
    engine::Node* save = bar()->getSaveBtn();
    // Several cut-off presses in a row make an error that builds up visible: a button left 1.1
    // times too large each time would be at about 1.46 after four.
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(::testing::Message() << "press " << press);
        openFan();
        EXPECT_FLOAT_EQ(save->getScaleX(), s());
        tap(save);
        advance(0.1);
        // Makes sure that the fold really interrupts a bounce; otherwise the checks after it would
        // pass without testing anything.
        ASSERT_GT(save->getScaleX(), 1.1f * s()) << "the bounce is under way";
        tap(bar()->getSetOffBtn());
        // Read before any further time is stepped, so the scale has to be put back at once when
        // the fold starts and not at the end of its movement.
        EXPECT_FLOAT_EQ(save->getScaleX(), s());
        EXPECT_FLOAT_EQ(save->getScaleY(), s());
        advance(0.5);
    }
    openFan();
    tap(save);
    advance(0.5); // a bounce that runs to its end
    EXPECT_FLOAT_EQ(save->getScaleX(), s());
    EXPECT_FLOAT_EQ(save->getScaleY(), s());
}

// Two presses on save within one bounce, nothing folded between: the second bounces from the
// button's own scale, so both end there.
TEST_F(MoxiButtonLayerTest, APressDuringTheLastBounceBouncesFromTheButtonsOwnScale) {
    setScene(SCENE_SELECT_PET);
    bar()->changeScene();
    advance(0.5);
    openFan();
    for (int pair = 1; pair <= 3; ++pair) {
        SCOPED_TRACE(::testing::Message() << "pair " << pair);
        // Calls the handler directly, so that both presses surely fall within one bounce and the
        // fan stays open between them.
        bar()->onSave(nullptr);
        advance(0.1);
        bar()->onSave(nullptr);
        // The second press first puts the button back to its own scale and then starts to bounce.
        // If it took the enlarged scale of the moment as its base, the button would finish too
        // large, and a little larger with each pair.
        EXPECT_FLOAT_EQ(bar()->getSaveBtn()->getScaleX(), s());
        advance(0.5);
        EXPECT_FLOAT_EQ(bar()->getSaveBtn()->getScaleX(), s());
    }
}

TEST_F(MoxiButtonLayerTest, ShowingNextAddsASparkleAndTheChime) {
    setScene(6);
    bar()->changeScene();
    advance(0.5);
    takeEffects();
    // Compared as a difference, since the effect layer may hold other children already. Hiding
    // "next" plays nothing; showing it adds one sparkle here and plays the chime.
    const std::size_t effects = MoxiEffectLayer::getInstance()->getChildren().size();
    bar()->onNextVisible(false);
    EXPECT_FALSE(bar()->getNextBtn()->isVisible());
    EXPECT_TRUE(takeEffects().empty());
    bar()->onNextVisible(true);
    EXPECT_TRUE(bar()->getNextBtn()->isVisible());
    EXPECT_EQ(MoxiEffectLayer::getInstance()->getChildren().size(), effects + 1);
    EXPECT_EQ(takeEffects(), (Calls{"lingling.mp3"}));
}

} // namespace

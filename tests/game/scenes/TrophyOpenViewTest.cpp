/*
 * Runs the real award popup inside the started game and follows it on the simulated clock. An
 * award leaves an id waiting, the next changeScene is held while the popup is built on the effect
 * layer, and about 4 s later the popup itself switches to the trophy room. The tests find the
 * popup and its parts by type, name and tag, and read sounds and scene builds from recorded calls
 * and log entries.
 */
#include "game/app/StartUpFixture.h"

#include "scenes/trophy/TrophyOpenView.h"

#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/particle/ParticleSystem.h"
#include "support/TouchInjector.h"

#include <string>
#include <vector>

namespace {

using fctest::TestView;

/// The game started on the sample pack and showing the title, with the real award popup.
class TrophyOpenViewTest : public fctest::StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        start(true);
        advance(6.0);  // logo, then the title behind the curtain, which is gone by then
        ASSERT_EQ(screens().currentScene, SCENE_HOME);
        TrophyManager::getInstance().setOpenTrophyPopup({});
        // Drops what start-up logged and played, so count() and effects() report only what the
        // test causes.
        log.clear();
        sound->clearCalls();
    }

    // Null means that no popup is on the effect layer, which the tests also use to see that it has
    // been removed.
    static TrophyOpenView* popup() {
        for (engine::Node* n : MoxiEffectLayer::getInstance()->getChildren())
            if (auto* p = dynamic_cast<TrophyOpenView*>(n)) return p;
        return nullptr;
    }
    // All cups share one name and differ by tag, which is the trophy id. Hidden cups are returned
    // too.
    static std::vector<engine::Node*> cups(TrophyOpenView* p) {
        std::vector<engine::Node*> out;
        for (engine::Node* n : p->getUINode()->getChildren())
            if (n->getName() == TrophyOpenView::kCupName) out.push_back(n);
        return out;
    }
    static engine::Node* rays(TrophyOpenView* p) { return p->getUINode()->getChildByName(TrophyOpenView::kRaysName); }
    std::vector<std::string> effects() const {
        std::vector<std::string> names;
        for (const engine::AudioCall& c : sound->callsOf(engine::AudioOp::PlayEffect)) names.push_back(c.file.name);
        return names;
    }
};

// The award holds the switch, the popup shows the cup and leads to the trophy room 4 s later.
TEST_F(TrophyOpenViewTest, AwardHoldsTheSwitchAndOpensTheTrophyRoomFourSecondsLater) {
    TrophyManager::getInstance().onOpenTrophy(3);
    screens().changeScene(SCENE_DRESS, true);

    EXPECT_EQ(screens().currentScene, SCENE_HOME);
    TrophyOpenView* p = popup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getParent(), MoxiEffectLayer::getInstance());
    EXPECT_EQ(p->getLocalZOrder(), 0);
    // The slot is already empty while the popup shows; an id still waiting would hold the popup's
    // own switch to the trophy room as well.
    EXPECT_EQ(TrophyManager::getInstance().getNewOpenTrophy(), 0);
    EXPECT_NE(p->getChildByName(MoxiBaseView::kGrayLayerName), nullptr);
    // The layout fits the window: 1080 x 1920 against 680 x 1024.
    EXPECT_FLOAT_EQ(p->getUINode()->getScale(), 1080.f / 680.f);

    std::vector<engine::Node*> all = cups(p);
    ASSERT_EQ(all.size(), 5u);
    engine::Node* cup = nullptr;
    for (engine::Node* c : all) {
        EXPECT_EQ(c->isVisible(), c->getTag() == 3) << "cup " << c->getTag();
        if (c->getTag() == 3) cup = c;
    }
    ASSERT_NE(cup, nullptr);
    // The cup grows from nothing, so at this moment it is visible yet has no size.
    EXPECT_EQ(cup->getScale(), 0.f);
    // The first sound belongs to the cup: with no cup to show, only hecai.mp3 is played.
    EXPECT_EQ(effects(), (std::vector<std::string>{"sanhua.mp3", "hecai.mp3"}));
    int bursts = 0;
    for (engine::Node* n : p->getUINode()->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(n)) {
            ++bursts;
            // Burst and cup share a parent, so their positions can be compared directly.
            EXPECT_EQ(n->getPosition(), cup->getPosition());
        }
    EXPECT_EQ(bursts, 1);
    ASSERT_NE(rays(p), nullptr);
    EXPECT_FALSE(rays(p)->isVisible());

    // The steps add up from the award: the rays are hidden at 0.45 s and shown at 0.55 s, the cup
    // is above full size at 1.05 s, and the rays have not completed a turn at 2.05 s.
    advance(0.45);
    EXPECT_FALSE(rays(p)->isVisible()) << "the rays wait for the cup to grow";
    EXPECT_GT(rays(p)->getRotation(), 0.f) << "but already turn";
    advance(0.1);
    EXPECT_TRUE(rays(p)->isVisible());
    advance(0.5);
    EXPECT_GT(cup->getScale(), 1.f) << "pulsing towards 1.2";
    advance(1.0);
    EXPECT_LT(rays(p)->getRotation(), 360.f);

    advance(1.8);  // 3.85 s after the award
    EXPECT_EQ(screens().currentScene, SCENE_HOME);
    EXPECT_EQ(popup(), p);
    // Now 4.05 s after the award, so the switch fell between 3.85 s and this point.
    advance(0.2);
    EXPECT_EQ(screens().currentScene, SCENE_TROPHY);
    EXPECT_EQ(popup(), nullptr) << "the switch cleared the effect layer";
    advance(1.5);
    EXPECT_EQ(mainView()->getName(), "scene9");
    // Log entries give scenes by number: 5 is the dress scene first asked for, 9 the trophy room.
    // The held request is dropped, not postponed.
    EXPECT_EQ(count("build 5"), 0) << "the scene asked for is never built";
}

TEST_F(TrophyOpenViewTest, OnlyTheLaterOfTwoAwardsIsAnnounced) {
    TrophyManager::getInstance().onOpenTrophy(1);
    TrophyManager::getInstance().onOpenTrophy(4);
    // This request only brings up the popup; the map has to be asked for again below.
    screens().changeScene(SCENE_MAP, false);
    TrophyOpenView* p = popup();
    ASSERT_NE(p, nullptr);
    for (engine::Node* c : cups(p)) EXPECT_EQ(c->isVisible(), c->getTag() == 4) << "cup " << c->getTag();
    // Being replaced in the waiting slot costs trophy 1 its announcement, not its won state.
    EXPECT_TRUE(TrophyManager::getInstance().getTrophy(1).open);

    // Announced once: the next switch goes ahead.
    screens().changeScene(SCENE_MAP, false);
    EXPECT_EQ(screens().currentScene, SCENE_MAP);
}

// A waiting id with no cup in the layout: only the dimmer, no chime, no rays, and still the room.
TEST_F(TrophyOpenViewTest, WaitingIdWithoutACupShowsOnlyTheDimmer) {
    // Sets the slot directly because onOpenTrophy ignores ids outside 1 to 5 and would leave
    // nothing waiting.
    TrophyManager::getInstance().setNewOpenTrophy(7);
    screens().changeScene(SCENE_MAP, true);
    TrophyOpenView* p = popup();
    ASSERT_NE(p, nullptr);
    for (engine::Node* c : cups(p)) EXPECT_FALSE(c->isVisible()) << "cup " << c->getTag();
    EXPECT_EQ(effects(), (std::vector<std::string>{"hecai.mp3"}));
    EXPECT_EQ(TrophyManager::getInstance().getNewOpenTrophy(), 0);
    // Well past the 0.55 s by which the rays show when there is a cup.
    advance(1.0);
    EXPECT_FALSE(rays(p)->isVisible());
    // 4.1 s in total, just beyond the popup's delay.
    advance(3.1);
    EXPECT_EQ(screens().currentScene, SCENE_TROPHY);
}

TEST_F(TrophyOpenViewTest, AnotherSwitchWithinFourSecondsTakesThePopupAndTheRoomAway) {
    TrophyManager::getInstance().onOpenTrophy(2);
    screens().changeScene(SCENE_MAP, true);
    ASSERT_NE(popup(), nullptr);
    advance(1.0);
    // The slot was emptied when the popup opened, so this switch is not held, and it clears the
    // effect layer.
    screens().changeScene(SCENE_MAP, false);
    EXPECT_EQ(popup(), nullptr);
    // 6 s after the award, well past the moment the room would have opened: the pending switch
    // went away with the popup.
    advance(5.0);
    EXPECT_EQ(screens().currentScene, SCENE_MAP);
    EXPECT_EQ(count("build 9"), 0);
}

TEST_F(TrophyOpenViewTest, PopupLetsTouchesThroughToTheScene) {
    int began = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Counts the touch and always claims it, since the incremented count is above 0.
    listener->onTouchBegan = [&began](engine::Touch*, engine::Event*) { return ++began > 0; };
    engine::Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, MoxiMainLayer::getInstance());
    fctest::TouchInjector().tap({540.f, 960.f});
    // Shows that the listener hears a tap at this point without a popup, so a missing second touch
    // could only be blamed on the popup.
    ASSERT_EQ(began, 1);
    TrophyManager::getInstance().onOpenTrophy(3);
    screens().changeScene(SCENE_MAP, false);
    ASSERT_NE(popup(), nullptr);

    fctest::TouchInjector().tap({540.f, 960.f});
    EXPECT_EQ(began, 2);
    // The callback holds a reference to the local counter, so it must not outlive this function.
    engine::Director::getInstance().getEventDispatcher()->removeEventListener(listener);
}

// Without a stand-in the real popup is built; a stand-in replaces it until it is taken away.
TEST_F(TrophyOpenViewTest, StandInReplacesThePopupUntilUnsetOrReset) {
    int standIns = 0;
    // Counts its calls and always reports success, without creating a view.
    TrophyManager::getInstance().setOpenTrophyPopup([&standIns] { return ++standIns > 0; });
    TrophyManager::getInstance().onOpenTrophy(1);
    EXPECT_TRUE(TrophyManager::getInstance().getIsNewOpenTrophy());
    EXPECT_EQ(standIns, 1);
    EXPECT_EQ(popup(), nullptr);

    MoxiInstance<TrophyManager>::resetForTesting();
    TrophyManager::getInstance().onOpenTrophy(1);
    EXPECT_TRUE(TrophyManager::getInstance().getIsNewOpenTrophy());
    EXPECT_EQ(standIns, 1);
    EXPECT_NE(popup(), nullptr);
}

} // namespace

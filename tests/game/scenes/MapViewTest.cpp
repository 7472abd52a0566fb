/*
 * Drives the map screen with injected touches and stepped time and checks what follows. `showMap`
 * brings up a map and refreshes `map` and `root`, which the step and cup lookups read, so it has
 * to run before them. A choice takes one route: a touch is claimed, its node is remembered as the
 * clicked one, and the scene changes 0.7 s later. Further tests cover hints left on the effect
 * layer, the sparkle on a newly opened step and the looping timelines.
 */
#include "game/scenes/SceneFixture.h"

#include "scenes/map/MapManager.h"
#include "scenes/map/MapView.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class MapViewTest : public fctest::SceneFixture {
protected:
    // With no scene current this launches the game at the map; otherwise it switches to a newly
    // built one. `map` and `root` are replaced each time, so nodes fetched before the call belong
    // to the previous map.
    void showMap() {
        if (currentScene() == SCENE_NONE) {
            // A player who has rated: no rating prompt over every third map.
            engine::KeyValueStore::getInstance().setBoolForKey("has_pingfen", true);
            startAt(SCENE_MAP);
            // The bar folds its fan for 0.3 s after launch and swallows touches meanwhile.
            advance(0.3);
        } else {
            MoxiScreenManager::getInstance().changeScene(SCENE_MAP, false);
            frames(1);
        }
        map = sceneView<MapView>();
        ASSERT_NE(map, nullptr);
        root = map->getUINode();
    }
    // The container and the steps in it share one name, so a step is told apart by its tag, and
    // other children such as the road are passed over. The result is null when no step has the
    // tag.
    engine::Node* step(int tag) const {
        for (engine::Node* n : root->getChildByName(MapView::kStepName)->getChildren())
            if (n->getName() == MapView::kStepName && n->getTag() == tag) return n;
        return nullptr;
    }
    engine::Node* cup() const { return root->getChildByName(MapView::kCupName); }

    MapView* map = nullptr;
    engine::Node* root = nullptr;
};

// The switch empties the effect layer when it starts; a room's timer may still put a rubbing or a
// drag hint there before the room is cleared. The map takes those two away when it is built, and
// leaves the other hints.
TEST_F(MapViewTest, BuildingTheMapTakesAwayARubbingAndADragHintLeftOver) {
    showMap();
    // Passing true delays the switch, so the old map is still up and its steps can anchor the
    // hints added below.
    MoxiScreenManager::getInstance().changeScene(SCENE_MAP, true);
    MoxiEffectLayer* effects = MoxiEffectLayer::getInstance();
    effects->addCricleHead(step(1));
    effects->addMoveHead(engine::Vec2{100.f, 100.f}, engine::Vec2{500.f, 500.f});
    effects->addClickHead(step(2), HEAD_CENTER);
    for (const char* hint : {"circle_head", "move_head", "click_head"})
        ASSERT_NE(effects->getChildByName(hint), nullptr) << hint;
    advance(1.15); // the new map is built at 1.1 s
    ASSERT_NE(sceneView<MapView>(), nullptr);
    EXPECT_EQ(effects->getChildByName("circle_head"), nullptr);
    EXPECT_EQ(effects->getChildByName("move_head"), nullptr);
    EXPECT_NE(effects->getChildByName("click_head"), nullptr) << "only the rubbing and the drag hints go";
}

// Each step and the cup open their scene, 0.7 s after the finger is lifted, behind the curtain.
TEST_F(MapViewTest, EveryStepAndTheCupOpenTheirScene) {
    const std::pair<int, int> choices[] = {{1, SCENE_SELECT_PET}, {2, SCENE_DRESS}, {3, SCENE_HOSPITAL},
                                           {4, SCENE_PET_DRESS},  {5, SCENE_SHOW},  {0, SCENE_TROPHY}};
    // Each pass ends in the chosen scene, so the next `showMap` takes its switching branch. Tag 0
    // stands for the cup, as steps count from 1.
    for (const auto& [tag, scene] : choices) {
        SCOPED_TRACE("step " + std::to_string(tag));
        showMap();
        engine::Node* chosen = tag ? step(tag) : cup();
        ASSERT_NE(chosen, nullptr);
        // Emptied here so that the list checked after the tap holds this tap's sound alone.
        sound().clearCalls();
        touches().tap(at(chosen));
        EXPECT_EQ(map->getClickNode(), chosen);
        EXPECT_EQ(effects(), std::vector<std::string>{"click_btn.mp3"});
        EXPECT_EQ(burstsOnEffectLayer(30), 1);
        // 0.68 s is just short of the delay and the next 0.04 s carry it to 0.72 s, which pins the
        // change between the two.
        advance(0.68);
        EXPECT_EQ(currentScene(), SCENE_MAP);
        advance(0.04);
        EXPECT_EQ(currentScene(), scene);
        EXPECT_EQ(MoxiEffectLayer::getInstance()->getChildren().empty(), false) << "the curtain";
    }
}

TEST_F(MapViewTest, OnlyTheFirstClaimedTouchChooses) {
    struct Case {
        const char* what;
        std::function<void()> play;
        int scene;
    };
    const Case cases[] = {
        {"two quick taps on two steps",
         [this] {
             touches().tap(at(step(1)));
             frames(3);
             touches().tap(at(step(2)));
             EXPECT_EQ(step(2)->getNumberOfRunningActions(), 0u) << "no bounce on the second";
         },
         SCENE_SELECT_PET},
        {"a cancelled touch", [this] { touches().cancel(touches().down(at(step(3)))); }, SCENE_HOSPITAL},
        {"a finger that leaves the step before it lifts",
         [this] {
             // What counts is where the finger went down; moving off the step before lifting does
             // not undo the choice.
             const int id = touches().down(at(step(5)));
             touches().move(id, {10.f, 10.f});
             touches().up(id);
         },
         SCENE_SHOW},
        {"a tap on empty ground, then on the cup",
         [this] {
             touches().tap({1070.f, 200.f});
             EXPECT_EQ(map->getClickNode(), nullptr) << "still waiting";
             // The road lies in the steps' container but is no step.
             touches().tap(at(step(1)->getParent()->getChildByName("lu")) + engine::Vec2{0.f, 60.f});
             EXPECT_EQ(map->getClickNode(), nullptr);
             touches().tap(at(cup()));
         },
         SCENE_TROPHY},
        {"a step over another: the earlier in child order",
         [this] {
             // Steps 2 and 4 now both lie under the finger, and step 2 is expected because it
             // comes earlier among the children.
             step(4)->setPosition(step(2)->getPosition());
             touches().tap(at(step(2)));
         },
         SCENE_DRESS},
        {"the cup over a step: the step",
         [this] {
             cup()->setPosition(step(5)->getPosition());
             touches().tap(at(cup()));
         },
         SCENE_SHOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showMap();
        c.play();
        advance(0.8);
        EXPECT_EQ(currentScene(), c.scene);
    }
}

TEST_F(MapViewTest, ChosenStepBouncesAroundItsOwnScale) {
    showMap();
    engine::Node* s = step(4);
    s->setScale(0.8f);
    touches().tap(at(s));
    // The peak is sampled frame by frame: 0.8 times 1.1 gives 0.88, and after twelve frames the
    // scale must be back at 0.8. A bounce to a fixed 1.1 would miss both.
    float high = 0.f;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        high = std::max(high, s->getScale());
    }
    EXPECT_NEAR(high, 0.88f, 0.01f);
    EXPECT_FLOAT_EQ(s->getScale(), 0.8f);
    // Closed steps are chosen too: the saved progress plays no part.
    EXPECT_FALSE(MapManager::getInstance().getMap(4).open);
}

TEST_F(MapViewTest, NewlyOpenedStepSparklesOnce) {
    // Starting in another scene lets the new-step id be set before the map is built, which is when
    // the map reads it.
    startAt(SCENE_HOME);
    advance(0.3);
    MapManager::getInstance().setNewOpenMap(2);
    showMap();
    EXPECT_EQ(burstsOnEffectLayer(36), 1);
    // The count above makes sure there is a burst to look at; this loop alone would pass without
    // finding one.
    for (engine::Node* n : MoxiEffectLayer::getInstance()->getChildren())
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(n); p && p->getTotalParticles() == 36) {
            EXPECT_EQ(p->getPosition(), MoxiScreenManager::getScreenNodePosition(step(2)));
        }
    EXPECT_EQ(MapManager::getInstance().getNewOpenMap(), 0);

    showMap();
    EXPECT_EQ(burstsOnEffectLayer(36), 0);
}

TEST_F(MapViewTest, BackgroundAndStepsPlayLoopingTimelines) {
    showMap();
    engine::Node* balloon = root->getChildByName("qiqiu");
    ASSERT_NE(balloon, nullptr);
    const engine::Vec2 first = balloon->getPosition();
    // After half of the two-second loop the balloon must be away from its start; the second half
    // brings it back.
    advance(1.0);
    EXPECT_NE(balloon->getPosition(), first);
    advance(1.0);
    EXPECT_EQ(balloon->getPosition(), first) << "two seconds loop";
    EXPECT_GT(map->getUIBgNode()->getNumberOfRunningActions(), 0u);
    advance(10.0);
    EXPECT_EQ(map->getParent(), MoxiMainLayer::getInstance()) << "looping layouts never take themselves away";
}

} // namespace

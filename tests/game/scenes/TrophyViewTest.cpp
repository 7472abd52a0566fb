#include "game/scenes/SceneFixture.h"

#include "scenes/trophy/TrophyManager.h"
#include "scenes/trophy/TrophyView.h"

#include "engine/storage/KeyValueStore.h"

#include <initializer_list>
#include <string>

namespace {

class TrophyViewTest : public fctest::SceneFixture {
protected:
    /// Starts the game on the title and marks trophies as won the way the saved state does
    /// (nothing waits to be announced).
    void startWith(std::initializer_list<int> ids) {
        startAt(SCENE_HOME);
        advance(0.3); // the bar's first fold swallows touches
        for (TROPHY_TYPE& t : TrophyManager::getInstance().getTrophyList())
            for (int id : ids)
                if (t.id == id) t.open = true;
    }
    void showRoom() {
        MoxiScreenManager::getInstance().changeScene(SCENE_TROPHY, false);
        frames(1);
        room = sceneView<TrophyView>();
        ASSERT_NE(room, nullptr);
        root = room->getUINode();
    }
    engine::Node* part(const char* name, int tag) const {
        for (engine::Node* n : root->getChildren())
            if (n->getName() == name && n->getTag() == tag) return n;
        return nullptr;
    }
    engine::Node* cup(int tag) const { return part(TrophyView::kCupName, tag); }
    engine::Node* placeholder(int tag) const { return part(TrophyView::kPlaceholderName, tag); }
    static engine::Node* dragHand() {
        return MoxiEffectLayer::getInstance()->getChildByName(MoxiEffectLayer::kMoveHeadName);
    }
    /// The place of a trophy as a fresh read of the store's file gives it.
    static std::pair<int, int> savedPlace(int id) {
        engine::KeyValueStore fromFile(engine::KeyValueStore::getInstance().filePath());
        const std::string key = "trophy" + std::to_string(id);
        return {fromFile.getIntegerForKey(key + "_x", -1), fromFile.getIntegerForKey(key + "_y", -1)};
    }

    TrophyView* room = nullptr;
    engine::Node* root = nullptr;
};

TEST_F(TrophyViewTest, WonCupsShowAndTheOthersStayGrey) {
    startWith({1, 2, 3, 4});
    showRoom();
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE("trophy " + std::to_string(id));
        ASSERT_NE(cup(id), nullptr);
        ASSERT_NE(placeholder(id), nullptr);
        EXPECT_EQ(cup(id)->isVisible(), id != 5);
        EXPECT_EQ(placeholder(id)->isVisible(), id == 5);
    }
    // Cup 5 is never won: nothing takes a touch at its place.
    touches().tap(at(placeholder(5)));
    EXPECT_EQ(room->getClickNode(), nullptr);
    drag(at(placeholder(5)), {540.f, 960.f});
    EXPECT_EQ(cup(5)->getPosition(), placeholder(5)->getPosition());
}

// The first visit stores every won cup's layout place; only cup 1 gets the hint, and only then.
TEST_F(TrophyViewTest, FirstVisitStoresLayoutPlacesAndShowsTheHintForCupOne) {
    startWith({1, 3});
    showRoom();
    const engine::Vec2 layout1 = cup(1)->getPosition();
    EXPECT_EQ(TrophyManager::getInstance().getTrophy(1).x, int(layout1.x));
    EXPECT_EQ(savedPlace(1), std::make_pair(int(layout1.x), int(layout1.y)));
    EXPECT_EQ(savedPlace(3), std::make_pair(int(cup(3)->getPositionX()), int(cup(3)->getPositionY())));
    EXPECT_EQ(savedPlace(2), std::make_pair(0, 0)) << "not won, not placed";

    engine::Node* hand = dragHand();
    ASSERT_NE(hand, nullptr);
    // From the cup (one frame on its way) ...
    EXPECT_LT(hand->getPosition().distance(MoxiScreenManager::getScreenNodePosition(cup(1))), 12.f);
    advance(0.5);
    EXPECT_NEAR(hand->getPositionX(), (at(cup(1)).x + 540.f) / 2.f, 30.f) << "towards the window's centre";

    // Touching any won cup takes the hint away.
    touches().tap(at(cup(3)));
    EXPECT_EQ(dragHand(), nullptr);

    // Later visits: the stored places, no hint.
    MoxiScreenManager::getInstance().changeScene(SCENE_MAP, false);
    frames(1);
    showRoom();
    EXPECT_EQ(cup(1)->getPosition(), engine::Vec2(float(int(layout1.x)), float(int(layout1.y))));
    EXPECT_EQ(dragHand(), nullptr);
}

TEST_F(TrophyViewTest, DropIsSavedTruncatedAndAPlaceOfZeroCountsAsNotPlaced) {
    startWith({1});
    showRoom();
    drag(at(cup(1)), at(cup(1)) + engine::Vec2{100.3f, -200.7f}, 0.5);
    const engine::Vec2 dropped = cup(1)->getPosition();
    EXPECT_NE(dropped.x, float(int(dropped.x))) << "a place between whole units";
    EXPECT_EQ(savedPlace(1), std::make_pair(int(dropped.x), int(dropped.y)));

    // A cup released where its place truncates to (0, 0) is back at its layout place next time,
    // which is stored again, and the hint shows again.
    cup(1)->setPosition(0.4f, 0.6f);
    touches().tap(at(cup(1)));
    EXPECT_EQ(savedPlace(1), std::make_pair(0, 0));
    showRoom();
    EXPECT_EQ(cup(1)->getPosition(), engine::Vec2(130.f, 630.f));
    EXPECT_EQ(savedPlace(1), std::make_pair(130, 630));
    EXPECT_NE(dragHand(), nullptr);
}

// The cup follows the finger's moves from the point it was touched, each move measured from the
// finger's previous point. 1080 x 1920 fits the 680 x 1024 layout by 1080 / 680 = 27 / 17, so 27
// window pixels are 17 layout units; cup 1 stands at (130, 630).
TEST_F(TrophyViewTest, TheCupKeepsItsOffsetFromTheFingerAndFollowsEachMove) {
    startWith({1});
    showRoom();
    engine::Node* c = cup(1);
    ASSERT_EQ(c->getPosition(), engine::Vec2(130.f, 630.f));
    ASSERT_FLOAT_EQ(root->getScaleX(), 27.f / 17.f);
    // Down 30 pixels right of and 20 below its centre: the cup does not jump to the finger.
    const engine::Vec2 down = at(c) + engine::Vec2{30.f, -20.f};
    const int id = touches().down(down);
    EXPECT_EQ(c->getPosition(), engine::Vec2(130.f, 630.f));
    touches().move(id, down + engine::Vec2{54.f, 27.f});
    EXPECT_NEAR(c->getPositionX(), 164.f, 1e-3);
    EXPECT_NEAR(c->getPositionY(), 647.f, 1e-3);
    // From there (26, -67) more: 130 + 80 x 17 / 27 and 630 - 40 x 17 / 27 from the start.
    touches().move(id, down + engine::Vec2{80.f, -40.f});
    EXPECT_NEAR(c->getPositionX(), 180.370f, 1e-3);
    EXPECT_NEAR(c->getPositionY(), 604.815f, 1e-3);
    touches().up(id, down + engine::Vec2{80.f, -40.f});
    EXPECT_EQ(savedPlace(1), std::make_pair(180, 604));
}

TEST_F(TrophyViewTest, DraggedCupStaysHalfItsSizeInsideEveryEdge) {
    startWith({2});
    showRoom();
    engine::Node* c = cup(2);
    const engine::Vec2 low = root->convertToNodeSpace({0.f, 0.f});
    const engine::Vec2 high = root->convertToNodeSpace({1080.f, 1920.f});
    const float hw = c->getContentSize().width / 2.f, hh = c->getContentSize().height / 2.f;
    struct Case {
        const char* edge;
        engine::Vec2 to;
        bool xAxis;
        float expected;
    };
    const Case cases[] = {{"left", {-400.f, 960.f}, true, low.x + hw},
                          {"right", {1500.f, 960.f}, true, high.x - hw},
                          {"bottom", {540.f, -500.f}, false, low.y + hh},
                          {"top", {540.f, 2600.f}, false, high.y - hh}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.edge);
        // From the middle, so the finger keeps its offset to the cup's centre.
        c->setPosition(340.f, 512.f);
        drag(at(c), k.to, 0.3);
        const engine::Vec2 p = c->getPosition();
        EXPECT_NEAR(k.xAxis ? p.x : p.y, k.expected, 0.01f);
        EXPECT_EQ(savedPlace(2), std::make_pair(int(p.x), int(p.y)));
    }
    // Scaled cups clamp by their unscaled size all the same.
    c->setScale(0.5f);
    c->setPosition(340.f, 512.f);
    drag(at(c), {-400.f, 960.f}, 0.3);
    EXPECT_NEAR(c->getPositionX(), low.x + hw, 0.01f);
}

TEST_F(TrophyViewTest, CancelledDragIsSavedToo) {
    startWith({4});
    showRoom();
    const engine::Vec2 from = at(cup(4));
    const int id = touches().down(from);
    touches().move(id, from + engine::Vec2{50.f, 80.f});
    touches().cancel(id);
    EXPECT_EQ(savedPlace(4), std::make_pair(int(cup(4)->getPositionX()), int(cup(4)->getPositionY())));
    EXPECT_NE(savedPlace(4), std::make_pair(235, 316));
}

} // namespace

// A stored place comes from the store's file: one outside the window puts the cup where a drag
// would have stopped it, so it can always be reached; places inside stay as they are.
TEST_F(TrophyViewTest, AStoredPlaceOutsideTheWindowIsHeldInsideLikeADrag) {
    struct Case {
        const char* what;
        int x, y;
        int xEdge, yEdge; // -1 low edge, 1 high edge, 0 the stored value
    };
    const Case cases[] = {
        {"the ends of the int range", 2147483647, -2147483648, 1, -1},
        {"far left", -5000, 400, -1, 0},
        {"far above", 340, 99999, 0, 1},
        {"inside", 300, 500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWith({3});
        TrophyManager::getInstance().getTrophyList()[2].x = c.x;
        TrophyManager::getInstance().getTrophyList()[2].y = c.y;
        showRoom();
        engine::Node* cup3 = cup(3);
        const engine::Vec2 low = root->convertToNodeSpace({0.f, 0.f});
        const engine::Vec2 high = root->convertToNodeSpace({1080.f, 1920.f});
        const float hw = cup3->getContentSize().width / 2.f, hh = cup3->getContentSize().height / 2.f;
        const float x = c.xEdge < 0 ? low.x + hw : c.xEdge > 0 ? high.x - hw : float(c.x);
        const float y = c.yEdge < 0 ? low.y + hh : c.yEdge > 0 ? high.y - hh : float(c.y);
        EXPECT_NEAR(cup3->getPositionX(), x, 0.01f);
        EXPECT_NEAR(cup3->getPositionY(), y, 0.01f);
        // And it can be picked up there.
        touches().tap(at(cup3));
        EXPECT_EQ(room->getClickNode(), cup3);
    }
}

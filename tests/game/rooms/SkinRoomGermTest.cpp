// The skin room's germs on the real game: revealed by the detector, wandering near their homes,
// flicked off the pet, and the fifth sending the detector away.
#include "game/rooms/TreatmentRoomFixture.h"

#include "engine/base/RefPtr.h"

namespace fctest {
namespace {

using engine::Node;
using engine::Vec2;

class SkinRoomGermTest : public TreatmentRoomFixture {
protected:
    void SetUp() override {
        TreatmentRoomFixture::SetUp();
        ASSERT_NE(enterSkin(), nullptr);
        advance(1.6);
        rubSkin("tixudao", "pi", 90);
        revealGerms();
    }
    Node* detectorTool() const { return skinTool("yiqi"); }
};

// Every 2 s a germ moves in 1 s to a new place at most 49 above and right of its home (x drawn
// first); it never strays, whether it is there to be seen or already gone.
TEST_F(SkinRoomGermTest, GermsWanderNearTheirHomesForEver) {
    flickGerm(5);
    std::vector<Vec2> seen[SkinView::kGermCount + 1];
    for (int step = 0; step < 60; ++step) {
        advance(0.1);
        for (int tag = 1; tag <= SkinView::kGermCount; ++tag) {
            const Vec2 p = germ(tag)->getPosition();
            const Vec2 home = SkinView::germHome(tag);
            ASSERT_GE(p.x, home.x - 0.01f) << tag;
            ASSERT_LT(p.x, home.x + 49.01f) << tag;
            ASSERT_GE(p.y, home.y - 0.01f) << tag;
            ASSERT_LT(p.y, home.y + 49.01f) << tag;
            seen[tag].push_back(p);
        }
    }
    for (int tag = 1; tag <= SkinView::kGermCount; ++tag) {
        EXPECT_NE(seen[tag].front(), seen[tag].back()) << "germ " << tag << " wanders";
        EXPECT_EQ(germ(tag)->getNumberOfRunningActions() > 0, true) << tag;
    }
    EXPECT_FALSE(germ(5)->isVisible()) << "a flicked germ wanders on unseen";
}

struct FlickCase {
    const char* name;
    Vec2 by; ///< the one move from the touch's start, window pixels (y up)
    bool flicks;
    Vec2 target;          ///< where the copy flies, window pixels
    bool stretchedAcross; ///< horizontal scale set, else vertical
};

// The first rule that holds decides; within 10 px on both axes nothing happens.
TEST_F(SkinRoomGermTest, AMoveOfMoreThanTenPixelsFlicksTheGermAway) {
    const float unit = MoxiScreenManager::getScreenSmallScale(680.f, 1024.f);
    const FlickCase cases[] = {
        {"10 px left", {-10.f, 0.f}, false, {}, false},
        {"10 px up and right", {10.f, 10.f}, false, {}, false},
        {"10.5 px left", {-10.5f, 0.f}, true, {-100.f, 497.45f}, true},
        {"30 px right, 30 up", {30.f, 30.f}, true, {794.f, 497.45f}, true},
        {"30 px up", {0.f, 30.f}, true, {315.53f, 1200.f}, false},
        {"30 px down", {0.f, -30.f}, true, {315.53f, -100.f}, false},
    };
    int tag = 1;
    int removed = 0;
    for (const FlickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* g = germ(tag);
        Finger f = press(centre(g));
        ASSERT_EQ(skin->getDropNode(), g);
        EXPECT_FALSE(g->isVisible()) << "the germ hides while its copy is in hand";
        engine::Sprite* copy = dragCopy();
        ASSERT_NE(copy, nullptr);
        const Vec2 before = copy->getPosition();
        f.move(f.at + c.by);
        EXPECT_EQ(skin->getIsFlicked(), c.flicks);
        if (!c.flicks) {
            EXPECT_EQ(copy->getPosition(), before) << "the copy does not follow the finger";
            f.up();
            advance(0.35);
            EXPECT_TRUE(g->isVisible()) << "flown back";
            EXPECT_EQ(skin->getDropNode(), nullptr);
            EXPECT_EQ(skin->getRemovedGerms(), removed);
            continue;
        }
        EXPECT_FLOAT_EQ(c.stretchedAcross ? copy->getScaleX() : copy->getScaleY(), 1.5f);
        EXPECT_FLOAT_EQ(c.stretchedAcross ? copy->getScaleY() : copy->getScaleX(), unit);
        advance(0.5);
        EXPECT_NEAR(copy->getPositionX(), c.target.x, 0.01f);
        EXPECT_NEAR(copy->getPositionY(), c.target.y, 0.01f);
        f.up();
        advance(0.55);
        EXPECT_FALSE(g->isVisible()) << "gone for good";
        EXPECT_EQ(skin->getRemovedGerms(), ++removed);
        ++tag;
    }
    EXPECT_EQ(effectCount(SkinView::kGermSound), size_t(removed)) << "one squeak a flick, at most one per 0.5 s";
}

// Every move that still flicks sends the copy on from where it is then, and the flights run
// together. Two flicks to the left, 0.25 s apart: the first has the copy halfway when the second
// starts on the next frame, 16/30 of the way; when the first ends the second is halfway from its
// start, 23/30 of the way, and it takes the copy to the target 0.25 s later.
TEST_F(SkinRoomGermTest, RepeatedFlicksRunTheirFlightsTogether) {
    Finger f = press(centre(germ(1)));
    engine::Sprite* copy = dragCopy();
    ASSERT_NE(copy, nullptr);
    const Vec2 start = copy->getPosition();
    const Vec2 target{-100.f, 497.45f};
    const Vec2 way = target - start;
    const auto near = [](Vec2 a, Vec2 b) { return (a - b).length() < 0.05f; };
    f.move(f.at + Vec2{-20.f, 0.f}, 15);
    EXPECT_TRUE(near(copy->getPosition(), start + way * 0.5f)) << "halfway after 0.25 s";
    f.move(f.at + Vec2{-5.f, 0.f}, 15);
    EXPECT_TRUE(near(copy->getPosition(), start + way * (23.f / 30.f)))
        << copy->getPositionX() << "," << copy->getPositionY();
    EXPECT_EQ(copy->getNumberOfRunningActions(), 1u) << "the first flight is over";
    EXPECT_FLOAT_EQ(copy->getScaleX(), 1.5f);
    frames(15);
    EXPECT_TRUE(near(copy->getPosition(), target));
    f.up();
}

// The room takes the flicked germ's copy itself: the view keeps no handle on it, the room takes
// no touch until it is gone, and afterwards germs are picked and the room leaves the scene as usual.
TEST_F(SkinRoomGermTest, TheFlickedGermsCopyIsTakenAndTheRoomHoldsNoneOfIt) {
    Finger f = press(centre(germ(1)));
    engine::WeakPtr<engine::Sprite> copy(dragCopy());
    f.move(f.at + Vec2{-40.f, 0.f});
    f.up();
    advance(0.2);
    // Still flying: a touch on another germ is refused (the effect layer holds the copy, and the
    // room its drop node).
    tapAt(centre(germ(2)));
    EXPECT_EQ(skin->getDropNode(), germ(1));
    EXPECT_TRUE(germ(2)->isVisible());
    advance(0.35);
    EXPECT_EQ(copy.get(), nullptr) << "taken off the effect layer and freed";
    EXPECT_EQ(skin->getDropingView(), nullptr);
    EXPECT_EQ(skin->getDropNode(), nullptr);
    EXPECT_EQ(dragCopies(), 0u);
    EXPECT_EQ(skin->getRemovedGerms(), 1);

    f = press(centre(germ(2)));
    EXPECT_EQ(skin->getDropNode(), germ(2));
    ASSERT_NE(dragCopy(), nullptr);
    f.up();
    advance(0.35);
    EXPECT_TRUE(germ(2)->isVisible());
    flickGerm(3);
    MoxiScreenManager::getInstance().changeScene(3, false);
    frames(2);
    EXPECT_EQ(dragCopies(), 0u);
}

// A germ released without a flick flies back and counts nothing; only the fifth flicked germ
// sends the detector off and hands the tray on to the laser.
TEST_F(SkinRoomGermTest, TheFifthFlickedGermSendsTheDetectorAway) {
    const Vec2 detectorHome = skinNode("yiqi")->getPosition();
    for (int tag = 1; tag <= 4; ++tag) flickGerm(tag);
    advance(1.5);
    EXPECT_EQ(skinNode("yiqi")->getPosition(), detectorHome);
    EXPECT_EQ(detectorTool()->getColor(), engine::Color3B::white());

    Finger f = press(centre(germ(5)));
    f.up();
    advance(0.35);
    EXPECT_EQ(skin->getRemovedGerms(), 4) << "no flick, no count";

    f = press(centre(germ(5)));
    f.move(f.at + Vec2{0.f, 20.f});
    f.up();
    advance(0.45);
    EXPECT_EQ(skin->getRemovedGerms(), 4) << "counted when its copy goes, 0.5 s after the release";
    advance(0.1);
    EXPECT_EQ(skin->getRemovedGerms(), 5);
    EXPECT_EQ(detectorTool()->getColor(), engine::Color3B(100, 100, 100));
    EXPECT_EQ(skinTool("jiguang")->getColor(), engine::Color3B::white());
    advance(1.05);
    EXPECT_EQ(skinNode("yiqi")->getPosition(), Vec2(1341.f, 388.87f));
}

} // namespace
} // namespace fctest

// The pet's dress-up room through the real start-up: the tray and its lists, and the closing
// story on "next".
#include "game/scenes/DressUpFixture.h"

#include "framework/StepEndView.h"
#include "scenes/petdress/PetDressListView.h"
#include "scenes/petdress/PetDressToolView.h"
#include "scenes/petdress/PetDressView.h"

#include "engine/ui/Label.h"

namespace {

using engine::Node;
using engine::Vec2;

// `enter` must run first: the helpers all read `room`, which is null until then and is replaced on
// each entry.
class PetDressViewTest : public fctest::DressUpFixture {
protected:
    void enter() {
        open(SCENE_PET_DRESS);
        room = sceneView<PetDressView>();
        ASSERT_NE(room, nullptr);
    }
    PetDressListView* list() const { return room->getListView(); }
    PetDressToolView* tray() const { return room->getToolView(); }
    Node* ui(const char* name) const { return room->getUINode()->getChildByName(name); }
    std::string slot(const char* name) const { return contentOf(room->getPetSlot(name)); }

    // The closing overlay is a direct child of the room, so it is looked for there; null means the
    // story has not reached it.
    StepEndView* overlay() const {
        for (Node* c : room->getChildren())
            if (auto* v = dynamic_cast<StepEndView*>(c)) return v;
        return nullptr;
    }

    PetDressView* room = nullptr;
};

TEST_F(PetDressViewTest, TheRoomShowsThePetInItsOutfitAwardsTrophyFourAndShowsNext) {
    data().setPet(3);
    data().setPetYiFu(6);
    enter();
    EXPECT_TRUE(won(4));
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(pictureOf(room->getPetSlot("chongwu")), "7/3/chongwu3.png");
    EXPECT_EQ(slot("yifu"), "7/1/yifu6.png");
    for (const char* kind : {"xie", "jingquan", "toushi", "weiba"})
        EXPECT_EQ(slot(kind), std::string("7/1/") + kind + "0.png") << "a first visit shows every item 0";
    EXPECT_EQ(ui("hui")->getOpacity(), 1);
    EXPECT_EQ(PetDressView::PetDressViewInstance, room);
    EXPECT_EQ(PetDressToolView::PetDressToolViewInstance, tray());
    EXPECT_TRUE(tray()->getCanTouch()) << "the tray takes touches while it slides in";
}

TEST_F(PetDressViewTest, ReenteringShowsTheOutfitChosenBeforeAndAwardsTrophyFourOnlyOnce) {
    int announced = 0;
    TrophyManager::getInstance().setOpenTrophyPopup([&announced] {
        ++announced;
        return false;
    });
    enter();
    advance(1.5);
    tap("kuang/weiba");
    advance(1.2);
    // Icon 3 stands for item 3, and its picture changes only after a delay, hence the 0.7 s before
    // the slot is read.
    tapAt(centreOf(list()->getIcons()[3].get()));
    advance(0.7);
    ASSERT_EQ(slot("weiba"), "7/1/weiba3.png");

    enter();
    EXPECT_EQ(announced, 1) << "leaving the room the first time announced trophy 4";
    EXPECT_EQ(slot("weiba"), "7/1/weiba3.png") << "the tail chosen on the first visit";
    EXPECT_EQ(slot("yifu"), "7/1/yifu0.png");
    EXPECT_TRUE(won(4));
    // A won trophy is announced when the room is left, so the second visit has to end too before
    // the count tells anything.
    open(SCENE_SHOW);
    EXPECT_EQ(announced, 1) << "the second visit won nothing new";
}

TEST_F(PetDressViewTest, ACategoryOpensItsListAndIconZeroPutsItemOneOnAtOnce) {
    enter();
    advance(0.9); // still sliding in
    tap("kuang/jingquan");
    advance(1.2);
    ASSERT_TRUE(list()->isVisible());
    ASSERT_EQ(list()->getIcons().size(), 11u);
    EXPECT_EQ(list()->getIcons()[10]->getFileName(), "7/2/jingquan_ui10.png");
    EXPECT_EQ(tray()->getBack()->getOpacity(), 255);
    EXPECT_EQ(tray()->getTray()->getPosition(), Vec2(800.f, 445.4f));

    // Taken before both taps: the count must be equal after icon 0 and one higher after icon 4.
    const size_t sparkles = particles();
    tapAt(centreOf(list()->getIcons()[0].get()));
    frames(1);
    EXPECT_EQ(data().getPetJingQuan(), 1);
    EXPECT_EQ(slot("jingquan"), "7/1/jingquan1.png");
    EXPECT_EQ(particles(), sparkles) << "icon 0 draws at once, without a sparkle";

    // The choice is stored on the tap while the slot keeps jingquan1 until the delayed draw, so
    // data and picture differ for a while.
    tapAt(centreOf(list()->getIcons()[4].get()));
    frames(1);
    EXPECT_EQ(data().getPetJingQuan(), 4);
    EXPECT_EQ(slot("jingquan"), "7/1/jingquan1.png");
    advance(0.7);
    EXPECT_EQ(slot("jingquan"), "7/1/jingquan4.png");
    EXPECT_EQ(particles(), sparkles + 1);

    // Back reverses the opening: the tray returns from x 800, its place while a list is open, to x
    // 610, and the button goes to opacity 1, its hidden state here.
    tap("back");
    advance(1.2);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(tray()->getTray()->getPosition(), Vec2(610.f, 445.4f));
    EXPECT_EQ(tray()->getBack()->getOpacity(), 1);
}

// A category tapped early in the tray's slide-in: the tray goes away and stays away, and answers
// again only once the list is open.
TEST_F(PetDressViewTest, ACategoryTappedEarlyInTheSlideInSendsTheTrayAwayForGood) {
    enter();
    advance(0.5);
    tap("kuang/xie");
    EXPECT_FALSE(tray()->getCanTouch());
    advance(0.9); // 1.4 s: past the end of the slide-in
    EXPECT_TRUE(list()->isVisible());
    EXPECT_TRUE(tray()->getCanTouch());
    EXPECT_EQ(tray()->getTray()->getPosition(), Vec2(800.f, 445.4f));
    // A further second would expose a leftover slide-in still pulling the tray back to x 610.
    advance(1.0);
    EXPECT_EQ(tray()->getTray()->getPosition(), Vec2(800.f, 445.4f));
}

TEST_F(PetDressViewTest, NextPlaysTheStoryAndTheMapOpensFivePointOneSecondsLater) {
    enter();
    advance(1.5);
    tap("kuang/weiba");
    advance(1.2);
    ASSERT_TRUE(list()->isVisible());
    // The cheer may have sounded before the press, so only the increase over this count matters
    // later.
    const size_t cheers = effectCount("hecai.mp3");
    tap("mainbtn_next");
    // From here frames are counted from the press, 60 to a second: 1 + 36 = 37, one more after the
    // taps makes 38, and 83 more make 121.
    frames(1);
    EXPECT_TRUE(room->getIsJuQing());
    EXPECT_EQ(tray()->getBack()->getOpacity(), 1);
    EXPECT_FLOAT_EQ(tray()->getBack()->getScale(), 0.f);
    EXPECT_FLOAT_EQ(ui("hui")->getScaleX(), 10000.f);
    auto* line = dynamic_cast<engine::Label*>(ui("duihuakuang")->getChildByName("text"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), "哇哦，真是非常漂亮、合适。");
    EXPECT_EQ(sceneView<StepEndView>(), nullptr) << "the bar shows no overlay of its own here";
    EXPECT_EQ(overlay(), nullptr);

    frames(36); // frame 37
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(ui("hui")->getOpacity(), 255);
    EXPECT_EQ(ui("duihuakuang")->getPosition(), Vec2(443.97f, 207.2f));
    EXPECT_EQ(tray()->getTray()->getPosition(), Vec2(800.f, 445.4f));
    const size_t sparkles = particles();
    tapAt(centreOf(tray()->getBack()));
    tapAt(centreOf(room->getPetSlot("xie")));
    frames(1);
    EXPECT_EQ(particles(), sparkles);
    EXPECT_FALSE(list()->isVisible()) << "nothing on the tray answers during the story";

    frames(83); // frame 121, just past 2.0 s
    EXPECT_EQ(ui("duihuakuang")->getPosition(), Vec2(1443.97f, 207.2f));
    // 121 + 33 = 154. Frame 155 must still be without the overlay and frame 156 must have it,
    // which pins its start to a single frame.
    frames(33);
    EXPECT_EQ(ui("hui")->getOpacity(), 1);
    frames(1);
    EXPECT_EQ(overlay(), nullptr);
    frames(1); // frame 156, 2.6 s: the overlay in the room, and the cheer
    EXPECT_NE(overlay(), nullptr);
    EXPECT_GE(effectCount("hecai.mp3"), cheers + 1);
    // 156 + 149 = 305 frames still leave the room current; the next one reaches 306, and 306 / 60
    // = 5.1 s.
    frames(149);
    EXPECT_EQ(currentScene(), SCENE_PET_DRESS);
    frames(1); // frame 306, 5.1 s: the map, behind the curtain
    EXPECT_EQ(currentScene(), SCENE_MAP);
    EXPECT_NE(sceneView<PetDressView>(), nullptr) << "the curtain clears the room only at 0.3 s";
}

// The strip takes 0.6 s to slide away after "next"; an icon tapped or dragged out meanwhile is
// not put on under the veil.
TEST_F(PetDressViewTest, AfterNextTheStripSlidingAwayPutsNothingOn) {
    enter();
    advance(1.5);
    tap("kuang/yifu");
    advance(1.2);
    ASSERT_TRUE(list()->isVisible());
    // This changes the stored value alone, and the slot still shows yifu0. With 2 in the data and
    // 0 in the picture, a put-on of item 5 or 6 would show in either.
    data().setPetYiFu(2);
    tap("mainbtn_next");
    // Two frames are about 0.03 s of the 0.6 s slide, so the icons are still there to be hit.
    frames(2);
    ASSERT_TRUE(list()->isVisible()) << "still on its way out";
    const size_t sparkles = particles();
    const size_t chimes = effectCount("lingling.mp3");
    Node* icon = list()->getIcons()[5].get();
    tapAt(centreOf(icon));
    frames(1);
    drag(centreOf(list()->getIcons()[6].get()), centreOf(room->getPetSlot("yifu")), 0.2);
    EXPECT_EQ(MoxiEffectLayer::getInstance()->getChildByName("drop_view"), nullptr) << "no copy is dragged out";
    // Long enough for the slide and for the delayed draw of a put-on, so a late change would be
    // caught below.
    advance(1.0);
    EXPECT_EQ(data().getPetYiFu(), 2);
    EXPECT_EQ(slot("yifu"), "7/1/yifu0.png");
    EXPECT_EQ(particles(), sparkles);
    EXPECT_EQ(effectCount("lingling.mp3"), chimes);
}

TEST_F(PetDressViewTest, ACategoryTappedJustBeforeNextLeavesTheListAndBackButtonAway) {
    enter();
    advance(1.5);
    tap("kuang/xie");
    // Ten frames are about 0.17 s: the category has been taken but its list is not open yet, so
    // "next" has to stop an opening that is under way.
    frames(10);
    tap("mainbtn_next");
    advance(1.0);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_TRUE(list()->getIcons().empty()) << "the list was never filled";
    EXPECT_EQ(tray()->getBack()->getOpacity(), 1);
    EXPECT_EQ(tray()->getTray()->getPosition(), Vec2(800.f, 445.4f));
}

TEST_F(PetDressViewTest, TheTrayDoesNotSlideBackInDuringTheStory) {
    enter();
    advance(1.5);
    tap("kuang/toushi");
    advance(1.2);
    tap("back");
    frames(20); // the tray waits 0.6 s before it slides back in
    tap("mainbtn_next");
    // Well past the 0.6 s wait: x 610 here would mean that the pending return had still run.
    advance(2.0);
    EXPECT_EQ(tray()->getTray()->getPosition(), Vec2(800.f, 445.4f));
}

} // namespace

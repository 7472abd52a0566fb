// The girl's dress-up room through the real start-up: the tray and its lists, putting items on,
// and the pet's plays with the bone and the toy.
#include "game/scenes/DressUpFixture.h"

#include "scenes/dress/DressListView.h"
#include "scenes/dress/DressToolView.h"
#include "scenes/dress/DressView.h"

#include <functional>

namespace {

using engine::Node;
using engine::Vec2;

// Drives the room through simulated touches and reads the outcome from the stored data, the girl's
// slots and the effect layer. `room` is a plain pointer that enter() fetches anew, and the other
// helpers go through it, so a test calls enter() before any of them.
class DressViewTest : public fctest::DressUpFixture {
protected:
    // Values set in data() before this call are what the new room shows. Since open() passes
    // through the map, calling it again from inside the room leaves that room and builds another;
    // node pointers taken earlier must then be fetched again. It returns void because ASSERT_NE
    // needs that.
    void enter() {
        open(SCENE_DRESS);
        room = sceneView<DressView>();
        ASSERT_NE(room, nullptr);
    }
    DressListView* list() const { return room->getListView(); }
    DressToolView* tray() const { return room->getToolView(); }
    /// Opens a category from the tray (once the tray takes touches) and lets the strip settle.
    void openCategory(const std::string& button) {
        // The list opens 0.5 s after the tap, once the tray has slid aside, so 1.2 s leaves 0.7 s
        // for the strip to come to rest before an icon's centre is measured.
        tap("kuang/" + button);
        advance(1.2);
    }
    // The pointer is borrowed from the list: take it after the category is open and fetch it again
    // after a change of category.
    MoxiListIconView* iconAt(size_t i) const { return list()->getIcons().at(i).get(); }
    void tapIcon(size_t i) { tapAt(centreOf(iconAt(i))); }
    std::string slot(const char* name) const { return contentOf(room->getGirlSlot(name)); }

    DressView* room = nullptr;
};

TEST_F(DressViewTest, TheRoomShowsTheStoredOutfitAwardsTrophyThreeOnceAndShowsNext) {
    // Replaces the silent callback from SetUp with one that counts; it too returns false.
    int announced = 0;
    TrophyManager::getInstance().setOpenTrophyPopup([&announced] {
        ++announced;
        return false;
    });
    // Only hair, dress and hand-held item are set. Shoes and socks stay untouched, so the checks
    // below also cover their starting values, 1 and 0.
    data().setTouFa(8);
    data().setLianYiQun(4);
    data().setShouChi(2);
    enter();
    EXPECT_TRUE(won(3));
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(slot("toufa"), "2/1/toufa8.png");
    EXPECT_EQ(slot("yifu"), "skeleton yifu4");
    EXPECT_EQ(slot("shouchi"), "2/1/shouchi2.png");
    EXPECT_EQ(slot("xie"), "2/1/xie1.png");
    EXPECT_EQ(slot("wazi"), "2/1/wazi0.png");
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(DressToolView::DressToolViewInstance, tray());
    // The tray at z 9 and the strip at z 10, over the girl's layout and the pet.
    EXPECT_EQ(tray()->getLocalZOrder(), 9);
    EXPECT_EQ(list()->getLocalZOrder(), 10);
    EXPECT_EQ(room->getChildren().back(), list());
    EXPECT_EQ(room->getChildren()[room->getChildren().size() - 2], tray());
    // Going back in leaves the first room by way of the map, and that exit makes the one
    // announcement. The later switch to the show leaves the second room, where the trophy is
    // already open, so the count stays at 1.
    enter();
    EXPECT_EQ(announced, 1) << "leaving the room the first time announced trophy 3";
    open(SCENE_SHOW);
    EXPECT_EQ(announced, 1) << "the second visit won nothing new";
}

TEST_F(DressViewTest, TheTrayTakesTouchesOnceInPlaceAndSwitchesListsAndComesBack) {
    enter();
    advance(1.0);
    // The tray still refuses at 1.0 s; the tests that wait 1.5 s before their first category tap
    // rely on it accepting by then.
    EXPECT_FALSE(tray()->getCanTouch());
    tap("kuang/toufa");
    advance(1.0);
    EXPECT_FALSE(list()->isVisible()) << "refused while the tray slides in";
    advance(0.5); // 2.5 s
    ASSERT_TRUE(tray()->getCanTouch());
    Node* back = tray()->getBack();
    EXPECT_EQ(back->getOpacity(), 1);
    tap("kuang/toufa");
    // One frame short of the 30 that make 0.5 s at 60 frames a second, so the list must still be
    // hidden.
    frames(29);
    EXPECT_FALSE(list()->isVisible()) << "the tray first slides aside";
    advance(0.6);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(tray()->getTray()->getPosition(), (Vec2{200.f, 0.f}));
    EXPECT_EQ(back->getOpacity(), 255);
    EXPECT_FLOAT_EQ(back->getScale(), 1.f);
    ASSERT_EQ(list()->getIcons().size(), 11u);
    EXPECT_EQ(iconAt(3)->getFileName(), "2/2/toufa_ui3.png");
    EXPECT_EQ(iconAt(3)->getIconStyle(), DRESS_LIST_TOUFA);
    EXPECT_TRUE(list()->getIsDroped());

    // Another category while the list is open: the tray's buttons are off screen now, so the
    // room is asked directly, as the tray's slide-away would.
    room->onAddList(DRESS_LIST_WAZI);
    ASSERT_EQ(list()->getIcons().size(), 10u);
    EXPECT_EQ(iconAt(9)->getFileName(), "2/2/wazi_ui9.png");
    // 99 is no category: the strip is emptied instead of keeping the socks, and it no longer
    // reports itself as dropped. The shoe list is then loaded so that the way back starts from a
    // filled strip.
    room->onAddList(99);
    EXPECT_TRUE(list()->getIcons().empty());
    EXPECT_FALSE(list()->getIsDroped());
    room->onAddList(DRESS_LIST_XIE);

    tap("back");
    frames(1);
    EXPECT_FALSE(tray()->getCanTouch());
    advance(0.25);
    tap("back"); // fading: refused
    advance(1.0);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(back->getOpacity(), 1);
    EXPECT_EQ(tray()->getTray()->getPosition(), (Vec2{0.f, 0.f}));
    EXPECT_TRUE(tray()->getCanTouch());
}

// One tap on one icon. `before` runs ahead of enter(), so the room is built with the value it
// sets; `field` reads back the stored number that must equal `stored`.
struct IconCase {
    const char* what;
    const char* button;
    std::function<void(MoxiData&)> before;
    size_t icon;
    std::function<int(const MoxiData&)> field;
    int stored;
    const char* slot;
    std::string shownAtOnce; // what the slot shows right after the tap
    std::string shownAfter;  // ... and once a flight has landed
};

TEST_F(DressViewTest, AnIconPutsItsItemOnAndIconZeroPutsTheStartingValueBack) {
    // The cases share one MoxiData, so a stored value lasts into the later ones. Hair 3, necklace
    // 2 and socks 5 set nothing first and count on the starting values still being there; a new
    // case on a field used earlier has to set it in `before`.
    const IconCase cases[] = {
        {"hair 3 flies in", "toufa", [](MoxiData&) {}, 3, [](const MoxiData& d) { return d.getTouFa(); }, 3, "toufa",
         "2/1/toufa1.png", "skeleton toufa3"},
        {"hair icon 0 restores 1", "toufa", [](MoxiData& d) { d.setTouFa(5); }, 0,
         [](const MoxiData& d) { return d.getTouFa(); }, 1, "toufa", "2/1/toufa1.png", "2/1/toufa1.png"},
        {"dress icon 0 restores 1", "yifu", [](MoxiData& d) { d.setLianYiQun(6); }, 0,
         [](const MoxiData& d) { return d.getLianYiQun(); }, 1, "yifu", "2/1/yifu1.png", "2/1/yifu1.png"},
        {"shoes icon 0 restores 1", "xie", [](MoxiData& d) { d.setShoe(7); }, 0,
         [](const MoxiData& d) { return d.getShoe(); }, 1, "xie", "2/1/xie1.png", "2/1/xie1.png"},
        {"earrings icon 0 stores 0", "erhuan", [](MoxiData& d) { d.setErHuan(4); }, 0,
         [](const MoxiData& d) { return d.getErHuan(); }, 0, "erhuan", "2/1/erhuan0.png", "2/1/erhuan0.png"},
        {"hand-held icon 0 empties it", "shouchi", [](MoxiData& d) { d.setShouChi(4); }, 0,
         [](const MoxiData& d) { return d.getShouChi(); }, 0, "shouchi", "", ""},
        {"necklace 2", "xianglian", [](MoxiData&) {}, 2, [](const MoxiData& d) { return d.getXiangLian(); }, 2,
         "xianglian", "2/1/xianglian0.png", "2/1/xianglian2.png"},
        {"socks 5", "wazi", [](MoxiData&) {}, 5, [](const MoxiData& d) { return d.getWaZi(); }, 5, "wazi",
         "2/1/wazi0.png", "2/1/wazi5.png"},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.before(data());
        enter();
        advance(1.5);
        openCategory(c.button);
        const size_t sparkles = particles();
        tapIcon(c.icon);
        frames(1);
        // The number is stored at once, while the slot changes only when the copy lands. For
        // necklace 2 the data already says 2 while the slot still shows xianglian0.png. Icon 0 has
        // no flight, so both change together.
        EXPECT_EQ(c.field(data()), c.stored);
        EXPECT_EQ(slot(c.slot), c.shownAtOnce);
        advance(0.7);
        EXPECT_EQ(slot(c.slot), c.shownAfter);
        EXPECT_EQ(particles(), sparkles + (c.icon == 0 ? 0u : 1u)) << "a sparkle only where a copy landed";
        EXPECT_EQ(iconAt(c.icon)->getChildByName("icon")->getColor(), (engine::Color3B{166, 166, 166}))
            << "the chosen icon is greyed";
    }
}

TEST_F(DressViewTest, AnIconDraggedOutFliesOntoTheGirlFromWhereItWasLetGo) {
    enter();
    advance(1.5);
    openCategory("erhuan");
    MoxiListIconView* icon = iconAt(6);
    const Vec2 from = centreOf(icon);
    const Vec2 letGo{from.x - 400.f, from.y - 100.f};
    drag(from, letGo, 0.3);
    frames(1);
    EXPECT_EQ(data().getErHuan(), 6);
    // The flying copy (unnamed) starts where the finger lifted; the strip's own copy flies home.
    std::vector<engine::Sprite*> flying;
    // Two sprites may be on the layer after the release. The strip's copy is named "drop_view", so
    // an empty name picks out the one bound for the girl.
    for (Node* c : MoxiEffectLayer::getInstance()->getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(c); s && s->getName().empty()) flying.push_back(s);
    ASSERT_EQ(flying.size(), 1u);
    // A frame has run since the finger lifted, hence the tolerance of 40.
    EXPECT_NEAR(flying[0]->getPositionX(), letGo.x, 40.f);
    EXPECT_NEAR(flying[0]->getPositionY(), letGo.y, 40.f);
    advance(0.7);
    EXPECT_EQ(slot("erhuan"), "2/1/erhuan6.png");
    EXPECT_TRUE(icon->isVisible()) << "the strip's copy flew back and the icon shows again";
    EXPECT_EQ(MoxiEffectLayer::getInstance()->getChildByName("drop_view"), nullptr);
}

// Two category taps 0.2 s apart: the tray slides away once and only the first list opens, so an
// item dragged from it while the second would have opened is still put on.
TEST_F(DressViewTest, TwoQuickCategoryTapsOpenOneListAndADragFromItEndsInAPutOn) {
    enter();
    advance(1.5);
    tap("kuang/toufa");
    // 11 frames put the second tap at about 0.18 s, inside the first tap's 0.5 s slide.
    frames(11);
    tap("kuang/yifu");
    EXPECT_FALSE(tray()->getCanTouch()) << "refused until the first list is open";
    frames(19); // 0.5 s after the first tap: its list opens
    ASSERT_TRUE(list()->isVisible());
    ASSERT_EQ(list()->getIcons().size(), 11u);
    frames(10);
    MoxiListIconView* held = iconAt(4);
    const Vec2 from = centreOf(held);
    const int id = touches().down(from);
    frames(1);
    touches().move(id, from + Vec2{-100.f, 0.f});
    ASSERT_TRUE(list()->isDragging());
    // A list for the second tap would open at frame 11 + 30 = 41. The drag begins at about that
    // frame and is held for 24 more, so a late rebuild of the strip would hit the held icon.
    advance(0.4); // past the moment the second tap's list would have opened
    touches().move(id, {400.f, 1100.f});
    touches().up(id, {400.f, 1100.f});
    advance(0.7);
    EXPECT_EQ(data().getTouFa(), 4);
    EXPECT_EQ(slot("toufa"), "skeleton toufa4");
    // Read from the list again, not through `held`, which would not outlive a rebuilt strip.
    EXPECT_EQ(list()->getIcons()[4]->getFileName(), "2/2/toufa_ui4.png") << "the hair list stayed";
    EXPECT_EQ(MoxiEffectLayer::getInstance()->getChildByName("drop_view"), nullptr);
    EXPECT_TRUE(tray()->getCanTouch());
}

TEST_F(DressViewTest, TheBoneFliesThePetRunsAfterItAndComesBack) {
    for (const auto& [pet, cry] : {std::pair{2, "goujiao.mp3"}, std::pair{3, "maojiao.mp3"}}) {
        SCOPED_TRACE(pet);
        data().setPet(pet);
        enter();
        advance(1.0);
        Node* seated = room->getZuoNode();
        ASSERT_NE(seated, nullptr);
        Node* bone = seated->getChildByName("gutou");
        // Counted beforehand so that the checks below measure only this play.
        const size_t cries = effectCount(cry);
        tap("gutou");
        frames(5);
        EXPECT_TRUE(room->isPetPlaying());
        tapAt(centreOf(bone)); // a second play while the bone flies is ignored
        // 5 + 12 = 17 frames, the last one before the change; the next makes 18, or 0.3 s.
        // `seated` and `bone` belong to the pet that is then replaced, so they are not followed
        // after that.
        frames(12);
        EXPECT_EQ(room->getZuoNode(), seated) << "the seated pet stays while the bone flies";
        frames(1); // 0.3 s after the release
        EXPECT_EQ(room->getZuoNode(), nullptr);
        ASSERT_NE(room->getOutNode(), nullptr);
        EXPECT_EQ(effectCount(cry), cries + 1);
        advance(1.0); // 1.3 s
        EXPECT_EQ(room->getOutNode(), nullptr);
        ASSERT_NE(room->getBackNode(), nullptr);
        tapAt({500.f, 400.f}); // refused while the pet comes back
        advance(2.0); // 3.3 s
        EXPECT_EQ(room->getBackNode(), nullptr);
        ASSERT_NE(room->getZuoNode(), nullptr);
        EXPECT_FALSE(room->isPetPlaying());
        EXPECT_EQ(effectCount(cry), cries + 1) << "one play, one cry";
        size_t pets = 0;
        // The out and back pointers are null by now, so the sum is 1 only if the seated pet is a
        // child of the room exactly once.
        for (Node* c : room->getChildren()) pets += c == room->getZuoNode() || c == room->getOutNode() || c == room->getBackNode();
        EXPECT_EQ(pets, 1u);
    }
}

TEST_F(DressViewTest, TheToyIsHeldTiltedThenThePetRollsPlaysAndSitsAgain) {
    enter();
    advance(1.0);
    Node* toy = room->getZuoNode()->getChildByName("wamju");
    const Vec2 from = centreOf(toy);
    const int id = touches().down(from);
    frames(1);
    EXPECT_FLOAT_EQ(toy->getRotation(), -45.f);
    touches().move(id, from + Vec2{-60.f, 40.f});
    // Half a second of holding still: the tilt must stay at -45 and the toy must keep the finger's
    // offset of 60 to the left.
    frames(30);
    EXPECT_FLOAT_EQ(toy->getRotation(), -45.f) << "no rocking while it is held";
    EXPECT_NEAR(centreOf(toy).x, from.x - 60.f, 2.f);
    touches().up(id, from + Vec2{-60.f, 40.f});
    frames(1);
    EXPECT_EQ(room->getZuoNode(), nullptr);
    EXPECT_NE(room->getDaGunNode(), nullptr);
    EXPECT_EQ(effectCount("goujiao.mp3"), 1u);
    // The stages replace one another: rolling from the release, playing by about 1.25 s, seated
    // again by about 2.65 s.
    advance(1.25);
    EXPECT_EQ(room->getDaGunNode(), nullptr);
    EXPECT_NE(room->getNaoNode(), nullptr);
    advance(1.4);
    EXPECT_EQ(room->getNaoNode(), nullptr);
    EXPECT_NE(room->getZuoNode(), nullptr);
    tapAt({100.f, 1800.f});
    EXPECT_EQ(room->getDaGunNode(), nullptr) << "a touch on neither bone nor toy starts nothing";
}

TEST_F(DressViewTest, TheGirlBlinksEveryTwoPointOneSeconds) {
    enter();
    Node* eye = room->getGirlSlot("face")->getChildByName("biyan");
    // This extra frame moves the later checks off the edges of the blink: 2.0 s on falls within
    // the 0.1 s the lids show, and another 0.1 s falls just past it.
    frames(1);
    EXPECT_FALSE(eye->isVisible());
    advance(2.0);
    EXPECT_TRUE(eye->isVisible());
    advance(0.1);
    EXPECT_FALSE(eye->isVisible());
}

} // namespace

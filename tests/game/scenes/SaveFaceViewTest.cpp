// The outfit drawing on the real rooms: every slot drawn from the game state, and the flight of
// a tapped icon onto its slot.
#include "game/scenes/DressUpFixture.h"

#include "framework/DragonBonesView.h"
#include "framework/MoxiListIconView.h"
#include "scenes/dress/DressView.h"
#include "scenes/petdress/PetDressView.h"
#include "scenes/selectpet/SelectPetView.h"

#include <functional>

namespace {

using engine::Node;
using engine::Vec2;

// Drives the outfit methods of SaveFaceView in real rooms and reads the slots back. A test first
// stores an item number in the game state and then calls the method for that kind, because the
// methods take no number and draw what the state holds. With a null icon the slot is redrawn at
// once; with an icon a copy flies over the effect layer and the slot changes when it lands. The
// later tests disturb that flight with a second one, an unknown kind, a removed room, a scene
// switch and a view that has no slots.
class SaveFaceViewTest : public fctest::DressUpFixture {
protected:
    /// The copies flying on the effect layer (sprites that are neither particles nor hints).
    static std::vector<engine::Sprite*> copies() {
        // These are plain pointers that keep nothing alive, so use one only while its copy is
        // still flying.
        std::vector<engine::Sprite*> out;
        // An empty name is what tells a flying copy from other sprites here, so a sprite given a
        // name drops out of the count.
        for (Node* c : MoxiEffectLayer::getInstance()->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(c); s && s->getName().empty()) out.push_back(s);
        return out;
    }
    static Vec2 worldOf(const Node* n) { return MoxiScreenManager::getScreenNodePosition(n); }

    /// An icon of the girl's strip as the room makes it, showing `file`.
    static MoxiListIconView* icon(const std::string& file) {
        MoxiListIconView* i = MoxiListIconView::create();
        i->addFile(file);
        return i;
    }
};

// One row of the slot table: store an item, draw it, compare the slot. The expected strings are in
// the form contentOf gives: a picture's path, "skeleton" and a name for an animated item, or empty
// for a slot that holds nothing.
struct SlotCase {
    const char* what;
    int scene;
    // Runs before `draw`, which has no other way to learn the item.
    std::function<void(MoxiData&)> set;
    std::function<void(SaveFaceView*)> draw;
    const char* slot;
    // Picks whose slot is meant. The name alone is not enough: "xie", "yifu" and "toushi" exist on
    // both the girl and the pet.
    bool pet;
    std::string shown;
    /// The second slot some kinds fill too, and what it shows.
    const char* other;
    // Empty means the second slot must hold nothing; it is compared only when `other` is not null.
    std::string otherShown;
    /// Where the picture sits: at the slot's centre, or (for dress and hair) at its origin.
    bool centred;
};

TEST_F(SaveFaceViewTest, EverySlotShowsTheItemTheGameStateHolds) {
    // Wraps a method pointer into a call without sparkle or icon, so the slot is filled before the
    // call returns. It serves the pet's methods too, as they have the same signature.
    auto girl = [](void (SaveFaceView::*op)(bool, MoxiListIconView*, float, float)) {
        return [op](SaveFaceView* v) { (v->*op)(false, nullptr, 0.f, 0.f); };
    };
    // Row order matters. Rows of one scene share the open room, so a row also checks that the item
    // before it was cleared: dress 1 leaves yifu_qian1 in the front slot and dress 2 must empty
    // it, just as shoes 0 must remove shoes 4. Number 0 means nothing for the girl's shoes and
    // hand-held item, but is a real picture in the other rows that use it.
    const SlotCase cases[] = {
        {"dress 1 and its front", 5, [](MoxiData& d) { d.setLianYiQun(1); }, girl(&SaveFaceView::addDressUpLianYiQun),
         "yifu", false, "2/1/yifu1.png", "yifu_qian", "2/1/yifu_qian1.png", false},
        {"dress 2 is skeletal, no front", 5, [](MoxiData& d) { d.setLianYiQun(2); },
         girl(&SaveFaceView::addDressUpLianYiQun), "yifu", false, "skeleton yifu2", "yifu_qian", "", true},
        {"dress 5 is a picture", 5, [](MoxiData& d) { d.setLianYiQun(5); }, girl(&SaveFaceView::addDressUpLianYiQun),
         "yifu", false, "2/1/yifu5.png", "yifu_qian", "", false},
        {"dress 10 is skeletal", 5, [](MoxiData& d) { d.setLianYiQun(10); }, girl(&SaveFaceView::addDressUpLianYiQun),
         "yifu", false, "skeleton yifu10", "yifu_qian", "", true},
        {"hair 7 is skeletal over its back hair", 5, [](MoxiData& d) { d.setTouFa(7); },
         girl(&SaveFaceView::addDressUpTouFa), "toufa", false, "skeleton toufa7", "toufa_hou", "2/1/toufa_hou7.png", true},
        {"hair 2 is a picture", 5, [](MoxiData& d) { d.setTouFa(2); }, girl(&SaveFaceView::addDressUpTouFa), "toufa",
         false, "2/1/toufa2.png", "toufa_hou", "2/1/toufa_hou2.png", false},
        {"shoes 4", 5, [](MoxiData& d) { d.setShoe(4); }, girl(&SaveFaceView::addDressUpXieZi), "xie", false,
         "2/1/xie4.png", nullptr, "", true},
        {"shoes 0: nothing", 5, [](MoxiData& d) { d.setShoe(0); }, girl(&SaveFaceView::addDressUpXieZi), "xie", false,
         "", nullptr, "", true},
        {"hand-held 3", 5, [](MoxiData& d) { d.setShouChi(3); }, girl(&SaveFaceView::addDressUpShouChi), "shouchi",
         false, "2/1/shouchi3.png", nullptr, "", true},
        {"hand-held 0: nothing", 5, [](MoxiData& d) { d.setShouChi(0); }, girl(&SaveFaceView::addDressUpShouChi),
         "shouchi", false, "", nullptr, "", true},
        {"socks 0 has a picture", 5, [](MoxiData& d) { d.setWaZi(0); }, girl(&SaveFaceView::addDressUpWaZi), "wazi",
         false, "2/1/wazi0.png", nullptr, "", true},
        {"necklace 0 has a picture", 5, [](MoxiData& d) { d.setXiangLian(0); },
         girl(&SaveFaceView::addDressUpXiangLian), "xianglian", false, "2/1/xianglian0.png", nullptr, "", true},
        {"earrings 9", 5, [](MoxiData& d) { d.setErHuan(9); }, girl(&SaveFaceView::addDressUpErHuan), "erhuan", false,
         "2/1/erhuan9.png", nullptr, "", true},
        {"head ornament 0", 5, [](MoxiData& d) { d.setTouShi(0); }, girl(&SaveFaceView::addDressUpTouShi), "toushi",
         false, "2/1/toushi0.png", nullptr, "", true},
        {"pet shoes 0", 7, [](MoxiData& d) { d.setPetXie(0); }, girl(&SaveFaceView::addPetDressXie), "xie", true,
         "7/1/xie0.png", nullptr, "", true},
        {"collar 6", 7, [](MoxiData& d) { d.setPetJingQuan(6); }, girl(&SaveFaceView::addPetDressJingQuan), "jingquan",
         true, "7/1/jingquan6.png", nullptr, "", true},
        {"pet clothes 10", 7, [](MoxiData& d) { d.setPetYiFu(10); }, girl(&SaveFaceView::addPetDressYiFu), "yifu", true,
         "7/1/yifu10.png", nullptr, "", true},
        {"pet hat 0", 7, [](MoxiData& d) { d.setPetTouShi(0); }, girl(&SaveFaceView::addPetDressTouShi), "toushi", true,
         "7/1/toushi0.png", nullptr, "", true},
        {"tail 2", 7, [](MoxiData& d) { d.setPetWeiBa(2); }, girl(&SaveFaceView::addPetDressWeiBa), "weiba", true,
         "7/1/weiba2.png", nullptr, "", true},
    };
    // No row uses scene 0, so the first row opens its room. With the rows grouped by scene, rooms
    // are opened twice in all: 5, then 7.
    int openScene = 0;
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.scene != openScene) {
            open(c.scene);
            openScene = c.scene;
        }
        // Fetched anew for each row, because opening the next room replaces the view. The cast is
        // to the shared base, so one loop serves both rooms.
        auto* v = dynamic_cast<SaveFaceView*>(MoxiMainLayer::getInstance()->getUINode());
        ASSERT_NE(v, nullptr);
        c.set(data());
        // Drawn twice: the slot still holds one item.
        c.draw(v);
        c.draw(v);
        Node* slot = c.pet ? v->getPetSlot(c.slot) : v->getGirlSlot(c.slot);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(contentOf(slot), c.shown);
        if (c.other) {
            EXPECT_EQ(contentOf(c.pet ? v->getPetSlot(c.other) : v->getGirlSlot(c.other)), c.otherShown);
        }
        // An empty slot has no first child to take a position from.
        if (!c.shown.empty()) {
            const Vec2 at = slot->getChildren()[0]->getPosition();
            // Positions are in the slot's own coordinates: a slot of 200 by 100 wants (100, 50)
            // when centred and (0, 0) otherwise. Skeletal dresses and hair are centred, unlike
            // their pictures.
            const Vec2 want = c.centred ? Vec2{slot->getContentSize().width / 2, slot->getContentSize().height / 2} : Vec2{};
            EXPECT_EQ(at, want);
        }
    }
}

TEST_F(SaveFaceViewTest, SkeletalItemsPlayTheirFirstAnimationForEver) {
    // Stored before the room opens, so it is the room's own first drawing that is checked, with no
    // method called here.
    data().setTouFa(4);
    data().setLianYiQun(6);
    open(SCENE_DRESS);
    auto* v = sceneView<DressView>();
    ASSERT_NE(v, nullptr);
    for (const char* name : {"toufa", "yifu"}) {
        Node* slot = v->getGirlSlot(name);
        ASSERT_EQ(slot->getChildrenCount(), 1u);
        // The slot's single child is a holder; the armature display is the first child inside it.
        auto* display = dynamic_cast<engine::ArmatureDisplay*>(slot->getChildren()[0]->getChildren().at(0));
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->getCurrentAnimationName(), "loop");
        // Runs once per slot, so the dress is looked at after 10 seconds in total.
        advance(5.0);
        EXPECT_TRUE(display->isPlaying()) << name;
    }
}

TEST_F(SaveFaceViewTest, TheEffectFlagSparklesOnlyWhereSomethingIsDrawn) {
    open(SCENE_DRESS);
    auto* v = sceneView<DressView>();
    // Counts are compared with this starting point, so whatever the room itself put on the layer
    // does not matter.
    const size_t before = particles();
    const size_t chimes = effectCount("lingling.mp3");
    // For shoes and the hand-held item 0 draws nothing, so even with the effect flag set there
    // must be neither burst nor chime.
    data().setShoe(0);
    v->addDressUpXieZi(true, nullptr, 0.f, 0.f);
    data().setShouChi(0);
    v->addDressUpShouChi(true, nullptr, 0.f, 0.f);
    frames(1);
    EXPECT_EQ(particles(), before);
    EXPECT_EQ(effectCount("lingling.mp3"), chimes);
    data().setShoe(2);
    v->addDressUpXieZi(true, nullptr, 0.f, 0.f);
    frames(1);
    EXPECT_EQ(particles(), before + 1);
    EXPECT_EQ(effectCount("lingling.mp3"), chimes + 1);
}

TEST_F(SaveFaceViewTest, ATappedIconFliesSpinningOntoItsSlotAndThenReplacesTheItem) {
    open(SCENE_DRESS);
    auto* v = sceneView<DressView>();
    Node* slot = v->getGirlSlot("toufa");
    // Fixes the starting item, so the later check that the old hair stays has something to tell
    // apart from hair 5.
    ASSERT_EQ(contentOf(slot), "2/1/toufa1.png");
    const Vec2 from{900.f, 1200.f};
    // The state changes at launch, the slot only on landing; for the length of the flight the two
    // differ.
    data().setTouFa(5);
    v->addDressUpTouFa(true, icon("2/2/toufa_ui5.png"), from.x, from.y);
    ASSERT_EQ(copies().size(), 1u);
    engine::Sprite* copy = copies()[0];
    EXPECT_EQ(pictureOf(copy), "2/2/toufa_ui5.png");
    EXPECT_EQ(copy->getPosition(), from);
    EXPECT_FLOAT_EQ(copy->getScale(), MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
    const Vec2 target = worldOf(slot);
    // Taken after the launch, so the one extra burst expected at the end belongs to the landing.
    const size_t sparkles = particles();

    // The flight lasts 36 frames (0.6 s) with a full turn every 18. Nine frames are therefore half
    // a turn and a quarter of the way: a target at x 300 would put the copy at 900 - 600 * 0.25 =
    // 750.
    frames(9); // half of the first turn
    EXPECT_NEAR(copy->getRotation(), 180.f, 1e-3);
    EXPECT_NEAR(copy->getPositionX(), from.x + (target.x - from.x) * 0.25f, 1.f);
    frames(9); // the first turn done, set back to 0
    EXPECT_NEAR(copy->getRotation(), 0.f, 1e-3);
    EXPECT_NEAR(copy->getPositionY(), from.y + (target.y - from.y) * 0.5f, 1.f);
    // Makes 9 + 9 + 17 = 35 frames, one short of landing.
    frames(17);
    EXPECT_EQ(copies().size(), 1u);
    EXPECT_EQ(contentOf(slot), "2/1/toufa1.png") << "the old item stays until the copy lands";
    frames(1); // 0.6 s
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(contentOf(slot), "2/1/toufa5.png");
    // The back hair belongs to the same item and has to change in the same landing as the front.
    EXPECT_EQ(contentOf(v->getGirlSlot("toufa_hou")), "2/1/toufa_hou5.png");
    EXPECT_EQ(particles(), sparkles + 1);
}

TEST_F(SaveFaceViewTest, TwoFlightsOfOneKindBothLandWithTheItemStoredLast) {
    open(SCENE_DRESS);
    auto* v = sceneView<DressView>();
    const size_t sparkles = particles();
    data().setErHuan(2);
    v->addDressUpErHuan(true, icon("2/2/erhuan_ui2.png"), 100.f, 100.f);
    // The first copy still has 26 of its 36 frames to go, so both are in the air when the state
    // changes to 8.
    frames(10);
    data().setErHuan(8);
    v->addDressUpErHuan(true, icon("2/2/erhuan_ui8.png"), 100.f, 100.f);
    EXPECT_EQ(copies().size(), 2u);
    // Longer than the second copy's full 0.6 s. The first lands earlier, when the state already
    // says 8, so neither landing may bring back earrings 2.
    advance(0.7);
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(contentOf(v->getGirlSlot("erhuan")), "2/1/erhuan8.png");
    EXPECT_EQ(particles(), sparkles + 2);
}

TEST_F(SaveFaceViewTest, ACopyOfNoKindLandsDrawsNothingAndGoes) {
    open(SCENE_DRESS);
    auto* v = sceneView<DressView>();
    Node* slot = v->getGirlSlot("xie");
    const std::string before = contentOf(slot);
    const size_t sparkles = particles();
    // Calls the flight directly with a kind that names no item. The slot given is only where the
    // copy flies to; the kind decides what is drawn on landing.
    v->addListIcon(slot, icon("2/2/xie_ui3.png"), 10.f, 10.f, "nothing");
    advance(0.7);
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(contentOf(slot), before);
    EXPECT_EQ(particles(), sparkles);
}

TEST_F(SaveFaceViewTest, ACopyWhoseRoomIsGoneLandsOnNothing) {
    open(SCENE_DRESS);
    auto* v = sceneView<DressView>();
    data().setShoe(3);
    v->addDressUpXieZi(true, icon("2/2/xie_ui3.png"), 10.f, 10.f);
    frames(5);
    // The room goes while the effect layer keeps the copy (nothing empties it).
    MoxiMainLayer::getInstance()->removeAllChildren(true);
    // Cleared along with the children, so that the landing cannot reach the removed view through
    // the main layer.
    MoxiMainLayer::getInstance()->setUINode(nullptr);
    frames(1);
    // Six frames of the flight are gone by now, so the 0.7 s below takes in the landing.
    const size_t sparkles = particles();
    advance(0.7);
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(particles(), sparkles);
}

TEST_F(SaveFaceViewTest, ASceneSwitchDuringAFlightDrawsNothingOnTheNextScene) {
    open(SCENE_DRESS);
    auto* v = sceneView<DressView>();
    data().setTouFa(9);
    v->addDressUpTouFa(true, icon("2/2/toufa_ui9.png"), 10.f, 10.f);
    frames(5);
    MoxiScreenManager::getInstance().changeScene(SCENE_SHOW, false);
    // Checked before any frame runs: the switch itself must remove the copy, not a later landing.
    EXPECT_TRUE(copies().empty());
    // Goes well past the moment the copy would have landed, so a late landing would show up in the
    // checks below.
    advance(1.0);
    auto* show = dynamic_cast<SaveFaceView*>(MoxiMainLayer::getInstance()->getUINode());
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(contentOf(show->getGirlSlot("toufa")), "2/1/toufa9.png") << "drawn from the state by the show itself";
}

TEST_F(SaveFaceViewTest, AViewWithoutTheSlotsDrawsNothingAndFliesNothing) {
    // The pet choice's layout has neither the girl nor the pet.
    open(SCENE_SELECT_PET);
    auto* v = sceneView<SelectPetView>();
    ASSERT_NE(v, nullptr);
    using Op = void (SaveFaceView::*)(bool, MoxiListIconView*, float, float);
    // The eight kinds of the girl and the five of the pet. A new kind belongs in this list, or its
    // handling of a missing slot goes untested.
    const Op ops[] = {&SaveFaceView::addDressUpLianYiQun, &SaveFaceView::addDressUpTouFa, &SaveFaceView::addDressUpXieZi,
                      &SaveFaceView::addDressUpShouChi,   &SaveFaceView::addDressUpWaZi,  &SaveFaceView::addDressUpXiangLian,
                      &SaveFaceView::addDressUpErHuan,    &SaveFaceView::addDressUpTouShi, &SaveFaceView::addPetDressXie,
                      &SaveFaceView::addPetDressJingQuan, &SaveFaceView::addPetDressYiFu, &SaveFaceView::addPetDressTouShi,
                      &SaveFaceView::addPetDressWeiBa};
    const size_t sparkles = particles();
    // Each method is called both ways, without an icon for drawing at once and with one for the
    // flight, as either path has to cope with the missing slot.
    for (Op op : ops) {
        (v->*op)(true, nullptr, 0.f, 0.f);
        (v->*op)(true, icon("2/2/xie_ui1.png"), 10.f, 10.f);
    }
    // The landing step called by hand, since no copy takes off here to reach it.
    v->drawLanded("toufa");
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(particles(), sparkles);
}

} // namespace

// The intestines room on the real game, reached through the check-up's door: the mouth, its
// drool, the thing pulled into the bin, the swipe that opens the belly, and the two species.
#include "game/rooms/TreatmentRoomFixture.h"

#include "framework/DragonBonesView.h"

#include "engine/render/TextureCache.h"
#include "engine/skeleton/ArmatureDisplay.h"

#include <ostream>

namespace fctest {
namespace {

using engine::Node;
using engine::Vec2;

constexpr Vec2 kBinShown{337.01f, 111.87f};
constexpr Vec2 kBinAway{937.01f, 111.87f};

class IntestinesRoomTest : public TreatmentRoomFixture {
protected:
    /// The drool views on the close-up's anchors.
    std::vector<DragonBonesView*> drool() const {
        std::vector<DragonBonesView*> views;
        for (Node* anchor : closeUpNode("koushui")->getChildren())
            for (Node* c : anchor->getChildren())
                if (auto* v = dynamic_cast<DragonBonesView*>(c)) views.push_back(v);
        return views;
    }
    static bool hint(const char* name) { return MoxiEffectLayer::getInstance()->getChildByName(name) != nullptr; }
};

// The room takes no touch for its first half second; then the tapping hand shows the mouth.
TEST_F(IntestinesRoomTest, TouchesOpenHalfASecondAfterTheRoomIsBuilt) {
    ASSERT_NE(enterIntestines(), nullptr);
    advance(0.3);
    tap("zuiba");
    EXPECT_TRUE(bellyNode("zuiba")->isVisible()) << "refused while input is closed";
    EXPECT_FALSE(hint("click_head"));
    advance(0.25);
    EXPECT_TRUE(intestines->getIsTouchOn());
    EXPECT_TRUE(hint("click_head"));
    tap("zuiba");
    EXPECT_FALSE(bellyNode("zuiba")->isVisible());
}

// The mouth opens a close-up once; its "tishi" opens the mouth, and the drool plays on every
// anchor of the close-up until the thing is pulled.
TEST_F(IntestinesRoomTest, TheMouthsCloseUpOpensItAndTheDroolPlays) {
    ASSERT_NE(enterIntestines(), nullptr);
    advance(0.6);
    tap("zuiba");
    EXPECT_FLOAT_EQ(bellyNode("hui_")->getScaleX(), 10000.f);
    advance(0.55);
    EXPECT_EQ(intestines->getCloseUp()->getPosition(), Vec2(341.45f, 560.96f));
    EXPECT_EQ(bellyNode("hui_")->getOpacity(), 255);
    EXPECT_TRUE(hint("click_head")) << "the hand moves to the close-up's tishi";
    for (Node* other : bellyNode("kuang")->getChildren())
        if (other != intestines->getCloseUp()) {
            EXPECT_EQ(other->getPosition(), Vec2(-341.45f, 560.96f));
        }

    tapAt(centre(closeUpNode("tishi")));
    EXPECT_FALSE(closeUpNode("shiwu")->isVisible());
    EXPECT_TRUE(closeUpNode("zhangzui")->isVisible());
    const auto views = drool();
    ASSERT_EQ(views.size(), closeUpNode("koushui")->getChildrenCount());
    ASSERT_GE(views.size(), 1u);
    for (DragonBonesView* v : views) {
        ASSERT_EQ(v->getChildrenCount(), 1u);
        auto* armature = dynamic_cast<engine::ArmatureDisplay*>(v->getChildren()[0]);
        ASSERT_NE(armature, nullptr);
        EXPECT_EQ(armature->getArmatureData().name, "shuidiliu");
        const engine::Size anchor = v->getParent()->getContentSize();
        EXPECT_EQ(v->getPosition(), Vec2(anchor.width / 2.f, anchor.height / 2.f));
    }
    tapAt(centre(closeUpNode("tishi")));
    EXPECT_EQ(drool().size(), views.size()) << "a second tap opens nothing more";
}

// The thing is picked within 50 of its box (design units, the close-up's space); dropped beside
// the bin it goes back into the open mouth with the drool, and can be pulled again.
TEST_F(IntestinesRoomTest, TheThingIsPickedNearItsBoxAndGoesBackWhenDroppedBesideTheBin) {
    ASSERT_NE(enterIntestines(), nullptr);
    openMouth();
    Node* stuck = closeUpNode("shiwu_");
    const float unit = MoxiScreenManager::getScreenSmallScale(680.f, 1024.f);
    const float right = centre(stuck).x + stuck->getContentSize().width / 2.f * unit;
    Finger far = press({right + 51.f * unit, centre(stuck).y});
    EXPECT_EQ(intestines->getDropNode(), nullptr) << "51 off the box: not picked";
    far.up();
    frames(1);

    const size_t appear = effectCount("daojuchuxian.mp3");
    Finger f = press({right + 49.f * unit, centre(stuck).y});
    ASSERT_EQ(intestines->getDropNode(), stuck);
    EXPECT_LE(dragCopy()->getScale(), 1.f / 18.f + 1e-6f) << "grown from 0 for one frame of 0.3 s";
    EXPECT_FALSE(closeUpNode("zhangzui")->isVisible());
    EXPECT_TRUE(drool().empty());
    EXPECT_EQ(effectCount("daojuchuxian.mp3"), appear + 1);
    advance(0.55);
    EXPECT_FLOAT_EQ(dragCopy()->getScale(), 1.f);
    EXPECT_EQ(intestines->getBin()->getPosition(), kBinShown);

    f.move(centre(intestines->getBin()) + Vec2{-300.f, 200.f});
    f.up();
    EXPECT_TRUE(closeUpNode("zhangzui")->isVisible());
    EXPECT_FALSE(drool().empty());
    advance(0.35);
    EXPECT_EQ(dragCopies(), 0u);
    EXPECT_EQ(binSlot()->getOpacity(), 1);
    f = press(centre(stuck));
    EXPECT_EQ(intestines->getDropNode(), stuck) << "pulled again";
    f.up();
}

// Over the bin's empty slot the thing drops in, however the finger lifts later: the pet is well,
// the bin and the close-up leave, and 1.5 s on the swipe hint shows the belly.
TEST_F(IntestinesRoomTest, OverTheBinTheThingIsBinnedWhereverTheFingerLifts) {
    ASSERT_NE(enterIntestines(), nullptr);
    openMouth();
    Finger f = press(centre(closeUpNode("shiwu_")));
    advance(0.6);
    f.move(centre(binSlot()));
    EXPECT_FALSE(dragCopy()->isVisible());
    EXPECT_EQ(binSlot()->getOpacity(), 255);
    f.move(Vec2{100.f, 1500.f});
    f.up();
    Node* pet = intestines->getPetNode();
    for (const char* gone : {"shiwu", "shiwu_", "shenti"}) EXPECT_FALSE(pet->getChildByName(gone)->isVisible()) << gone;
    EXPECT_EQ(pet->getChildByName("shenti_")->getOpacity(), 255);
    advance(0.8);
    EXPECT_EQ(binSlot()->getPosition(), Vec2(108.66f, 39.59f));
    EXPECT_FLOAT_EQ(binSlot()->getScale(), 0.3f);
    EXPECT_EQ(bellyNode("hui_")->getOpacity(), 1);
    EXPECT_FALSE(intestines->getIsSwipeEnabled());
    advance(0.75);
    EXPECT_EQ(intestines->getBin()->getPosition(), kBinAway);
    EXPECT_EQ(intestines->getCloseUp()->getPosition(), Vec2(-341.45f, 560.96f));
    EXPECT_TRUE(intestines->getIsSwipeEnabled());
    EXPECT_TRUE(hint("move_head"));
}

struct SwipeCase {
    const char* name;
    float down; ///< how far the finger goes down, window pixels
    bool opens;
};

// Only a move more than 20 px down opens the panel; the tray and the belly's inside come after the
// release that follows, with the tool-appears sound.
TEST_F(IntestinesRoomTest, TheBellyOpensOnASwipeOfMoreThanTwentyPixelsDown) {
    ASSERT_NE(enterIntestines(), nullptr);
    openMouth();
    binTheThing();
    const SwipeCase cases[] = {{"20 px down", 20.f, false}, {"up", -60.f, false}, {"21 px down", 21.f, true}};
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t appear = effectCount("daojuchuxian.mp3");
        Finger f = press(centre(bellyNode("chang_")));
        ASSERT_EQ(intestines->getDropNode(), bellyNode("chang_"));
        f.move(f.at + Vec2{0.f, -c.down});
        EXPECT_EQ(intestines->getIsSwipeEnabled(), !c.opens);
        advance(0.55);
        EXPECT_EQ(bellyNode("changwei")->getPosition(), c.opens ? Vec2(700.f, -600.f) : Vec2(700.f, 0.f));
        EXPECT_EQ(bellyTray(), nullptr) << "no tray before the release";
        f.up();
        advance(0.45);
        EXPECT_EQ(bellyTray(), nullptr);
        advance(0.1);
        EXPECT_EQ(bellyTray() != nullptr, c.opens);
        EXPECT_EQ(effectCount("daojuchuxian.mp3"), appear + (c.opens ? 1 : 0));
        EXPECT_EQ(intestines->getBelly()->getOpacity(), c.opens ? 255 : 1);
    }
    for (int tag = 1; tag <= IntestinesView::kThingCount; ++tag)
        EXPECT_GT(thing(tag)->getNumberOfRunningActions(), 0u) << "thing " << tag << " pulses";
    EXPECT_GT(inside("wei")->getNumberOfRunningActions(), 0u) << "the stomach flickers";
    advance(1.0);
    EXPECT_EQ(bellyTray()->frame()->getPosition(), Vec2(IntestinesToolView::kFrameX, IntestinesToolView::kFrameY));
}

struct SpeciesCase {
    int pet;
    int type;
    const char* group;
    const char* other;
    bool catPicture;
};

void PrintTo(const SpeciesCase& c, std::ostream* os) { *os << "pet " << c.pet; }

class IntestinesRoomSpeciesTest : public IntestinesRoomTest, public testing::WithParamInterface<SpeciesCase> {};

// Dogs (pets 1 and 2) use the dog group, cats (3 and 4) the cat group and the cats' binned thing.
TEST_P(IntestinesRoomSpeciesTest, EachSpeciesUsesItsOwnGroupOfTheBelly) {
    const SpeciesCase& c = GetParam();
    ASSERT_NE(enterIntestines(c.pet), nullptr);
    EXPECT_EQ(MoxiData::getInstance().getPetType(), c.type);
    EXPECT_EQ(intestines->getSpeciesNode(), inside(c.group));
    EXPECT_TRUE(inside(c.group)->isVisible());
    EXPECT_FALSE(inside(c.other)->isVisible());
    for (Node* f : speciesNode("suikuai")->getChildren()) EXPECT_FLOAT_EQ(f->getScale(), 0.f);
    auto* slot = dynamic_cast<engine::Sprite*>(binSlot());
    EXPECT_EQ(slot->getTexture() == engine::TextureCache::getInstance().addImage(IntestinesView::kCatBinned),
              c.catPicture);
    EXPECT_EQ(intestines->getPetNode()->getTag(), c.pet);
    EXPECT_EQ(intestines->getPetNode()->getOpacity(), 255);
    for (Node* other : bellyNode("pet")->getChildren())
        if (other->getTag() != c.pet) {
            EXPECT_EQ(other->getOpacity(), 1);
        }
    EXPECT_EQ(intestines, IntestinesViewInstance);
    MoxiScreenManager::getInstance().changeScene(3, false);
    frames(1);
    EXPECT_EQ(IntestinesViewInstance, nullptr) << "the handle goes with its room";
}

INSTANTIATE_TEST_SUITE_P(Pets, IntestinesRoomSpeciesTest,
                         testing::Values(SpeciesCase{1, 1, "gou", "mao", false}, SpeciesCase{2, 1, "gou", "mao", false},
                                         SpeciesCase{3, 2, "mao", "gou", true}, SpeciesCase{4, 2, "mao", "gou", true}));

} // namespace
} // namespace fctest

// The final show through the real start-up: the outfits, every state of babies and nests the
// maternity room can leave, the wandering and dashing nests, dragging and mirroring, the two
// buttons and the you-may-like popup.
#include "game/scenes/DressUpFixture.h"

#include "framework/MoxiUiLayer.h"
#include "framework/MoxiViewRegistry.h"
#include "scenes/show/ShowView.h"

#include <array>

namespace {

using engine::Node;
using engine::Vec2;

// Opens the final show on a prepared game state and checks what it draws and how it answers
// touches. The show draws from the state as it opens, so a test stores its values first, then
// calls enter(), then looks up nodes through `show`. Time moves only when a test runs frames,
// which lets the tests look at walks, dashes and button changes at exact moments.
class ShowViewTest : public fctest::DressUpFixture {
protected:
    void SetUp() override {
        fctest::DressUpFixture::SetUp();
        // The show alone: the you-may-like popup (which pauses the show while it is open) has its
        // own test below.
        MoxiViewRegistry::getInstance().setView(MoxiView::YouMayLike, {});
    }
    // Each call opens the show afresh and resets `show`; nodes fetched before it belong to the
    // earlier view and must be looked up again.
    void enter() {
        open(SCENE_SHOW);
        show = sceneView<ShowView>();
        ASSERT_NE(show, nullptr);
    }
    Node* ui(const char* name) const { return show->getUINode()->getChildByName(name); }
    // The baby is a child of its nest, so hiding the nest hides the baby too. That is why the
    // tests ask for its visibility with ancestors.
    Node* baby(int k) const { return show->getNest(k)->getChildByName("wa"); }

    ShowView* show = nullptr;
};

struct NestCase {
    const char* what;
    // Only 1 brings out the nests and babies; with another value the choices below are ignored.
    int illness;
    int pet;
    // Entry k - 1 is the choice for nest k, and 0 means none was chosen.
    std::array<int, 4> nests;
};

TEST_F(ShowViewTest, BabiesAndNestsShowWhatTheMaternityRoomLeft) {
    // The first row has a choice for every nest but another illness, which shows that the illness
    // decides and not the stored nests.
    const NestCase cases[] = {
        {"another illness: no nests", 2, 2, {3, 3, 3, 3}},
        {"no illness yet", 0, 1, {0, 0, 0, 0}},
        {"left before any nest", 1, 2, {0, 0, 0, 0}},
        {"left halfway", 1, 3, {5, 2, 0, 0}},
        {"some, out of order", 1, 1, {0, 6, 0, 1}},
        {"all four", 1, 4, {1, 2, 3, 4}},
    };
    for (const NestCase& c : cases) {
        SCOPED_TRACE(c.what);
        data().setPetBingQing(c.illness);
        data().setPet(c.pet);
        // All four are written in every row, zeros included, so no choice is left over from the
        // row before.
        data().setPetWo1(c.nests[0]);
        data().setPetWo2(c.nests[1]);
        data().setPetWo3(c.nests[2]);
        data().setPetWo4(c.nests[3]);
        enter();
        frames(2);
        // Two nodes share this name: the outer one is the pet that moves and mirrors, the inner
        // one carries its picture.
        EXPECT_EQ(pictureOf(ui("chongwu")->getChildByName("chongwu")), "7/3/chongwu" + std::to_string(c.pet) + ".png");
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            Node* nest = show->getNest(k);
            const int choice = c.nests[size_t(k - 1)];
            if (c.illness != 1) {
                EXPECT_FALSE(nest->isVisibleWithAncestors());
                EXPECT_FALSE(baby(k)->isVisibleWithAncestors());
                continue;
            }
            EXPECT_TRUE(nest->isVisible());
            EXPECT_TRUE(baby(k)->isVisibleWithAncestors()) << "every baby is shown, with or without a nest";
            EXPECT_EQ(pictureOf(baby(k)), "5huai/1/wa" + std::to_string(c.pet) + "_" + std::to_string(k) + ".png");
            // In the "left halfway" row nest 1 has choice 5 and shows 5huai/2/wo5.png, while nest
            // 3 has 0 and shows no picture though its baby is there.
            EXPECT_EQ(pictureOf(nest), choice >= 1 ? "5huai/2/wo" + std::to_string(choice) + ".png" : "");
            EXPECT_GT(nest->getContentSize().width, 0.f) << "a nest without a picture keeps its size";
            EXPECT_GE(nest->getNumberOfRunningActions(), 2u) << "it wanders: a leg and a turn";
        }
    }
}

TEST_F(ShowViewTest, TheOutfitsChosenInBothRoomsAreOnTheGirlAndThePet) {
    data().setTouFa(10);
    data().setLianYiQun(3);
    data().setShouChi(0);
    data().setPetWeiBa(7);
    enter();
    EXPECT_EQ(contentOf(show->getGirlSlot("toufa")), "skeleton toufa10");
    EXPECT_EQ(contentOf(show->getGirlSlot("yifu")), "2/1/yifu3.png");
    EXPECT_EQ(contentOf(show->getGirlSlot("shouchi")), "");
    EXPECT_EQ(contentOf(show->getPetSlot("weiba")), "7/1/weiba7.png");
    // Not set by this test: pet shoes 0 are a real picture, so the slot is filled even without a
    // choice.
    EXPECT_EQ(contentOf(show->getPetSlot("xie")), "7/1/xie0.png");
}

TEST_F(ShowViewTest, NestsWanderAndATapSendsEveryNestUnderItDashingOff) {
    data().setPetBingQing(1);
    data().setPetWo1(1);
    data().setPetWo2(2);
    enter();
    Node* one = show->getNest(1);
    Node* two = show->getNest(2);
    const Vec2 start = one->getPosition();
    advance(1.0);
    EXPECT_NE(one->getPosition(), start);
    EXPECT_NE(one->getRotation(), 0.f);

    // Two nests on one spot, a third elsewhere.
    for (Node* n : {one, two}) {
        // Halts the wandering, so both nests stay put under the tap and any action counted
        // afterwards was started by it.
        n->stopAllActions();
        n->setPosition(300.f, 500.f);
        n->setRotation(0.f);
    }
    Node* three = show->getNest(3);
    // Left with no actions and away from the tap, so a count of 0 later shows that the tap did not
    // reach it.
    three->stopAllActions();
    three->setPosition(600.f, 100.f);
    tapAt(centreOf(one));
    EXPECT_EQ(one->getNumberOfRunningActions(), 1u) << "walk and turns stopped, the dash runs";
    EXPECT_EQ(two->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(three->getNumberOfRunningActions(), 0u);
    advance(1.0);
    EXPECT_NE(one->getPosition(), (Vec2{300.f, 500.f}));
    frames(3);
    // The single dash action has given way to the leg and the turn.
    EXPECT_EQ(one->getNumberOfRunningActions(), 2u) << "then it wanders again";
    EXPECT_EQ(currentScene(), SCENE_SHOW);
}

struct DragCase {
    const char* what;
    const char* target;
    // In window pixels, as a finger moves, not in layout units.
    Vec2 move;
    bool mirrored;
};

TEST_F(ShowViewTest, ATapOrAShortDragMirrorsThePetOrTheGirlALongerOneOnlyMovesThem) {
    // The limit lies between 10.9 and 11 and holds for each axis by itself: 10 both ways is about
    // 14.1 in a straight line and still mirrors.
    const DragCase cases[] = {
        {"pet tapped", "chongwu", {0.f, 0.f}, true},
        {"pet moved 10 sideways", "chongwu", {10.f, 0.f}, true},
        {"pet moved 10.9 up", "chongwu", {0.f, 10.9f}, true},
        {"pet moved 11", "chongwu", {11.f, 0.f}, false},
        {"girl moved 10 both ways", "ren", {-10.f, 10.f}, true},
        {"girl dragged far", "ren", {-200.f, 40.f}, false},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh show per row, so no row starts from a node that was already moved or mirrored.
        enter();
        Node* node = ui(c.target);
        const float scaleX = node->getScaleX();
        const Vec2 at = node->getPosition();
        // Start on the node, away from anything drawn over it.
        const Vec2 from = node->getParent()->convertToWorldSpace(at + Vec2{0.f, -100.f});
        const int id = touches().down(from);
        frames(1);
        touches().move(id, from + c.move);
        frames(1);
        touches().up(id, from + c.move);
        frames(1);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.mirrored ? -scaleX : scaleX);
        // The finger moves in window pixels and the node in layout units, so the expected shift is
        // divided by the root's scale: at scale 2, -200 pixels would be -100 units.
        const float rootScale = show->getUINode()->getScaleX();
        EXPECT_NEAR(node->getPositionX(), at.x + c.move.x / rootScale, 1e-3);
        EXPECT_NEAR(node->getPositionY(), at.y + c.move.y / rootScale, 1e-3);
    }
    // Still the show of the last row, where only the girl was dragged.
    Node* pet = ui("chongwu");
    const float before = pet->getScaleX();
    tapAt(centreOf(pet));
    frames(1);
    tapAt(centreOf(pet));
    frames(1);
    EXPECT_FLOAT_EQ(pet->getScaleX(), before) << "mirrored twice";
}

// The girl is drawn over the pet: where she covers it a tap is hers.
TEST_F(ShowViewTest, ATapWhereTheGirlCoversThePetIsTheGirls) {
    enter();
    Node* girl = ui("ren");
    Node* pet = ui("chongwu");
    // The layout draws the pet, then the girl, then the nests and the buttons, at z 2 tag 2.
    EXPECT_EQ(show->getUINode()->getLocalZOrder(), 2);
    EXPECT_EQ(show->getUINode()->getTag(), 2);
    EXPECT_EQ(show->getChildByTag(2), show->getUINode());
    const auto& drawn = show->getUINode()->getChildren();
    ASSERT_GE(drawn.size(), 2u);
    // Later children are drawn on top, so this order is what puts the girl in front of the pet.
    EXPECT_EQ(drawn[0], pet);
    EXPECT_EQ(drawn[1], girl);

    // Her dress over the middle of the pet.
    girl->setPosition(pet->getPosition() + Vec2{0.f, 150.f});
    const Vec2 overlap = centreOf(pet);
    // Makes sure the point really lies on both; without an overlap the tap would prove nothing
    // about which one is in front.
    ASSERT_TRUE(show->getIsClickNode(girl, overlap));
    ASSERT_TRUE(show->getIsClickNode(pet, overlap));
    const float girlScale = girl->getScaleX(), petScale = pet->getScaleX();
    tapAt(overlap);
    frames(1);
    EXPECT_FLOAT_EQ(girl->getScaleX(), -girlScale) << "the girl in front turns";
    EXPECT_FLOAT_EQ(pet->getScaleX(), petScale) << "the pet behind her does not";
}

TEST_F(ShowViewTest, TheTwoButtonsMoveTheGirlAndTakeTurns) {
    enter();
    Node* an1 = ui("an1");
    Node* an2 = ui("an2");
    Node* girl = ui("ren");
    // Only one button is there at a time; the other waits at scale 0.
    EXPECT_FLOAT_EQ(an2->getScale(), 0.f);
    advance(0.5);
    EXPECT_GT(an1->getScale(), 1.05f) << "an1 pulses";
    tap("an1");
    advance(0.5);
    // The first button takes her to x 549.31 and the second 500 further right, to 1049.31.
    EXPECT_EQ(girl->getPosition(), Vec2(549.31f, 371.82f));
    EXPECT_FLOAT_EQ(an1->getScale(), 0.f);
    EXPECT_NEAR(an2->getScale(), 1.f, 0.01f);
    advance(0.5);
    EXPECT_GT(an2->getScale(), 1.05f) << "an2 pulses now";
    tap("an2");
    advance(0.55);
    EXPECT_EQ(girl->getPosition(), Vec2(1049.31f, 371.82f));
    EXPECT_FLOAT_EQ(an2->getScale(), 0.f);
    EXPECT_GE(an1->getScale(), 0.9f);
}

TEST_F(ShowViewTest, TheYouMayLikePopupOpensOnTheDialogLayerOneSecondIn) {
    // Replaces the empty entry from SetUp, and does so before the show opens. The name is how the
    // popup is found on the dialog layer.
    MoxiViewRegistry::getInstance().setView(MoxiView::YouMayLike, [] {
        MoxiBaseView* popup = MoxiBaseView::create();
        popup->setName("cainixihuan");
        return popup;
    });
    enter();
    advance(0.9);
    EXPECT_EQ(MoxiUiLayer::getInstance()->getChildByName("cainixihuan"), nullptr);
    // 1.05 s in all, just past the opening time.
    advance(0.15);
    EXPECT_NE(MoxiUiLayer::getInstance()->getChildByName("cainixihuan"), nullptr);
    EXPECT_FALSE(nextShown()) << "nothing in the show shows \"next\"";
}

} // namespace

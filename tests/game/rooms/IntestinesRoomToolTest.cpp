// The intestines room's tool tray on the real game: tweezers and the bin, the big pieces, the
// sprayer and the cleaner move by move.
#include "game/rooms/TreatmentRoomFixture.h"

#include "framework/MoxiSoundManager.h"

#include "engine/particle/ParticleSystem.h"
#include "engine/render/TextureCache.h"

namespace fctest {
namespace {

using engine::Color3B;
using engine::Node;
using engine::Vec2;

constexpr Color3B kGrey{100, 100, 100};
constexpr Vec2 kBinShown{337.01f, 111.87f};
constexpr Vec2 kBinAway{937.01f, 111.87f};

class IntestinesRoomToolTest : public TreatmentRoomFixture {
protected:
    void SetUp() override {
        TreatmentRoomFixture::SetUp();
        ASSERT_NE(enterIntestines(), nullptr);
        playToThePanel();
        ASSERT_NE(bellyTray(), nullptr);
    }
    static bool white(Node* tool) { return tool->getColor() == Color3B::white(); }
    static engine::Texture2D* picture(const char* file) { return engine::TextureCache::getInstance().addImage(file); }
    void breakAllPieces() {
        for (int tag = 1; tag <= IntestinesView::kPieceCount; ++tag) {
            tapAt(centre(piece(tag)));
            frames(1);
        }
        advance(0.4);
    }
    /// Picks up a rubbing tool and makes `moves` moves with its tip on the liquid.
    Finger rubLiquid(const char* tool, int moves) {
        Finger f = press(centre(bellyTool(tool)));
        const float a = std::string(tool) == "penshuiqi" ? 20.f : 30.f;
        rubAt(f, centre(inside("yeti")), a, a, moves);
        return f;
    }
};

TEST_F(IntestinesRoomToolTest, OnlyTheTweezersAreUsableAtFirst) {
    EXPECT_TRUE(white(bellyTool("niezi")));
    EXPECT_EQ(bellyTool("penshuiqi")->getColor(), kGrey);
    EXPECT_EQ(bellyTool("qingxiqi")->getColor(), kGrey);
    for (const char* grey : {"penshuiqi", "qingxiqi"}) {
        Finger f = press(centre(bellyTool(grey)));
        EXPECT_EQ(bellyTray()->getDropNode(), nullptr) << grey;
        EXPECT_EQ(dragCopy(), nullptr) << grey;
        f.up();
    }
}

// The tweezers close on a thing 0.2 s after their tip touches it, carrying it on the copy; over
// the bin it drops in with a squash and a hop. The first pick brings the bin in; the fifth thing
// points the hand at the first big piece, and its release sends the bin off and greys the tweezers.
TEST_F(IntestinesRoomToolTest, TheTweezersCarryTheFiveThingsIntoTheBin) {
    EXPECT_EQ(intestines->getBin()->getPosition(), kBinAway);
    EXPECT_TRUE(bellyTray()->getIsBinAway());
    Finger f = press(centre(bellyTool("niezi")));
    const size_t picks = effectCount("tuodongchenggong.mp3");
    tweezersAt(f, centre(thing(1)));
    EXPECT_EQ(effectCount("tuodongchenggong.mp3"), picks + 1);
    EXPECT_EQ(dragCopy()->getChildByName("flag"), nullptr) << "still closing";
    EXPECT_EQ(thing(1)->getOpacity(), 255);
    advance(0.2);
    Node* flag = dragCopy()->getChildByName("flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getTag(), 1);
    EXPECT_EQ(dragCopy()->getTexture(), picture(IntestinesToolView::kTweezersShut));
    EXPECT_EQ(thing(1)->getOpacity(), 1);
    EXPECT_FALSE(bellyTray()->getIsBinAway());
    advance(0.5);
    EXPECT_EQ(intestines->getBin()->getPosition(), kBinShown);
    tweezersAt(f, centre(intestines->getBin()));
    EXPECT_EQ(dragCopy()->getChildByName("flag"), nullptr);
    EXPECT_EQ(dragCopy()->getTexture(), picture(IntestinesToolView::kTweezersOpen));
    ASSERT_EQ(binned(), 1u);
    Node* dropped = intestines->getBinHolder()->getChildren()[0];
    f.up();
    advance(1.05);
    EXPECT_EQ(dropped->getPosition(), Vec2(0.f, -150.f));
    EXPECT_FLOAT_EQ(dropped->getScaleX(), 1.f);

    for (int tag = 2; tag <= 4; ++tag) carryToBin(tag);
    ASSERT_EQ(binned(), 4u);
    advance(0.6);
    EXPECT_TRUE(white(bellyTool("niezi"))) << "released with four: still the tweezers' turn";
    EXPECT_EQ(intestines->getBin()->getPosition(), kBinShown);

    f = press(centre(bellyTool("niezi")));
    tweezersAt(f, centre(thing(5)));
    advance(0.3);
    tweezersAt(f, centre(intestines->getBin()));
    ASSERT_EQ(binned(), 5u);
    advance(1.05);
    EXPECT_NE(MoxiEffectLayer::getInstance()->getChildByName("click_head"), nullptr) << "the hand on piece 1";
    const size_t leaves = effectCount("daojuchuxian.mp3");
    f.up();
    EXPECT_EQ(effectCount("daojuchuxian.mp3"), leaves + 1);
    advance(0.45);
    EXPECT_TRUE(white(bellyTool("niezi")));
    advance(0.6);
    EXPECT_EQ(bellyTool("niezi")->getColor(), kGrey);
    EXPECT_EQ(intestines->getBin()->getPosition(), kBinAway);
    EXPECT_EQ(bellyTool("penshuiqi")->getColor(), kGrey) << "the pieces enable the sprayer, not the tweezers";
}

// A thing carried away from the bin flies back to its place in the belly and can be taken again.
TEST_F(IntestinesRoomToolTest, AThingReleasedBesideTheBinGoesBackIntoTheBelly) {
    carryToBin(1);
    Finger f = press(centre(bellyTool("niezi")));
    tweezersAt(f, centre(thing(2)));
    advance(0.3);
    ASSERT_EQ(thing(2)->getOpacity(), 1);
    f.move(Vec2{100.f, 1700.f});
    const size_t before = intestines->getUINode()->getChildrenCount();
    f.up();
    EXPECT_EQ(intestines->getUINode()->getChildrenCount(), before + 1) << "the thing flies back on the room";
    advance(0.55);
    EXPECT_EQ(thing(2)->getOpacity(), 255);
    EXPECT_EQ(intestines->getUINode()->getChildrenCount(), before);
    EXPECT_EQ(binned(), 1u);
    carryToBin(2);
    EXPECT_EQ(binned(), 2u);
}

// Lifted while the tweezers still close: the closing must not run on the copy flying back, or the
// thing would be taken by a copy that goes away and could never be picked again.
TEST_F(IntestinesRoomToolTest, AReleaseWhileTheTweezersCloseLeavesTheThingToBeTakenAgain) {
    Finger f = press(centre(bellyTool("niezi")));
    tweezersAt(f, centre(thing(3)));
    advance(0.1);
    f.up();
    advance(0.5);
    EXPECT_EQ(thing(3)->getOpacity(), 255);
    EXPECT_EQ(dragCopies(), 0u);
    EXPECT_TRUE(bellyTray()->getIsBinAway()) << "nothing was taken";
    for (int tag = 1; tag <= IntestinesView::kThingCount; ++tag) carryToBin(tag);
    EXPECT_EQ(binned(), 5u);
}

// The pieces break only once the bin holds the five things, each once; the first break ends the
// stomach's flicker, and the third makes the sprayer usable.
TEST_F(IntestinesRoomToolTest, ThePiecesBreakOnceTheBinHoldsTheFiveThings) {
    for (int tag = 1; tag <= 4; ++tag) carryToBin(tag);
    tapAt(centre(piece(1)));
    frames(1);
    EXPECT_EQ(piece(1)->getOpacity(), 255) << "four in the bin: the piece holds";
    EXPECT_EQ(intestines->getPiecesBroken(), 0);
    carryToBin(5);
    advance(0.6);

    Node* stomach = inside("wei");
    EXPECT_NE(stomach->getTag(), IntestinesView::kStomachStill);
    for (int tag = 1; tag <= IntestinesView::kPieceCount; ++tag) {
        SCOPED_TRACE(tag);
        tapAt(centre(piece(tag)));
        tapAt(centre(piece(tag)));
        frames(1);
        EXPECT_EQ(intestines->getPiecesBroken(), tag) << "each piece breaks once";
        EXPECT_EQ(piece(tag)->getOpacity(), 1);
        EXPECT_EQ(stomach->getTag(), IntestinesView::kStomachStill);
        EXPECT_EQ(stomach->getNumberOfRunningActions(), 0u);
        for (Node* part : stomach->getChildren()) EXPECT_EQ(part->isVisible(), part->getTag() > tag) << part->getTag();
        advance(0.35);
        EXPECT_FLOAT_EQ(speciesNode("suikuai")->getChildByTag(tag)->getScale(), 1.f);
        EXPECT_EQ(white(bellyTool("penshuiqi")), tag == IntestinesView::kPieceCount);
    }
}

// A thing pulses until the tweezers have shut on it: left by a release before they shut, or
// touched while they close on another, it pulses on; one carried off and brought back pulses
// again among the others.
TEST_F(IntestinesRoomToolTest, AThingPulsesUntilTheTweezersHaveShutOnIt) {
    Finger f = press(centre(bellyTool("niezi")));
    tweezersAt(f, centre(thing(3)));
    advance(0.1);
    f.up();
    advance(0.5);
    EXPECT_GT(thing(3)->getNumberOfRunningActions(), 0u) << "a pick given up";

    f = press(centre(bellyTool("niezi")));
    tweezersAt(f, centre(thing(1)));
    tweezersAt(f, centre(thing(4))); // the tweezers still close on thing 1
    advance(0.3);
    EXPECT_EQ(thing(1)->getOpacity(), 1) << "taken";
    EXPECT_EQ(thing(1)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(thing(4)->getOpacity(), 255);
    EXPECT_GT(thing(4)->getNumberOfRunningActions(), 0u) << "passed over while the tweezers closed";

    f.move(Vec2{100.f, 1700.f});
    f.up();
    advance(0.6);
    EXPECT_EQ(thing(1)->getOpacity(), 255) << "back in the belly";
    EXPECT_GT(thing(1)->getNumberOfRunningActions(), 0u) << "and pulsing with the others";
}

// Pieces broken within the 0.3 s their fragments take to grow enable the sprayer once: one burst
// on it after the three of the pieces.
TEST_F(IntestinesRoomToolTest, ThreeQuickBreaksBurstOnTheSprayerOnce) {
    for (int tag = 1; tag <= IntestinesView::kThingCount; ++tag) carryToBin(tag);
    advance(0.6);
    const size_t chimes = effectCount("lingling.mp3");
    breakAllPieces(); // one a frame
    EXPECT_EQ(intestines->getPiecesBroken(), 3);
    EXPECT_TRUE(white(bellyTool("penshuiqi")));
    EXPECT_EQ(effectCount("lingling.mp3"), chimes + 3 + 1) << "a burst on each piece, one on the sprayer";
}

// Every counted sprayer move raises the liquid by 5 and dissolves the fragments by 5; the 50th
// fills it and clears them. The cleaner then lowers the liquid by 5 a move, the dirt 5 below it,
// and only the liquid at exactly 0 ends its turn. Every release stops both loop sounds.
TEST_F(IntestinesRoomToolTest, TheSprayerAndTheCleanerTakeTheLiquidUpAndDown) {
    for (int tag = 1; tag <= IntestinesView::kThingCount; ++tag) carryToBin(tag);
    advance(0.6);
    breakAllPieces();
    ASSERT_TRUE(white(bellyTool("penshuiqi")));
    Node* liquid = inside("yeti");
    Node* dirt = inside("zang");
    Node* fragments = speciesNode("suikuai");

    Finger f = press(centre(bellyTool("penshuiqi")));
    EXPECT_FLOAT_EQ(dragCopy()->getScaleX(), MoxiScreenManager::getScreenSmallScale(680.f, 1024.f) * 0.5f);
    ASSERT_FALSE(dragCopy()->getChildren().empty());
    EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(dragCopy()->getChildren()[0]), nullptr);
    ASSERT_EQ(MoxiSoundManager::getInstance().getLoopEffects().size(), 1u);
    while (!bellyTray()->getIsBarShown()) rubAt(f, centre(liquid), 20.f, 20.f, 1);
    EXPECT_EQ(liquid->getOpacity(), 1) << "nothing counts before the bar is in";
    for (int move = 1; move <= 49; ++move) {
        rubAt(f, centre(liquid), 20.f, 20.f, 1);
        ASSERT_EQ(liquid->getOpacity(), 1 + 5 * move);
        for (Node* fragment : fragments->getChildren()) ASSERT_EQ(fragment->getOpacity(), 255 - 5 * move);
    }
    rubAt(f, centre(liquid), 20.f, 20.f, 1);
    EXPECT_EQ(liquid->getOpacity(), 255);
    for (Node* fragment : fragments->getChildren()) EXPECT_EQ(fragment->getOpacity(), 0);
    f.up();
    frames(1);
    EXPECT_TRUE(MoxiSoundManager::getInstance().getLoopEffects().empty());
    advance(0.55);
    EXPECT_EQ(bellyTool("penshuiqi")->getColor(), kGrey);
    ASSERT_TRUE(white(bellyTool("qingxiqi")));

    f = rubLiquid("qingxiqi", 1);
    EXPECT_EQ(MoxiSoundManager::getInstance().getLoopEffects()[0].name, IntestinesToolView::kCleanLoop);
    EXPECT_EQ(liquid->getOpacity(), 250) << "the bar is in for good: the first move counts";
    EXPECT_EQ(dirt->getOpacity(), 245);
    rubAt(f, centre(liquid), 30.f, 30.f, 48);
    EXPECT_EQ(liquid->getOpacity(), 10);
    EXPECT_EQ(dirt->getOpacity(), 5);
    f.up();
    advance(0.6);
    EXPECT_TRUE(white(bellyTool("qingxiqi"))) << "not clean yet";
    EXPECT_EQ(bellyTray()->frame()->getPositionX(), IntestinesToolView::kFrameX);
    f = rubLiquid("qingxiqi", 1);
    EXPECT_EQ(liquid->getOpacity(), 0);
    EXPECT_EQ(dirt->getOpacity(), 0);
    f.up();
    frames(1);
    EXPECT_TRUE(MoxiSoundManager::getInstance().getLoopEffects().empty());
}

} // namespace
} // namespace fctest

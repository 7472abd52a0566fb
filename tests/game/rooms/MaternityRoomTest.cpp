// The maternity room through the real start-up: the syringe push, the ring paths and their gate,
// the guide line, the nests and the room's end with its trophy and "next".
#include "game/rooms/RoomFixture.h"

#include "framework/MoxiScreenManager.h"
#include "platform/MoxiSDKManager.h"
#include "scenes/trophy/TrophyManager.h"
#include "scenes/trophy/TrophyOpenView.h"

#include "engine/fx/DrawNode.h"
#include "engine/image/Image.h"
#include "engine/ui/Label.h"

#include <cmath>

namespace {

using engine::Node;
using engine::Vec2;

class MaternityRoomTest : public fctest::RoomFixture {
protected:
    Node* ring(int baby, int k) const { return group(baby)->getChildByName("xianquan" + std::to_string(k)); }
    Node* line(int baby, int k) const { return group(baby)->getChildByName("xian" + std::to_string(k)); }
    /// The group's start look: every line undrawn, every ring at 255, the first ring pulsing.
    void expectStartLook(int baby) {
        for (int k = 1; k <= 4; ++k) {
            if (Node* l = line(baby, k)) {
                EXPECT_EQ(l->getOpacity(), 1) << "line " << k;
            }
            if (Node* r = ring(baby, k)) {
                EXPECT_EQ(r->getOpacity(), 255) << "ring " << k;
            }
        }
        EXPECT_GT(ring(baby, 1)->getNumberOfRunningActions(), 0u) << "ring 1 pulses";
    }
    void toTheBirth() {
        enterMaternity();
        prepareBirth();
    }
};

TEST_F(MaternityRoomTest, TheSyringeIsPushedOnceAndOnlyWhenPlaced) {
    enterMaternity();
    Node* syringe = petNode()->getChildByName("zhenguan");
    Node* plunger = syringe->getChildByName("tuizhen");
    const Vec2 rest = plunger->getPosition();
    tap(petPath("zhenguan/tuizhen"));
    advance(0.6);
    EXPECT_EQ(plunger->getPosition(), rest) << "not placed yet (opacity 1): no push";

    rubDone("kuang/tool1/maojin", "han");
    rubDone("kuang/tool1/guamaodao", petPath("pi"), 60);
    rubDone("kuang/tool1/xiaodushui", petPath("xiaodushui"), 60);
    drag("kuang/tool1/zhenguan", at(petPath("zhenguan/zhenguan")), 0.25);
    advance(1.0);
    ASSERT_EQ(syringe->getOpacity(), 255);
    tap(petPath("zhenguan/tuizhen"));
    EXPECT_EQ(syringe->getOpacity(), 254) << "used";
    EXPECT_EQ(MoxiEffectLayer::getInstance()->getChildByName("click_head"), nullptr);
    advance(0.55);
    EXPECT_EQ(plunger->getPosition(), Vec2(279.73f, 389.12f));
    EXPECT_EQ(syringe->getChildByName("yaoye")->getOpacity(), 1);
    advance(1.0);
    EXPECT_EQ(syringe->getPosition(), Vec2(1256.16f, 408.58f)) << "the syringe has left";
    EXPECT_EQ(petNode()->getChildByName("pi")->getOpacity(), 1);
    EXPECT_EQ(petNode()->getChildByName("xiaodushui")->getOpacity(), 1);
    advance(0.6);
    Node* gel = tray()->getUINode()->getChildByName("kuang")->getChildByName("tool2")->getChildByName("ouheji");
    EXPECT_TRUE(ToolTrayView::isUsable(gel));

    // A second push cannot happen: the syringe is used.
    const Vec2 pushed = plunger->getPosition();
    syringe->setPosition(Vec2(200.f, 270.f)); // even back in reach
    tap(petPath("zhenguan/tuizhen"));
    advance(0.6);
    EXPECT_EQ(plunger->getPosition(), pushed);
}

// The first ring is laid out at 255 and is always hit, so a path must also wait for the device
// and the baby's group; on a return visit the last baby's number is still in the game state.
TEST_F(MaternityRoomTest, ARingPathWaitsForTheDeliveryDeviceAndTheBabysGroup) {
    for (int wa : {1, 4}) {
        SCOPED_TRACE(testing::Message() << "PetWa " << wa);
        if (wa == 1) {
            enterMaternity();
        } else {
            reenterHospital(1);
            playCheckUpToDoors();
            tap("men#1");
            advance(2.0);
        }
        MoxiData::getInstance().setPetWa(wa);
        const int id = touches().down(centreOf(ring(wa, 1)));
        EXPECT_EQ(maternity()->getDropNode(), nullptr) << "not claimed";
        EXPECT_EQ(dragCopies(), 0u);
        touches().up(id);
        strokeThrough(wa == 1 ? rings(1, {1, 2, 3, 1}) : rings(wa, {1, 2, 3, 4, 1}));
        advance(1.5);
        EXPECT_EQ(group(wa)->getScale(), 1.f) << "no baby is born before the device has run";
        EXPECT_FALSE(maternity()->getIsAddWo());
    }
    MoxiData::getInstance().setPetWa(1);
    prepareBirth();
    drawRings(1);
    advance(1.3);
    EXPECT_EQ(group(1)->getScale(), 0.f);
    EXPECT_TRUE(maternity()->getIsAddWo());
}

struct PathCase {
    const char* name;
    std::vector<int> stroke; ///< ring numbers the finger passes; 0 is a point far from every ring
    int steps;               ///< moves between two points
    bool closes;
};

// Ring paths of the first baby (three rings). A path closes at ring 1 once the last ring has been
// reached, in whatever order; anything else resets the group when the finger lifts.
TEST_F(MaternityRoomTest, TheFirstBabysRingPathClosesOnlyOverItsLastRing) {
    const PathCase cases[] = {
        {"followed", {1, 2, 3, 1}, 6, true},
        {"backwards", {1, 3, 2, 1}, 6, true},
        {"lifted on the first ring", {1}, 1, false},
        {"left after ring 2", {1, 2}, 6, false},
        {"left after ring 3", {1, 2, 3}, 6, false},
        {"back to ring 1 before the last", {1, 2, 1}, 6, false},
        {"too fast: jumping over the rings", {1, 0, 1}, 1, false},
    };
    toTheBirth();
    const Vec2 far = at("yangqizhao_") + Vec2{0.f, 300.f};
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec2> p;
        for (int k : c.stroke) p.push_back(k == 0 ? far : centreOf(ring(1, k)));
        strokeThrough(p, c.steps);
        frames(1);
        if (!c.closes) {
            EXPECT_EQ(maternity()->getLineNode(), nullptr) << "the guide line goes with the release";
            advance(0.35); // the invisible copy flies back
            EXPECT_EQ(maternity()->getDropNode(), nullptr);
            EXPECT_EQ(dragCopies(), 0u);
            expectStartLook(1);
            EXPECT_TRUE(maternity()->getIsAddTu());
            continue;
        }
        EXPECT_FALSE(maternity()->getIsAddTu());
        EXPECT_EQ(maternity()->getDropNode(), nullptr);
        EXPECT_EQ(maternity()->getDropingView(), nullptr);
        EXPECT_EQ(dragCopies(), 0u);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(line(1, k)->getOpacity(), 255) << "line " << k;
        advance(1.3);
        EXPECT_FLOAT_EQ(group(1)->getScale(), 0.f);
        EXPECT_FLOAT_EQ(roomNode("wa")->getScale(), 1.f);
        EXPECT_TRUE(maternity()->getIsAddWo());
        EXPECT_TRUE(maternity()->getIsAddTu());
        EXPECT_EQ(maternity()->getCurrentList(), MATERNITY_LIST_NEST);
        EXPECT_TRUE(maternity()->getListView()->isVisible());
        EXPECT_EQ(maternity()->getListView()->getIcons().size(), 6u);
        // For the next case: a fresh room at the same point.
        reenterHospital(1);
        playCheckUpToDoors();
        tap("men#1");
        advance(2.0);
        prepareBirth();
    }
}

// Four-ring groups: the step needs only the hit, so going from ring 1 straight to ring 3 dims
// ring 2 and draws "xian2"; the last ring stops pulsing when reached; going back over a ring
// repeats its step from the new point.
TEST_F(MaternityRoomTest, AFourRingPathTakesItsRingsInAnyOrder) {
    toTheBirth();
    deliver(1, 2);
    ASSERT_EQ(MoxiData::getInstance().getPetWa(), 2);
    expectStartLook(2);

    const int id = strokeThrough(rings(2, {1, 3}), 6, false);
    EXPECT_EQ(ring(2, 2)->getOpacity(), 125);
    EXPECT_EQ(line(2, 2)->getOpacity(), 255);
    EXPECT_EQ(line(2, 1)->getOpacity(), 1);
    const Vec2 beyond = centreOf(ring(2, 3)) + Vec2{0.f, -8.f};
    touches().move(id, beyond);
    EXPECT_EQ(maternity()->getLinePoint(), beyond) << "the step repeats while the finger stays on the ring";
    for (const Vec2& p : rings(2, {4})) touches().move(id, p);
    frames(1);
    EXPECT_FLOAT_EQ(ring(2, 4)->getScale(), 1.f);
    EXPECT_EQ(ring(2, 4)->getNumberOfRunningActions(), 0u) << "reached: its pulse stops";
    EXPECT_EQ(line(2, 3)->getOpacity(), 255);
    touches().move(id, centreOf(ring(2, 1)));
    EXPECT_EQ(line(2, 4)->getOpacity(), 255) << "closed";
    EXPECT_EQ(ring(2, 4)->getOpacity(), 125);
    EXPECT_EQ(maternity()->getDropNode(), nullptr);
    touches().up(id);
    advance(1.3);
    EXPECT_FLOAT_EQ(group(2)->getScale(), 0.f);
}

// The guide line is drawn in the view's space from window points: with the main layer lifted
// over the banner it still runs under the finger.
TEST_F(MaternityRoomTest, TheGuideLineFollowsTheFingerUnderALiftedMainLayer) {
    toTheBirth();
    MoxiSDKManager::onBannerSuccess(); // the host reports the banner the hospital asked for
    frames(1);
    ASSERT_FLOAT_EQ(MoxiMainLayer::getInstance()->getPositionY(), 115.f) << "the banner lifts the main layer";
    const Vec2 from = centreOf(ring(1, 2));
    const Vec2 to = from + Vec2{-120.f, 260.f};
    const int id = strokeThrough(rings(1, {1, 2}), 6, false);
    touches().move(id, to);
    frames(1);
    ASSERT_NE(maternity()->getLineNode(), nullptr);
    EXPECT_EQ(maternity()->getLineNode()->getShapeCount(), 1u);
    const engine::Image shot = screenshot("maternity-guide-line.png");
    for (float t : {0.5f, 0.8f}) {
        const Vec2 p = from + (to - from) * t;
        const uint32_t px = shot.pixel(uint32_t(p.x), uint32_t(1920.f - p.y));
        EXPECT_EQ(px, 0xff0000ffu) << "red under the finger's path at " << t;
    }
    touches().up(id);
    frames(1);
    EXPECT_EQ(maternity()->getLineNode(), nullptr);
}

TEST_F(MaternityRoomTest, BirthParticlesAndChimeComeOncePerBaby) {
    toTheBirth();
    drawRings(1);
    advance(1.3);
    Node* baby = roomNode("wa");
    EXPECT_NE(baby->getChildByName("mao_lizhi"), nullptr);
    EXPECT_FALSE(maternity()->getIsChuShengPar());
    EXPECT_TRUE(showsPicture(baby, "5huai/1/wa2_1.png"));
    // Dragging the newborn takes the particles away.
    const int id = touches().down(centreOf(baby));
    EXPECT_EQ(baby->getChildrenCount(), 0u);
    touches().up(id);
}

// Choosing a nest: spot and field follow the last choice; a drag before any choice only hints.
TEST_F(MaternityRoomTest, ANestIsChosenShownAndTheBabyLaidInIt) {
    toTheBirth();
    drawRings(1);
    advance(1.3);
    Node* spot = roomNode("pet_1");

    // Before any nest: the spot pulses as a hint, and the newborn cannot be laid.
    int id = touches().down(at("5huai/wa"));
    frames(20);
    EXPECT_GT(spot->getNumberOfRunningActions(), 0u);
    EXPECT_GT(spot->getOpacity(), 1);
    touches().move(id, centreOf(spot->getChildByName("wa")));
    EXPECT_EQ(spot->getChildByName("wa")->getOpacity(), 0) << "no nest, no place";
    touches().up(id);
    EXPECT_EQ(spot->getOpacity(), 1) << "the hint ends with the release";
    EXPECT_EQ(spot->getNumberOfRunningActions(), 0u);
    advance(0.35);

    const size_t chimes = effectCount("lingling.mp3");
    chooseNest(3);
    advance(0.35);
    chooseNest(5);
    advance(0.35);
    EXPECT_EQ(MoxiData::getInstance().getPetWo1(), 5);
    EXPECT_EQ(spot->getOpacity(), 255);
    EXPECT_FLOAT_EQ(spot->getScale(), 0.5f);
    EXPECT_TRUE(showsPicture(spot, "5huai/2/wo5.png"));
    EXPECT_EQ(effectCount("lingling.mp3"), chimes + 2) << "popped in twice with sparkles";
    EXPECT_EQ(spot->getChildByName("wa")->getOpacity(), 1) << "ready for the baby";

    layBaby(1);
    EXPECT_EQ(spot->getChildByName("wa")->getOpacity(), 255);
    EXPECT_EQ(spot->getPosition(), Vec2(111.84f, 101.98f));
    EXPECT_EQ(MoxiData::getInstance().getPetWa(), 2);
    EXPECT_FALSE(maternity()->getIsAddWo());
    EXPECT_EQ(group(2)->getOpacity(), 255);
    EXPECT_TRUE(showsPicture(roomNode("wa"), "5huai/1/wa2_2.png"));
    EXPECT_TRUE(maternity()->getIsChuShengPar());
    advance(0.3);
    EXPECT_FALSE(maternity()->getListView()->isVisible()) << "the strip slid away on the drop";
}

// A nest tapped while none may be chosen (the strip sliding away after a drop) is not stored: the
// final show draws the nests the game state holds.
TEST_F(MaternityRoomTest, ANestIsStoredOnlyWhenItIsLaid) {
    toTheBirth();
    drawRings(1);
    advance(1.3);
    chooseNest(4);
    drag(at("5huai/wa"), at("pet_1/wa"), 0.25);
    ASSERT_FALSE(maternity()->getIsAddWo());
    nestIcon(6)->onClick(); // baby 1 lies in its nest
    EXPECT_EQ(MoxiData::getInstance().getPetWo1(), 4);
    advance(0.55);
    ASSERT_EQ(MoxiData::getInstance().getPetWa(), 2);
    nestIcon(6)->onClick(); // baby 2 is not even born
    EXPECT_EQ(MoxiData::getInstance().getPetWo2(), 0);
    EXPECT_EQ(roomNode("pet_2")->getOpacity(), 1) << "and nothing is shown";
}

// The fourth baby in its nest ends the room: slim mother, devices away, eyes shut, "next",
// trophy 2 and the thank-you line; "next" then leads through the celebration back to the map
// (by way of the award and the trophy room, since the trophy is new).
TEST_F(MaternityRoomTest, TheFourthBabyEndsTheRoomAndNextLeadsBackToTheMap) {
    toTheBirth();
    deliver(1, 2);
    deliver(2, 6);
    deliver(3, 1);
    drawRings(4);
    advance(1.3);
    chooseNest(3);
    advance(0.3);
    const int id = touches().down(at("5huai/wa"));
    frames(1);
    EXPECT_FALSE(maternity()->getListView()->isVisible() && maternity()->getListView()->getUINode()->getNumberOfRunningActions() == 0)
        << "the fourth baby's drag sends the strip away at once";
    touches().up(id);
    advance(0.4);
    layBaby(4);

    EXPECT_EQ(MoxiData::getInstance().getPetWo1(), 2);
    EXPECT_EQ(MoxiData::getInstance().getPetWo2(), 6);
    EXPECT_EQ(MoxiData::getInstance().getPetWo3(), 1);
    EXPECT_EQ(MoxiData::getInstance().getPetWo4(), 3);
    EXPECT_FALSE(roomNode("huxi")->isVisible());
    EXPECT_FALSE(petNode()->getChildByName("duzi")->isVisible());
    EXPECT_EQ(petNode()->getChildByName("duzi_")->getOpacity(), 255);
    EXPECT_EQ(petNode()->getChildByName("tui_")->getOpacity(), 255);
    EXPECT_TRUE(petNode()->getChildByName("tou")->getChildByName("biyan")->isVisible()) << "eyes shut";
    EXPECT_EQ(maternity()->getNumberOfRunningActions(), 0u) << "for good";
    EXPECT_NE(find("mainbtn_next"), nullptr);
    EXPECT_TRUE(TrophyManager::getInstance().getTrophy(2).open);
    auto* text = dynamic_cast<engine::Label*>(roomNode("duihuakuang")->getChildByName("text"));
    EXPECT_EQ(text->getString(), MaternityView::kThanks);
    advance(0.6);
    EXPECT_EQ(roomNode("jieshengyiqi")->getPosition(), Vec2(1200.f, 426.01f));
    EXPECT_EQ(roomNode("yangqizhao")->getPosition(), Vec2(1200.f, 359.52f));
    EXPECT_EQ(roomNode("duihuakuang")->getPosition(), Vec2(443.97f, 207.2f));
    advance(2.0);
    EXPECT_EQ(roomNode("duihuakuang")->getPosition(), Vec2(1443.97f, 207.2f));
    EXPECT_EQ(roomNode("hui")->getOpacity(), 1);

    const size_t cheers = effectCount("hecai.mp3");
    tap("mainbtn_next");
    EXPECT_GT(effectCount("hecai.mp3"), cheers) << "the celebration";
    advance(2.6); // the celebration; the switch to the map announces the new trophy first
    EXPECT_EQ(currentScene(), 6);
    bool announced = false;
    for (Node* c : MoxiEffectLayer::getInstance()->getChildren()) announced |= dynamic_cast<TrophyOpenView*>(c) != nullptr;
    EXPECT_TRUE(announced) << "the award popup";
    advance(4.0 + 1.2);
    EXPECT_EQ(currentScene(), SCENE_TROPHY);
    advance(2.0);
    tap("mainbtn_map");
    advance(1.2);
    EXPECT_EQ(currentScene(), SCENE_MAP);
}

// A path closed without passing ring 2 leaves ring 1 at 255. While its group shrinks toward the
// birth no baby waits for a path: a touch on ring 1 starts none, so no guide line is drawn with
// no ring on screen once the birth has come, and the nest strip answers as soon as it is lifted.
TEST_F(MaternityRoomTest, NoRingPathStartsWhileAClosedGroupShrinks) {
    toTheBirth();
    strokeThrough(rings(1, {1, 3, 1}));
    ASSERT_FALSE(maternity()->getIsAddTu()) << "closed";
    ASSERT_EQ(ring(1, 1)->getOpacity(), 255) << "ring 2 was skipped";
    frames(12);
    const int id = touches().down(centreOf(ring(1, 1)));
    EXPECT_EQ(maternity()->getDropNode(), nullptr) << "not claimed";
    EXPECT_EQ(dragCopies(), 0u);
    advance(1.2); // shrunk away, and the newborn has come
    ASSERT_TRUE(maternity()->getIsAddTu());
    ASSERT_FLOAT_EQ(group(1)->getScale(), 0.f);
    touches().move(id, centreOf(ring(1, 1)) + Vec2{-90.f, -40.f});
    frames(1);
    EXPECT_EQ(maternity()->getLineNode(), nullptr) << "no line without a ring";
    touches().up(id);
    advance(0.3);
    chooseNest(2);
    EXPECT_EQ(MoxiData::getInstance().getPetWo1(), 2);
    EXPECT_EQ(roomNode("pet_1")->getOpacity(), 255) << "the strip took the nest";
}

// However often a path is given up, and however long the finger stays on a ring, a ring pulses
// once at a time: two pulses at once would fight over its scale.
TEST_F(MaternityRoomTest, ARingPulsesOnceWhateverThePathsDid) {
    toTheBirth();
    for (int attempt = 0; attempt < 3; ++attempt) {
        strokeThrough(rings(1, {1, 2}));
        advance(0.35); // the invisible copy flies back
    }
    for (int baby = 1; baby <= 4; ++baby) EXPECT_EQ(ring(baby, 1)->getNumberOfRunningActions(), 1u) << "group " << baby;

    const int id = strokeThrough(rings(1, {1, 2}), 6, false);
    for (int i = 1; i <= 5; ++i) {
        touches().move(id, centreOf(ring(1, 2)) + Vec2{float(i), 0.f});
        frames(1);
    }
    EXPECT_EQ(ring(1, 3)->getNumberOfRunningActions(), 1u) << "the next ring, while the finger stays on ring 2";
    touches().up(id);
}

// The guide line is a red stroke of half-width 3.5 design units (5.56 pixels at 1080 x 1920).
TEST_F(MaternityRoomTest, TheGuideLineIsSevenDesignUnitsWide) {
    toTheBirth();
    const Vec2 from = centreOf(ring(1, 2));
    const Vec2 to = from + Vec2{0.f, -250.f}; // straight down, away from every ring and line
    const int id = strokeThrough(rings(1, {1, 2}), 6, false);
    touches().move(id, to);
    frames(1);
    const engine::Image shot = screenshot("maternity-guide-line-width.png");
    const float half = 3.5f * 1080.f / 680.f;
    const float y = from.y - 125.f;
    for (int dx = -9; dx <= 9; ++dx) {
        const float x = std::floor(from.x) + 0.5f + float(dx); // a pixel centre
        const float d = std::fabs(x - from.x);
        const uint32_t px = shot.pixel(uint32_t(x), uint32_t(1920.f - y));
        if (d <= half - 1.f) {
            EXPECT_EQ(px, 0xff0000ffu) << "inside the stroke, " << d << " px from its middle";
        } else if (d >= half + 1.f) {
            EXPECT_NE(px, 0xff0000ffu) << "beside the stroke, " << d << " px from its middle";
        }
    }
    touches().up(id);
}

// A visit left with two babies in their nests, and the room played again on the next visit: it
// starts afresh (the device brings the first baby again) and plays to its end with the new nests.
TEST_F(MaternityRoomTest, ARoomLeftMidwayIsPlayedAgainToItsEnd) {
    toTheBirth();
    deliver(1, 2);
    deliver(2, 3);
    ASSERT_EQ(MoxiData::getInstance().getPetWa(), 3);
    reenterHospital(1);
    playCheckUpToDoors();
    tap("men#1");
    advance(2.0);
    ASSERT_NE(maternity(), nullptr);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(roomNode("pet_" + std::to_string(n))->getOpacity(), 1) << "spot " << n;
    prepareBirth();
    EXPECT_EQ(MoxiData::getInstance().getPetWa(), 1);
    expectStartLook(1);
    deliver(1, 6);
    deliver(2, 5);
    deliver(3, 4);
    deliver(4, 1);
    EXPECT_EQ(MoxiData::getInstance().getPetWo1(), 6);
    EXPECT_EQ(MoxiData::getInstance().getPetWo2(), 5);
    EXPECT_EQ(MoxiData::getInstance().getPetWo3(), 4);
    EXPECT_EQ(MoxiData::getInstance().getPetWo4(), 1);
    EXPECT_EQ(petNode()->getChildByName("duzi_")->getOpacity(), 255);
    EXPECT_NE(find("mainbtn_next"), nullptr);
    EXPECT_TRUE(TrophyManager::getInstance().getTrophy(2).open);
}

// A repeated end, "next" already shown: the mother becomes slim and the devices leave, but no
// trophy, no shut eyes and no dialogue follow.
TEST_F(MaternityRoomTest, ARepeatedEndOnlyMakesTheMotherSlim) {
    toTheBirth();
    deliver(1, 1);
    deliver(2, 1);
    deliver(3, 1);
    MoxiButtonLayer::getInstance()->onNextVisible(true);
    deliver(4, 1);
    EXPECT_EQ(petNode()->getChildByName("duzi_")->getOpacity(), 255);
    advance(0.6);
    EXPECT_EQ(roomNode("jieshengyiqi")->getPosition(), Vec2(1200.f, 426.01f));
    EXPECT_FALSE(TrophyManager::getInstance().getTrophy(2).open);
    EXPECT_GT(maternity()->getNumberOfRunningActions(), 0u) << "the blink goes on";
    EXPECT_EQ(roomNode("duihuakuang")->getPosition(), Vec2(1443.97f, 207.2f));
}

} // namespace

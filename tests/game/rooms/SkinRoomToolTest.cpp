// The skin room's tool tray on the real game, reached through the check-up's door: the order of
// its tools and each rubbing tool's layers move by move.
#include "game/rooms/TreatmentRoomFixture.h"

#include "framework/MoxiSoundManager.h"

#include "engine/particle/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LoadingBar.h"

#include <cstdlib>

namespace fctest {
namespace {

using engine::Color3B;
using engine::Node;
using engine::Vec2;

constexpr Color3B kGrey{100, 100, 100};
const char* const kTools[] = {"tixudao", "yiqi", "jiguang", "yaogao", "shengfaji", "jiandao"};

class SkinRoomToolTest : public TreatmentRoomFixture {
protected:
    void SetUp() override {
        TreatmentRoomFixture::SetUp();
        ASSERT_NE(enterSkin(), nullptr);
        advance(1.6); // the tray slides in after 1 s
    }
    /// The one tool that is white, or "" when none or several are.
    std::string usableTool() const {
        std::string usable;
        for (const char* t : kTools) {
            if (skinTool(t)->getColor() != Color3B::white()) {
                EXPECT_EQ(skinTool(t)->getColor(), kGrey) << t;
                continue;
            }
            if (!usable.empty()) return "";
            usable = t;
        }
        return usable;
    }
};

TEST_F(SkinRoomToolTest, TheTraySlidesInAndOnlyTheRazorIsUsable) {
    EXPECT_EQ(skinTray()->frame()->getPosition(), Vec2(SkinToolView::kFrameX, SkinToolView::kFrameY));
    EXPECT_EQ(usableTool(), "tixudao");
    EXPECT_EQ(skinTray(), SkinToolViewInstance);
}

// A grey tool takes no touch: nothing is picked up, no copy, and the layers keep their start.
TEST_F(SkinRoomToolTest, AToolOutOfTurnDoesNothing) {
    for (const char* t : {"yiqi", "jiguang", "yaogao", "shengfaji", "jiandao"}) {
        SCOPED_TRACE(t);
        Finger f = press(centre(skinTool(t)));
        EXPECT_EQ(skinTray()->getDropNode(), nullptr);
        EXPECT_EQ(dragCopy(), nullptr);
        rubAt(f, centre(skinLayer("ban")), 10.f, 10.f, 10);
        f.up();
        advance(0.6);
        EXPECT_TRUE(skinTool(t)->isVisible());
    }
    for (const char* layer : {"pi", "hong", "yaogao", "mao"}) EXPECT_EQ(skinLayer(layer)->getOpacity(), 1) << layer;
    EXPECT_EQ(skinLayer("ban")->getOpacity(), 255);
    EXPECT_EQ(skinNode("yiqi")->getOpacity(), 1) << "the detector's first move reveals nothing while it is grey";
    EXPECT_EQ(skinTray()->frame()->getPositionX(), SkinToolView::kFrameX) << "the scissors tool sends nothing away";
    EXPECT_EQ(usableTool(), "tixudao");
}

// Germs and big scissors wait at scale 0: a box without area, never hit, even by a touch exactly
// on its place.
TEST_F(SkinRoomToolTest, NothingAtScaleZeroIsPickedUp) {
    for (Node* n : {germ(1), germ(4), skinNode("jiandao")}) {
        SCOPED_TRACE(n->getName());
        ASSERT_EQ(n->getScale(), 0.f);
        Finger f = press(n->getParent()->convertToWorldSpace(n->getPosition()));
        EXPECT_EQ(skin->getDropNode(), nullptr);
        EXPECT_EQ(dragCopy(), nullptr);
        f.up();
        frames(1);
    }
}

// The first rubbing tool counts only once the bar has scaled in; then each move adds 5 and 2 %,
// and the 50th puts the shaved skin on 255. A release short of it hands nothing over.
TEST_F(SkinRoomToolTest, TheRazorShavesMoveByMoveOnceTheBarIsIn) {
    Finger f = press(centre(skinTool("tixudao")));
    Node* skinNodeLayer = skinLayer("pi");
    Node* fur = dragCopy()->getChildByName(SkinView::kFurParticleName);
    ASSERT_NE(fur, nullptr);
    auto* particles = dynamic_cast<engine::ParticleSystem*>(fur);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getTexture(), engine::TextureCache::getInstance().addImage("ui/mao2.png")) << "the pet's fur";
    const engine::Size copySize = dragCopy()->getContentSize();
    EXPECT_EQ(fur->getPosition(), Vec2(0.2f * copySize.width, 0.6f * copySize.height));
    EXPECT_EQ(fur->getLocalZOrder(), -1) << "behind the razor";
    EXPECT_FALSE(fur->isVisible()) << "hidden until the razor works";

    int waiting = 0;
    for (; !skinTray()->getIsBarShown() && waiting < 60; ++waiting) {
        rubAt(f, centre(skinNodeLayer), 20.f, 20.f, 1);
        EXPECT_EQ(skinNodeLayer->getOpacity(), 1);
    }
    EXPECT_GE(waiting, 29);
    EXPECT_LE(waiting, 31);
    EXPECT_EQ(skinTray()->getProgressPercent(), 0);
    EXPECT_TRUE(fur->isVisible());
    for (int counted = 1; counted <= 49; ++counted) {
        rubAt(f, centre(skinNodeLayer), 20.f, 20.f, 1);
        ASSERT_EQ(skinNodeLayer->getOpacity(), 1 + 5 * counted) << "move " << counted;
        ASSERT_EQ(skinTray()->getProgressPercent(), 2 * counted);
    }
    EXPECT_EQ(skinNodeLayer->getOpacity(), 246);
    // A move whose tip misses hides the fur and changes nothing.
    f.move(centre(skinNodeLayer) + Vec2{0.f, 800.f});
    EXPECT_FALSE(fur->isVisible());
    EXPECT_EQ(skinNodeLayer->getOpacity(), 246);
    f.up();
    advance(0.6);
    EXPECT_EQ(usableTool(), "tixudao") << "released at 246: no hand-over";

    f = press(centre(skinTool("tixudao")));
    rubAt(f, centre(skinNodeLayer), 20.f, 20.f, 1);
    EXPECT_EQ(skinNodeLayer->getOpacity(), 255);
    EXPECT_EQ(skinTray()->getProgressBar(), nullptr);
    EXPECT_EQ(skinTray()->getProgressPercent(), 0);
    advance(0.8);
    EXPECT_EQ(skinNode("jindutiao")->getScale(), 0.f) << "the bar goes 0.2 s after the step, in 0.5 s";
    f.up();
    advance(0.45);
    EXPECT_EQ(usableTool(), "tixudao") << "the hand-over waits 0.5 s";
    advance(0.1);
    EXPECT_EQ(usableTool(), "yiqi");
}

// Each rubbing tool, in its turn, to the end values its layers take; the bar is in for good, so
// every later tool counts from its first move.
TEST_F(SkinRoomToolTest, EachRubbingToolTakesItsLayersToTheirEnds) {
    rubSkin("tixudao", "pi", 90);
    revealGerms();
    for (int tag = 1; tag <= SkinView::kGermCount; ++tag) flickGerm(tag);
    advance(1.5);
    ASSERT_EQ(usableTool(), "jiguang");

    struct Step {
        const char* tool;
        const char* layer;
        int start, beforeLast, last;
        const char* next;
    };
    const Step steps[] = {
        {"jiguang", "ban", 255, 10, 0, "yaogao"},
        {"yaogao", "yaogao", 1, 246, 255, "shengfaji"},
        {"shengfaji", "mao", 1, 246, 255, "jiandao"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tool);
        Node* layer = skinLayer(s.layer);
        EXPECT_EQ(layer->getOpacity(), s.start);
        const int redBefore = skinLayer("hong")->getOpacity();
        Finger f = press(centre(skinTool(s.tool)));
        const Vec2 tip = skinTip(s.tool);
        for (int move = 1; move <= 49; ++move) rubAt(f, centre(layer), tip.x, tip.y, 1);
        EXPECT_EQ(layer->getOpacity(), s.beforeLast);
        EXPECT_EQ(skinTray()->getProgressPercent(), 98);
        if (std::string(s.layer) == "ban") {
            EXPECT_EQ(skinLayer("hong")->getOpacity(), redBefore + 49 * 5) << "the skin reddens as the spots go";
        }
        rubAt(f, centre(layer), tip.x, tip.y, 1);
        EXPECT_EQ(layer->getOpacity(), s.last);
        if (std::string(s.layer) == "ban") {
            EXPECT_EQ(skinLayer("hong")->getOpacity(), 246);
        }
        f.up();
        if (std::string(s.tool) == "yaogao") {
            advance(0.3);
            for (const char* faded : {"yaogao", "pi", "hong"})
                EXPECT_EQ(skinLayer(faded)->getOpacity(), 1) << faded << " fades with the ointment's release";
        }
        advance(0.6);
        EXPECT_EQ(usableTool(), s.next);
    }
}

// Its release fades the ointment, with the shaved and reddened skin, to 1 in 0.3 s. Finished, the
// ointment takes no touch while it stays white for the hand-over's 0.5 s: picked up again it would
// raise the faded ointment for the rest of the room and count its moves into the spray's bar.
TEST_F(SkinRoomToolTest, AFinishedToolTakesNoTouchBeforeItsHandOver) {
    playSkinTrayUntil("yaogao");
    ASSERT_EQ(usableTool(), "yaogao");
    Finger f = rubSkin("yaogao", "yaogao", 60, false);
    ASSERT_EQ(skinLayer("yaogao")->getOpacity(), 255);
    f.up();
    advance(0.4); // the copy is back on the tool; the hand-over waits another 0.1 s
    ASSERT_TRUE(skinTool("yaogao")->isVisible());
    Finger again = press(centre(skinTool("yaogao")));
    EXPECT_EQ(skinTray()->getDropNode(), nullptr) << "not picked up";
    rubAt(again, centre(skinLayer("yaogao")), 10.f, 10.f, 30);
    again.up();
    advance(0.6);
    for (const char* faded : {"yaogao", "pi", "hong"}) EXPECT_EQ(skinLayer(faded)->getOpacity(), 1) << faded;
    EXPECT_EQ(skinTray()->getProgressPercent(), 0);
    EXPECT_FLOAT_EQ(skinNode("jindutiao")->getScale(), 0.f) << "the bar has gone";
    ASSERT_EQ(usableTool(), "shengfaji");

    Finger spray = press(centre(skinTool("shengfaji")));
    rubAt(spray, centre(skinLayer("mao")), 10.f, 10.f, 49);
    EXPECT_EQ(skinLayer("mao")->getOpacity(), 246) << "the spray counts its own 50 moves";
    EXPECT_EQ(skinTray()->getProgressPercent(), 98);
    spray.up();
}

// Each tool shows its own hint hand as it is picked up: the rubbing hand on the fur for the razor,
// the detector and the spray, on the ointment layer for the ointment, and the sliding hand from
// the copy to the spots for the laser, which stays after a release until the laser's tip reaches
// the spots. The scissors tool shows none.
TEST_F(SkinRoomToolTest, EachToolShowsItsHintWhenPickedUp) {
    struct Shown {
        std::string name;
        Vec2 from, to;
    };
    const auto pickUp = [this](const char* tool) {
        const int id = touches().down(centre(skinTool(tool)));
        Shown shown;
        const auto names = hintsShown();
        EXPECT_EQ(names.size(), 1u) << tool;
        if (names.size() == 1) {
            shown.name = names[0];
            shown.from = hintHand(names[0].c_str())->getPosition();
            if (shown.name == "move_head") {
                EXPECT_EQ(shown.from, pointOf(skinTray()->getDropingView())) << tool << ": from the copy";
                shown.to = slideEnd();
            }
        }
        touches().up(id);
        advance(0.6);
        return shown;
    };
    const auto rubbingOn = [this](const char* layer) { return pointOf(skinLayer(layer)) + Vec2{50.f, 0.f}; };
    const auto near = [](Vec2 a, Vec2 b) { return (a - b).length() < 0.05f; };

    Shown shown = pickUp("tixudao");
    EXPECT_EQ(shown.name, "circle_head");
    EXPECT_TRUE(near(shown.from, rubbingOn("mao"))) << "on the fur";
    rubSkin("tixudao", "pi", 90);
    shown = pickUp("yiqi");
    EXPECT_EQ(shown.name, "circle_head");
    EXPECT_TRUE(near(shown.from, rubbingOn("mao")));
    revealGerms();
    for (int tag = 1; tag <= SkinView::kGermCount; ++tag) flickGerm(tag);
    advance(1.5);

    shown = pickUp("jiguang");
    EXPECT_EQ(shown.name, "move_head");
    EXPECT_TRUE(near(shown.to, pointOf(skinLayer("ban")))) << "to the spots";
    EXPECT_NE(hintHand("move_head"), nullptr) << "the laser's hint stays after its release";
    Finger f = press(centre(skinTool("jiguang")));
    f.move(centre(skinLayer("ban")) + Vec2{0.f, 700.f});
    EXPECT_NE(hintHand("move_head"), nullptr) << "and while its tip misses the spots";
    rubAt(f, centre(skinLayer("ban")), 70.f, 60.f, 1);
    EXPECT_EQ(hintHand("move_head"), nullptr) << "until it reaches them";
    rubAt(f, centre(skinLayer("ban")), 70.f, 60.f, 89);
    f.up();
    advance(0.6);

    shown = pickUp("yaogao");
    EXPECT_EQ(shown.name, "circle_head");
    EXPECT_TRUE(near(shown.from, rubbingOn("yaogao"))) << "on the ointment layer";
    rubSkin("yaogao", "yaogao", 90);
    shown = pickUp("shengfaji");
    EXPECT_EQ(shown.name, "circle_head");
    EXPECT_TRUE(near(shown.from, rubbingOn("mao")));
    rubSkin("shengfaji", "mao", 90);
    ASSERT_EQ(usableTool(), "jiandao");
    tapAt(centre(skinTool("jiandao")));
    EXPECT_TRUE(hintsShown().empty());
}

// The detector reveals the germs and each starts to wander at once, in tag order, drawing its
// x offset before its y: one second on, germ k stands at its home plus the (2k-1)th and (2k)th
// draws after the reveal, each taken modulo 50.
TEST_F(SkinRoomToolTest, TheGermsDrawTheirFirstPlacesInTagOrderXFirst) {
    rubSkin("tixudao", "pi", 90);
    Finger f = press(centre(skinTool("yiqi")));
    constexpr unsigned kSeed = 77;
    std::srand(kSeed);
    int draws[2 * SkinView::kGermCount];
    for (int& d : draws) d = std::rand() % 50;
    std::srand(kSeed);
    f.move(f.at + Vec2{-40.f, 0.f}, 65); // the reveal; the first steps take 1 s
    const Vec2 homes[] = {{323.62f, 340.24f}, {392.24f, 297.54f}, {390.74f, 404.53f}, {224.76f, 287.96f}, {237.86f, 406.94f}};
    for (int tag = 1; tag <= SkinView::kGermCount; ++tag) {
        const Vec2 want = homes[tag - 1] + Vec2{float(draws[2 * tag - 2]), float(draws[2 * tag - 1])};
        EXPECT_NEAR(germ(tag)->getPositionX(), want.x, 0.01f) << "germ " << tag;
        EXPECT_NEAR(germ(tag)->getPositionY(), want.y, 0.01f) << "germ " << tag;
    }
    f.up();
}

// The spray's copy carries its mist at 0.8 x the screen unit, and its loop sounds from the pick-up
// to the release of any tool.
TEST_F(SkinRoomToolTest, TheSprayLoopsItsSoundWhileItIsHeld) {
    playSkinTrayUntil("shengfaji");
    ASSERT_EQ(usableTool(), "shengfaji");
    Finger f = press(centre(skinTool("shengfaji")));
    EXPECT_FLOAT_EQ(dragCopy()->getScaleX(), MoxiScreenManager::getScreenSmallScale(680.f, 1024.f) * 0.8f);
    ASSERT_FALSE(dragCopy()->getChildren().empty());
    EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(dragCopy()->getChildren()[0]), nullptr);
    ASSERT_EQ(MoxiSoundManager::getInstance().getLoopEffects().size(), 1u);
    EXPECT_EQ(MoxiSoundManager::getInstance().getLoopEffects()[0].name, SkinToolView::kSprayLoop);
    rubAt(f, centre(skinLayer("mao")), 10.f, 10.f, 5);
    f.up();
    frames(1);
    EXPECT_TRUE(MoxiSoundManager::getInstance().getLoopEffects().empty());
}

// The detector works on its first move wherever the finger is: it stands in the room, the germs
// come out and its copy hides; later moves change nothing.
TEST_F(SkinRoomToolTest, TheDetectorsFirstMoveBringsOutTheGerms) {
    rubSkin("tixudao", "pi", 90);
    Finger f = press(centre(skinTool("yiqi")));
    EXPECT_TRUE(dragCopy()->isVisible());
    f.move(f.at + Vec2{0.f, 25.f});
    EXPECT_EQ(skinNode("yiqi")->getOpacity(), 255);
    EXPECT_FALSE(dragCopy()->isVisible());
    advance(0.25);
    for (int tag = 1; tag <= SkinView::kGermCount; ++tag) EXPECT_FLOAT_EQ(germ(tag)->getScale(), 1.f) << tag;
    f.move(f.at + Vec2{0.f, 25.f});
    EXPECT_EQ(skinNode("yiqi")->getOpacity(), 255);
    f.up();
    advance(0.4);
    EXPECT_TRUE(skinTool("yiqi")->isVisible()) << "the hidden copy flew back";
    EXPECT_EQ(usableTool(), "yiqi") << "the room, not the release, hands the detector on";
}

// Touching the scissors tool sends the frame off to the right; then six patterns and the big
// scissors come.
TEST_F(SkinRoomToolTest, TheScissorsToolBringsThePatterns) {
    playSkinTrayUntil("jiandao");
    ASSERT_EQ(usableTool(), "jiandao");
    tapAt(centre(skinTool("jiandao")));
    EXPECT_EQ(dragCopy(), nullptr) << "the scissors tool has no drag";
    advance(0.55);
    EXPECT_EQ(skinTray()->frame()->getPosition(), Vec2(SkinToolView::kFrameAwayX, SkinToolView::kFrameY));
    EXPECT_EQ(skin->getCurrentList(), SKIN_LIST_HUAWEN);
    SkinListView* list = skin->getSkinList();
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->getIcons().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const auto& icon = list->getIcons()[size_t(i)];
        EXPECT_EQ(icon->getIconNum(), i + 1);
        EXPECT_EQ(icon->getIconStyle(), SKIN_LIST_HUAWEN);
        EXPECT_EQ(icon->getIconName(), "huawen_icon");
        EXPECT_EQ(icon->getFileName(), "6pifu/1/huawen" + std::to_string(i + 1) + ".png");
    }
    EXPECT_FALSE(list->getIsDroped());
    advance(0.5);
    EXPECT_FLOAT_EQ(skinNode("jiandao")->getScale(), 1.f);
}

} // namespace
} // namespace fctest

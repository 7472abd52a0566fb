// The end of the intestines treatment on the real game: the panel closes once, the eyes open,
// the cakes come, and the first cake fed on the plate shows "next" and awards the trophy.
#include "game/rooms/TreatmentRoomFixture.h"

#include "scenes/trophy/TrophyManager.h"

#include "engine/render/TextureCache.h"

namespace fctest {
namespace {

using engine::Node;
using engine::Vec2;

class IntestinesRoomEndTest : public TreatmentRoomFixture {
protected:
    void SetUp() override {
        TreatmentRoomFixture::SetUp();
        ASSERT_NE(enterIntestines(), nullptr);
        playToThePanel();
        for (int tag = 1; tag <= IntestinesView::kThingCount; ++tag) carryToBin(tag);
        advance(0.6);
        for (int tag = 1; tag <= IntestinesView::kPieceCount; ++tag) {
            tapAt(centre(piece(tag)));
            frames(1);
        }
        advance(0.4);
        Finger f = press(centre(bellyTool("penshuiqi")));
        rubAt(f, centre(inside("yeti")), 20.f, 20.f, 90);
        f.up();
        advance(0.6);
        ASSERT_EQ(inside("yeti")->getOpacity(), 255);
    }
    /// The cleaner rubbed until the belly is clean; the finger stays down.
    Finger clean() {
        Finger f = press(centre(bellyTool("qingxiqi")));
        rubAt(f, centre(inside("yeti")), 30.f, 30.f, 50);
        EXPECT_EQ(inside("yeti")->getOpacity(), 0);
        return f;
    }
    SkinListView* cakes() const { return intestines->getCakeList(); }
    MoxiListIconView* cake(int n) const {
        for (const auto& icon : cakes()->getIcons())
            if (icon->getIconNum() == n) return icon.get();
        return nullptr;
    }
    /// Cake `n` pulled out of the strip sideways, then moved to `over`, then to `liftAt` and let go.
    void feed(int n, const Vec2& over, const Vec2& liftAt) {
        Finger f = press(centre(cake(n)));
        f.move(f.at + Vec2{-80.f, 0.f});
        ASSERT_TRUE(cakes()->isDragging());
        f.move(over);
        f.move(liftAt);
        f.up();
        frames(1);
    }
    Node* plate() const { return intestines->getPlate(); }
};

// The cleaner's hand-over ends the treatment once: finished, the cleaner takes no touch within
// the hand-over's delay. The tray and the panel leave, and 0.5 s later the eyes open for good and
// the twelve cakes come. "next" waits for the first feeding.
TEST_F(IntestinesRoomEndTest, TheTreatmentEndsOnceAndTheCakesCome) {
    Finger f = clean();
    f.up();
    advance(0.35); // the copy is back on the cleaner, its hand-over still waits
    f = press(centre(bellyTool("qingxiqi")));
    EXPECT_EQ(bellyTray()->getDropNode(), nullptr) << "finished: the cleaner is not picked up again";
    EXPECT_EQ(bellyTool("qingxiqi")->getColor(), engine::Color3B::white()) << "though still white";
    f.up();
    advance(0.2);
    EXPECT_EQ(bellyTool("qingxiqi")->getColor(), engine::Color3B(100, 100, 100));
    EXPECT_FALSE(bellyNode("hui")->isVisible());
    advance(0.5); // 1.05 s after the first release: its closing has run, the second's not yet
    ASSERT_EQ(cakes()->getIcons().size(), 12u);
    MoxiListIconView* first = cake(1);
    EXPECT_TRUE(cakes()->isVisible());
    EXPECT_TRUE(cakes()->getIsDroped());
    EXPECT_EQ(cake(12)->getFileName(), "4changwei/dangao_ui12.png");
    EXPECT_EQ(cake(12)->getIconStyle(), SKIN_LIST_DANGAO);
    EXPECT_EQ(intestines->getNumberOfRunningActions(), 0u) << "the blink has ended";
    Node* eyes = intestines->getPetNode()->getChildByName("eye");
    EXPECT_TRUE(eyes->isVisible());
    EXPECT_FALSE(intestines->getPetNode()->getChildByName("biyan")->isVisible());
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(eyes)->getTexture(),
              engine::TextureCache::getInstance().addImage("4changwei/1/yanjing2.png"));

    advance(1.0);
    EXPECT_EQ(cake(1), first) << "nothing filled the strip again";
    EXPECT_EQ(bellyTray()->frame()->getPosition(), Vec2(IntestinesToolView::kFrameAwayX, IntestinesToolView::kFrameY));
    EXPECT_EQ(bellyNode("changwei")->getPosition(), Vec2(700.f, 0.f));
    EXPECT_EQ(bellyNode("changwei")->getOpacity(), 0);
    EXPECT_EQ(intestines->getBelly()->getOpacity(), 1);
    EXPECT_EQ(bellyNode("hui_")->getOpacity(), 1);
    EXPECT_FALSE(nextShown()) << "next comes with the first cake";
    EXPECT_FALSE(TrophyManager::getInstance().getTrophy(2).open);
}

// The blink may be stopped with the eyes shut; the end opens them all the same.
TEST_F(IntestinesRoomEndTest, TheEyesAreOpenAfterTheEndWhereverTheBlinkWas) {
    Finger f = clean();
    f.up();
    advance(0.9);
    // The blink's shut phase, held: the end stops it there.
    intestines->stopAllActions();
    intestines->getPetNode()->getChildByName("biyan")->setVisible(true);
    intestines->getPetNode()->getChildByName("eye")->setVisible(false);
    advance(0.2);
    EXPECT_TRUE(intestines->getPetNode()->getChildByName("eye")->isVisible());
    EXPECT_FALSE(intestines->getPetNode()->getChildByName("biyan")->isVisible());
}

// A cake over the empty plate goes onto it and is eaten wherever the finger lifts; the first
// shows "next" and awards the trophy once. A cake that never reached the plate flies back, and
// the plate takes the next only once it has faded and grows back within its box.
TEST_F(IntestinesRoomEndTest, TheFirstCakeFedOnThePlateEndsTheRoom) {
    Finger f = clean();
    f.up();
    advance(1.6);
    const Vec2 away{300.f, 1500.f};

    feed(2, away, away);
    EXPECT_EQ(plate()->getOpacity(), 1);
    EXPECT_FALSE(nextShown());
    advance(0.35);
    EXPECT_TRUE(cake(2)->isVisible()) << "flown back into the strip";

    const size_t chimes = effectCount("lingling.mp3");
    const size_t bites = effectCount("chi.mp3");
    Finger g = press(centre(cake(3)));
    g.move(g.at + Vec2{-80.f, 0.f});
    g.move(centre(plate()));
    EXPECT_EQ(plate()->getOpacity(), 255);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(plate())->getTexture(),
              engine::TextureCache::getInstance().addImage("4changwei/dangao_ui3.png"));
    EXPECT_FALSE(dragCopy()->isVisible());
    g.move(away);
    g.up();
    frames(1);
    EXPECT_EQ(effectCount("chi.mp3"), bites + 1);
    EXPECT_TRUE(bellyNode("chidongxi")->isVisible());
    EXPECT_TRUE(nextShown());
    EXPECT_TRUE(TrophyManager::getInstance().getTrophy(2).open);
    EXPECT_EQ(effectCount("lingling.mp3"), chimes + 1);

    advance(0.35); // the copy is back in the strip; the plate still fades
    ASSERT_GT(plate()->getOpacity(), 1);
    feed(4, centre(plate()), away);
    EXPECT_EQ(effectCount("chi.mp3"), bites + 1) << "the plate is still fading: no second cake on it";
    advance(0.35);
    EXPECT_FALSE(bellyNode("chidongxi")->isVisible());
    EXPECT_EQ(plate()->getOpacity(), 1);
    advance(0.6);
    EXPECT_FLOAT_EQ(plate()->getScale(), 1.f);
    feed(5, centre(plate()), away);
    EXPECT_EQ(effectCount("chi.mp3"), bites + 2) << "more cakes can be fed";
    EXPECT_EQ(effectCount("lingling.mp3"), chimes + 1) << "the room ended at the first";

    advance(2.0);
    tapNextToMap();
    EXPECT_EQ(currentScene(), 3);
}

// A cake is dragged onto the plate; tapped, it does nothing: it is not taken for a fur pattern, the
// plate stays empty and the room does not end.
TEST_F(IntestinesRoomEndTest, TappingACakeDoesNothing) {
    Finger f = clean();
    f.up();
    advance(1.6);
    ASSERT_NE(cake(3), nullptr);
    const size_t bites = effectCount("chi.mp3");
    ASSERT_EQ(MoxiData::getInstance().getHuaWen(), 1);
    tapAt(centre(cake(3)));
    frames(1);
    EXPECT_EQ(MoxiData::getInstance().getHuaWen(), 1) << "not a pattern";
    EXPECT_EQ(plate()->getOpacity(), 1);
    EXPECT_EQ(effectCount("chi.mp3"), bites);
    EXPECT_FALSE(nextShown());
    EXPECT_EQ(dragCopies(), 0u);
    EXPECT_TRUE(cake(3)->isVisible());
}

} // namespace
} // namespace fctest

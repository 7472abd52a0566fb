// The skin room's patterns and big scissors on the real game: the choice, the cut checked on the
// painted pixels, the fur, the snip, and the room's end with its dialogue, trophy and "next".
#include "game/rooms/TreatmentRoomFixture.h"

#include "framework/MoxiDrawManager.h"
#include "framework/MoxiSoundManager.h"
#include "scenes/trophy/TrophyManager.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/image/Image.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Label.h"

#include <cmath>

namespace fctest {
namespace {

using engine::Node;
using engine::Vec2;

/// A pattern's fill colour, as its placeholder picture is drawn.
struct Rgb {
    int r, g, b;
};
constexpr Rgb kPattern1{0xe6, 0x91, 0x38};
constexpr Rgb kPattern2{0x6a, 0xa8, 0x4f};

class SkinRoomPatternTest : public TreatmentRoomFixture {
protected:
    void SetUp() override {
        TreatmentRoomFixture::SetUp();
        ASSERT_NE(enterSkin(), nullptr);
        advance(1.6);
        playSkinTrayUntil("jiandao");
        tapAt(centre(skinTool("jiandao")));
        advance(1.1); // the tray leaves, the strip comes, the big scissors grow
        ASSERT_EQ(skinLayer("mao")->getOpacity(), 255);
    }

    Node* scissors() const { return skinNode("jiandao"); }
    /// One move of the big scissors in hand, with the blade's tip (10 right of the copy's left
    /// edge, 30 above its bottom edge) on `target`.
    void cutAt(Finger& f, const Vec2& target) {
        const float h = dragCopy()->getContentSize().height;
        f.move(fingerForTip(target, 10.f, h - 30.f));
    }
    /// `moves` cutting moves around `target`, a little left and right in turn.
    void cut(Finger& f, const Vec2& target, int moves) {
        for (int i = 0; i < moves; ++i) cutAt(f, target + Vec2{i % 2 ? 4.f : -4.f, 0.f});
    }
    void choose(int pattern) {
        for (const auto& icon : skin->getSkinList()->getIcons())
            if (icon->getIconNum() == pattern) tapAt(centreOf(icon.get()));
        frames(1);
    }
    /// The working picture's pixel under a window point, as 0xRRGGBBAA.
    static uint32_t painted(const Vec2& world, Node* picture) {
        std::shared_ptr<engine::Image> image =
            MoxiDrawManager::getInstance().getInitImageIcon(SkinView::kWorkingPicture);
        const Vec2 p = picture->convertToNodeSpace(world);
        return image->pixel(uint32_t(p.x), image->height() - 1 - uint32_t(p.y));
    }
    /// A pixel cut over many times: each stamp takes it 40 % of the way to the pattern, truncated,
    /// so it settles at most 2 below the pattern's channels.
    static void expectColour(uint32_t rgba, Rgb c) {
        const int got[4] = {int(rgba >> 24), int((rgba >> 16) & 0xff), int((rgba >> 8) & 0xff), int(rgba & 0xff)};
        const int want[4] = {c.r, c.g, c.b, 255};
        for (int i = 0; i < 4; ++i) {
            EXPECT_LE(got[i], want[i]) << "channel " << i;
            EXPECT_GE(got[i], want[i] - 2) << "channel " << i;
        }
    }
};

// Before any choice the stored default pattern is cut; after two choices the later one.
TEST_F(SkinRoomPatternTest, TheCutPaintsTheLastChosenPatternAndTheDefaultBeforeAnyChoice) {
    Node* picture = skinNode("huawen");
    const Vec2 first = centre(picture);
    const Vec2 second = first + Vec2{90.f, 60.f};
    EXPECT_EQ(painted(first, picture) & 0xff, 0u) << "the working picture starts blank";

    Finger f = press(centre(scissors()));
    cut(f, first, 20);
    f.up();
    advance(0.4);
    expectColour(painted(first, picture), kPattern1);
    EXPECT_EQ(painted(second, picture) & 0xff, 0u) << "only where the blade went";

    choose(1);
    choose(2);
    EXPECT_EQ(MoxiData::getInstance().getHuaWen(), 2);
    f = press(centre(scissors()));
    cut(f, second, 20);
    f.up();
    advance(0.4);
    expectColour(painted(second, picture), kPattern2);
}

// A cut's first stroke starts at the blade's tip, not where the finger took the scissors: with the
// big scissors laid over the picture, the first move paints nothing under the finger's start.
TEST_F(SkinRoomPatternTest, TheFirstStrokeOfACutStartsAtTheBladesTip) {
    Node* picture = skinNode("huawen");
    scissors()->setPosition(picture->getPosition()); // the blades over the picture
    const Vec2 start = centre(scissors());
    Finger f = press(start);
    ASSERT_EQ(skin->getDropNode(), scissors());
    const engine::Size size = dragCopy()->getContentSize();
    const float scale = dragCopy()->getScaleX();
    const Vec2 tip = start - Vec2{(size.width / 2.f - 10.f) * scale, (size.height / 2.f - 30.f) * scale};
    ASSERT_GT(start.x - tip.x, 50.f * 1080.f / 680.f + 10.f) << "the start lies beyond the brush around the blade";
    f.move(start + Vec2{0.f, -120.f});
    EXPECT_NE(painted(tip, picture) & 0xff, 0u) << "the stroke starts at the tip";
    EXPECT_EQ(painted(start, picture) & 0xff, 0u) << "and paints nothing where the blade never was";
    f.up();
}

// The pattern is the room's own: a later visit cuts the default pattern until one is chosen in it,
// whatever the earlier visit chose.
TEST_F(SkinRoomPatternTest, ALaterVisitCutsTheDefaultPatternUntilOneIsChosen) {
    choose(2);
    Finger f = press(centre(scissors()));
    cut(f, centre(skinNode("huawen")), 5);
    f.up();
    advance(0.4);
    ASSERT_EQ(MoxiData::getInstance().getHuaWen(), 2);

    reenterHospital(kSkin);
    playCheckUpToDoors();
    tap("men#2");
    advance(1.1);
    skin = roomOf<SkinView>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(MoxiData::getInstance().getHuaWen(), 1);
    advance(1.6);
    playSkinTrayUntil("jiandao");
    tapAt(centre(skinTool("jiandao")));
    advance(1.1);
    Node* picture = skinNode("huawen");
    const Vec2 at = centre(picture);
    f = press(centre(scissors()));
    cut(f, at, 20);
    f.up();
    advance(0.4);
    expectColour(painted(at, picture), kPattern1);
}

// A choice grows the big scissors to 1.5 and rocks them 20 degrees either way, one swing a second.
TEST_F(SkinRoomPatternTest, AChoiceRocksTheBigScissors) {
    EXPECT_FLOAT_EQ(scissors()->getScale(), 1.f);
    EXPECT_FLOAT_EQ(scissors()->getRotation(), 0.f);
    for (int pattern : {2, 1}) {
        SCOPED_TRACE(pattern);
        choose(pattern);
        EXPECT_FLOAT_EQ(scissors()->getScale(), 1.5f);
        int right = -1, left = -1; // frames at which the swings end
        for (int frame = 0; frame < 80; ++frame) {
            frames(1);
            if (right < 0 && scissors()->getRotation() == 20.f) right = frame;
            if (left < 0 && scissors()->getRotation() == -20.f) left = frame;
            ASSERT_LE(std::abs(scissors()->getRotation()), 20.f);
        }
        ASSERT_GE(right, 0);
        EXPECT_EQ(left - right, 30) << "half a second each way";
    }
}

// The copy is 1.5 x the screen unit with its falling fur; 51 cuts over the fur take it from 255
// to 0, and a further cut paints but cannot lower it.
TEST_F(SkinRoomPatternTest, FiftyOneCutsTakeTheFurAway) {
    Finger f = press(centre(scissors()));
    engine::Sprite* copy = dragCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(scissors()->isVisible());
    EXPECT_FLOAT_EQ(copy->getScaleX(), MoxiScreenManager::getScreenSmallScale(680.f, 1024.f) * 1.5f);
    ASSERT_FALSE(copy->getChildren().empty());
    Node* furParticles = copy->getChildren()[0];
    EXPECT_EQ(furParticles->getName(), SkinView::kFurParticleName);
    auto* particles = dynamic_cast<engine::ParticleSystem*>(furParticles);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getTexture(), engine::TextureCache::getInstance().addImage("ui/mao2.png")) << "the pet's fur";
    EXPECT_EQ(furParticles->getPosition(), Vec2(0.2f * copy->getContentSize().width, 0.6f * copy->getContentSize().height));
    EXPECT_EQ(furParticles->getLocalZOrder(), -1) << "behind the blades";
    EXPECT_FALSE(furParticles->isVisible()) << "hidden until the blades are over the picture";
    Node* fur = skinLayer("mao");
    for (int move = 1; move <= 51; ++move) {
        cutAt(f, centre(fur) + Vec2{move % 2 ? 4.f : -4.f, 0.f});
        ASSERT_EQ(fur->getOpacity(), 255 - 5 * move) << "cut " << move;
    }
    EXPECT_TRUE(furParticles->isVisible()) << "over the picture the fur falls";
    const Vec2 fresh = centre(fur) + Vec2{150.f, 0.f}; // beyond the earlier stamps, still on the fur
    const uint32_t before = painted(fresh, skinNode("huawen"));
    cutAt(f, fresh);
    EXPECT_EQ(fur->getOpacity(), 0);
    EXPECT_NE(painted(fresh, skinNode("huawen")), before) << "the cut still paints";
    f.move(Vec2{60.f, 1700.f});
    EXPECT_FALSE(furParticles->isVisible()) << "away from the picture it does not";
}

// A snip sounds and opens the blades only when the last one is over, so at most every 0.2 s.
TEST_F(SkinRoomPatternTest, TheBladesSnipAtMostEveryFifthOfASecond) {
    Finger f = press(centre(scissors()));
    const size_t before = sound().callsOf(engine::AudioOp::PlayEffect).size();
    engine::Texture2D* open = engine::TextureCache::getInstance().addImage(SkinView::kSnipOpen);
    engine::Texture2D* shut = engine::TextureCache::getInstance().addImage(SkinView::kSnipShut);
    int sawOpen = 0, sawShut = 0;
    for (int move = 0; move < 60; ++move) {
        cutAt(f, centre(skinLayer("mao")) + Vec2{float(move % 7) * 5.f, 0.f});
        sawOpen += dragCopy()->getTexture() == open;
        sawShut += dragCopy()->getTexture() == shut;
    }
    f.up();
    std::vector<double> snips;
    const auto calls = sound().callsOf(engine::AudioOp::PlayEffect);
    for (size_t i = before; i < calls.size(); ++i)
        if (calls[i].file.name == SkinView::kSnipSound) snips.push_back(calls[i].time);
    ASSERT_GE(snips.size(), 4u);
    EXPECT_LE(snips.size(), 5u) << "60 moves in one second";
    for (size_t i = 1; i < snips.size(); ++i) EXPECT_GE(snips[i] - snips[i - 1], 0.2 - 1e-6) << i;
    EXPECT_GT(sawOpen, 0);
    EXPECT_GT(sawShut, 0);
}

// The room ends at the release that finds the fur gone, once: "next", the trophy, the eyes shut
// for good, the dialogue and its heart; "next" then leads back to the map.
TEST_F(SkinRoomPatternTest, TheRoomEndsOnceWithItsDialogueAndNextLeadsToTheMap) {
    Node* fur = skinLayer("mao");
    Finger f = press(centre(scissors()));
    cut(f, centre(fur), 50);
    ASSERT_EQ(fur->getOpacity(), 5);
    f.up();
    advance(0.4);
    EXPECT_FALSE(nextShown()) << "the fur is not gone yet";

    const size_t chimes = effectCount("lingling.mp3");
    f = press(centre(scissors()));
    cut(f, centre(fur), 1);
    f.up();
    frames(1);
    EXPECT_TRUE(nextShown());
    EXPECT_TRUE(TrophyManager::getInstance().getTrophy(2).open);
    EXPECT_EQ(effectCount("lingling.mp3"), chimes + 1);
    EXPECT_TRUE(skinLayer("tou")->getChildByName("biyan")->isVisible());
    EXPECT_EQ(skin->getNumberOfRunningActions(), 0u) << "the blink ends for good";
    auto* line = dynamic_cast<engine::Label*>(skinNode("duihuakuang")->getChildByName("wenzi"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), SkinView::kThanks);
    EXPECT_FLOAT_EQ(skinNode("hui_")->getScaleX(), 10000.f);

    advance(0.6);
    EXPECT_EQ(skinNode("duihuakuang")->getPosition(), Vec2(443.97f, 207.2f));
    EXPECT_EQ(skinNode("hui_")->getOpacity(), 255);
    EXPECT_FALSE(skin->getSkinList()->isVisible()) << "the strip is away during the dialogue";
    advance(1.5);
    EXPECT_EQ(skinNode("duihuakuang")->getPosition(), Vec2(1443.97f, 207.2f));
    EXPECT_TRUE(skinNode("xin")->isVisible());
    advance(0.6);
    EXPECT_EQ(skinNode("hui_")->getOpacity(), 1);
    EXPECT_TRUE(skin->getSkinList()->isVisible()) << "and back for more patterns";

    // Later cuts only paint.
    f = press(centre(scissors()));
    cut(f, centre(fur), 5);
    f.up();
    advance(2.5);
    EXPECT_EQ(effectCount("lingling.mp3"), chimes + 1);
    EXPECT_EQ(skinNode("duihuakuang")->getPosition(), Vec2(1443.97f, 207.2f));
    EXPECT_TRUE(skinLayer("tou")->getChildByName("biyan")->isVisible());

    tapNextToMap();
    EXPECT_EQ(currentScene(), 3);
}

// Leaving the room puts the working picture back to its blank file: the next visit paints afresh.
TEST_F(SkinRoomPatternTest, TheNextVisitStartsFromTheBlankPicture) {
    Node* picture = skinNode("huawen");
    const Vec2 at = centre(picture);
    Finger f = press(centre(scissors()));
    cut(f, at, 20);
    f.up();
    advance(0.4);
    ASSERT_NE(painted(at, picture) & 0xff, 0u);
    MoxiScreenManager::getInstance().changeScene(3, false);
    frames(1);
    std::shared_ptr<engine::Image> image = MoxiDrawManager::getInstance().getInitImageIcon(SkinView::kWorkingPicture);
    for (uint32_t y = 0; y < image->height(); y += 16)
        for (uint32_t x = 0; x < image->width(); x += 16) ASSERT_EQ(image->pixel(x, y) & 0xff, 0u) << x << "," << y;
}

} // namespace
} // namespace fctest

// The maternity tray through the real start-up: its entry, the order of its tools, the
// progress-bar step and the hand-overs.
#include "game/rooms/RoomFixture.h"

#include "engine/particle/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LoadingBar.h"

namespace {

using engine::Node;
using engine::Vec2;

// The tools in the order they are handed over. The first four hang under "tool1" of the frame and
// the last four under "tool2". Since usableTools() walks this list, the vectors the tests compare
// come out in this order too.
const char* const kToolOrder[] = {"maojin", "guamaodao", "xiaodushui", "zhenguan", "ouheji", "BC", "yangqizhao", "jieshengqi"};

class MaternityToolTest : public fctest::RoomFixture {
protected:
    // Looks through both groups whether or not they are shown, so a tool of the hidden group is
    // found as well. Gives null for a name in neither group. The room must be open before the
    // call, because tray() is null until then.
    Node* tool(const std::string& name) const {
        Node* kuang = tray()->getUINode()->getChildByName("kuang");
        for (const char* group : {"tool1", "tool2"})
            if (Node* t = kuang->getChildByName(group)->getChildByName(name)) return t;
        return nullptr;
    }
    // Returns the whole list of white tools, so that comparing it with a single name also proves
    // that the other seven are grey.
    std::vector<std::string> usableTools() const {
        std::vector<std::string> white;
        for (const char* name : kToolOrder)
            if (ToolTrayView::isUsable(tool(name))) white.push_back(name);
        return white;
    }
    Node* bar() const { return roomNode("jindutiao"); }
    // Reads the widget in the room, while getProgressPercent() is the view's own count. The two
    // part at the end of a step: the count is back at 0 while the widget still stands at 100.
    float barPercent() const {
        return dynamic_cast<engine::LoadingBar*>(bar()->getChildByName("LoadingBar"))->getPercent();
    }
};

TEST_F(MaternityToolTest, TheTrayOpensOnceItsFrameHasSlidInAndOffersOnlyTheTowel) {
    // The way in is played by hand because enterMaternity() also waits 0.9 s, which would already
    // take the tray past its opening. Stepping single frames until the room exists lets the count
    // below start with the tray still closed.
    enterHospital(1);
    playCheckUpToDoors();
    tap("men#1");
    while (!maternity()) frames(1);
    MaternityToolView* t = tray();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, MaternityToolViewInstance);
    EXPECT_EQ(usableTools(), std::vector<std::string>{"maojin"});
    EXPECT_FALSE(t->getUINode()->getChildByName("kuang")->getChildByName("tool2")->isVisible());

    // Counts the frames until the tray takes touches: 0.8 s at 60 frames a second makes 48. The
    // limit of 120 ends the loop after 2 s if the tray never opens.
    int opened = 0;
    while (!t->getIsTouchOn() && opened < 120) {
        frames(1);
        ++opened;
    }
    EXPECT_EQ(opened, 48) << "0.3 s wait and 0.5 s slide";
    EXPECT_EQ(t->getUINode()->getChildByName("kuang")->getPosition(), Vec2(605.79f, 516.53f));

    // A grey tool is not taken: no drag starts, and the touch goes on to the room.
    const int id = touches().down(at("kuang/tool1/guamaodao"));
    EXPECT_EQ(t->getDropNode(), nullptr);
    EXPECT_EQ(dragCopies(), 0u);
    touches().up(id);
}

// The bar's first scale-in swallows the first half second of the first tool; after it every move
// on the layer counts 2 % and 5 opacity, and the 50th puts the layer on its target.
TEST_F(MaternityToolTest, TheProgressBarCountsFiftyMovesAfterItsFirstScaleIn) {
    enterMaternity();
    MaternityToolView* t = tray();
    Node* sweat = roomNode("han");
    ASSERT_EQ(sweat->getOpacity(), 255);
    ASSERT_GT(sweat->getChildrenCount(), 0u) << "the sweat animation";

    const int id = touches().down(at("kuang/tool1/maojin"));
    frames(1);
    const Vec2 on = at("han");
    // Thirty moves at one a frame fill the 0.5 s of the scale-in, so the next move is the first
    // that counts. The finger stays on one point throughout: progress goes by move events and not
    // by distance.
    for (int i = 0; i < 30; ++i) {
        touches().move(id, on);
        frames(1);
    }
    EXPECT_EQ(sweat->getOpacity(), 255) << "moves during the bar's scale-in count nothing";
    EXPECT_EQ(t->getProgressPercent(), 0);
    EXPECT_TRUE(t->getIsBarShown());
    EXPECT_FLOAT_EQ(bar()->getScale(), 1.f);
    EXPECT_TRUE(effectPlayed("shua.mp3"));

    for (int i = 0; i < 49; ++i) {
        touches().move(id, on);
        frames(1);
    }
    // 49 counted moves take 49 x 5 = 245 from 255 and give 49 x 2 = 98 %. One more step of 5 would
    // leave an opacity of 5, which is why the last move has to set the target itself.
    EXPECT_EQ(sweat->getOpacity(), 10);
    EXPECT_EQ(t->getProgressPercent(), 98);
    EXPECT_FLOAT_EQ(barPercent(), 98.f);
    // No frame runs after this move, so the checks below hold only if the step is finished inside
    // the handling of the touch.
    touches().move(id, on);
    EXPECT_EQ(sweat->getOpacity(), 0) << "the 50th counted move puts the layer on its target";
    EXPECT_EQ(sweat->getChildrenCount(), 0u) << "the sweat is wiped away";
    EXPECT_EQ(t->getProgressPercent(), 0);
    EXPECT_EQ(t->getProgressBar(), nullptr);
    EXPECT_FLOAT_EQ(barPercent(), 100.f);

    touches().up(id);
    // 11 frames stop just short of the 0.2 s wait (12 frames), with the bar still at full size.
    // The 31 that follow make 42, which is 12 of waiting and 30 of shrinking. The hand-over, due
    // 30 frames after the release, is past by then.
    frames(11);
    EXPECT_FLOAT_EQ(bar()->getScale(), 1.f);
    frames(31);
    EXPECT_FLOAT_EQ(bar()->getScale(), 0.f) << "0.2 s later the bar shrinks away in 0.5 s";
    EXPECT_EQ(usableTools(), std::vector<std::string>{"guamaodao"}) << "0.5 s after the release";
}

TEST_F(MaternityToolTest, AReleaseBeforeTheEndKeepsTheStepWhereItIs) {
    enterMaternity();
    MaternityToolView* t = tray();
    Node* sweat = roomNode("han");
    // The first 30 moves go to the scale-in and 20 count: 20 x 5 = 100 off the opacity and 20 x 2
    // = 40 %.
    rub("kuang/tool1/maojin", at("han"), 30 + 20);
    // Waits well beyond the 0.5 s after which a finished tool hands over, so that a wrong
    // hand-over would have shown.
    advance(1.0);
    EXPECT_EQ(sweat->getOpacity(), 255 - 20 * 5);
    EXPECT_EQ(t->getProgressPercent(), 40);
    EXPECT_EQ(usableTools(), std::vector<std::string>{"maojin"}) << "no hand-over";

    // The next pick-up goes on from there, at once: the bar is known to be shown.
    rub("kuang/tool1/maojin", at("han"), 30);
    // The 20 moves kept and these 30 make exactly 50. If the bar swallowed even one of them again,
    // some opacity would be left.
    EXPECT_EQ(sweat->getOpacity(), 0);
}

// From the release that finishes its step a tool takes no touch, though it stays white for the
// 0.5 s before its hand-over: a touch then picks nothing up, and the hand-over runs once.
TEST_F(MaternityToolTest, AFinishedToolTakesNoTouchBeforeItsHandOver) {
    enterMaternity();
    rub("kuang/tool1/maojin", at("han"), 90); // released, then 0.4 s for the copy to fly back
    const size_t chimes = effectCount("lingling.mp3");
    ASSERT_TRUE(ToolTrayView::isUsable(tool("maojin"))) << "white until the hand-over";
    const int id = touches().down(at("kuang/tool1/maojin"));
    EXPECT_EQ(tray()->getDropNode(), nullptr) << "not picked up";
    EXPECT_EQ(dragCopies(), 0u);
    frames(1);
    touches().up(id);
    // With the 0.4 s inside rub() and the one frame of the second touch, this passes the 0.5 s
    // mark of the first release. The 0.4 s below also covers the 0.5 s after the second release,
    // where a second hand-over would fall.
    advance(0.2);
    EXPECT_EQ(effectCount("lingling.mp3"), chimes + 1) << "the hand-over";
    advance(0.4);
    EXPECT_EQ(effectCount("lingling.mp3"), chimes + 1) << "once";
    EXPECT_EQ(usableTools(), std::vector<std::string>{"guamaodao"});
}

// Each tool shows its own hint hand as it is picked up: the sliding hand from the copy to where the
// towel, the mask and the device go; the rubbing hand on the layer the shaver, the disinfectant,
// the gel and the probe work on; the arrow above the disinfected patch for the syringe.
TEST_F(MaternityToolTest, EachToolShowsItsHintWhenPickedUp) {
    enterMaternity();
    // A hint hand's place: `from` its start, `to` where a sliding hand goes.
    struct Shown {
        std::string name;
        Vec2 from, to;
    };
    // Presses a tool and lifts without a move, so no progress is made and the tool stays the
    // current one. The checks are EXPECT because ASSERT cannot be used in a lambda that returns a
    // value; the size test guards names[0] instead.
    const auto pickUp = [this](const std::string& path) {
        const int id = touches().down(at(path));
        Shown shown;
        const auto names = hintsShown();
        EXPECT_EQ(names.size(), 1u) << path;
        if (names.size() == 1) {
            shown.name = names[0];
            shown.from = hintHand(names[0].c_str())->getPosition();
            if (shown.name == "move_head") {
                EXPECT_EQ(shown.from, pointOf(tray()->getDropingView())) << path << ": from the copy";
                // Must come after the start has been read: slideEnd() lets half a second pass and
                // works out the goal from how far the hand has moved.
                shown.to = slideEnd();
            }
        }
        touches().up(id);
        advance(0.4);
        return shown;
    };
    const auto rubbingOn = [](Node* layer) { return pointOf(layer) + Vec2{50.f, 0.f}; };
    // Leaves room for float rounding, which slideEnd() doubles when it extends half the slide to
    // the whole.
    const auto near = [](Vec2 a, Vec2 b) { return (a - b).length() < 0.05f; };

    Shown s = pickUp("kuang/tool1/maojin");
    EXPECT_EQ(s.name, "move_head");
    EXPECT_TRUE(near(s.to, pointOf(roomNode("han")))) << "to the sweat";
    rubDone("kuang/tool1/maojin", "han");
    s = pickUp("kuang/tool1/guamaodao");
    EXPECT_EQ(s.name, "circle_head");
    EXPECT_TRUE(near(s.from, rubbingOn(petNode()->getChildByName("pi"))));
    // 60 moves are enough from the second tool on: 50 finish the step and none are lost to the
    // bar's first scale-in, which the towel has used up.
    rubDone("kuang/tool1/guamaodao", petPath("pi"), 60);
    s = pickUp("kuang/tool1/xiaodushui");
    EXPECT_EQ(s.name, "circle_head");
    Node* patch = petNode()->getChildByName("xiaodushui");
    EXPECT_TRUE(near(s.from, rubbingOn(patch)));
    rubDone("kuang/tool1/xiaodushui", petPath("xiaodushui"), 60);
    s = pickUp("kuang/tool1/zhenguan");
    EXPECT_EQ(s.name, "instruct_head");
    const engine::Size size = patch->getContentSize();
    // The middle of the top edge is taken in the patch's own space and then carried to the window,
    // so the scale and place of its parents are included.
    const Vec2 top = patch->getNodeToWorldTransform().apply(Vec2{size.width / 2.f, size.height});
    EXPECT_TRUE(near(s.from, top)) << "the arrow stands on the patch's top edge";
    drag("kuang/tool1/zhenguan", at(petPath("zhenguan/zhenguan")), 0.25);
    advance(1.0);
    tap(petPath("zhenguan/tuizhen"));
    advance(2.3);
    // Both tools work on the same room layer, so they share the hint's place and the rubbing
    // target. In this loop `tool` is the path and hides the fixture's method of that name.
    for (const char* tool : {"kuang/tool2/ouheji", "kuang/tool2/BC"}) {
        s = pickUp(tool);
        EXPECT_EQ(s.name, "circle_head") << tool;
        EXPECT_TRUE(near(s.from, rubbingOn(roomNode("ouheji")))) << tool;
        rubDone(tool, "5huai/ouheji", std::string(tool).find("BC") != std::string::npos ? 50 : 60);
    }
    s = pickUp("kuang/tool2/yangqizhao");
    EXPECT_EQ(s.name, "move_head");
    EXPECT_TRUE(near(s.to, pointOf(roomNode("yangqizhao_")))) << "to the mask's place";
    drag("kuang/tool2/yangqizhao", at("yangqizhao_"), 0.25);
    advance(0.8);
    s = pickUp("kuang/tool2/jieshengqi");
    EXPECT_EQ(s.name, "move_head");
    EXPECT_TRUE(near(s.to, pointOf(roomNode("jieshengyiqi")))) << "to the device's place";
}

// The shaver's fur flies in the pet's own fur picture while it shaves, and hides when its tip
// leaves the skin and at the release.
TEST_F(MaternityToolTest, TheShaversFurFliesWhileItShaves) {
    enterMaternity();
    rubDone("kuang/tool1/maojin", "han");
    auto* fur = dynamic_cast<engine::ParticleSystem*>(petNode()->getChildByName("mao_lizhi"));
    ASSERT_NE(fur, nullptr);
    EXPECT_FALSE(fur->isVisible());
    const int id = touches().down(at("kuang/tool1/guamaodao"));
    frames(1);
    // Compares texture pointers, relying on addImage() to return the one cached texture for a
    // path.
    EXPECT_EQ(fur->getTexture(), engine::TextureCache::getInstance().addImage("ui/mao2.png"));
    // The fur depends on the tool's tip and not on the finger, so the finger is shifted: (75 - 30)
    // design units x 1080 / 680 is about 71 pixels to the right of the skin's centre.
    const Vec2 on = fingerFor("guamaodao", at(petPath("pi")));
    // Stays below the 50 moves that end the step. With the later move back onto the skin it makes
    // 41, so the shaver is still at work when it is released.
    for (int i = 0; i < 40; ++i) {
        touches().move(id, on + Vec2{float(i % 2 * 4), 0.f});
        frames(1);
    }
    EXPECT_TRUE(fur->isVisible()) << "while it shaves";
    touches().move(id, on + Vec2{0.f, 600.f});
    EXPECT_FALSE(fur->isVisible()) << "off the skin";
    touches().move(id, on);
    EXPECT_TRUE(fur->isVisible());
    touches().up(id);
    EXPECT_FALSE(fur->isVisible()) << "released";
}

TEST_F(MaternityToolTest, ToolsAreUsableOneAfterTheOtherAndTheFrameLeavesAfterEachGroup) {
    enterMaternity();
    Node* kuang = tray()->getUINode()->getChildByName("kuang");
    // Demands exactly one white tool, so it fails both when the next tool comes too early and when
    // the last one stays usable.
    const auto expectOnly = [&](const char* name) {
        EXPECT_EQ(usableTools(), std::vector<std::string>{name});
    };
    rubDone("kuang/tool1/maojin", "han");
    expectOnly("guamaodao");
    rubDone("kuang/tool1/guamaodao", petPath("pi"), 60);
    // This layer's target is full opacity, while the sweat's was 0: the same 50 moves bring one
    // layer in and take the other away.
    EXPECT_EQ(petNode()->getChildByName("pi")->getOpacity(), 255);
    EXPECT_FALSE(petNode()->getChildByName("mao_lizhi")->isVisible()) << "the fur stops with the release";
    expectOnly("xiaodushui");
    rubDone("kuang/tool1/xiaodushui", petPath("xiaodushui"), 60);
    expectOnly("zhenguan");

    // The syringe is placed at once on its spot; the tapping hand shows the plunger.
    drag("kuang/tool1/zhenguan", at(petPath("zhenguan/zhenguan")), 0.25);
    EXPECT_EQ(petNode()->getChildByName("zhenguan")->getOpacity(), 255);
    EXPECT_TRUE(effectPlayed("tuodongchenggong.mp3"));
    EXPECT_NE(MoxiEffectLayer::getInstance()->getChildByName("click_head"), nullptr);
    advance(1.1);
    // Between the groups no tool is white. The second group comes only after the plunger in the
    // room has been tapped, so the order of these steps matters.
    EXPECT_TRUE(usableTools().empty());
    EXPECT_EQ(kuang->getPosition(), Vec2(805.79f, 516.53f)) << "the frame has left";

    tap(petPath("zhenguan/tuizhen"));
    advance(2.3);
    EXPECT_EQ(kuang->getPosition(), Vec2(605.79f, 516.53f)) << "the room brought it back";
    EXPECT_FALSE(kuang->getChildByName("tool1")->isVisible());
    EXPECT_TRUE(kuang->getChildByName("tool2")->isVisible());
    expectOnly("ouheji");

    rubDone("kuang/tool2/ouheji", "5huai/ouheji", 60);
    EXPECT_EQ(roomNode("ouheji")->getOpacity(), 255);
    expectOnly("BC");
    // The probe rubs the layer the gel has just filled, this time down from 255 to 0, and 50 moves
    // are exactly enough for that.
    rubDone("kuang/tool2/BC", "5huai/ouheji", 50);
    EXPECT_EQ(roomNode("ouheji")->getOpacity(), 0) << "the probe wipes the gel when the babies are seen";
    expectOnly("yangqizhao");

    drag("kuang/tool2/yangqizhao", at("yangqizhao_"), 0.25);
    EXPECT_EQ(roomNode("yangqizhao")->getOpacity(), 255);
    EXPECT_TRUE(roomNode("huxi")->isVisible()) << "the mother breathes through the mask";
    advance(0.8);
    expectOnly("jieshengqi");

    drag("kuang/tool2/jieshengqi", at("jieshengyiqi"), 0.25);
    EXPECT_EQ(roomNode("jieshengyiqi")->getOpacity(), 255);
    EXPECT_EQ(MoxiData::getInstance().getPetWa(), 1);
    EXPECT_EQ(group(1)->getOpacity(), 255);
    EXPECT_GT(group(1)->getChildByName("xianquan1")->getNumberOfRunningActions(), 0u) << "the first ring pulses";
    advance(1.1);
    EXPECT_TRUE(usableTools().empty());
    EXPECT_EQ(kuang->getPosition(), Vec2(805.79f, 516.53f)) << "the tray leaves for good";
}

// The babies are children of the drag copy and go with it at the release, while the gel is a node
// of the room and keeps its opacity. Progress shown on the copy is therefore lost and progress on
// the room is not.
TEST_F(MaternityToolTest, TheProbesBabiesStartAgainAtEveryPickUpWhileTheGelKeepsFading) {
    enterMaternity();
    rubDone("kuang/tool1/maojin", "han");
    rubDone("kuang/tool1/guamaodao", petPath("pi"), 60);
    rubDone("kuang/tool1/xiaodushui", petPath("xiaodushui"), 60);
    drag("kuang/tool1/zhenguan", at(petPath("zhenguan/zhenguan")), 0.25);
    advance(1.0);
    tap(petPath("zhenguan/tuizhen"));
    advance(2.3);
    rubDone("kuang/tool2/ouheji", "5huai/ouheji", 60);
    Node* gel = roomNode("ouheji");
    ASSERT_EQ(gel->getOpacity(), 255);

    const Vec2 finger = fingerFor("BC", at("5huai/ouheji"));
    int id = touches().down(at("kuang/tool2/BC"));
    frames(1);
    for (int i = 0; i < 10; ++i) {
        touches().move(id, finger);
        frames(1);
    }
    // The copy belongs to one pick-up, so it is fetched anew after the second press below.
    engine::Sprite* copy = tray()->getDropingView();
    ASSERT_NE(copy, nullptr);
    // Ten moves of 5 raise the babies from 1 to 51 and lower the gel from 255 to 205. All ten
    // count, as the bar was shown long before.
    EXPECT_EQ(copy->getChildByTag(1)->getOpacity(), 51);
    EXPECT_EQ(copy->getChildByTag(4)->getOpacity(), 51);
    EXPECT_EQ(gel->getOpacity(), 205);
    touches().up(id);
    advance(0.4);

    id = touches().down(at("kuang/tool2/BC"));
    frames(1);
    EXPECT_EQ(tray()->getDropingView()->getChildByTag(1)->getOpacity(), 1) << "a new copy, new babies";
    // A single move takes the gel from 205 to 200, which shows that it goes on from where the
    // first pick-up left it.
    touches().move(id, finger);
    EXPECT_EQ(gel->getOpacity(), 200);
    touches().up(id);
}

} // namespace

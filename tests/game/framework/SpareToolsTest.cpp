/*
 * Drives two touch-operated views with injected touches: a selection frame that moves, scales and
 * turns the node it sits on, and a tool panel whose pieces can be tapped, dragged and swiped from
 * page to page. A shared fixture writes the pictures and clears the frame held by
 * SelectOperateManager, which outlives a single test. The frame tests read the node's state after
 * a gesture. The panel tests use a subclass whose overridden hooks write to a log, so the order
 * and number of calls can be compared.
 */
#include "ViewFixture.h"

#include "framework/MoveToolView.h"
#include "framework/SelectOperateManager.h"
#include "framework/SelectOperateView.h"
#include "framework/ToolView.h"

#include "engine/event/Touch.h"
#include "engine/sprite/Sprite.h"
#include "support/TouchInjector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Sprite;
using engine::Vec2;
using engine::WeakPtr;

class SpareToolsTest : public fctest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The pictures have to exist before sprites are created from them. Their sizes all differ,
        // so a test can recognise a picture by the content size of its sprite.
        writePicture("selectflag1.png", 130, 126);
        writePicture("piece.png", 40, 40);
        writePicture("common/page_c.png", 22, 23);
        writePicture("common/page_n.png", 18, 19);
        addLayers();
        SelectOperateManager::getInstance().removeSelectOperate();
    }
    void TearDown() override {
        // The manager is a singleton, so a frame left in it would still be held when the next test
        // starts. It is cleared before the base fixture takes its own state down.
        SelectOperateManager::getInstance().removeSelectOperate();
        ViewFixture::TearDown();
    }
    fctest::TouchInjector touch;
};

// --- Selection frame ------------------------------------------------------------------------

class SelectOperateTest : public SpareToolsTest {
protected:
    void SetUp() override {
        SpareToolsTest::SetUp();
        holder = Node::create();
        MoxiMainLayer::getInstance()->addChild(holder);
        n = Sprite::create("piece.png");
        n->setContentSize({100.f, 60.f});
        n->setPosition(600.f, 500.f);
        holder->addChild(n);
        // The last two arguments are opposite corners of the area the node may be moved in, not an
        // origin and a size: the right edge is at x = 1000, not 1100.
        SelectOperateManager::getInstance().addSelectOperate(n, {100.f, 100.f}, {1000.f, 900.f});
    }
    // A finger outside the node: down at centre + from, moved to centre + to.
    void gesture(Vec2 from, Vec2 to) {
        // The centre is read once, so both points refer to the same place. `from` has to lie
        // outside the node, which reaches 50 by 30 from its centre at scale 1, because a touch on
        // the node moves it instead.
        const Vec2 c = n->getPosition();
        const int id = touch.down(c + from);
        touch.move(id, c + to);
        touch.up(id);
    }
    Node* holder = nullptr;
    // Owned by the node tree, so it must not be used once a test has let the frame remove the
    // node.
    Sprite* n = nullptr;
};

TEST_F(SelectOperateTest, TheFrameSitsOnTheNodeAndOnlyOneExists) {
    SelectOperateView* frame = SelectOperateManager::getInstance().getSelectOperate();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getParent(), n);
    EXPECT_EQ(frame->getPosition(), Vec2(50.f, 30.f));
    EXPECT_FLOAT_EQ(frame->getScale(), 130.f / 130.f) << "as wide as the larger side (100) plus 30";
    EXPECT_EQ(frame->getContentSize(), engine::Size(130.f, 126.f));

    Sprite* other = Sprite::create("piece.png");
    holder->addChild(other);
    // Selecting another node takes the frame off the first one. The new frame is 40 + 30 = 70
    // wide, from a picture of 130.
    SelectOperateManager::getInstance().addSelectOperate(other, {0.f, 0.f}, {10.f, 10.f});
    EXPECT_EQ(n->getChildrenCount(), 0u);
    EXPECT_EQ(SelectOperateManager::getInstance().getSelectOperate()->getParent(), other);
    EXPECT_FLOAT_EQ(SelectOperateManager::getInstance().getSelectOperate()->getScale(), 70.f / 130.f);

    SelectOperateManager::getInstance().removeSelectOperate();
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(SelectOperateManager::getInstance().getSelectOperate(), nullptr);
    SelectOperateManager::getInstance().removeSelectOperate(); // with no frame: nothing
    EXPECT_EQ(SelectOperateManager::getInstance().getSelectOperate(), nullptr);
}

TEST_F(SelectOperateTest, APinchScalesByTheLargerAxisWithinHalfAndTwice) {
    struct Case {
        const char* what;
        Vec2 from, to;
        float scale;
    };
    // Each axis gives a ratio of end to start distance from the centre: (100, 80) to (150, 96)
    // gives 1.5 and 1.2, and 1.5 is taken. A start on one axis has a distance of 0 on the other,
    // which cannot be divided by, so that axis is left out: (100, 0) to (120, 90) gives 1.2, not
    // an infinite scale.
    const Case cases[] = {
        {"2.5 times stops at 2", {100.f, 40.f}, {250.f, 100.f}, 2.f},
        {"0.3 times stops at 0.5", {100.f, 40.f}, {30.f, 12.f}, 0.5f},
        {"the larger ratio wins", {100.f, 80.f}, {150.f, 96.f}, 1.5f},
        {"started on the y axis", {0.f, 100.f}, {40.f, 150.f}, 1.5f},
        {"started on the x axis", {100.f, 0.f}, {120.f, 90.f}, 1.2f},
    };
    for (const Case& c : cases) {
        // The cases share one node, and turns add up from gesture to gesture. A node left enlarged
        // could also reach the next starting point, and the touch would then move it.
        n->setScale(1.f);
        n->setRotation(0.f);
        gesture(c.from, c.to);
        EXPECT_TRUE(std::isfinite(n->getScale())) << c.what;
        EXPECT_NEAR(n->getScale(), c.scale, 1e-4f) << c.what;
        EXPECT_TRUE(std::isfinite(n->getRotation())) << c.what;
        ASSERT_NE(n->getParent(), nullptr) << c.what;
    }
}

TEST_F(SelectOperateTest, TurningFollowsTheFingerAndASecondTurnAddsToTheFirst) {
    gesture({100.f, 0.f}, {0.f, -100.f}); // a quarter clockwise
    EXPECT_NEAR(n->getRotation(), 90.f, 1e-3f);
    // The turn is measured from where this gesture began, not from the node's present angle: from
    // (100, 0) to (100, -100) is 45 degrees, added to the 90 already there.
    gesture({100.f, 0.f}, {100.f, -100.f}); // an eighth more
    EXPECT_NEAR(n->getRotation(), 135.f, 1e-3f);
}

TEST_F(SelectOperateTest, MovingOutOfTheAreaHidesTheNodeAndReleasingRemovesIt) {
    int id = touch.down({600.f, 500.f});
    touch.move(id, {700.f, 520.f});
    EXPECT_EQ(n->getPosition(), Vec2(700.f, 520.f));
    EXPECT_TRUE(n->isVisible());
    touch.up(id);
    EXPECT_NE(SelectOperateManager::getInstance().getSelectOperate(), nullptr) << "a move is no tap";

    // Taken while the node still exists, because the raw pointer n cannot tell whether the node
    // was freed after the release.
    WeakPtr<Sprite> weak(n);
    id = touch.down({700.f, 520.f});
    touch.move(id, {1000.f, 520.f}); // on the right side counts as out
    EXPECT_FALSE(n->isVisible());
    touch.up(id);
    frames(1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(SelectOperateManager::getInstance().getSelectOperate(), nullptr);
}

TEST_F(SelectOperateTest, ATapOnTheNodeClosesTheFrame) {
    // Moving 30 units along each axis still counts as a tap, while the 100 units in the test above
    // counted as a move.
    const int id = touch.down({600.f, 500.f});
    touch.move(id, {630.f, 470.f});
    touch.up(id);
    EXPECT_EQ(SelectOperateManager::getInstance().getSelectOperate(), nullptr);
    EXPECT_EQ(n->getChildrenCount(), 0u);
    EXPECT_EQ(n->getParent(), holder);
}

// --- Tool panel -----------------------------------------------------------------------------

// A vertical panel at the origin (in a window of 1020 x 2048): box "he1" holds a pen (tag 1)
// at (300, 300) with its shadow, a "noclick" cover at (500, 300) and the box's open and closed
// pictures; box "he2" its pictures and a brush on each later page; "qingchumian" at (100, 100)
// and "up" at (100, 900).
class Panel : public MoveToolView {
public:
    static Panel* create() { return finishCreate(new (std::nothrow) Panel()); }
    void onRun() override {
        Node* ui = Node::create();
        addChild(ui);
        setUINode(ui);
        auto add = [](Node* parent, const char* name, Vec2 at, int tag = -1) {
            Sprite* s = Sprite::create("piece.png");
            s->setName(name);
            s->setPosition(at);
            s->setTag(tag);
            parent->addChild(s);
            return s;
        };
        Node* tool = Node::create();
        tool->setName("tool");
        ui->addChild(tool);
        Node* he1 = Node::create();
        he1->setName("he1");
        tool->addChild(he1);
        add(he1, "he1kai", {700.f, 700.f});
        add(he1, "he1guan", {700.f, 700.f});
        // The shadow shares the pen's tag and place, and is added first so that the pen lies above
        // it.
        add(he1, "yingzi", {300.f, 300.f}, 1);
        pen = add(he1, "pen", {300.f, 300.f}, 1);
        add(he1, "noclick", {500.f, 300.f});
        Node* he2 = Node::create();
        he2->setName("he2");
        tool->addChild(he2);
        add(he2, "he2kai", {800.f, 700.f});
        add(he2, "he2guan", {800.f, 700.f});
        // Pages lie one window width apart; a piece on each later page sits where the pen does.
        add(he2, "brush", {300.f + 1020.f, 300.f});
        add(he2, "brush", {300.f + 2040.f, 300.f});
        add(ui, "qingchumian", {100.f, 100.f});
        add(ui, "up", {100.f, 900.f});
        Node* bg = add(ui, "bg", {680.f, 512.f});
        // Replaces the 40 x 40 size taken from the picture. The width of 1020 is also the distance
        // between pages in the swipe test.
        bg->setContentSize({1020.f, 2048.f});
        add(ui, "page1", {600.f, 50.f});
        add(ui, "page2", {640.f, 50.f});
        add(ui, "page3", {680.f, 50.f});
    }
    bool onToolDropBegan(engine::Touch* t) override {
        // Logged before the answer is given, so a refused request still leaves a trace for the
        // drop type test.
        log.push_back("dropBegan");
        if (!acceptDrop) return false;
        // The drop node is set before onDropBegin, so the pen is already known as the dragged
        // piece when that call runs.
        setDropNode(pen);
        onDropBegin(t, "", false, false);
        return true;
    }
    void onToolDropMoved(engine::Touch*) override { log.push_back("dropMoved"); }
    void onToolDropEnded(engine::Touch*) override { log.push_back("dropEnded"); }
    // The click node is dereferenced here, so this hook relies on a picked piece being set
    // whenever it is called.
    void onToolClick(engine::Touch*) override { log.push_back("click:" + getClickNode()->getName()); }
    void onCloseHeZi(const std::string& box) override { log.push_back("close:" + box); }
    void onDecodePage() override { log.push_back("page"); }

    Sprite* pen = nullptr;
    bool acceptDrop = true;
    // Hook calls in the order they arrive; fctest::joined turns them into one string separated by
    // spaces.
    std::vector<std::string> log;

private:
    Panel() = default;
};

class ToolViewTest : public SpareToolsTest {
protected:
    void SetUp() override {
        SpareToolsTest::SetUp();
        panel = Panel::create();
        panel->setIsVertical(true);
        MoxiMainLayer::getInstance()->addChild(panel);
    }
    // Paths start below the UI node, as in "tool/he1/yingzi", and the result stays owned by the
    // node tree.
    Node* find(const char* path) { return fctest::findNodeByPath(panel->getUINode(), path); }
    Panel* panel = nullptr;
};

TEST_F(ToolViewTest, APieceIsClickedOnlyWhenTheFingerStaysWithinFiftyPixels) {
    struct Case {
        Vec2 to;
        bool clicks;
    };
    // The limit holds for each axis by itself and includes 50: (350, 250) is about 70.7 away in a
    // straight line and still clicks, while 51 along one axis alone does not.
    for (const Case& c : {Case{{350.f, 250.f}, true}, Case{{351.f, 300.f}, false}, Case{{300.f, 249.f}, false}}) {
        panel->log.clear();
        const int id = touch.down({300.f, 300.f});
        touch.move(id, c.to);
        touch.up(id, c.to);
        EXPECT_EQ(fctest::joined(panel->log), c.clicks ? "click:pen" : "") << c.to.x << ", " << c.to.y;
    }
    EXPECT_EQ(playedEffects().size(), 1u) << "the click sound only for the click";
}

TEST_F(ToolViewTest, ButtonsAndPiecesArePickedButCoversAndShadowsNever) {
    struct Case {
        Vec2 at;
        const char* picked;
    };
    // The last point is the centre of the "noclick" cover, so the touch hits it squarely and still
    // must not log a click.
    const Case cases[] = {
        {{100.f, 100.f}, "click:qingchumian"},
        {{100.f, 900.f}, "click:up"},
        {{500.f, 300.f}, ""},
    };
    for (const Case& c : cases) {
        panel->log.clear();
        touch.tap(c.at);
        EXPECT_EQ(fctest::joined(panel->log), c.picked) << c.at.x << ", " << c.at.y;
    }
    // With the pen gone, its shadow below is not picked either.
    panel->pen->setVisible(false);
    panel->log.clear();
    touch.tap({300.f, 300.f});
    EXPECT_EQ(fctest::joined(panel->log), "");
}

TEST_F(ToolViewTest, TheDropTypeDecidesWhenADragMayStart) {
    struct Case {
        int type;
        bool vertical;
        Vec2 move;
        bool asks;
    };
    // Outside means to the left for a vertical panel and upwards for a horizontal one. The
    // distance has to exceed 90, so 91 asks for a drag and 90 does not; 200 the opposite way does
    // not either.
    const Case cases[] = {
        {TOOL_DROP_NEVER, true, {-200.f, 0.f}, false},  {TOOL_DROP_AT_ONCE, true, {1.f, 0.f}, true},
        // 60 design units are 90 pixels in this window.
        {TOOL_DROP_OUTSIDE, true, {-91.f, 0.f}, true},  {TOOL_DROP_OUTSIDE, true, {-90.f, 0.f}, false},
        {TOOL_DROP_OUTSIDE, true, {200.f, 0.f}, false}, {TOOL_DROP_OUTSIDE, false, {0.f, 91.f}, true},
        {TOOL_DROP_OUTSIDE, false, {0.f, 90.f}, false},
        {TOOL_DROP_OUTSIDE, false, {0.f, -200.f}, false},
    };
    // With each request refused no drag starts, so a case leaves no dragged piece to the next one
    // and the log shows just whether the panel asked.
    panel->acceptDrop = false;
    for (const Case& c : cases) {
        panel->setDropType(c.type);
        panel->setIsVertical(c.vertical);
        panel->log.clear();
        const int id = touch.down({300.f, 300.f});
        touch.move(id, Vec2{300.f, 300.f} + c.move);
        touch.cancel(id);
        EXPECT_EQ(panel->log.empty() ? "" : panel->log[0], c.asks ? "dropBegan" : "")
            << "type " << c.type << " move " << c.move.x << ", " << c.move.y;
    }
}

TEST_F(ToolViewTest, ADraggedPieceWobblesRisesAndGoesBackWhenReleased) {
    panel->setDropType(TOOL_DROP_AT_ONCE);
    const int id = touch.down({300.f, 300.f});
    // This move starts the drag and logs dropBegan without dropMoved; the second move below is the
    // one that logs dropMoved. The pen passes from click node to drop node, so the release is not
    // taken for a click.
    touch.move(id, {310.f, 300.f});
    EXPECT_EQ(panel->getClickNode(), nullptr);
    EXPECT_EQ(panel->getDropNode(), panel->pen);
    EXPECT_FALSE(find("tool/he1/yingzi")->isVisible());
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"click_btn.mp3"});
    // One action swings the pen and the other lifts it: after 0.25 s it stands 30 above its y of
    // 300 and is tilted.
    EXPECT_EQ(panel->pen->getNumberOfRunningActions(), 2u);
    advance(0.25);
    EXPECT_FLOAT_EQ(panel->pen->getPositionY(), 330.f);
    EXPECT_LT(panel->pen->getRotation(), 0.f);

    touch.move(id, {250.f, 400.f});
    touch.up(id);
    EXPECT_EQ(fctest::joined(panel->log), "dropBegan dropMoved dropEnded");
    EXPECT_EQ(panel->pen->getNumberOfRunningActions(), 0u);
    // Home is (300, 300), not the last finger position. Both actions must have stopped as well, or
    // they would carry the pen off its place again.
    EXPECT_EQ(panel->pen->getPosition(), Vec2(300.f, 300.f));
    EXPECT_EQ(panel->pen->getRotation(), 0.f);
    EXPECT_TRUE(find("tool/he1/yingzi")->isVisible());
    EXPECT_TRUE(panel->pen->isVisible()) << "every piece shows again";
}

TEST_F(ToolViewTest, ABoxOpensAndClosesWhileTheOthersStayClosed) {
    Node* he1 = find("tool/he1");
    Node* he2 = find("tool/he2");
    panel->onDecodeHeZiState(nullptr);
    EXPECT_FALSE(find("tool/he1/he1kai")->isVisible());
    EXPECT_TRUE(find("tool/he1/he1guan")->isVisible());
    EXPECT_FALSE(find("tool/he2/he2kai")->isVisible());
    EXPECT_EQ(fctest::joined(panel->log), "") << "closing every box is no closing of one";
    panel->onDecodeHeZiState(he1);
    EXPECT_TRUE(find("tool/he1/he1kai")->isVisible());
    EXPECT_FALSE(find("tool/he1/he1guan")->isVisible());
    EXPECT_FALSE(find("tool/he2/he2kai")->isVisible());

    panel->log.clear();
    // One call has to change both boxes: he2 opens and he1, open until now, shuts without being
    // reported.
    panel->onDecodeHeZiState(he2);
    EXPECT_FALSE(find("tool/he1/he1kai")->isVisible());
    EXPECT_TRUE(find("tool/he2/he2kai")->isVisible());
    EXPECT_EQ(fctest::joined(panel->log), "") << "he1 closed because another opened";

    // Naming the open box again shuts it, and this is the one step of the test that reaches
    // onCloseHeZi.
    panel->onDecodeHeZiState(he2);
    EXPECT_FALSE(find("tool/he2/he2kai")->isVisible());
    EXPECT_TRUE(find("tool/he2/he2guan")->isVisible());
    EXPECT_EQ(fctest::joined(panel->log), "close:he2");
}

TEST_F(ToolViewTest, ASwipeFromAPieceTurnsThePageWithinItsBounds) {
    panel->setIsVertical(false);
    panel->setMaxPage(3);
    panel->onInitPage(false);
    Node* tool = find("tool");
    // About 145.7, the distance a swipe has to exceed: 146.7 to the left turns the page and 145.2
    // does not.
    const float seventh = 1020.f / 7.f;
    auto swipe = [&](float dx) {
        // There is no move between down and up, so the turn has to be decided at release from the
        // start and end points alone.
        const int id = touch.down({300.f, 300.f});
        touch.up(id, {300.f + dx, 300.f});
    };
    swipe(seventh + 1.f); // right on the first page: nowhere to go
    EXPECT_EQ(panel->getCurrentPage(), 1);
    swipe(-seventh + 0.5f); // not past a seventh
    EXPECT_EQ(panel->getCurrentPage(), 1);
    swipe(-seventh - 1.f);
    EXPECT_EQ(panel->getCurrentPage(), 2);
    EXPECT_EQ(panel->getLastPage(), 1);
    advance(0.25);
    // Page n puts the tool node at -(n - 1) * 1020, which is -1020 for page 2.
    EXPECT_FLOAT_EQ(tool->getPositionX(), -1020.f);
    // The page marks swap pictures: 22 x 23 is page_c.png, now on the current page, and 18 x 19 is
    // page_n.png, now on the page just left.
    EXPECT_EQ(static_cast<Sprite*>(find("page2"))->getContentSize(), engine::Size(22.f, 23.f));
    EXPECT_EQ(static_cast<Sprite*>(find("page1"))->getContentSize(), engine::Size(18.f, 19.f));
    swipe(-seventh - 1.f);
    swipe(-seventh - 1.f); // already on the last page
    EXPECT_EQ(panel->getCurrentPage(), 3);
    // Two turns give two entries. The swipes that turned nothing logged no page, and no click
    // either, as they went further than 50.
    EXPECT_EQ(fctest::joined(panel->log), "page page");

    // Two pages back slide for 0.4 s.
    panel->setLastPage(3);
    // Both ends are set by hand to get a jump of two pages, which a single swipe does not make.
    panel->setCurrentPage(1);
    panel->onInitPage(true);
    advance(0.3);
    EXPECT_LT(tool->getPositionX(), 0.f);
    advance(0.15);
    EXPECT_FLOAT_EQ(tool->getPositionX(), 0.f);

    // A swipe that starts off the pieces turns nothing.
    swipe(0.f);
    // The tap just before picked a piece, so this also shows that an old pick is not carried over
    // to a touch that starts on none. The 800 units to the left would otherwise be ample for a
    // turn.
    const int id = touch.down({900.f, 300.f});
    touch.up(id, {100.f, 300.f});
    EXPECT_EQ(panel->getCurrentPage(), 1);
}

TEST_F(ToolViewTest, ThePiecesJumpHomeAsAHint) {
    // Moving the pen away makes the jump visible. Its target is the place the pen had before this
    // line, not where it stands when the jump is requested.
    panel->pen->setPosition(900.f, 100.f);
    panel->onToolClickJump("pen");
    advance(0.55);
    EXPECT_EQ(panel->pen->getPosition(), Vec2(300.f, 300.f));
    panel->pen->setPosition(900.f, 100.f);
    panel->onForeverJumpTool("pen");
    advance(0.3);
    EXPECT_EQ(panel->pen->getPosition(), Vec2(900.f, 100.f)) << "a pause comes first";
    // At 1.05 s after the call the pause is over and the pen is home again, with its repeating
    // action still running.
    advance(0.75);
    EXPECT_EQ(panel->pen->getPosition(), Vec2(300.f, 300.f));
    EXPECT_EQ(panel->pen->getNumberOfRunningActions(), 1u) << "and it goes on";
}

} // namespace

/*
 * Checks the scrolling icon strip with real touches: tapping, pulling an icon out, scrolling,
 * refilling, hiding and the intro scroll. Each test puts a strip with a known area on the main
 * layer, fills it with icons that record their clicks, and moves fingers at window points worked
 * out from that area. An icon pulled out shows as a copy on the effect layer, and a logging view
 * beneath the strip tells which touches it let through. Refills, cancels and removal from the
 * scene are also tried in the middle of a drag, where ownership and leftover state matter most.
 */
#include "ViewFixture.h"

#include "framework/MoxiListView.h"

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/TableView.h"
#include "support/TempDir.h"
#include "support/TouchInjector.h"

#include <gtest/gtest.h>


namespace {

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;
using engine::WeakPtr;

constexpr engine::Color3B kWhite{255, 255, 255};
// The tint of the icon applied last; the others are expected to stay white.
constexpr engine::Color3B kGrey{166, 166, 166};

// An icon that writes its number into a shared list when applied. It does not own that list, which
// must outlive the icon; the fixture's member serves for this.
class Icon : public MoxiListIconView {
public:
    static Icon* create(std::vector<int>* clicks) {
        auto* icon = new (std::nothrow) Icon();
        if (icon) icon->clicks_ = clicks;
        return finishCreate(icon);
    }
    void onClick() override { clicks_->push_back(getIconNum()); }
    // The child named icon is made by addFile, so a picture has to be added before the colour is
    // read.
    engine::Color3B pictureColour() const { return getChildByName("icon")->getColor(); }

private:
    Icon() = default;
    std::vector<int>* clicks_ = nullptr;
};

// In a window of 1020 x 2048: a strip whose UI node stands at (800, 0) (vertical) or (100, 0)
// (horizontal) with a background 180 x 1024 and the table's area at (10, 72); the area is
// 160 x 880 for a vertical strip and 880 x 160 for a horizontal one.
class Strip : public MoxiListView {
public:
    static Strip* create(Size area, float uiScale = 1.f) {
        auto* s = new (std::nothrow) Strip();
        if (s) {
            // The area and scale are stored before finishCreate, so they are in place whenever
            // onRun reads them.
            s->area_ = area;
            s->uiScale_ = uiScale;
        }
        return finishCreate(s);
    }
    // Builds in code what a layout file would supply: a background named bg and an area node named
    // quyu. The table is later hung into quyu, and bg gives the distance for hiding.
    void onRun() override {
        Node* ui = Node::create();
        // The shape of the area decides the place: one taller than wide is a vertical strip at x
        // 800.
        ui->setPosition(area_.width < area_.height ? 800.f : 100.f, 0.f);
        ui->setScale(uiScale_);
        engine::Sprite* bg = engine::Sprite::create("frame_list_bg.png");
        bg->setName("bg");
        ui->addChild(bg);
        Node* quyu = Node::create();
        quyu->setName("quyu");
        // In the window a vertical area then covers x 810 to 970 and y 72 to 952, a horizontal one
        // x 110 to 990 and y 72 to 232. The touch points of the tests rest on these numbers.
        quyu->setPosition(10.f, 72.f);
        quyu->setContentSize(area_);
        ui->addChild(quyu);
        addChild(ui);
        setUINode(ui);
    }

private:
    Strip() = default;
    Size area_;
    float uiScale_ = 1.f;
};

// Supplies the pictures, the layers and the view below the strip. Its helpers build and fill
// strips and find the first icon in the window.
class MoxiListViewTest : public fctest::ViewFixture {
protected:
    static constexpr Size kVerticalArea{160.f, 880.f};
    static constexpr Size kHorizontalArea{880.f, 160.f};

    void SetUp() override {
        ViewFixture::SetUp();
        writePicture("frame_list_bg.png", 180, 1024);
        writePicture("icon80.png", 80, 80);
        writePicture("icon130.png", 130, 60);
        writePicture("badge.png", 20, 24);
        addLayers();
        // Records the touches that pass the strip. An empty log means the strip kept them all.
        below = fctest::LoggingView<MoxiBaseView>::create(&log, "scene", true);
        MoxiMainLayer::getInstance()->addChild(below);
    }

    // A strip in the scene filled with `count` icons numbered from 0 (or as given).
    Strip* makeStrip(int direction, bool droped, int count, std::vector<int> numbers = {}) {
        Strip* s = Strip::create(direction == LIST_VERTICAL ? kVerticalArea : kHorizontalArea);
        MoxiMainLayer::getInstance()->addChild(s);
        fill(s, direction, count, numbers);
        s->setIsDroped(droped);
        return s;
    }
    // Makes the icons, gives them their numbers and hands them over as one new set, replacing what
    // the strip held. The returned pointers own nothing, so they are good only as long as the
    // strip or something else keeps the icons.
    std::vector<Icon*> fill(Strip* s, int direction, int count, const std::vector<int>& numbers = {},
                            const char* picture = "icon80.png") {
        std::vector<Icon*> made;
        std::vector<MoxiListIconView*> icons;
        for (int i = 0; i < count; ++i) {
            Icon* icon = Icon::create(&clicks);
            // Numbers may be fewer than icons; the rest take their index. Three icons with the
            // numbers {4} get 4, 1 and 2.
            icon->setIconNum(i < static_cast<int>(numbers.size()) ? numbers[static_cast<size_t>(i)] : i);
            icon->setListView(s);
            icon->addFile(picture);
            made.push_back(icon);
            icons.push_back(icon);
        }
        s->addIconView(icons, direction);
        return made;
    }
    // The cast holds just for strips filled through fill, whose icons are of the type Icon.
    Icon* icon(Strip* s, size_t i) const { return static_cast<Icon*>(s->getIcons()[i].get()); }
    // Copies are looked for on the effect layer, since a pulled icon's copy hangs there and not in
    // the strip.
    size_t copies() const {
        size_t n = 0;
        for (Node* c : MoxiEffectLayer::getInstance()->getChildren()) n += c->getName() == "drop_view";
        return n;
    }
    // Window centre of the first icon: vertical strips fill from the top of the area (y 952),
    // horizontal ones from its left (x 110).
    static Vec2 firstIcon(int direction) {
        // An icon with the 80 pixel picture is 102.4 wide and high, so its centre lies 51.2 from
        // the edge: y 900.8 in a vertical strip, x 161.2 in a horizontal one. The next icon is a
        // further 102.4 along.
        return direction == LIST_VERTICAL ? Vec2{890.f, 952.f - 51.2f} : Vec2{110.f + 51.2f, 152.f};
    }

    std::vector<int> clicks;
    std::vector<std::string> log;
    MoxiBaseView* below = nullptr;
    fctest::TouchInjector touch;
};

// The strips in the other tests are built in code, so this one checks that the real layout has the
// two nodes under the same names.
TEST_F(MoxiListViewTest, TheShippedStripLayoutHasItsAreaAndBackground) {
    RefPtr<Node> root(engine::LayoutLoader::nodeFromString(fctest::readFile(fctest::sourcePath("assets/frame_list.layout.json")),
                                                           "frame_list.layout.json"));
    ASSERT_NE(root->getChildByName("quyu"), nullptr);
    ASSERT_NE(root->getChildByName("bg"), nullptr);
    EXPECT_GT(root->getChildByName("quyu")->getContentSize().height, 0.f);
}

TEST_F(MoxiListViewTest, AnIconIsSizedByItsFirstPictureAndALaterOneLiesOverIt) {
    Icon* one = Icon::create(&clicks);
    one->addFile("icon80.png");
    EXPECT_EQ(one->getFileName(), "icon80.png");
    EXPECT_EQ(one->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The content size is 1.28 times the picture's pixels: 80 x 1.28 = 102.4.
    EXPECT_FLOAT_EQ(one->getContentSize().width, 102.4f);
    Node* picture = one->getChildByName("icon");
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getPositionX(), 51.2f);
    EXPECT_FLOAT_EQ(picture->getPositionY(), 51.2f);

    // The second picture becomes a child of the first, and the 20 pixel badge must not change the
    // icon's size.
    one->addFile("badge.png");
    EXPECT_EQ(one->getChildrenCount(), 1u) << "laid over the first, not beside it";
    ASSERT_EQ(picture->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(picture->getChildren()[0]->getPositionX(), 51.2f);
    EXPECT_FLOAT_EQ(one->getContentSize().width, 102.4f);
}

TEST_F(MoxiListViewTest, CellsFollowTheIconsAlongTheStripAndTheAreaAcrossIt) {
    Strip* h = Strip::create(kHorizontalArea);
    MoxiMainLayer::getInstance()->addChild(h);
    std::vector<MoxiListIconView*> icons;
    for (const char* pic : {"icon80.png", "icon130.png"}) {
        MoxiListIconView* i = MoxiListIconView::create();
        i->addFile(pic);
        icons.push_back(i);
    }
    // Overrides the 102.4 that addFile gave, so the cell must follow the size at the time of the
    // fill and not the picture.
    icons[0]->setContentSize({80.f, 80.f}); // a room may size its icons itself
    h->addIconView(icons, LIST_HORIZONTAL);
    // An 80 wide icon gets a cell of 100, while one of 130 x 1.28 = 166.4 keeps its own width, so
    // the 20 is not a fixed margin. Across the strip both take the area's 160.
    EXPECT_EQ(h->tableCellSizeForIndex(h->getTable(), 0), Size(100.f, 160.f));
    EXPECT_EQ(h->tableCellSizeForIndex(h->getTable(), 1), Size(166.4f, 160.f));
    EXPECT_EQ(h->numberOfCellsInTableView(h->getTable()), 2);
}

TEST_F(MoxiListViewTest, ATapAppliesTheItemAndGreysOnlyIt) {
    Strip* s = makeStrip(LIST_VERTICAL, true, 3);
    touch.tap(firstIcon(LIST_VERTICAL));
    EXPECT_EQ(clicks, std::vector<int>{0});
    EXPECT_EQ(icon(s, 0)->pictureColour(), kGrey);
    EXPECT_EQ(icon(s, 1)->pictureColour(), kWhite);

    // One icon further down. The grey has to move: the icon applied before turns white again.
    touch.tap(firstIcon(LIST_VERTICAL) - Vec2{0.f, 102.4f});
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    EXPECT_EQ(icon(s, 0)->pictureColour(), kWhite);
    EXPECT_EQ(icon(s, 1)->pictureColour(), kGrey);
    EXPECT_EQ(fctest::joined(log), "") << "the strip held every touch";

    // This point lies left of the area, which begins at x 810.
    touch.tap({200.f, 500.f});
    EXPECT_EQ(fctest::joined(log), "scene:began scene:ended") << "a touch outside the table goes on";
}

// One finger move from the centre of the first icon. The icon's number matters too: an item
// numbered -1 cannot be pulled out.
struct PullCase {
    const char* name;
    int direction;
    bool droped;
    int number;
    Vec2 move;
    bool pulls;
};

class PullOutTest : public MoxiListViewTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(PullOutTest, OnlyAMovePastSixtyPixelsTheRightWayPullsTheIconOut) {
    const PullCase& c = GetParam();
    // Twelve icons take 12 x 102.4 = 1228.8, more than the 880 of the area, so there is something
    // to scroll. Only the first gets the number of the case.
    Strip* s = makeStrip(c.direction, c.droped, 12, {c.number});
    const Vec2 start = firstIcon(c.direction);
    const Vec2 offsetBefore = s->getTable()->getContentOffset();
    const int id = touch.down(start);
    touch.move(id, start + c.move);

    EXPECT_EQ(s->isDragging(), c.pulls);
    EXPECT_EQ(copies(), c.pulls ? 1u : 0u);
    // While the copy follows the finger the icon in the strip is hidden, so the item is not seen
    // twice.
    EXPECT_EQ(icon(s, 0)->isVisible(), !c.pulls);
    if (!c.pulls) {
        // Scrolling is expected just for moves with a part along the strip; a sideways move of 60
        // makes no claim about the offset.
        const bool alongTable = c.direction == LIST_VERTICAL ? c.move.y != 0.f : c.move.x != 0.f;
        if (alongTable) {
            EXPECT_NE(s->getTable()->getContentOffset(), offsetBefore) << "the move scrolls";
        }
    }
    touch.up(id);
    // A move that does not pull applies nothing on release either, so even 60 pixels sideways no
    // longer count as a tap.
    EXPECT_EQ(clicks, c.pulls ? std::vector<int>{c.number} : std::vector<int>{}) << "a pulled item applies on release";
    if (c.pulls) {
        EXPECT_EQ(icon(s, 0)->pictureColour(), kGrey);
    }
    // Enough time for the copy's flight back to end.
    advance(0.35);
    EXPECT_EQ(copies(), 0u);
    EXPECT_TRUE(icon(s, 0)->isVisible()) << "the copy flew back and the icon shows again";
    EXPECT_FALSE(s->isDragging());
}

// The pairs of 60 and 61 fix the limit: exactly 60 is not enough. A vertical strip lets icons out
// to both sides, a horizontal one upwards only.
INSTANTIATE_TEST_SUITE_P(
    Moves, PullOutTest,
    ::testing::Values(PullCase{"VerticalRight61", LIST_VERTICAL, true, 0, {61.f, 0.f}, true},
                      PullCase{"VerticalLeft61", LIST_VERTICAL, true, 0, {-61.f, 0.f}, true},
                      PullCase{"VerticalRight60", LIST_VERTICAL, true, 0, {60.f, 0.f}, false},
                      PullCase{"VerticalLeft60", LIST_VERTICAL, true, 0, {-60.f, 0.f}, false},
                      PullCase{"VerticalAlongScrolls", LIST_VERTICAL, true, 0, {0.f, 300.f}, false},
                      PullCase{"HorizontalUp61", LIST_HORIZONTAL, true, 0, {0.f, 61.f}, true},
                      PullCase{"HorizontalUp60", LIST_HORIZONTAL, true, 0, {0.f, 60.f}, false},
                      PullCase{"HorizontalDownNever", LIST_HORIZONTAL, true, 0, {0.f, -61.f}, false},
                      PullCase{"HorizontalAlongScrolls", LIST_HORIZONTAL, true, 0, {-300.f, 0.f}, false},
                      PullCase{"NotDroppable", LIST_VERTICAL, false, 0, {200.f, 0.f}, false},
                      PullCase{"NegativeNumberScrolls", LIST_VERTICAL, true, -1, {200.f, 0.f}, false}),
    [](const ::testing::TestParamInfo<PullCase>& info) { return std::string(info.param.name); });

TEST_F(MoxiListViewTest, ATouchOnAnEmptyPartAfterADragOrCancelPullsNothingOut) {
    Strip* s = makeStrip(LIST_VERTICAL, true, 3);
    // Three icons reach from y 952 down to 952 - 307.2 = 644.8, so y 300 is inside the table but
    // on no icon.
    const Vec2 empty{890.f, 300.f}; // below the three icons
    // Ninety pixels is past the limit of 60, so an icon still selected from an earlier touch would
    // be pulled out.
    const Vec2 aside{90.f, 0.f};

    // After a drag.
    int id = touch.down(firstIcon(LIST_VERTICAL));
    touch.move(id, firstIcon(LIST_VERTICAL) + aside);
    ASSERT_TRUE(s->isDragging());
    touch.up(id);
    advance(0.35);
    id = touch.down(empty);
    // The touch must clear the old selection even though it found no icon of its own.
    EXPECT_EQ(s->getSelected(), nullptr);
    touch.move(id, empty + aside);
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(copies(), 0u);
    touch.up(id);

    // After a cancel.
    id = touch.down(firstIcon(LIST_VERTICAL) - Vec2{0.f, 102.4f});
    EXPECT_EQ(s->getSelected(), icon(s, 1));
    // Cancelled before any move: the selection goes and the item is not applied.
    touch.cancel(id);
    id = touch.down(empty);
    touch.move(id, empty + aside);
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(copies(), 0u);
    touch.up(id);
    // The one click comes from the drag at the start; neither touch on the empty part nor the
    // cancelled one adds to it.
    EXPECT_EQ(clicks, std::vector<int>{0});
}

TEST_F(MoxiListViewTest, ASecondFingerDuringADragReachesNothing) {
    Strip* s = makeStrip(LIST_VERTICAL, true, 3);
    const int first = touch.down(firstIcon(LIST_VERTICAL));
    touch.move(first, firstIcon(LIST_VERTICAL) + Vec2{-90.f, 0.f});
    ASSERT_TRUE(s->isDragging());
    // The second finger lands on another icon and moves far enough to pull it out, so it would
    // show if the strip followed it.
    const Vec2 second = firstIcon(LIST_VERTICAL) - Vec2{0.f, 102.4f};
    const int other = touch.down(second);
    touch.move(other, second + Vec2{-90.f, 0.f});
    touch.up(other);
    EXPECT_EQ(copies(), 1u);
    EXPECT_EQ(s->getSelected(), icon(s, 0));
    // The view below must not see the second finger either, since the drag holds back touches
    // beyond the strip too.
    EXPECT_EQ(fctest::joined(log), "");
    touch.up(first);
    EXPECT_EQ(clicks, std::vector<int>{0});
}

// Once an icon is out, losing the touch counts as letting go: the item is applied and the copy
// flies back. A cancel before that point applies nothing.
TEST_F(MoxiListViewTest, ACancelledDragEndsLikeARelease) {
    Strip* s = makeStrip(LIST_VERTICAL, true, 3);
    const int id = touch.down(firstIcon(LIST_VERTICAL));
    touch.move(id, firstIcon(LIST_VERTICAL) + Vec2{-90.f, 0.f});
    touch.cancel(id);
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(clicks, std::vector<int>{0});
    advance(0.35);
    EXPECT_EQ(copies(), 0u);
}

// The strip is taken off the scene for a moment while an icon is pulled out; the finger that
// dragged it lifts meanwhile. Back on the scene, nothing of that drag may remain.
TEST_F(MoxiListViewTest, AStripThatLeftTheSceneDuringADragOutForgetsTheDrag) {
    Strip* s = makeStrip(LIST_VERTICAL, true, 12);
    const int id = touch.down(firstIcon(LIST_VERTICAL));
    touch.move(id, firstIcon(LIST_VERTICAL) + Vec2{-90.f, 0.f});
    ASSERT_TRUE(s->isDragging());
    // Without a parent the strip lives by this reference alone until it is added again.
    RefPtr<Strip> held(s);
    s->removeFromParent(false);
    // The finger lifts while the strip is off the scene, so the drag has to be forgotten on
    // leaving and not on this release.
    touch.up(id);
    MoxiMainLayer::getInstance()->addChild(s);

    const Vec2 offset = s->getTable()->getContentOffset();
    const Vec2 second = firstIcon(LIST_VERTICAL) - Vec2{0.f, 102.4f};
    const int next = touch.down(second);
    // A long move along the strip. If the old drag were still remembered, it would not scroll the
    // table.
    touch.move(next, second + Vec2{0.f, 300.f});
    EXPECT_NE(s->getTable()->getContentOffset(), offset) << "the first touch scrolls";
    EXPECT_EQ(copies(), 0u);
    touch.up(next);
    EXPECT_TRUE(clicks.empty()) << "no item is applied";
    EXPECT_EQ(icon(s, 1)->pictureColour(), kWhite);
}

TEST_F(MoxiListViewTest, ScrollingAThousandTimesKeepsListenersAndCellsBounded) {
    // Forty icons are far more than the area can show, so jumping from end to end makes the table
    // reuse its cells again and again.
    Strip* s = makeStrip(LIST_VERTICAL, true, 40);
    engine::TableView* table = s->getTable();
    engine::EventDispatcher& dispatcher = *engine::Director::getInstance().getEventDispatcher();
    frames(1);
    // The number is taken after a first frame with the filled table and is the ceiling for the
    // count after scrolling.
    const size_t listeners = dispatcher.getListenerCount();
    for (int i = 0; i < 1000; ++i) {
        table->setContentOffset(i % 2 ? table->maxContainerOffset() : table->minContainerOffset());
        if (i % 100 == 0) frames(1);
    }
    // The loop ends with i = 999 at the far end, so the table goes back for the first icon to be
    // tapped.
    table->setContentOffset(table->minContainerOffset()); // the top again
    frames(1);
    EXPECT_LE(dispatcher.getListenerCount(), listeners);
    // Shown and waiting cells together stay below the 40 icons, which a new cell on each jump
    // would soon exceed.
    EXPECT_LE(table->getLiveCellCount() + table->getQueuedCellCount(), 30u);
    // Every icon hangs in at most one place, and the first one is back in a shown cell.
    for (size_t i = 0; i < s->getIcons().size(); ++i) {
        Node* parent = s->getIcons()[i]->getParent();
        // An icon out of view may have no parent. One that has a parent must hang in the cell of
        // its own index, or a reused cell has kept a stranger.
        if (parent) {
            EXPECT_EQ(parent, table->cellAtIndex(static_cast<ssize_t>(i))) << i;
        }
    }
    touch.tap(firstIcon(LIST_VERTICAL));
    EXPECT_EQ(clicks, std::vector<int>{0});
}

TEST_F(MoxiListViewTest, RefillingReplacesTheTableAndReleasesTheOldIcons) {
    Strip* s = makeStrip(LIST_VERTICAL, true, 5);
    // Weak pointers read null once their object is destroyed, so they test the release without
    // delaying it.
    std::vector<WeakPtr<MoxiListIconView>> old;
    for (const auto& i : s->getIcons()) old.emplace_back(i.get());
    WeakPtr<engine::TableView> oldTable(s->getTable());

    fill(s, LIST_VERTICAL, 2, {7, 8});
    frames(1);
    EXPECT_EQ(oldTable.get(), nullptr);
    for (const auto& w : old) EXPECT_EQ(w.get(), nullptr) << "the list's reference went with the set";
    Node* quyu = s->getUINode()->getChildByName("quyu");
    // A single child shows that the old table was taken out of the area and not merely covered.
    ASSERT_EQ(quyu->getChildrenCount(), 1u);
    EXPECT_EQ(quyu->getChildren()[0], s->getTable());
    touch.tap(firstIcon(LIST_VERTICAL));
    EXPECT_EQ(clicks, std::vector<int>{7});
}

TEST_F(MoxiListViewTest, RefillingWithIconsOfTheCurrentSetKeepsThemAlive) {
    Strip* s = makeStrip(LIST_VERTICAL, true, 3);
    frames(1); // nothing but the list and its table hold them now
    // Only the list holds these icons; the room passes two of them again, in another order.
    std::vector<MoxiListIconView*> again{icon(s, 2), icon(s, 0)};
    WeakPtr<MoxiListIconView> first(again[0]);
    WeakPtr<MoxiListIconView> second(again[1]);
    // The vector passed in holds raw pointers and the strip has the last references. It must take
    // hold of the new set before letting go of the old, or these icons would be destroyed on the
    // way in.
    s->addIconView(again, LIST_VERTICAL);
    frames(1);
    ASSERT_NE(first.get(), nullptr);
    ASSERT_NE(second.get(), nullptr);
    ASSERT_EQ(s->getIcons().size(), 2u);
    EXPECT_EQ(s->getIcons()[0].get(), first.get());
    // Icon 2 now comes first, so the tap has to give 2 and not 0.
    touch.tap(firstIcon(LIST_VERTICAL));
    EXPECT_EQ(clicks, std::vector<int>{2});
}

// A room refills the strip while an icon of the old set is being dragged out: the release still
// applies the dragged item, and its copy flies back and goes.
TEST_F(MoxiListViewTest, ARefillDuringADragOutStillAppliesTheDraggedItem) {
    Strip* s = makeStrip(LIST_VERTICAL, true, 3, {4, 5, 6});
    const int id = touch.down(firstIcon(LIST_VERTICAL));
    touch.move(id, firstIcon(LIST_VERTICAL) + Vec2{-90.f, 0.f});
    ASSERT_TRUE(s->isDragging());
    WeakPtr<MoxiListIconView> dragged(icon(s, 0));
    // The new set does not contain the icon under the finger, so the drag needs a reference of its
    // own to keep it.
    fill(s, LIST_VERTICAL, 2, {7, 8});
    frames(1);
    ASSERT_NE(dragged.get(), nullptr) << "kept while its finger is down";
    touch.move(id, {300.f, 900.f});
    touch.up(id);
    // The release applies item 4, which was being dragged, and not item 7, which now has its
    // place.
    EXPECT_EQ(clicks, std::vector<int>{4});
    advance(0.35);
    EXPECT_EQ(copies(), 0u);
    EXPECT_EQ(dragged.get(), nullptr) << "let go with the drag";
    touch.tap(firstIcon(LIST_VERTICAL));
    EXPECT_EQ(clicks, (std::vector<int>{4, 7}));
}

TEST_F(MoxiListViewTest, ARefillFromATapLeavesTheStripWorking) {
    Strip* s = makeStrip(LIST_VERTICAL, true, 3);
    // An icon whose click refills its own strip. The set and the table are replaced while the tap
    // is still being handled, and this icon is itself dropped from the set during its own call.
    class Refilling : public MoxiListIconView {
    public:
        static Refilling* create() { return finishCreate(new (std::nothrow) Refilling()); }
        void onClick() override { refill(); }
        std::function<void()> refill;

    private:
        Refilling() = default;
    };
    Refilling* r = Refilling::create();
    r->addFile("icon80.png");
    r->refill = [&] { fill(s, LIST_VERTICAL, 4, {20, 21, 22, 23}); };
    s->addIconView({r}, LIST_VERTICAL);
    touch.tap(firstIcon(LIST_VERTICAL));
    frames(1);
    ASSERT_EQ(s->getIcons().size(), 4u);
    touch.tap(firstIcon(LIST_VERTICAL));
    // The first tap only refills and records nothing, so 20 must be the first entry.
    EXPECT_EQ(clicks, std::vector<int>{20});
}

// With the strip's node at scale 2 the area gets 1 / 2 and the table 2. The area's net scale is 1,
// the table is shown at 2 x 0.5 x 2 = 2, and its view size stays that of the area.
TEST_F(MoxiListViewTest, TheTableCarriesTheStripsScaleWhileItsAreaIsUnscaled) {
    Strip* s = Strip::create(kVerticalArea, 2.f);
    MoxiMainLayer::getInstance()->addChild(s);
    s->addIconView({MoxiListIconView::create()}, LIST_VERTICAL);
    Node* quyu = s->getUINode()->getChildByName("quyu");
    EXPECT_FLOAT_EQ(quyu->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(s->getTable()->getScale(), 2.f);
    EXPECT_EQ(s->getTable()->getViewSize(), kVerticalArea);
}

TEST_F(MoxiListViewTest, HidingSlidesTheStripAwayByItsBackgroundThenHidesIt) {
    Strip* s = Strip::create(kVerticalArea);
    // The strip has no table yet, so the request is dropped and not kept for later: after 0.7 s on
    // the scene it still shows.
    s->onListVisible(false); // before the first fill: nothing
    MoxiMainLayer::getInstance()->addChild(s);
    advance(0.7);
    EXPECT_TRUE(s->isVisible());
    Node* ui = s->getUINode();
    ui->setScale(1.5f);
    fill(s, LIST_VERTICAL, 3);

    s->onListVisible(false);
    // Just short of the 0.1 s wait, so nothing may have moved.
    advance(0.08);
    EXPECT_EQ(ui->getPosition(), Vec2(800.f, 0.f)) << "waits 0.1 s";
    advance(0.6);
    // The way is the background's width as scaled, 180 x 1.5 = 270, which brings x to 1070,
    // outside the window of 1020. Only after the slide is the strip made invisible.
    EXPECT_EQ(ui->getPosition(), Vec2(800.f + 180.f * 1.5f, 0.f));
    EXPECT_FALSE(s->isVisible());

    s->onListVisible(true);
    EXPECT_TRUE(s->isVisible());
    advance(0.55);
    EXPECT_EQ(ui->getPosition(), s->getSavedUIPos());
    // Hiding must not overwrite the saved place, or the strip would come back to where it was
    // hidden.
    EXPECT_EQ(s->getSavedUIPos(), Vec2(800.f, 0.f));

    // A horizontal strip goes down by the background's height.
    fill(s, LIST_HORIZONTAL, 3);
    // The refill changed the direction, so the same call now moves y by 1024 x 1.5 = 1536 and
    // leaves x alone.
    s->onListVisible(false);
    advance(0.7);
    EXPECT_EQ(ui->getPosition(), Vec2(800.f, -1024.f * 1.5f));
}

TEST_F(MoxiListViewTest, TheIntroScrollRunsFromTheFarEndBackToTheFirstItem) {
    Strip* s = makeStrip(LIST_VERTICAL, true, 20);
    engine::TableView* table = s->getTable();
    // The jump to the far end happens at once, and the way back takes about half a second.
    s->onRunEndSlideStart();
    EXPECT_EQ(table->getContentOffset(), table->maxContainerOffset());
    advance(0.55);
    EXPECT_EQ(table->getContentOffset(), table->minContainerOffset());
    EXPECT_EQ(s->getListMinContentOffset(), table->minContainerOffset());

    // The ends are swapped here: a horizontal table shows its first item at the greatest offset, a
    // vertical one at the smallest.
    Strip* h = makeStrip(LIST_HORIZONTAL, true, 20);
    h->onRunEndSlideStart();
    EXPECT_EQ(h->getTable()->getContentOffset(), h->getTable()->minContainerOffset());
    advance(0.55);
    EXPECT_EQ(h->getTable()->getContentOffset(), h->getTable()->maxContainerOffset());
}

TEST_F(MoxiListViewTest, AStripWithoutItsAreaBuildsNoTableAndTakesNoTouch) {
    // A plain list without a UI node, and so without the area into which a table would go.
    MoxiListView* bare = MoxiListView::create();
    MoxiMainLayer::getInstance()->addChild(bare);
    bare->addIconView({MoxiListIconView::create()}, LIST_VERTICAL);
    EXPECT_EQ(bare->getTable(), nullptr);
    // Both calls need the table and must return quietly when there is none.
    bare->onListVisible(true);
    bare->onRunEndSlideStart();
    touch.tap(firstIcon(LIST_VERTICAL));
    // With no table to hold it, the touch goes on to the view below.
    EXPECT_EQ(fctest::joined(log), "scene:began scene:ended");
}

} // namespace

/*
 * Tests a TableView that asks a data source for cells, shows the ones in view, scrolls by touch,
 * drag or timed move, and reports tapped cells to a delegate. Source plays both roles; tests set
 * its fields and then call reloadData, which makes the table read them. The fixture's view is 300
 * x 400 and holds 20 cells of length 100, so vertical offsets run from -1600, the first cells, to
 * 0, the last ones. Touches are handed to the table directly, and the parameterised suites run
 * each case on a fresh table.
 */
#include "UiFixture.h"

#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/TableView.h"
#include "support/RenderCapture.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts its living instances, so tests see cells that pile up.
class CountedCell : public TableViewCell {
public:
    // Shared by every test in the program: the constructor adds one and the destructor takes one
    // away, so it returns to 0 only when all cells are gone.
    static int alive;
    static CountedCell* create() {
        auto* c = new CountedCell();
        c->init();
        c->autorelease();
        return c;
    }
    ~CountedCell() override { --alive; }

private:
    // Private, so that cells come only from create(), which hands them to the autorelease pool. A
    // cell that nobody retains goes away when the pool is drained.
    CountedCell() { ++alive; }
};
int CountedCell::alive = 0;

// Registers a touch listener each time it enters the scene, as the game's views do.
class ListeningNode : public Node {
public:
    static ListeningNode* create() {
        auto* n = new ListeningNode();
        n->init();
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // Every entry registers one more listener and nothing here takes it off, so listeners that
        // outlived a node's stay in the scene would make the dispatcher's count climb.
        Node::onEnter();
        auto* listener = EventListenerTouchOneByOne::create();
        // Refuses each touch, so these listeners add to the count but never hold on to a touch.
        listener->onTouchBegan = [](Touch*, Event*) { return false; };
        Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    }
};

// Answers the table's questions and records its reports. The fields up to giveNull are controls
// that a test sets before reloadData; the rest hold what was counted, plus an optional hook.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    enum class Cells {
        Reuse,     // dequeue before making a cell
        AlwaysNew, // a new cell every time
        MoveItems, // a new cell every time, holding the index's one item taken from its old cell
    };
    ssize_t count = 20;
    float length = 100.f;     // along the table's direction
    float across = 300.f;     // the other side
    Cells cells = Cells::Reuse;
    bool paint = false;       // give each new cell a solid red picture
    bool giveNull = false;
    // Counts only cells that were newly made, so with Reuse it shows how well the queue serves the
    // table.
    int made = 0;
    int scrolls = 0;
    std::vector<ssize_t> touched;
    std::function<void(TableView*)> onTouched;
    std::vector<RefPtr<Node>> items; // MoveItems: one per index, made on first ask

    // The length always lies along the scrolling direction: 300 x 100 in a vertical table, 100 x
    // 300 in a horizontal one.
    Size tableCellSizeForIndex(TableView* table, ssize_t) override {
        return table->getDirection() == ScrollView::Direction::Horizontal ? Size{length, across} : Size{across, length};
    }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
        if (giveNull) return nullptr;
        TableViewCell* cell = cells == Cells::Reuse ? table->dequeueCell() : nullptr;
        // A reused cell goes back as it is, since it still holds the child it got when it was
        // made. Adding another would break the rule of one child per cell that the scrolling test
        // checks.
        if (cell) return cell;
        ++made;
        CountedCell* fresh = CountedCell::create();
        if (paint) {
            Sprite* s = Sprite::createWithTexture(uitest::UiFixture::solidTexture(static_cast<int>(across), static_cast<int>(length)));
            s->setAnchorPoint({0.f, 0.f});
            fresh->addChild(s);
        }
        if (cells == Cells::MoveItems) {
            const auto i = static_cast<size_t>(idx);
            // Grows to fit the index, because the table may ask for cells in any order and not
            // only one after the other.
            if (items.size() <= i) items.resize(i + 1);
            if (!items[i]) items[i] = ListeningNode::create();
            // A node has one parent at a time, so the item must leave its old cell before it joins
            // the new one. The reference in items keeps it alive in between.
            items[i]->removeFromParent();
            fresh->addChild(items[i].get());
        } else {
            fresh->addChild(ListeningNode::create());
        }
        return fresh;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void tableCellTouched(TableView* table, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
        // Runs last, after the index has been recorded, because the hook may take the table out of
        // the scene.
        if (onTouched) onTouched(table);
    }
};

// Probes every index and keeps those that have a cell right now; cellAtIndex gives null for an
// index that is not shown.
std::set<ssize_t> liveIndexes(const TableView* table, ssize_t count) {
    std::set<ssize_t> out;
    for (ssize_t i = 0; i < count; ++i)
        if (table->cellAtIndex(i)) out.insert(i);
    return out;
}

// A 300 x 400 vertical table whose lower-left corner is at (100, 200) in the window.
class TableViewTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        holder = Node::create();
        scene()->addChild(holder);
        table = TableView::create(&source, {300.f, 400.f});
        table->setDelegate(&source);
        // No reload happens in the set-up, so each test can change the source first and then load
        // the table itself.
        table->setPosition(100.f, 200.f);
        holder->addChild(table);
    }
    void TearDown() override {
        // Takes the table out of the scene before the base tear-down, while the source it points
        // to still exists.
        holder->removeFromParent();
        UiFixture::TearDown();
    }

    void makeHorizontal() {
        // Must be called before reloadData. Turning the view to 400 x 300 keeps exactly four cells
        // of length 100 in sight, as in the vertical layout.
        table->setDirection(ScrollView::Direction::Horizontal);
        table->setViewSize({400.f, 300.f});
        source.across = 300.f;
    }

    // The owner's part: touches passed to the table by hand.
    bool began(const Vec2& p) {
        // The touch is kept in the fixture because moved, ended and cancelled must pass the same
        // object. Ending does not clear it, so a test can also send calls out of order.
        touch = makeRef<Touch>(0, p);
        return table->onTouchBegan(touch.get(), nullptr);
    }
    void moved(const Vec2& p) {
        touch->moveTo(p);
        table->onTouchMoved(touch.get(), nullptr);
    }
    void ended() { table->onTouchEnded(touch.get(), nullptr); }
    void cancelled() { table->onTouchCancelled(touch.get(), nullptr); }
    void drag(const Vec2& from, const Vec2& to, int steps) {
        began(from);
        // Splits the way into equal steps, the last of which lands exactly on the target. No frame
        // passes between the moves.
        for (int i = 1; i <= steps; ++i) moved(from.lerp(to, static_cast<float>(i) / static_cast<float>(steps)));
        ended();
    }
    Vec2 worldOrigin(ssize_t idx) const {
        TableViewCell* c = table->cellAtIndex(idx);
        // A missing cell gives (-1, -1), a place no test expects, so the comparison fails with a
        // message and no null pointer is followed.
        return c ? c->convertToWorldSpace({0.f, 0.f}) : Vec2{-1.f, -1.f};
    }

    Source source;
    Node* holder = nullptr;
    TableView* table = nullptr;
    RefPtr<Touch> touch;
};

// A table case's words as a test name: "vertical, 20 cells" becomes Vertical20Cells.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string out;
    bool wordStart = true;
    for (const char ch : std::string(info.param.name)) {
        // The character functions are undefined for negative values, which a plain char may hold,
        // hence the cast.
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c)) {
            // Anything but a letter or digit is dropped and starts a new word, because test names
            // may not contain spaces or punctuation. Names within one suite must still differ once
            // that is gone.
            wordStart = true;
            continue;
        }
        out += wordStart ? static_cast<char>(std::toupper(c)) : ch;
        wordStart = false;
    }
    return out;
}

// The fixture for one case of a table of cases: a fresh table per case.
template <class Case>
class TableViewCaseTest : public TableViewTest, public ::testing::WithParamInterface<Case> {};

struct FillCase {
    const char* name;
    bool horizontal;
    TableView::VerticalFillOrder order;
    Vec2 first, second; // window positions of the lower-left corners of cells 0 and 1
    // GoogleTest finds this by argument lookup and prints the case's name in its messages; without
    // it the output would be the raw bytes of the struct.
    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

// Top-down, cell 0 hangs from the view's top edge: 200 + 400 - 100 = 500, and cell 1 sits 100
// lower. Bottom-up starts at the lower edge, at 200, and goes up.
const FillCase kFillCases[] = {
    {"vertical top-down", false, TableView::VerticalFillOrder::TopDown, {100, 500}, {100, 400}},
    {"vertical bottom-up", false, TableView::VerticalFillOrder::BottomUp, {100, 200}, {100, 300}},
    {"horizontal", true, TableView::VerticalFillOrder::TopDown, {100, 200}, {200, 200}},
};

using TableViewFillTest = TableViewCaseTest<FillCase>;

TEST_P(TableViewFillTest, FillsTheVisibleCellsFromTheStart) {
    const FillCase& c = GetParam();
    if (c.horizontal) makeHorizontal();
    table->setVerticalFillOrder(c.order);
    table->reloadData();
    // A view of 400 holds exactly four cells of 100, and a fifth that would only touch the edge
    // must not be made.
    EXPECT_EQ(liveIndexes(table, source.count), (std::set<ssize_t>{0, 1, 2, 3}));
    EXPECT_EQ(worldOrigin(0), c.first);
    EXPECT_EQ(worldOrigin(1), c.second);
    EXPECT_EQ(table->cellAtIndex(4), nullptr);
    EXPECT_EQ(table->cellAtIndex(-1), nullptr);
    // The container holds the shown cells and nothing else, so no spare cell stays attached to it.
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Orders, TableViewFillTest, ::testing::ValuesIn(kFillCases), caseName<FillCase>);

struct OffsetBoundsCase {
    const char* name;
    bool horizontal;
    ssize_t count;
    Vec2 min;
    Vec2 start; // offset right after the first reload
    friend void PrintTo(const OffsetBoundsCase& c, std::ostream* os) { *os << c.name; }
};

// The lowest offset is the view's length minus the content's, here 400 - 2000 = -1600, and 0 if
// the content is shorter than the view. Vertical tables start at that end because their first cell
// is at the top; horizontal ones start at 0.
const OffsetBoundsCase kOffsetBoundsCases[] = {
    {"vertical, 20 cells", false, 20, {0, -1600}, {0, -1600}},
    {"vertical, 3 cells (shorter than the view)", false, 3, {0, 0}, {0, 0}},
    {"vertical, no cells", false, 0, {0, 0}, {0, 0}},
    {"horizontal, 20 cells", true, 20, {-1600, 0}, {0, 0}},
    {"horizontal, 2 cells", true, 2, {0, 0}, {0, 0}},
};

using TableViewOffsetBoundsTest = TableViewCaseTest<OffsetBoundsCase>;

TEST_P(TableViewOffsetBoundsTest, ContainerOffsetBounds) {
    const OffsetBoundsCase& c = GetParam();
    if (c.horizontal) makeHorizontal();
    source.count = c.count;
    table->reloadData();
    EXPECT_EQ(table->minContainerOffset(), c.min);
    EXPECT_EQ(table->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(table->getContentOffset(), c.start);
    // With a count of zero there is no first cell to look for.
    if (c.count > 0) {
        EXPECT_NE(table->cellAtIndex(0), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, TableViewOffsetBoundsTest, ::testing::ValuesIn(kOffsetBoundsCases),
                         caseName<OffsetBoundsCase>);

TEST_F(TableViewTest, ShortContentStartsAtTheTopEdgeOfAVerticalView) {
    source.count = 3;
    table->reloadData();
    // Three cells fill only 300 of the 400, and the gap of 100 stays at the bottom. The first cell
    // is still at 200 + 400 - 100 = 500, even though the offset is 0.
    EXPECT_EQ(worldOrigin(0), Vec2(100, 500));
    EXPECT_EQ(worldOrigin(2), Vec2(100, 300));
}

TEST_F(TableViewTest, SetContentOffsetAtOnceWithAndWithoutBounce) {
    table->reloadData();
    const int before = source.scrolls;
    // For a vertical table, offset 0 is the far end, which brings the last four cells into view.
    table->setContentOffset({0.f, 0.f});
    EXPECT_GT(source.scrolls, before);
    EXPECT_EQ(liveIndexes(table, source.count), (std::set<ssize_t>{16, 17, 18, 19}));

    table->setContentOffset({0.f, 250.f}); // bounce on: past the end is allowed
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 250));
    table->setBounceable(false);
    // With bounce off the same request is held to the range, so 250 becomes 0, and -5000 becomes
    // -1600 further down.
    table->setContentOffset({0.f, 250.f});
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    table->setContentOffset({0.f, -5000.f});
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -1600));
    LogCapture log;
    // A NaN offset is refused as a whole: the old position stays and an error is logged.
    table->setContentOffset({0.f, std::nanf("")});
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -1600));
    EXPECT_TRUE(log.contains("not finite", LogLevel::Error));
}

TEST_F(TableViewTest, SetContentOffsetOverADuration) {
    table->reloadData(); // at -1600
    const int before = source.scrolls;
    table->setContentOffsetInDuration({0.f, 0.f}, 0.5f);
    EXPECT_TRUE(table->isScrolling());
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -1600)); // nothing moves before a frame
    // The move of 0.5 s takes 30 frames at an even speed, so after 15 of them the offset is half
    // way from -1600 to 0, at -800.
    frames(15);
    EXPECT_NEAR(table->getContentOffset().y, -800.f, 1.f);
    // This goes past the 30th frame, after which the offset must be exactly the target and the
    // scrolling over.
    frames(20);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_FALSE(table->isScrolling());
    // The delegate hears about each frame of the move and not just about its end.
    EXPECT_GE(source.scrolls - before, 30);
    EXPECT_EQ(liveIndexes(table, source.count), (std::set<ssize_t>{16, 17, 18, 19}));

    // A touch stops it where it is.
    table->setContentOffsetInDuration({0.f, -1600.f}, 0.5f);
    frames(10);
    ASSERT_TRUE(began({250, 400}));
    const Vec2 held = table->getContentOffset();
    // More frames than the stopped move had left, so a move that was only paused or still running
    // would show.
    frames(30);
    EXPECT_EQ(table->getContentOffset(), held);
    ended();
}

struct BeganCase {
    const char* name;
    // May be empty; the test then leaves the table as the fixture made it.
    std::function<void(TableView*, Node* holder)> setup;
    Vec2 point;
    bool taken;
    ssize_t cell; // -1: no touched cell
    friend void PrintTo(const BeganCase& c, std::ostream* os) { *os << c.name; }
};

// Cell 1 covers y 400 to 500, so a point at 450 is on it. In the half-size case, (150, 290) stands
// for (300, 580) at full size, which lies on cell 0.
const BeganCase kBeganCases[] = {
    {"on cell 0", nullptr, {250, 550}, true, 0},
    {"on cell 1", nullptr, {250, 450}, true, 1},
    {"just inside the lower-left corner", nullptr, {100, 201}, true, 3},
    {"on the bottom edge (the next cell, not shown)", nullptr, {100, 200}, true, -1},
    {"right of the view", nullptr, {450, 450}, false, -1},
    {"below the view", nullptr, {250, 150}, false, -1},
    {"table hidden", [](TableView* t, Node*) { t->setVisible(false); }, {250, 450}, false, -1},
    {"ancestor hidden", [](TableView*, Node* h) { h->setVisible(false); }, {250, 450}, false, -1},
    // Scaled by half: the view covers (50, 100)-(200, 300) in the window.
    {"scaled, inside", [](TableView*, Node* h) { h->setScale(0.5f); }, {150, 290}, true, 0},
    {"scaled, outside", [](TableView*, Node* h) { h->setScale(0.5f); }, {250, 450}, false, -1},
    {"scrolled to the end", [](TableView* t, Node*) { t->setContentOffset({0, 0}); }, {250, 550}, true, 16},
};

using TableViewBeganTest = TableViewCaseTest<BeganCase>;

TEST_P(TableViewBeganTest, BeganRefusesHiddenAndOutsideAndRecordsTheCell) {
    const BeganCase& c = GetParam();
    table->reloadData();
    // Runs after the reload, because scrolling to the end needs content to scroll over.
    if (c.setup) c.setup(table, holder);
    EXPECT_EQ(began(c.point), c.taken);
    EXPECT_EQ(table->isDragging(), c.taken);
    TableViewCell* t = table->getTouchedCell();
    // Turns the touched cell into an index, with -1 for none, so that one comparison covers both
    // kinds of case.
    EXPECT_EQ(t ? t->getIdx() : -1, c.cell);
    if (c.taken) ended();
}

INSTANTIATE_TEST_SUITE_P(Points, TableViewBeganTest, ::testing::ValuesIn(kBeganCases), caseName<BeganCase>);

struct ThresholdCase {
    const char* name;
    std::vector<Vec2> moves;
    bool clear;   // the owner's public call before the end
    bool cancel;  // cancelled instead of ended
    bool reports; // cell 1 reported at the end
    friend void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }
};

// Starting at (250, 450), a move of 7 px still counts as a tap and one of 10 does not. Sideways
// movement counts too although it scrolls nothing, and coming back does not bring the dropped cell
// back.
const ThresholdCase kThresholdCases[] = {
    {"tap", {}, false, false, true},
    {"small wobble", {{253, 452}, {247, 448}, {250, 450}}, false, false, true},
    {"just at the threshold", {{250, 457}}, false, false, true},
    {"vertical move past it", {{250, 460}}, false, false, false},
    {"sideways move past it (no scroll)", {{262, 450}}, false, false, false},
    {"away and back", {{250, 480}, {250, 450}}, false, false, false},
    {"cleared by the owner", {}, true, false, false},
    {"cancelled", {}, false, true, false},
};

using TableViewThresholdTest = TableViewCaseTest<ThresholdCase>;

TEST_P(TableViewThresholdTest, MovesPastTheThresholdDropTheTouchedCell) {
    const ThresholdCase& c = GetParam();
    table->reloadData();
    ASSERT_TRUE(began({250, 450}));
    ASSERT_NE(table->getTouchedCell(), nullptr);
    for (const Vec2& p : c.moves) moved(p);
    if (c.clear) table->clearTouchedCell();
    if (c.cancel) cancelled();
    else ended();
    // Only a touch that ends normally with its cell still recorded is reported, and the start
    // point lies on cell 1.
    EXPECT_EQ(source.touched, c.reports ? std::vector<ssize_t>{1} : std::vector<ssize_t>{});
    EXPECT_EQ(table->getTouchedCell(), nullptr);
    EXPECT_FALSE(table->isDragging());
}

INSTANTIATE_TEST_SUITE_P(Moves, TableViewThresholdTest, ::testing::ValuesIn(kThresholdCases), caseName<ThresholdCase>);

TEST_F(TableViewTest, EndWithoutATakenTouchReportsNothing) {
    table->reloadData();
    EXPECT_FALSE(began({450, 450}));
    // A refused touch leaves nothing behind in the table, so its end, move and cancel must all be
    // ignored, in whatever order they come.
    ended();
    moved({250, 450});
    cancelled();
    EXPECT_TRUE(source.touched.empty());
    // A second finger is refused while the first is held; its end does not end the first.
    ASSERT_TRUE(began({250, 450}));
    RefPtr<Touch> other = makeRef<Touch>(1, Vec2{250, 350});
    EXPECT_FALSE(table->onTouchBegan(other.get(), nullptr));
    // The end of a finger that the table did not take must not be mistaken for the held one's, so
    // dragging goes on until the first finger lifts.
    table->onTouchEnded(other.get(), nullptr);
    EXPECT_TRUE(table->isDragging());
    ended();
    EXPECT_EQ(source.touched, std::vector<ssize_t>{1});
}

struct DragCase {
    const char* name;
    bool horizontal;
    Vec2 from, to; // 10 moves; the finger also strays across the table
    Vec2 start;    // offset after the reload
    Vec2 along;    // unit direction the content must follow
    friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

// Each finger travels 200 px along the table and strays 80 px across it; the stray part must not
// show in the offset.
const DragCase kDragCases[] = {
    {"vertical, finger up", false, {250, 300}, {330, 500}, {0, -1600}, {0, 1}},
    {"horizontal, finger left", true, {450, 300}, {250, 380}, {0, 0}, {-1, 0}},
};

using TableViewDragTest = TableViewCaseTest<DragCase>;

TEST_P(TableViewDragTest, DragScrollsAlongTheTableOnly) {
    const DragCase& c = GetParam();
    if (c.horizontal) makeHorizontal();
    table->reloadData();
    ASSERT_EQ(table->getContentOffset(), c.start);
    drag(c.from, c.to, 10);
    frames(120); // any glide runs out
    const Vec2 moved = table->getContentOffset() - c.start;
    // The dot product gives the distance travelled in the expected direction: a move by (-200, 0)
    // with the direction (-1, 0) is 200. A move the wrong way comes out negative.
    const float distance = moved.x * c.along.x + moved.y * c.along.y;
    EXPECT_GT(distance, 199.f) << "at least the finger's 200 px";
    EXPECT_EQ(c.horizontal ? moved.y : moved.x, 0.f) << "nothing across the table";
    EXPECT_GE(table->getContentOffset().x, table->minContainerOffset().x);
    EXPECT_LE(table->getContentOffset().y, 0.f);
    EXPECT_FALSE(table->isScrolling());
    // 200 px is two whole cells, so the first one has left the view.
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Directions, TableViewDragTest, ::testing::ValuesIn(kDragCases), caseName<DragCase>);

TEST_F(TableViewTest, AScaledTableMovesByTheFingersDistanceInItsOwnUnits) {
    holder->setScale(0.5f);
    table->setBounceable(false);
    table->reloadData();
    // At half size the view covers (50, 100) to (200, 300) in the window, so the finger starts
    // inside it.
    began({150, 120});
    // Five moves of 10 px each, all in window pixels, which the table must convert before it
    // scrolls.
    for (int i = 1; i <= 5; ++i) moved({150, 120.f + 10.f * static_cast<float>(i)});
    EXPECT_EQ(table->getContentOffset().y, -1600.f + 100.f); // 50 window px = 100 table units
    cancelled();
}

struct BounceCase {
    const char* name;
    bool bounce;
    friend void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }
};

const BounceCase kBounceCases[] = {{"bounce on", true}, {"bounce off", false}};

using TableViewBounceTest = TableViewCaseTest<BounceCase>;

TEST_P(TableViewBounceTest, BounceLetsTheContentPastTheEndAndSpringsBack) {
    const BounceCase& c = GetParam();
    table->setBounceable(c.bounce);
    table->reloadData(); // at the top: -1600
    began({250, 500});
    // Ten moves of 20 px pull the content 200 px beyond its start, where there is nothing left to
    // show.
    for (int i = 1; i <= 10; ++i) moved({250, 500.f - 20.f * static_cast<float>(i)}); // pull down
    const float pulled = table->getContentOffset().y;
    if (c.bounce) {
        // The content need not follow the finger one to one past the end, so only more than 50 of
        // the 200 px is required.
        EXPECT_LT(pulled, -1600.f - 50.f);
    } else {
        EXPECT_EQ(pulled, -1600.f);
    }
    ended();
    // Time enough for the content to spring back. With bounce off nothing moves, and the same
    // final position must hold.
    frames(120);
    EXPECT_EQ(table->getContentOffset().y, -1600.f);
    EXPECT_FALSE(table->isScrolling());
    EXPECT_EQ(liveIndexes(table, source.count), (std::set<ssize_t>{0, 1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Bounce, TableViewBounceTest, ::testing::ValuesIn(kBounceCases), caseName<BounceCase>);

TEST_F(TableViewTest, FlickGlidesOnAndStops) {
    table->reloadData();
    began({250, 250});
    // Four quick moves of 30 px upwards, still moving at the moment of release, which is what
    // gives the content its speed.
    for (int i = 1; i <= 4; ++i) moved({250, 250.f + 30.f * static_cast<float>(i)});
    const float released = table->getContentOffset().y;
    ended();
    frames(5);
    EXPECT_GT(table->getContentOffset().y, released);
    frames(300);
    EXPECT_FALSE(table->isScrolling());
    const float stopped = table->getContentOffset().y;
    // A glide that reaches the end must settle within the range and not beyond it.
    EXPECT_LE(stopped, 0.f);
    frames(10);
    EXPECT_EQ(table->getContentOffset().y, stopped);
}

// The owner pulls an item out sideways: it drops the touched cell and ends the table's touch,
// after which the table must stay where it is and report nothing.
TEST_F(TableViewTest, OwnerEndingASidewaysMoveLeavesTheTableStill) {
    table->reloadData();
    // A place in the middle leaves room both ways, so no spring from either end can move the table
    // afterwards.
    table->setContentOffset({0.f, -1000.f});
    ASSERT_TRUE(began({250, 450}));
    ASSERT_NE(table->getTouchedCell(), nullptr);
    // In all 75 px to the side and 20 px up, so the finger moves mostly across the table.
    for (int i = 1; i <= 5; ++i) moved({250.f + 15.f * static_cast<float>(i), 450.f + 4.f * static_cast<float>(i)});
    const Vec2 released = table->getContentOffset();
    EXPECT_GT(released.y, -1000.f); // the small upward part still scrolled
    table->clearTouchedCell();
    ended();
    // Long enough for a glide or a spring to show itself if the release had started one.
    frames(60);
    EXPECT_EQ(table->getContentOffset(), released);
    EXPECT_FALSE(table->isScrolling());
    EXPECT_TRUE(source.touched.empty());
}

struct ScrollCase {
    const char* name;
    Source::Cells cells;
    friend void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }
};

const ScrollCase kScrollCases[] = {
    {"source dequeues cells", Source::Cells::Reuse},
    {"source always makes new cells", Source::Cells::AlwaysNew},
    {"source moves one item per index into new cells", Source::Cells::MoveItems},
};

// No cell outlives its table: checked once the fixture has let the table go.
class TableViewScrollTest : public TableViewCaseTest<ScrollCase> {
protected:
    void TearDown() override {
        // The base tear-down has to run first, since it lets the table and its cells go; the count
        // means something only after that.
        TableViewCaseTest::TearDown();
        EXPECT_EQ(CountedCell::alive, 0);
    }
};

TEST_P(TableViewScrollTest, ScrollingAThousandTimesKeepsCellsAndListenersBounded) {
    using C = Source::Cells;
    const C cells = GetParam().cells;
    source.cells = cells;
    // With a length of 37 the content is 7400 long, and cells are cut off at both edges of the
    // view at most offsets.
    source.length = 37.f; // cells that do not line up with the view
    source.count = 200;
    table->reloadData();
    frames(1);
    // Taken after the first cells are on screen, so their listeners are already part of the
    // starting number.
    const size_t listeners = dispatcher().getListenerCount();
    int most = 0;
    size_t mostListeners = 0;
    float y = table->minContainerOffset().y;
    float step = 53.f;
    for (int i = 0; i < 1000; ++i) {
        // Ten of the thousand rounds, 50, 150 and so on up to 950, drag by finger; the others set
        // the offset directly, so both ways of scrolling are covered.
        if (i % 100 == 50) {
            drag({250, 300}, {250, 520}, 6);
        } else {
            y += step;
            // Turns around at either end of the range. At 53 per round a full sweep takes about
            // 133 rounds, so the test crosses the content more than seven times.
            if (y > 0.f || y < table->minContainerOffset().y) step = -step;
            table->setContentOffset({0.f, y});
        }
        frames(1); // drains the frame's autoreleased cells
        most = std::max(most, CountedCell::alive);
        mostListeners = std::max(mostListeners, dispatcher().getListenerCount());
        // A cell that has left the view must leave the container as well, whether it is queued or
        // dropped.
        ASSERT_EQ(table->getContainer()->getChildrenCount(), table->getLiveCellCount());
        for (ssize_t idx = 0; idx < source.count; ++idx) {
            TableViewCell* cell = table->cellAtIndex(idx);
            if (!cell) continue;
            // Two children would mean that a reused cell was filled again, and none that its item
            // was moved away while the cell was still shown.
            ASSERT_EQ(cell->getChildrenCount(), 1u) << "cell " << idx;
            if (cells == C::MoveItems) {
                ASSERT_EQ(source.items[static_cast<size_t>(idx)]->getParent(), cell);
            }
        }
    }
    EXPECT_LE(most, 40); // 12 fit in the view; the rest wait in the bounded queue
    EXPECT_LE(table->getQueuedCellCount(), table->getLiveCellCount() + 8);
    // One listener per item shown, plus what was there before.
    EXPECT_LE(mostListeners, listeners + 16);
    if (cells == C::Reuse) {
        // Holds the number of cells ever made to 40 over all rounds, which works only if the table
        // offers its old cells again.
        EXPECT_LE(source.made, 40);
    }
    // The source holds its own references to the items, so they are dropped here and do not
    // outlast the tear-down.
    source.items.clear();
}

INSTANTIATE_TEST_SUITE_P(Sources, TableViewScrollTest, ::testing::ValuesIn(kScrollCases), caseName<ScrollCase>);

TEST_F(TableViewTest, ReloadKeepsThePlaceAndFollowsNewCounts) {
    table->reloadData();
    // 500 above the start at -1600, which is five cells of 100 scrolled out at the top.
    table->setContentOffset({0.f, -1100.f}); // index 5 at the top
    ASSERT_EQ(worldOrigin(5), Vec2(100, 500));
    // Keeps a finger down across the reload. The touched cell belongs to the old set, so the table
    // must forget it and report nothing at the end.
    began({250, 550});
    ASSERT_NE(table->getTouchedCell(), nullptr);
    table->reloadData();
    EXPECT_EQ(table->getTouchedCell(), nullptr);
    EXPECT_EQ(worldOrigin(5), Vec2(100, 500));
    ended();
    EXPECT_TRUE(source.touched.empty());

    // Offsets count from the far end, so ten more cells move the same place from -1100 to -2100.
    // Keeping the old number would show other cells.
    source.count = 30; // longer: the same cell stays on top
    table->reloadData();
    EXPECT_EQ(worldOrigin(5), Vec2(100, 500));
    // Six cells are 600 long, so offsets run only from -200 to 0. Having index 5 on top would need
    // 300, and the limit of 0 shows cells 2 to 5.
    source.count = 6; // shorter: clamped to the far end
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(liveIndexes(table, source.count), (std::set<ssize_t>{2, 3, 4, 5}));
    source.count = 0;
    table->reloadData();
    EXPECT_EQ(table->getLiveCellCount(), 0u);
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
    // An empty table still takes touches inside its view; there is just no cell to record or
    // report.
    EXPECT_TRUE(began({250, 450}));
    EXPECT_EQ(table->getTouchedCell(), nullptr);
    ended();
    EXPECT_TRUE(source.touched.empty());
}

TEST_F(TableViewTest, DrawingIsClippedToTheView) {
    // Has to be set before the reload, because only newly made cells get the picture.
    source.paint = true;
    table->reloadData();
    table->setContentOffset({0.f, -1550.f}); // cell 0 sticks out half above the top
    Image img = fctest::renderRunningScene();
    auto red = [&](int x, int y) { return fctest::worldPixel(img, x, y).r > 200; };
    EXPECT_TRUE(red(250, 590));  // inside, near the top
    EXPECT_TRUE(red(120, 210));  // inside, near the bottom corner
    EXPECT_FALSE(red(250, 610)); // above: cell 0 reaches up to 650 unclipped
    EXPECT_FALSE(red(250, 190)); // below
    EXPECT_FALSE(red(90, 400));  // left
    EXPECT_FALSE(red(410, 400)); // right

    table->setClippingToBounds(false);
    img = fctest::renderRunningScene();
    // The same scene without clipping: cell 0 now shows its upper half, which reaches from 600 to
    // 650.
    EXPECT_TRUE(red(250, 640));
}

TEST_F(TableViewTest, BrokenDataSourceIsLoggedAndSafe) {
    // One capture serves all the steps, so each kind of fault is recognised by its own words in
    // the message.
    LogCapture log;
    source.giveNull = true;
    table->reloadData();
    EXPECT_EQ(table->getLiveCellCount(), 0u);
    EXPECT_TRUE(log.contains("no cell", LogLevel::Error));
    EXPECT_TRUE(began({250, 450}));
    ended();

    source.giveNull = false;
    // A negative count is treated as no cells and logged, so it must never reach an index or a
    // size calculation.
    source.count = -3;
    table->reloadData();
    EXPECT_EQ(table->getNumberOfCells(), 0);
    EXPECT_TRUE(log.contains("-3 cells", LogLevel::Error));

    source.count = 5;
    source.length = std::nanf("");
    table->reloadData();
    EXPECT_TRUE(log.contains("unusable size", LogLevel::Error));
    // A NaN length must not spread into the offsets: the range falls back to zero, as for an empty
    // table.
    EXPECT_EQ(table->minContainerOffset(), Vec2(0, 0));

    table->setDataSource(nullptr);
    table->reloadData();
    EXPECT_EQ(table->getLiveCellCount(), 0u);
}

TEST_F(TableViewTest, DelegateMayRemoveTheTableWhenACellIsTouched) {
    table->reloadData();
    // The table is taken out of the scene from inside its own end-of-touch handling, so it must
    // not depend on still having a parent once the delegate returns.
    source.onTouched = [](TableView* t) { t->removeFromParent(); };
    ASSERT_TRUE(began({250, 450}));
    ended();
    EXPECT_EQ(source.touched, std::vector<ssize_t>{1});
    EXPECT_EQ(table->getParent(), nullptr);
    // The table has left the scene, so the fixture's borrowed pointer is cleared; the tear-down
    // works through the holder and does not need it.
    table = nullptr;
}

} // namespace

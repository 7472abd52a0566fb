#pragma once

#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"

#include <deque>
#include <map>
#include <vector>

namespace engine {

class TableView;

/// Tells a TableView how many cells it has, how big each is, and builds the cell for an index.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// Size of the cell at `idx`; by default `cellSizeForTable`.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { return {}; }
    /// The cell to show at `idx` (a new one, or one from `dequeueCell`).
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

/// Hears of scrolling and of taps on cells.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
};

/// A scroll view showing a list of cells in one direction, building only the visible ones.
///
/// Index 0 sits at the start: the left edge (horizontal) or the top (vertical, top-down fill;
/// bottom-up puts it at the bottom). Cells that scroll out of view leave the container with
/// clean-up (their actions, timers and listeners go, so content that registers a listener each
/// time it enters does not pile them up) and wait in a small queue for `dequeueCell`; the queue
/// is bounded, so a data source that always makes new cells does not make the number of cells
/// grow. Content shorter than the view starts at its
/// start edge and does not scroll.
///
/// The table registers no listener. Its owner passes touches on: a taken touch records the
/// cell under it, a move past the threshold or `clearTouchedCell` drops it, and the end reports
/// a cell that survived to the delegate's `tableCellTouched`.
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    /// A vertical, top-down table; nothing is asked of the data source until reloadData.
    /// The data source is not owned and must outlive the table (or be unset first).
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    /// Not owned, like the data source; also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return tableDelegate_; }

    /// Horizontal or vertical (Both is taken as vertical); the next reload starts at index 0.
    void setDirection(Direction direction);
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    /// Asks the data source again for the count, the sizes and the visible cells. The view keeps
    /// showing the same distance from the start (clamped), except on the first reload and after
    /// a direction change, which start at index 0. Drops the touched cell.
    void reloadData();
    /// The live (shown) cell at `idx`, or null.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    /// A cell that left the view, for reuse; null when none waits. The caller gets it
    /// autoreleased and no longer in the queue.
    TableViewCell* dequeueCell();

    ssize_t getNumberOfCells() const { return count_; }
    /// Cells shown now and cells waiting for reuse.
    size_t getLiveCellCount() const { return used_.size(); }
    size_t getQueuedCellCount() const { return freed_.size(); }
    /// Lower-left corner of the cell at `idx` in container space.
    Vec2 offsetFromIndex(ssize_t idx) const;
    /// Index of the cell under a container-space point, or -1.
    ssize_t indexFromOffset(const Vec2& containerPoint) const;

    /// The cell recorded when the held touch went down, until dropped.
    TableViewCell* getTouchedCell() const { return touchedCell_.get(); }
    void clearTouchedCell() { touchedCell_.reset(); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    TableView() = default;
    void onScrolled() override;

private:
    bool vertical() const { return getDirection() != Direction::Horizontal; }
    /// Along the fill direction from the start edge, for a container-space point.
    float alongFromPoint(const Vec2& p) const;
    ssize_t indexFromAlong(float along) const;
    Vec2 startOffset() const;
    void recomputePositions();
    void placeCell(ssize_t idx);
    void moveToQueue(TableViewCell* cell);
    void layoutVisible();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    bool needsStart_ = true;
    bool laying_ = false;

    ssize_t count_ = 0;
    std::vector<float> positions_; // start of each cell along the fill direction, plus the end
    std::map<ssize_t, RefPtr<TableViewCell>> used_;
    std::deque<RefPtr<TableViewCell>> freed_;
    size_t peakUsed_ = 0;
    RefPtr<TableViewCell> touchedCell_;
};

} // namespace engine

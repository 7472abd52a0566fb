/*
 * Shows a long list by keeping cells just for the visible index range and recycling the others.
 * reloadData asks the data source for count and sizes, builds the running sums in positions_ and
 * applies an offset; this and later scrolling reach layoutVisible through onScrolled. That method
 * turns the offset into a range of indices, moves cells outside it to freed_ and has placeCell
 * request the missing ones, for which a source can call dequeueCell. Touches remember the cell
 * under the finger and report it if no drag took place.
 */
#include "engine/ui/TableView.h"

#include "engine/base/Log.h"
#include "engine/event/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr const char* kTag = "TableView";
// More cells than any screen can hold; a larger count is taken as a broken data source.
constexpr ssize_t kMaxCells = ssize_t{1} << 20;
constexpr size_t kMinQueue = 4;
} // namespace

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = new TableView();
    if (!table->initWithViewSize(viewSize)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->dataSource_ = dataSource;
    // The qualified call skips this class's own setDirection, so needsStart_ isn't touched here.
    table->ScrollView::setDirection(Direction::Vertical);
    return table;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setDirection(Direction direction) {
    // Cells are laid out along one axis, so Both falls back to vertical.
    if (direction == Direction::Both) direction = Direction::Vertical;
    // The flag takes effect at the next reloadData, which then goes to the start and drops the old
    // scroll position.
    if (direction != getDirection()) needsStart_ = true;
    ScrollView::setDirection(direction);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order != fillOrder_) needsStart_ = true;
    fillOrder_ = order;
}

// --- Geometry --------------------------------------------------------------------------------

float TableView::alongFromPoint(const Vec2& p) const {
    // Gives the distance from the leading edge of cell 0. Top down this runs against the y axis:
    // in a container 500 high, y = 480 is 20 along.
    if (!vertical()) return p.x;
    if (fillOrder_ == VerticalFillOrder::BottomUp) return p.y;
    return getContainerSize().height - p.y;
}

ssize_t TableView::indexFromAlong(float along) const {
    if (count_ <= 0) return -1;
    auto end = positions_.begin() + count_ + 1;
    // Finds the last cell starting at or before the distance. With three cells of 50, positions_
    // is 0, 50, 100, 150: 50 gives cell 1, while -10 and 150 are clamped to cells 0 and 2.
    ssize_t idx = (std::upper_bound(positions_.begin(), end, along) - positions_.begin()) - 1;
    return std::clamp<ssize_t>(idx, 0, count_ - 1);
}

ssize_t TableView::indexFromOffset(const Vec2& containerPoint) const {
    if (count_ <= 0) return -1;
    const float along = alongFromPoint(containerPoint);
    // The negated test also rejects NaN. Points in the blank part of a container larger than its
    // cells give -1.
    if (!(along >= 0.f) || along >= positions_[static_cast<size_t>(count_)]) return -1;
    return indexFromAlong(along);
}

Vec2 TableView::offsetFromIndex(ssize_t idx) const {
    if (idx < 0 || idx >= count_) return {};
    const auto i = static_cast<size_t>(idx);
    if (!vertical()) return {positions_[i], 0.f};
    if (fillOrder_ == VerticalFillOrder::BottomUp) return {0.f, positions_[i]};
    // A cell's lower edge is wanted, which top down is the end of its span: in a container 500
    // high, cell 0 of length 50 sits at y = 450.
    return {0.f, getContainerSize().height - positions_[i + 1]};
}

Vec2 TableView::startOffset() const {
    // The top of the list is the lowest offset: a 200 high view on a 500 high container starts at
    // -300.
    if (vertical() && fillOrder_ == VerticalFillOrder::TopDown) return {0.f, minContainerOffset().y};
    return {0.f, 0.f};
}

void TableView::recomputePositions() {
    ssize_t n = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    if (n < 0 || n > kMaxCells) {
        FC_LOGE(kTag, "data source gave %zd cells; showing %s", n, n < 0 ? "none" : "the first 1048576");
        n = n < 0 ? 0 : kMaxCells;
    }
    count_ = n;
    // One extra entry holds the total, so the end of cell i can be read as positions_[i + 1] for
    // the last cell too.
    positions_.assign(static_cast<size_t>(n) + 1, 0.f);
    float total = 0.f;
    bool reported = false;
    for (ssize_t i = 0; i < n; ++i) {
        const Size s = dataSource_->tableCellSizeForIndex(this, i);
        float len = vertical() ? s.height : s.width;
        if (!std::isfinite(len) || len < 0.f) {
            if (!reported) FC_LOGE(kTag, "cell %zd has an unusable size; taken as 0", i);
            reported = true;
            len = 0.f;
        }
        positions_[static_cast<size_t>(i)] = total;
        total += len;
    }
    positions_[static_cast<size_t>(n)] = total;
    const Size& view = getViewSize();
    // The container is at least as large as the view, which keeps a short top-down list at the
    // top: two cells of 50 in a 200 high view sit at 150 and 100.
    setContainerSize(vertical() ? Size{view.width, std::max(total, view.height)}
                                : Size{std::max(total, view.width), view.height});
}

// --- Cells -----------------------------------------------------------------------------------

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    auto it = used_.find(idx);
    return it == used_.end() ? nullptr : it->second.get();
}

TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = std::move(freed_.front());
    freed_.pop_front();
    // The queue's reference ends with this method; retain plus autorelease keeps the cell alive
    // until the caller has taken it.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

void TableView::moveToQueue(TableViewCell* cell) {
    if (!cell) return;
    RefPtr<TableViewCell> keep(cell);
    // A cell that leaves the table under the finger must not be reported as touched later.
    if (touchedCell_.get() == cell) touchedCell_.reset();
    if (cell->getParent() == getContainer()) cell->removeFromParent(true);
    cell->reset();
    // Bounded, so sources that never reuse cells do not pile them up.
    const size_t cap = std::max(kMinQueue, peakUsed_ + 2);
    // The cap is 4 at least: a peak of 10 cells allows 12 waiting, a peak of 0 allows 4. A cell
    // over the cap isn't queued, so the table lets go of it.
    if (freed_.size() < cap && std::find(freed_.begin(), freed_.end(), keep) == freed_.end())
        freed_.push_back(keep);
}

void TableView::placeCell(ssize_t idx) {
    TableViewCell* raw = dataSource_ ? dataSource_->tableCellAtIndex(this, idx) : nullptr;
    if (!raw) {
        FC_LOGE(kTag, "data source gave no cell for index %zd", idx);
        // The index stays out of used_, so the next layout that covers it asks the source again.
        return;
    }
    RefPtr<TableViewCell> cell(raw);
    // A source may hand back a waiting cell without dequeueing it, or a cell shown elsewhere.
    freed_.erase(std::remove(freed_.begin(), freed_.end(), cell), freed_.end());
    for (auto it = used_.begin(); it != used_.end();) {
        // One cell can stand at one index: an older entry for it goes, or two indices would share
        // a single node.
        if (it->second == cell && it->first != idx) it = used_.erase(it);
        else ++it;
    }
    cell->setIdx(idx);
    Vec2 at = offsetFromIndex(idx);
    // offsetFromIndex gives the lower left corner, so the anchor is added for cells positioned by
    // their anchor point.
    if (!cell->isIgnoreAnchorPointForPosition()) at += cell->getAnchorPointInPoints();
    cell->setPosition(at);
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParent(false);
        getContainer()->addChild(cell.get());
    }
    used_[idx] = cell;
}

void TableView::layoutVisible() {
    // The data source runs inside this method and may scroll the table; without the guard, the
    // nested call would change used_ in the middle of the work.
    if (laying_) return;
    laying_ = true;
    if (count_ <= 0 || !dataSource_) {
        while (!used_.empty()) {
            RefPtr<TableViewCell> cell = used_.begin()->second;
            used_.erase(used_.begin());
            moveToQueue(cell.get());
        }
        laying_ = false;
        return;
    }
    const Vec2 off = getContentOffset();
    const Size& view = getViewSize();
    float a0, a1;
    if (!vertical()) {
        a0 = -off.x;
        a1 = a0 + view.width;
    } else {
        const float y0 = -off.y, y1 = y0 + view.height;
        if (fillOrder_ == VerticalFillOrder::BottomUp) {
            a0 = y0;
            a1 = y1;
        } else {
            const float h = getContainerSize().height;
            // Top down the range is mirrored: container 500, view 200 and offset -300 give y from
            // 300 to 500, so a0 = 0 and a1 = 200.
            a0 = h - y1;
            a1 = h - y0;
        }
    }
    const ssize_t first = indexFromAlong(a0);
    auto end = positions_.begin() + count_ + 1;
    // lower_bound leaves out a cell that starts exactly at the far edge: with cells of 50 and a1 =
    // 200, the last is cell 3, not cell 4.
    ssize_t last = (std::lower_bound(positions_.begin(), end, a1) - positions_.begin()) - 1;
    last = std::clamp<ssize_t>(last, first, count_ - 1);

    // Cells leaving the range are queued before new ones are requested, so the source can reuse
    // them in the same pass.
    for (auto it = used_.begin(); it != used_.end();) {
        if (it->first < first || it->first > last) {
            RefPtr<TableViewCell> cell = it->second;
            it = used_.erase(it);
            moveToQueue(cell.get());
        } else {
            ++it;
        }
    }
    for (ssize_t i = first; i <= last; ++i)
        if (!used_.count(i)) placeCell(i);
    peakUsed_ = std::max(peakUsed_, used_.size());
    laying_ = false;
}

void TableView::onScrolled() { layoutVisible(); }

void TableView::reloadData() {
    if (!dataSource_) FC_LOGE(kTag, "reloadData without a data source; the table is empty");
    RefPtr<TableView> keep(this);
    const bool restart = needsStart_;
    // Measured before the sizes change, so the distance from the start survives. With a 200 high
    // view, top down, offset -250 in a 500 high container is 50 from the start; at 600 high it
    // becomes -350.
    const Vec2 fromStart = getContentOffset() - startOffset();
    touchedCell_.reset();
    while (!used_.empty()) {
        RefPtr<TableViewCell> cell = used_.begin()->second;
        used_.erase(used_.begin());
        moveToQueue(cell.get());
    }
    // Reset after the cells are queued, so the old peak still sets how many of them are kept.
    peakUsed_ = 0;
    recomputePositions();
    needsStart_ = false;
    stopScrolling();
    // This also fills the table, since applyOffset calls onScrolled even when the offset is
    // unchanged.
    applyOffset(restart ? startOffset() : clampToBounds(startOffset() + fromStart));
}

// --- Touches ---------------------------------------------------------------------------------

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    touchedCell_.reset();
    const ssize_t idx = indexFromOffset(getContainer()->convertToNodeSpace(touch->getLocation()));
    // Stays null where the source gave no cell, and no touch is reported then.
    if (idx >= 0) touchedCell_ = cellAtIndex(idx);
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    if (!isHeld(touch)) return;
    ScrollView::onTouchMoved(touch, event);
    // Past the move threshold the touch is a drag and can no longer count as a tap on a cell.
    if (isTouchMoved()) touchedCell_.reset();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    if (!isHeld(touch)) return;
    RefPtr<TableView> keep(this); // the delegate may drop the table
    // Taken out first, because ending the touch in the base class can move the content and recycle
    // cells.
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    touchedCell_.reset();
    ScrollView::onTouchEnded(touch, event);
    // The cell must still be the one shown at its index; one recycled in the meantime isn't
    // reported.
    if (cell && cellAtIndex(cell->getIdx()) == cell.get() && tableDelegate_)
        tableDelegate_->tableCellTouched(this, cell.get());
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    if (!isHeld(touch)) return;
    touchedCell_.reset();
    ScrollView::onTouchCancelled(touch, event);
}

} // namespace engine

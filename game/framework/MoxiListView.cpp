#include "framework/MoxiListView.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionMove.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/sprite/Sprite.h"

#include <new>

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::TableView;
using engine::TableViewCell;
using engine::Vec2;

namespace {
constexpr const char* kTag = "MoxiListView";
}

MoxiListView* MoxiListView::create() { return finishCreate(new (std::nothrow) MoxiListView()); }

MoxiListView::~MoxiListView() {
    // The table may outlive the list for a moment (it is its area's child); it must not call
    // back into a list that is going.
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

void MoxiListView::onEnter() {
    if (Node* ui = getUINode()) savedUIPos_ = ui->getPosition();
    enterWithFixedPriority(touchListener, kTouchPriority);
}

void MoxiListView::onExit() {
    removeTouchListener(touchListener);
    // The touch that dragged an item out will never end here: back on the scene, the strip's
    // first touch scrolls again and no release applies a forgotten item. (The drag view's exit
    // takes the copy away.)
    dragging_ = false;
    selected_.reset();
    dragged_ = nullptr;
    MoxiDropView::onExit();
}

Node* MoxiListView::area() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(kAreaName) : nullptr;
}

MoxiListIconView* MoxiListView::iconAt(ssize_t idx) const {
    if (idx < 0 || static_cast<size_t>(idx) >= icons_.size()) return nullptr;
    return icons_[static_cast<size_t>(idx)].get();
}

// --- Touches --------------------------------------------------------------------------------

bool MoxiListView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    RefPtr<TableView> table = table_;
    if (!table || !table->onTouchBegan(touch, event)) return false;
    touchStart_ = touch->getLocation();
    // Whatever an earlier touch picked (a drag, a cancel) is not under this finger.
    selected_.reset();
    if (TableViewCell* cell = table->getTouchedCell()) selected_ = iconAt(cell->getIdx());
    return true;
}

void MoxiListView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (dragging_) {
        onDropListMoved(touch);
        return;
    }
    RefPtr<TableView> table = table_;
    MoxiListIconView* chosen = selected_.get();
    if (table && isDroped_ && chosen && chosen->getIconNum() >= 0 &&
        listgeom::pullsOut(direction_, touchStart_, touch->getLocation())) {
        // The table lets go (no scrolling on, no tap counted) and the drag takes over.
        table->clearTouchedCell();
        table->onTouchEnded(touch, event);
        dragging_ = true;
        dragged_ = chosen;
        onDropListBegan(touch);
        return;
    }
    if (table) table->onTouchMoved(touch, event);
}

void MoxiListView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (dragging_) {
        dragging_ = false;
        onDropListEnded(touch);
        dragged_ = nullptr;
        return;
    }
    // Held for the call: a tap may make the room refill the strip, which replaces the table.
    RefPtr<TableView> table = table_;
    if (table) table->onTouchEnded(touch, event);
    selected_.reset();
}

void MoxiListView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (dragging_) {
        dragging_ = false;
        onDropListEnded(touch);
        dragged_ = nullptr;
        return;
    }
    RefPtr<TableView> table = table_;
    if (table) table->onTouchCancelled(touch, event);
}

// --- Drag-out -------------------------------------------------------------------------------

void MoxiListView::onDropListBegan(engine::Touch* touch) {
    MoxiListIconView* chosen = selected_.get();
    if (!chosen) return;
    setDropNode(chosen);
    onDropBegin(touch, chosen->getFileName(), false, false);
}

void MoxiListView::onDropListMoved(engine::Touch* touch) { onDropMove(touch); }

void MoxiListView::onDropListEnded(engine::Touch* touch) {
    RefPtr<MoxiListIconView> chosen(selected_.get());
    showChosen(chosen.get());
    if (engine::Sprite* copy = getDropingView()) copy->setVisible(false);
    if (chosen) chosen->onClick();
    onDropEnd(touch);
}

// --- Table ----------------------------------------------------------------------------------

void MoxiListView::scrollViewDidScroll(engine::ScrollView*) {}
void MoxiListView::scrollViewDidZoom(engine::ScrollView*) {}

Size MoxiListView::getIconSize(ssize_t idx) const {
    MoxiListIconView* icon = iconAt(idx);
    const Size iconSize = icon ? icon->getContentSize() : Size{};
    Node* quyu = area();
    if (!table_ || !quyu) return iconSize;
    return listgeom::cellSize(listgeom::isVerticalTable(direction_), iconSize, quyu->getContentSize());
}

Size MoxiListView::tableCellSizeForIndex(TableView*, ssize_t idx) { return getIconSize(idx); }

TableViewCell* MoxiListView::tableCellAtIndex(TableView* table, ssize_t idx) {
    if (TableViewCell* live = table->cellAtIndex(idx)) return live;
    TableViewCell* cell = TableViewCell::create();
    const Size size = getIconSize(idx);
    cell->setContentSize(size);
    if (MoxiListIconView* icon = iconAt(idx)) {
        // The icon moves from the cell that scrolled away into this one.
        RefPtr<MoxiListIconView> keep(icon);
        icon->removeFromParent(false);
        icon->setPosition(size.width / 2.f, size.height / 2.f);
        cell->addChild(icon);
    }
    return cell;
}

ssize_t MoxiListView::numberOfCellsInTableView(TableView*) { return static_cast<ssize_t>(icons_.size()); }

void MoxiListView::tableCellTouched(TableView*, TableViewCell* cell) {
    if (!cell) return;
    RefPtr<MoxiListIconView> chosen(iconAt(cell->getIdx()));
    if (!chosen) return;
    chosen->onClick();
    showChosen(chosen.get());
}

void MoxiListView::showChosen(const MoxiListIconView* chosen) {
    // Only colours change here, so the set cannot change under the loop.
    for (const auto& icon : icons_) icon->onClickEffect(icon.get() == chosen);
}

// --- Building and sliding -------------------------------------------------------------------

void MoxiListView::removeTable() {
    if (!table_) return;
    table_->removeFromParent(true);
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
    table_ = nullptr;
}

void MoxiListView::addIconView(const std::vector<MoxiListIconView*>& icons, int direction) {
    // The new set is held before the old one is let go: a refill may pass icons of the old set,
    // which the list alone keeps alive.
    std::vector<RefPtr<MoxiListIconView>> fresh;
    fresh.reserve(icons.size());
    for (MoxiListIconView* icon : icons)
        if (icon) fresh.emplace_back(icon);
    removeTable();
    icons_.swap(fresh);
    fresh.clear();
    direction_ = direction;
    // The icon under a finger that is dragging it out stays picked (and alive, through
    // `dragged_`): the release still puts its item on.
    if (!dragging_) selected_.reset();

    Node* ui = getUINode();
    Node* quyu = area();
    if (!quyu) {
        FC_LOGE(kTag, "addIconView: the strip's layout has no \"%s\"; no table is built", kAreaName);
        return;
    }
    const bool vertical = listgeom::isVerticalTable(direction);
    TableView* table = TableView::create(this, quyu->getContentSize());
    table->setDirection(vertical ? engine::ScrollView::Direction::Vertical : engine::ScrollView::Direction::Horizontal);
    table->setPosition(0.f, 0.f);
    table->setDelegate(this);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    quyu->addChild(table);
    // The area is drawn unscaled and the table carries the strip's scale instead.
    const float s = ui->getScale();
    if (s != 0.f) quyu->setScale(1.f / s);
    table->setScale(s);
    table_ = table;
    table->reloadData();
}

void MoxiListView::onListVisible(bool show) {
    Node* ui = getUINode();
    if (!table_ || !ui) return;
    ui->stopAllActions();
    if (show) {
        setVisible(true);
        ui->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kSlideDuration, savedUIPos_)));
        return;
    }
    Node* bg = ui->getChildByName(kBackgroundName);
    const Size bgSize = bg ? bg->getContentSize() : Size{};
    const Vec2 target = listgeom::hiddenPosition(savedUIPos_, listgeom::isVerticalTable(direction_), bgSize,
                                                 ui->getScaleX(), ui->getScaleY());
    engine::WeakPtr<MoxiListView> self(this);
    ui->runAction(engine::Sequence::createWith(
        engine::DelayTime::create(kHideDelay),
        engine::EaseBackOut::create(engine::MoveTo::create(kSlideDuration, target)), engine::CallFunc::create([self] {
            if (MoxiListView* list = self.get()) list->setVisible(false);
        })));
}

void MoxiListView::onRunEndSlideStart() {
    if (!table_) return;
    RefPtr<TableView> table = table_;
    table->reloadData();
    if (listgeom::isVerticalTable(direction_)) {
        table->setContentOffset(table->maxContainerOffset());
        table->setContentOffsetInDuration(table->minContainerOffset(), kIntroScrollDuration);
    } else {
        table->setContentOffset(table->minContainerOffset());
        table->setContentOffsetInDuration(table->maxContainerOffset(), kIntroScrollDuration);
    }
}

void MoxiListView::onRunStartSlideEnd() {
    if (!table_) return;
    RefPtr<TableView> table = table_;
    table->reloadData();
    table->setContentOffset(table->minContainerOffset());
    table->setContentOffsetInDuration(table->maxContainerOffset(), kIntroScrollDuration);
}

Vec2 MoxiListView::getListMinContentOffset() const { return table_ ? table_->minContainerOffset() : Vec2{}; }

#pragma once

#include "framework/ListGeometry.h"
#include "framework/MoxiDropView.h"
#include "framework/MoxiListIconView.h"

#include "engine/base/RefPtr.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/ui/TableView.h"

#include <vector>

/// The item strip of the rooms and dress-up scenes: a scrolling table of the engine, filled
/// with `MoxiListIconView`s, inside the child "quyu" of the strip's layout (its UI node, which
/// also has a background "bg"). A tap applies the item under the finger and greys it; where the
/// room allows it (`setIsDroped`), a finger that leaves the strip sideways (vertical strip) or
/// upwards (horizontal strip) by more than 60 window pixels drags the item out instead.
///
/// Its listener has the fixed priority -1: after the dialogs and the effect layer, before every
/// scene view. A touch outside the table (or with no table) is not taken.
///
/// Icons: the list takes its own reference to every icon handed to `addIconView` and lets the
/// earlier set go when it is refilled. A room or scene that builds icons with `create()` hands
/// them over as they are (autoreleased) and keeps no reference of its own, so a refill frees the
/// old icons and nothing leaks; one that must keep an icon holds its own `RefPtr`.
class MoxiListView : public MoxiDropView, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -1;
    static constexpr float kSlideDuration = 0.5f;
    static constexpr float kHideDelay = 0.1f;
    static constexpr float kIntroScrollDuration = 0.5f;
    static constexpr const char* kAreaName = "quyu";
    static constexpr const char* kBackgroundName = "bg";

    static MoxiListView* create();
    ~MoxiListView() override;

    /// Registers the list's own listener and records the strip's shown place; no effect tick.
    void onEnter() override;
    /// Removes the listener and forgets a drag-out in progress, then the drag view's exit.
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    /// The chosen icon becomes the drop node and its picture follows the finger.
    virtual void onDropListBegan(engine::Touch* touch);
    virtual void onDropListMoved(engine::Touch* touch);
    /// Greys the dragged icon, hides the copy, applies the item, then ends the drop.
    virtual void onDropListEnded(engine::Touch* touch);

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(engine::TableView* table) override;
    /// The tapped icon applies its item and is greyed; every other icon turns white.
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    virtual bool getIsDroped() const { return isDroped_; }
    virtual void setIsDroped(bool droped) { isDroped_ = droped; }

    /// (Re)builds the table for `icons` in display order, laid out by `direction` (a
    /// LIST_DIRECTION). The list takes its own reference to each icon and drops those of the
    /// earlier set; an icon being dragged out is kept until its finger lifts, so that drag still
    /// ends in its item put on. Needs the UI node with its child "quyu"; without it no table is
    /// built.
    void addIconView(const std::vector<MoxiListIconView*>& icons, int direction);
    /// Slides the strip in (to its shown place) or out (by the width or height of "bg"), then
    /// hides it. Nothing before the first `addIconView`.
    void onListVisible(bool show);
    /// Shows the whole strip passing by: from the far end back to the first item in 0.5 s.
    void onRunEndSlideStart();
    /// From the minimum offset to the maximum in 0.5 s.
    void onRunStartSlideEnd();
    engine::Vec2 getListMinContentOffset() const;
    /// The cell size for the icon at `idx`.
    engine::Size getIconSize(ssize_t idx) const;

    engine::TableView* getTable() const { return table_.get(); }
    const std::vector<engine::RefPtr<MoxiListIconView>>& getIcons() const { return icons_; }
    /// The icon under the current touch, or null.
    MoxiListIconView* getSelected() const { return selected_.get(); }
    bool isDragging() const { return dragging_; }
    int getDirection() const { return direction_; }
    const engine::Vec2& getSavedUIPos() const { return savedUIPos_; }

protected:
    MoxiListView() = default;

private:
    void removeTable();
    /// Greys `chosen` and whitens every other icon of the current set.
    void showChosen(const MoxiListIconView* chosen);
    MoxiListIconView* iconAt(ssize_t idx) const;
    engine::Node* area() const;

    engine::RefPtr<engine::TableView> table_;
    std::vector<engine::RefPtr<MoxiListIconView>> icons_;
    engine::Vec2 savedUIPos_;
    engine::Vec2 touchStart_;
    bool dragging_ = false;
    int direction_ = 0;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    engine::WeakPtr<MoxiListIconView> selected_;
    /// The icon of the drag-out in progress, held so a refill meanwhile does not lose it.
    engine::RefPtr<MoxiListIconView> dragged_;
    bool isDroped_ = false;
};

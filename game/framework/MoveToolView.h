#pragma once

#include "framework/ToolView.h"

/// A tool panel split into pages, turned by a swipe that starts on a piece. The pages are the
/// boxes under "tool", laid side by side one panel ("bg") apart; page k's mark is the UI node's
/// child "page<k>", showing "common/page_c.png" for the current page and "common/page_n.png"
/// for the others.
class MoveToolView : public ToolView {
public:
    static constexpr const char* kCurrentMark = "common/page_c.png";
    static constexpr const char* kOtherMark = "common/page_n.png";
    static constexpr const char* kMarkPrefix = "page";
    /// Seconds per page of distance.
    static constexpr float kPageSlideDuration = 0.2f;
    /// A swipe turns the page past this share of the window width.
    static constexpr float kSwipeShare = 1.f / 7.f;

    static MoveToolView* create();

    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// The panel's own handling, then a swipe from a piece turns the page.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    virtual int getMaxPage() const { return maxPage_; }
    virtual void setMaxPage(int pages) { maxPage_ = pages; }
    virtual int getCurrentPage() const { return currentPage_; }
    virtual void setCurrentPage(int page) { currentPage_ = page; }
    virtual int getLastPage() const { return lastPage_; }
    virtual void setLastPage(int page) { lastPage_ = page; }
    /// A page was turned; the default does nothing.
    virtual void onDecodePage();

    /// Puts the pages in place for CurrentPage (sliding 0.2 s per page of distance when
    /// `animated`) and marks them.
    void onInitPage(bool animated);
    /// Where "tool" stands when `page` is shown.
    engine::Vec2 pagePosition(int page) const;

protected:
    MoveToolView() = default;

private:
    /// The first place of "tool" seen is page 1's place.
    void rememberHome(const engine::Node* tool);

    engine::Vec2 toolHome_;
    bool homeKnown_ = false;
    bool startedOnPiece_ = false;
    int maxPage_ = 1;
    int currentPage_ = 1;
    int lastPage_ = 1;
};

#pragma once

#include "framework/SUIView.h"
#include "services/PromoViews.h"

/// The exit dialog of the back key: over a dimmed screen up to three random apps of the exit
/// list, the way out, a close button and the button to the app wall. Spinners stand in the slots
/// until the list and each icon are there. Touch priority -10, above every other dialog but an
/// app wall opened from it.
class TuiChuView : public SUIView {
public:
    static constexpr int kTouchPriority = -10;
    static constexpr int kPollTag = 1201;
    static constexpr const char* kName = "tuichu_view";
    static constexpr const char* kRemovedName = "removed_tuichu_view";
    static constexpr const char* kLayout = "apps/tuichu_shu.csb";

    static TuiChuView* create();

    void onEnter() override;
    void onExit() override;
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// The exit list's poll: once it is there, the slots start filling.
    void getHttp();
    /// Fills the next slot with a random app not shown yet.
    void addIcon();
    /// Shows the app at `index` of the exit list in `slot` once its icon is there.
    void addIcon(engine::Node* slot, int index);
    /// A position of the exit list not drawn before, or -1.
    int getSuiJiShu();

    bool getIsTouch() const { return isTouch; }

protected:
    TuiChuView() = default;

private:
    void fillFreeIndex();

    bool isTouch = true;
    promoviews::FreeIndex freeIndex;
    int appIndex = -1;
    int iconCount = 0;
};

#pragma once

#include "framework/MoxiBaseView.h"
#include "services/PromoViews.h"

/// Three promoted apps on the title's more-games button: one of the new list, then two of the
/// hot list, each with its icon and name; once all three are there they wobble in turn. Hidden
/// until `play_anim`.
class AddMoreView : public MoxiBaseView {
public:
    static constexpr int kPollTag = 1203;
    static constexpr const char* kLayout = "apps/add_more_anim_node.csb";
    static constexpr float kTapDiameter = 150.f;

    static AddMoreView* create();

    void onEnter() override;
    void onExit() override;
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// Whether `point` lies within d/2 of the node's position, for a node that is shown.
    bool getIsClickNodeCircle(engine::Node* node, const engine::Vec2& point, float diameter) const;

    void getHttp();
    /// Fills the next of the three slots.
    void addIcon();
    /// Shows app `index` of the new list (first slot) or of the hot list in `slot` once its icon
    /// is there.
    void addIcon(engine::Node* slot, int index);
    int getSuiJiShu();
    /// Shows the view and plays its layout's timeline once.
    void play_anim();

protected:
    AddMoreView() = default;

private:
    engine::Node* slots() const;
    engine::Node* labelOf(const engine::Node* slot) const;
    void fillFreeIndex();

    promoviews::FreeIndex freeIndex;
    int iconCount = 0;
    int appIndex = -1;
};

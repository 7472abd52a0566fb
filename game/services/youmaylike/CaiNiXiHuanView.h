#pragma once

#include "framework/MoxiBaseView.h"
#include "services/PromoViews.h"

/// The you-may-like popup of the final show: random apps of the hot list, one in each slot of
/// its layout, a button to the app wall and a close button. The screen under it is paused from
/// the moment it is built until it has slid away.
class CaiNiXiHuanView : public MoxiBaseView {
public:
    static constexpr int kPollTag = 1202;
    static constexpr const char* kName = "cai_view";
    static constexpr const char* kLayout = "apps/app_zhanshi_shu.csb";

    static CaiNiXiHuanView* create();

    void onEnter() override;
    void onExit() override;
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void getHttp();
    void addIcon();
    void addIcon(engine::Node* slot, int index);
    int getSuiJiShu();

    /// Pauses / resumes a node and every node under it; null is ignored.
    static void game_pause(engine::Node* node);
    static void game_resume(engine::Node* node);

protected:
    CaiNiXiHuanView() = default;

private:
    void fillFreeIndex();
    engine::Node* slots() const;

    bool isTouch = true;
    promoviews::FreeIndex freeIndex;
    int appIndex = -1;
    int iconCount = 0;
};

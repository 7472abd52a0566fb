#pragma once

#include "framework/MoxiBaseView.h"

#include "engine/math/Vec2.h"

/// The trophy room (scene 9): won cups where the player last put them, grey placeholders for
/// the others. Won cups are dragged with the finger, kept inside the window, and every drop is
/// saved. A won cup that was never placed keeps its layout place, which is stored at once; cup 1
/// then also shows the dragging hand towards the window's centre.
///
/// Made only by the scene switch.
class TrophyView : public MoxiBaseView {
public:
    static constexpr const char* kBackgroundLayout = "jiangbei_bj.csb";
    static constexpr const char* kLayout = "jiangbei.csb";
    static constexpr const char* kCupName = "jiangbei";
    static constexpr const char* kPlaceholderName = "jiangbeihui";

    static TrophyView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    /// Also ends a cancelled drag (the base's cancel calls this), so it is saved too.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// Cups of won trophies and placeholders of the others are shown, the rest hidden.
    void showOpenTrophy();

    const engine::Vec2& getLastTouch() const { return lastTouch; }

protected:
    TrophyView() = default;

private:
    /// Puts every won cup on its stored place, or stores its layout place.
    void placeCups();

    engine::Vec2 lastTouch;
};

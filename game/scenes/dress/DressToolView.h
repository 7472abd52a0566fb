#pragma once

#include "framework/MoxiBaseView.h"

namespace engine {
class Event;
class Touch;
} // namespace engine

/// The girl's category tray ("2_ui.csb"): "ui" slides in from the right and holds the category
/// buttons under "kuang"; a tapped button slides the tray aside and opens its list, and the back
/// button (its opacity is its state: 1 hidden, 255 shown) closes the list and brings the tray
/// back.
class DressToolView : public MoxiBaseView {
public:
    static constexpr const char* kLayout = "2_ui.csb";
    static constexpr const char* kTrayName = "ui";
    static constexpr const char* kButtonsName = "kuang";
    static constexpr const char* kBackName = "back";
    static constexpr const char* kClickSound = "click_btn.mp3";

    /// The tray last built; used only while it lives.
    static DressToolView* DressToolViewInstance;

    static DressToolView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool getCanTouch() const { return canTouch; }
    engine::Node* getTray() const;
    engine::Node* getBack() const;

protected:
    DressToolView() = default;

private:
    bool canTouch = false;
};

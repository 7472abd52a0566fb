#pragma once

#include "framework/MoxiBaseView.h"

#include "engine/math/Vec2.h"

namespace engine {
class Event;
class Touch;
} // namespace engine

/// The pet's category tray ("7_ui.csb"): "kuang" slides in from the right with the category
/// buttons; a tapped button slides it away and opens its list, and the back button (its opacity
/// is its state: 1 hidden, 255 shown) closes the list and brings the tray back. Refuses every
/// touch once the room's closing story has begun.
class PetDressToolView : public MoxiBaseView {
public:
    static constexpr const char* kLayout = "7_ui.csb";
    static constexpr const char* kTrayName = "kuang";
    static constexpr const char* kBackName = "back";
    static constexpr const char* kClickSound = "click_btn.mp3";
    static constexpr engine::Vec2 kShownPlace{610.f, 445.4f};
    static constexpr engine::Vec2 kAwayPlace{800.f, 445.4f};

    /// The tray last built; used only while it lives.
    static PetDressToolView* PetDressToolViewInstance;

    static PetDressToolView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool getCanTouch() const { return canTouch; }
    engine::Node* getTray() const;
    engine::Node* getBack() const;

protected:
    PetDressToolView() = default;

private:
    bool canTouch = false;
};

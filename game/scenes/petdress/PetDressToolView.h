#pragma once

#include "scenes/dress/DressTrayView.h"

/// The pet's category tray ("7_ui.csb"): "kuang" slides in from the right with the category
/// buttons; a tapped button slides it away and opens its list, and the back button (its opacity
/// is its state: 1 hidden, 255 shown) closes the list and brings the tray back. Refuses every
/// touch once the room's closing story has begun.
class PetDressToolView : public DressTrayView {
public:
    static constexpr const char* kLayout = "7_ui.csb";
    static constexpr const char* kTrayName = "kuang";
    static constexpr engine::Vec2 kShownPlace{610.f, 445.4f};
    static constexpr engine::Vec2 kAwayPlace{800.f, 445.4f};

    /// The tray last built; used only while it lives.
    static PetDressToolView* PetDressToolViewInstance;

    static PetDressToolView* create();

    void onRun() override;

protected:
    PetDressToolView() : DressTrayView(kLayout, kTrayName, kShownPlace, kAwayPlace) {}

    engine::Node* getButtons() const override;
    int getListOfButton(const std::string& name) const override;
    void hideRoomList() override;
    void openRoomList(int list) override;
    bool getIsStoryOn() const override;
};

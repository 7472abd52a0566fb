#pragma once

#include "scenes/dress/DressTrayView.h"

/// The girl's category tray ("2_ui.csb"): "ui" slides in from the right and holds the category
/// buttons under "kuang"; a tapped button slides the tray aside and opens its list, and the back
/// button (its opacity is its state: 1 hidden, 255 shown) closes the list and brings the tray
/// back.
class DressToolView : public DressTrayView {
public:
    static constexpr const char* kLayout = "2_ui.csb";
    static constexpr const char* kTrayName = "ui";
    static constexpr const char* kButtonsName = "kuang";
    static constexpr engine::Vec2 kShownPlace{0.f, 0.f};
    static constexpr engine::Vec2 kAwayPlace{200.f, 0.f};

    /// The tray last built; used only while it lives.
    static DressToolView* DressToolViewInstance;

    static DressToolView* create();

    void onRun() override;

protected:
    DressToolView() : DressTrayView(kLayout, kTrayName, kShownPlace, kAwayPlace) {}

    engine::Node* getButtons() const override;
    int getListOfButton(const std::string& name) const override;
    void hideRoomList() override;
    void openRoomList(int list) override;
};

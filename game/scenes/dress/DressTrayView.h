#pragma once

#include "framework/MoxiBaseView.h"

#include "engine/math/Vec2.h"

#include <string>

namespace engine {
class Event;
class Touch;
} // namespace engine

/// What the girl's and the pet's category trays share: the tray (a child of the layout) slides in
/// from the right with the category buttons; a tapped button slides it away and opens its list,
/// and the back button (its opacity is its state: 1 hidden, 255 shown) closes the list and brings
/// the tray back. The tray is the room's child and reaches the room through its parent.
class DressTrayView : public MoxiBaseView {
public:
    static constexpr const char* kBackName = "back";
    static constexpr const char* kClickSound = "click_btn.mp3";

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool getCanTouch() const { return canTouch; }
    engine::Node* getTray() const;
    engine::Node* getBack() const;
    /// Grows and fades the back button in when it is hidden (a list is opening).
    void showBack();

protected:
    DressTrayView(const char* layout, const char* trayName, engine::Vec2 shownPlace, engine::Vec2 awayPlace)
        : layout_(layout), trayName_(trayName), shownPlace_(shownPlace), awayPlace_(awayPlace) {}

    /// Loads the layout, hides the back button and slides the tray in; touches are taken once it
    /// is there.
    void runTray();

    /// The node holding the category buttons, or null.
    virtual engine::Node* getButtons() const = 0;
    /// The list a category button opens, or 0 for none.
    virtual int getListOfButton(const std::string& name) const = 0;
    /// The room's strip hides (the back button was tapped).
    virtual void hideRoomList() = 0;
    /// The room fills its strip with `list`.
    virtual void openRoomList(int list) = 0;
    /// Whether the room's closing story has begun: the tray refuses every touch then. Never, by
    /// default.
    virtual bool getIsStoryOn() const { return false; }

    bool canTouch = false;

private:
    const char* layout_;
    const char* trayName_;
    engine::Vec2 shownPlace_;
    engine::Vec2 awayPlace_;
};

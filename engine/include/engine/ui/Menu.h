#pragma once

#include "engine/base/RefPtr.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

#include <initializer_list>
#include <vector>

namespace engine {

/// Holds menu items and turns touches into item presses.
///
/// While running, a menu has one one-by-one touch listener with scene-graph priority on itself,
/// swallowing the touches it takes. A touch is taken when it goes down on a visible, enabled item
/// (the item drawn in front first) while the menu and all its ancestors are visible and the menu
/// is enabled. The pressed item shows its selected look while the finger is over it, and its
/// callback runs when the finger lifts over it; lifting elsewhere or a cancel presses nothing.
/// Like a layer it is window-sized with its anchor ignored; it starts at the window's centre.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);

    bool init() override;
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// The item being pressed, or null.
    MenuItem* getSelectedItem() const { return pressed_.get(); }
    /// The listener while the menu runs (null otherwise).
    EventListenerTouchOneByOne* getTouchListener() const { return listener_.get(); }

    void onEnter() override;
    void onExit() override;
    /// Removing the pressed item ends its press without a callback.
    void removeChild(Node* child, bool cleanup = true) override;

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

protected:
    Menu() = default;

private:
    MenuItem* itemAt(const Vec2& worldPoint) const;
    void endPress();

    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<MenuItem> pressed_;
    int touchId_ = -1;
    bool enabled_ = true;
};

} // namespace engine

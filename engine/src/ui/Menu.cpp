/*
 * Tracks one finger over a set of items and activates the pressed item if the finger is lifted
 * over it. The touch listener lives from onEnter to onExit. pressed_ and touchId_ hold the current
 * press: onTouchBegan sets them, and release, cancel, disabling, exit or removal of the item
 * clears them through endPress.
 */
#include "engine/ui/Menu.h"

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithArray(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance().getWinSize();
    setPosition(win.width / 2.f, win.height / 2.f);
    return true;
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) endPress();
}

void Menu::onEnter() {
    Layer::onEnter();
    EventDispatcher* dispatcher = Director::getInstance().getEventDispatcher();
    // A listener_ that is already set means a repeated onEnter, which must not register twice.
    if (!dispatcher || listener_) return;
    listener_ = EventListenerTouchOneByOne::createSwallowing(this);
    dispatcher->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Menu::onExit() {
    // Ended here because, with the listener gone, no later touch event would reset the item's
    // look.
    endPress();
    if (listener_) {
        if (EventDispatcher* dispatcher = Director::getInstance().getEventDispatcher())
            dispatcher->removeEventListener(listener_.get());
        listener_.reset();
    }
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    if (child && child == pressed_.get()) endPress();
    Layer::removeChild(child, cleanup);
}

void Menu::endPress() {
    if (pressed_) pressed_->unselected();
    pressed_.reset();
    touchId_ = -1;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // Searched backwards, so where items overlap the later child wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A press in progress refuses further fingers, and returning false leaves the touch unclaimed.
    if (!touch || !enabled_ || pressed_ || !isVisibleWithAncestors()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    pressed_ = item;
    touchId_ = touch->getId();
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!touch || !pressed_ || touch->getId() != touchId_) return;
    // The pressed item looks pressed only while the finger is over it.
    const bool over = itemAt(touch->getLocation()) == pressed_.get();
    if (over && !pressed_->isSelected()) pressed_->selected();
    else if (!over && pressed_->isSelected()) pressed_->unselected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!touch || !pressed_ || touch->getId() != touchId_) return;
    // Held by its own reference because endPress drops pressed_ and the callback may remove the
    // item.
    RefPtr<MenuItem> item = pressed_;
    RefPtr<Menu> keep(this); // the callback may remove the menu
    // itemAt is asked again on release, so an item hidden or disabled during the press is not
    // activated.
    const bool over = isVisibleWithAncestors() && itemAt(touch->getLocation()) == item.get();
    // The press is cleared before activation so that the callback meets a menu ready for a new
    // press.
    endPress();
    if (over) item->activate();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (!touch || touch->getId() != touchId_) return;
    endPress();
}

} // namespace engine

/*
 * Holds a menu item's enabled and selected state, runs its callback and tests whether a world
 * point hits it. The image variant stacks up to three sprites as children and shows one of them.
 * Both create paths end in setImages, which fixes the item's size. Each later state change first
 * updates the base flag and then calls updateShown, which picks the sprite from those flags.
 */
#include "engine/ui/MenuItem.h"

#include "engine/base/RefPtr.h"

namespace engine {

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this); // the callback may remove the item
    Callback callback = callback_; // and may replace its own callback
    callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    // An item with zero width or height can't be hit, not even at its own origin.
    return s.width > 0.f && s.height > 0.f && Rect(0.f, 0.f, s.width, s.height).containsPoint(p);
}

// --- MenuItemImage ---------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    Sprite* normal = Sprite::create(normalFile);
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    item->setImages(normal, selected, disabled);
    item->setCallback(std::move(callback));
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
    return create(normalFile, selectedFile, "", std::move(callback));
}

MenuItemImage* MenuItemImage::createWithTextures(Texture2D* normal, Texture2D* selected, Texture2D* disabled,
                                                 Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    item->setImages(Sprite::createWithTexture(normal), selected ? Sprite::createWithTexture(selected) : nullptr,
                    disabled ? Sprite::createWithTexture(disabled) : nullptr);
    item->setCallback(std::move(callback));
    return item;
}

void MenuItemImage::setImages(Sprite* normal, Sprite* selected, Sprite* disabled) {
    // A missing normal image becomes an empty sprite, so normal_ can be used without a null check
    // as size source and fallback.
    normal_ = normal ? normal : Sprite::create();
    selectedImage_ = selected;
    disabled_ = disabled;
    for (Sprite* s : {normal_, selectedImage_, disabled_}) {
        if (!s) continue;
        s->setAnchorPoint({0.f, 0.f});
        s->setPosition(0.f, 0.f);
        addChild(s);
    }
    // The size comes from the normal image alone, so the touch area stays put when a larger or
    // smaller image is shown.
    setContentSize(normal_->getContentSize());
    updateShown();
}

Sprite* MenuItemImage::getShownImage() const {
    // Disabled is tested before selected: an item that is both, with no disabled image, shows the
    // normal one and not the selected one.
    if (!isEnabled()) return disabled_ ? disabled_ : normal_;
    if (isSelected()) return selectedImage_ ? selectedImage_ : normal_;
    return normal_;
}

void MenuItemImage::updateShown() {
    Sprite* shown = getShownImage();
    for (Sprite* s : {normal_, selectedImage_, disabled_})
        if (s) s->setVisible(s == shown);
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateShown();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateShown();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateShown();
}

} // namespace engine

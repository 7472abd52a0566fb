#pragma once

#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <functional>
#include <string>

namespace engine {

/// A pressable child of a Menu: enabled or not, selected (pressed) or not, and a callback that
/// receives the item itself as its sender. The anchor starts at the centre.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// Calls the callback with this item as sender when the item is enabled.
    virtual void activate();
    /// The pressed look on / off.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    /// The content rectangle in the parent's space.
    Rect rect() const { return getBoundingBox(); }
    /// True when the window point lies on the item's content rectangle.
    bool containsWorldPoint(const Vec2& worldPoint) const;

protected:
    MenuItem();

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

/// A menu item shown by pictures: one for normal, one while pressed, one while disabled (the
/// normal one when a picture is not given). The item's size is the normal picture's size.
/// A missing picture file is logged and gives an empty picture, so the item has no size and
/// takes no touch.
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Callback callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile, Callback callback);
    /// The same three from textures (null textures give empty pictures).
    static MenuItemImage* createWithTextures(Texture2D* normal, Texture2D* selected, Texture2D* disabled,
                                             Callback callback);

    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selectedImage_; }
    Sprite* getDisabledImage() const { return disabled_; }
    /// The picture shown now.
    Sprite* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemImage() = default;
    void setImages(Sprite* normal, Sprite* selected, Sprite* disabled);
    void updateShown();

private:
    Sprite* normal_ = nullptr;        // children of the item
    Sprite* selectedImage_ = nullptr;
    Sprite* disabled_ = nullptr;
};

} // namespace engine

/*
 * Builds the picture of a strip item and derives the item's own size from it, which the strip then
 * reads to size its cells. The first picture gets a fixed child name, and both later pictures and
 * the greying find it by that name. The icon last given a background is shared by all icons
 * through one weak slot.
 */
#include "framework/MoxiListIconView.h"

#include "framework/MoxiListView.h"
#include "framework/MoxiScreenManager.h"

#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"

#include <new>

using engine::Node;
using engine::Size;
using engine::Sprite;

namespace {

constexpr const char* kTag = "MoxiListIconView";
constexpr engine::Color3B kChosenGrey{166, 166, 166};
/// A picture made from a texture is drawn at half the design unit...
constexpr float kTexturePictureScale = 0.5f;
/// ...and the icon takes an eighth of its size.
constexpr float kTextureIconShare = 1.f / 8.f;

// Weak, so remembering an icon here does not keep it alive.
engine::WeakPtr<MoxiListIconView>& lastBgIcon() {
    static engine::WeakPtr<MoxiListIconView> slot;
    return slot;
}

} // namespace

MoxiListIconView* MoxiListIconView::create() { return finishCreate(new (std::nothrow) MoxiListIconView()); }

void MoxiListIconView::onClick() {}

// The list is held as a plain node because the header only forward-declares its type; the cast
// back holds since `setListView` is the only place that fills the field.
MoxiListView* MoxiListIconView::getListView() const { return static_cast<MoxiListView*>(listView_.get()); }

void MoxiListIconView::setListView(MoxiListView* list) { listView_ = static_cast<Node*>(list); }

// A file name wins over a texture. The name is stored in every case, even when empty, and the
// strip passes it on when a drag begins.
void MoxiListIconView::addFile(const std::string& file, engine::Texture2D* texture) {
    setFileName(file);
    Sprite* picture = nullptr;
    if (!file.empty()) {
        picture = Sprite::create(file);
        if (Node* first = getChildByName(kIconChildName)) {
            // Laid over the first picture, at the icon's centre measured in that picture.
            first->addChild(picture);
        } else {
            addChild(picture);
            setAnchorPoint({0.5f, 0.5f});
            picture->setName(kIconChildName);
            const Size& s = picture->getContentSize();
            // A 100 x 50 picture makes a 128 x 64 icon.
            setContentSize({s.width * kPictureMargin, s.height * kPictureMargin});
        }
    } else if (texture) {
        picture = Sprite::createWithTexture(texture);
        addChild(picture);
        setAnchorPoint({0.5f, 0.5f});
        picture->setName(kIconChildName);
        const float unit = MoxiScreenManager::getScreenSmallScale(680.f, 1024.f);
        // A unit of 2 gives a scale of 0.25; the check avoids dividing by zero.
        picture->setScale(unit > 0.f ? kTexturePictureScale / unit : kTexturePictureScale);
        const Size& s = picture->getContentSize();
        // Taken from the unscaled size: a 400 x 800 texture makes a 50 x 100 icon.
        setContentSize({s.width * kTextureIconShare, s.height * kTextureIconShare});
    } else {
        FC_LOGE(kTag, "addFile: neither a picture file nor a texture; the icon stays empty");
        return;
    }
    // Read only after the branches above, since a first picture has just changed this size.
    const Size& mine = getContentSize();
    picture->setPosition(mine.width / 2.f, mine.height / 2.f);
}

void MoxiListIconView::onClickEffect(bool selected) {
    if (Node* icon = getChildByName(kIconChildName)) icon->setColor(selected ? kChosenGrey : engine::Color3B::white());
}

void MoxiListIconView::addBgFile(const std::string& file) {
    setAnchorPoint({0.5f, 0.5f});
    Sprite* bg = Sprite::create(file);
    // Added by tag and not under the icon name, so greying leaves the background alone.
    addChild(bg, 0, kBgTag);
    const Size s = bg->getContentSize();
    setContentSize(s);
    bg->setPosition(s.width / 2.f, s.height / 2.f);
    lastBgIcon() = this;
}

MoxiListIconView* MoxiListIconView::getLastBgIcon() { return lastBgIcon().get(); }

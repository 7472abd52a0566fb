/*
 * Shows the captured screen in a framed dialog and turns its buttons into save, mail and close.
 * onRun builds the backdrop and the layout, takes the capture and fits it to the frame;
 * onTouchBegan remembers the button under the finger and onTouchEnded acts on it. The render
 * texture is held by MoxiPrintScreenManager and is only borrowed as a child here, so it outlives
 * the dialog and can move to the next one.
 */
#include "scenes/printscreen/PrintScreenView.h"

#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiUiLayer.h"
#include "scenes/printscreen/MoxiPrintScreenManager.h"

#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <new>

namespace {

constexpr const char* kTag = "PrintScreenView";

// A missing effect layer is passed over, so the dialog can enter and leave without one.
void setEffectLayerVisible(bool visible) {
    if (MoxiEffectLayer* effects = MoxiEffectLayer::getInstance()) effects->setVisible(visible);
}

} // namespace

PrintScreenView* PrintScreenView::create() { return finishCreate(new (std::nothrow) PrintScreenView()); }

void PrintScreenView::onEnter() {
    setEffectLayerVisible(false);
    SUIView::onEnter();
}

void PrintScreenView::onExit() {
    setEffectLayerVisible(true);
    SUIView::onExit();
}

void PrintScreenView::onRun() {
    MoxiSoundManager::getInstance().onPlayEffect(kSound);

    const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
    engine::Sprite* backdrop = engine::Sprite::create(kBackdrop);
    backdrop->setScale(MoxiScreenManager::getScreenBigScale680_1024());
    backdrop->setPosition(win.width / 2.f, win.height / 2.f);
    addChild(backdrop);

    engine::Node* root = MoxiReaderManager::getNodeFromStudio680_1024(kLayout, ALIGNTYPE_CENTER, SCALETYPE_STRETCH);
    setUINode(root);
    addChild(root);

    engine::Node* holder = root->getChildByName(kHolderName);
    engine::Node* frame = root->getChildByName(kFrameName);
    engine::RenderTexture* picture = MoxiPrintScreenManager::getInstance().printScreen();
    if (picture && holder) {
        // One picture for the whole run: an earlier dialog lets go of it.
        if (picture->getParent()) picture->removeFromParent(false);
        const engine::Size hold = holder->getContentSize();
        picture->setAnchorPoint({0.5f, 0.5f});
        picture->setPosition(hold.width / 2.f, hold.height / 2.f);
        holder->addChild(picture);
        if (frame && win.width > 0.f && win.height > 0.f) {
            // The picture has the window's pixel size, so this ratio makes it as large as the
            // scaled frame: a frame 510 wide at scale 1 in a window of 1020 pixels gives 0.5.
            // Width and height are fitted separately.
            picture->setScale(frame->getContentSize().width * frame->getScaleX() / win.width,
                              frame->getContentSize().height * frame->getScaleY() / win.height);
        } else {
            FC_LOGE(kTag, "layout %s has no frame \"%s\"; the picture is shown unscaled", kLayout, kFrameName);
        }
    } else if (!holder) {
        FC_LOGE(kTag, "layout %s has no holder \"%s\"; the picture is not shown", kLayout, kHolderName);
    }

    // The stretched layout would squash the buttons; they keep their own shape.
    const float sx = root->getScaleX();
    const float sy = root->getScaleY();
    for (const char* name : {kCloseName, kEmailName, kPhotoName}) {
        engine::Node* button = root->getChildByName(name);
        if (!button) {
            FC_LOGE(kTag, "layout %s has no button \"%s\"", kLayout, name);
            continue;
        }
        // The larger root scale is cancelled on its own axis: with sx 1.5 and sy 1.2 the button
        // gets scaleX 0.8, and 1.5 * 0.8 = 1.2 matches the height. The value replaces any scale
        // the layout gave that axis. Equal scales give 1.
        if (sx > sy) {
            button->setScaleX(sy / sx);
        } else if (sy > 0.f) {
            button->setScaleY(sx / sy);
        }
    }
}

bool PrintScreenView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Forgets the previous touch's button, so a touch beside the buttons does nothing on release.
    setClickNode(nullptr);
    engine::Node* root = getUINode();
    if (!root) return true;
    const engine::Vec2 point = touch->getLocation();
    for (const char* name : {kCloseName, kEmailName, kPhotoName}) {
        engine::Node* button = root->getChildByName(name);
        if (button && getIsClickNode(button, point)) {
            setClickNode(button);
            break;
        }
    }
    return true;
}

// The button picked at touch down decides; the release point is not looked at.
void PrintScreenView::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Node* clicked = getClickNode();
    if (!clicked) return;
    const std::string& name = clicked->getName();
    if (name == kEmailName) {
        MoxiPrintScreenManager::getInstance().sendEmailPrintScreen();
    } else if (name == kPhotoName) {
        MoxiPrintScreenManager::getInstance().savePrintScreen();
    } else if (name == kCloseName) {
        // Kept as the last step: the removal may destroy this dialog, and nothing of it is used
        // afterwards.
        MoxiUiLayer::getInstance()->removeHideBannerUI(this);
    }
}

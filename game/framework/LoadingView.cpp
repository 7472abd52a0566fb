#include "framework/LoadingView.h"

#include "framework/MoxiBaseView.h"
#include "framework/MoxiScreenManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionInstants.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/fx/TiledFadeOut.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <new>

namespace {

constexpr const char* kTag = "LoadingView";

// A picture at the window's centre that fades in from clear.
void addFadingPicture(engine::Node* parent, const char* file, float scaleX, float scaleY) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) {
        FC_LOGE(kTag, "no picture %s for the curtain", file);
        return;
    }
    const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
    sprite->setPosition(win.width / 2.f, win.height / 2.f);
    sprite->setScale(scaleX, scaleY);
    sprite->setOpacity(0);
    parent->addChild(sprite);
    sprite->runAction(engine::FadeTo::create(LoadingView::kFadeInTime, 255));
}

} // namespace

LoadingView* LoadingView::create() { return MoxiBaseView::finishCreate(new (std::nothrow) LoadingView()); }

void LoadingView::onEnter() {
    if (!listener_ || !listener_->isRegistered()) {
        auto* listener = engine::EventListenerTouchOneByOne::createSwallowing(this);
        engine::Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        listener_ = listener;
    }
    GridNode::onEnter();
    addFadingPicture(this, kBackdropPicture, MoxiScreenManager::getScreenFullScaleX(680.f),
                     MoxiScreenManager::getScreenFullScaleY(1024.f));
    const float fit = MoxiScreenManager::getScreenSmallScale(680.f, 1024.f);
    addFadingPicture(this, kLogoPicture, fit, fit);
}

bool LoadingView::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void LoadingView::onTouchMoved(engine::Touch*, engine::Event*) {}

void LoadingView::onTouchEnded(engine::Touch*, engine::Event*) {}

void LoadingView::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

void LoadingView::onClear() {
    runAction(engine::TiledFadeOutTopRight::create(kClearTime, kClearTiles, kClearTiles));
    runAction(engine::Sequence::createWith(engine::DelayTime::create(kClearTime), engine::RemoveSelf::create(true)));
}

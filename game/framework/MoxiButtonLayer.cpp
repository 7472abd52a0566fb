#include "framework/MoxiButtonLayer.h"

#include "framework/MoxiData.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace {
engine::RefPtr<MoxiButtonLayer>& instanceSlot() {
    static engine::RefPtr<MoxiButtonLayer> instance;
    return instance;
}
} // namespace

MoxiButtonLayer* MoxiButtonLayer::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        auto* bar = new (std::nothrow) MoxiButtonLayer();
        if (!bar) return nullptr;
        bar->init();
        slot = bar;
        bar->release(); // the slot keeps the one reference
        bar->onRun();
    }
    return slot.get();
}

void MoxiButtonLayer::resetInstanceForTesting() {
    auto& slot = instanceSlot();
    if (slot) slot->removeFromParent();
    slot = nullptr;
}

MoxiButtonLayer::~MoxiButtonLayer() = default;

void MoxiButtonLayer::onRun() {
    timerNode_ = engine::Node::create();
    timerNode_->setName(kTimerNodeName);
    addChild(timerNode_);
}

void MoxiButtonLayer::onEnter() {
    if (!listener_) {
        listener_ = engine::EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    }
    engine::Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    engine::Layer::onEnter();
}

void MoxiButtonLayer::onExit() { engine::Layer::onExit(); }

bool MoxiButtonLayer::onTouchBegan(engine::Touch*, engine::Event*) { return false; }
void MoxiButtonLayer::onTouchEnded(engine::Touch*, engine::Event*) { onSetOff(nullptr); }

void MoxiButtonLayer::onSetOn(engine::Ref*) {}
void MoxiButtonLayer::onSetOff(engine::Ref*) {}
void MoxiButtonLayer::onHome(engine::Ref*) {}
void MoxiButtonLayer::onMap(engine::Ref*) {}
void MoxiButtonLayer::onCollect(engine::Ref*) {}
void MoxiButtonLayer::onMusicOff(engine::Ref*) {}
void MoxiButtonLayer::onMusicOn(engine::Ref*) {}
void MoxiButtonLayer::onSave(engine::Ref*) {}
void MoxiButtonLayer::onCommon(engine::Ref*) {}
void MoxiButtonLayer::onNext(engine::Ref*) {}
void MoxiButtonLayer::changeScene() {}
void MoxiButtonLayer::onNextVisible(bool) {}

bool MoxiButtonLayer::getCanBeShowFull() {
    if (!canShowFull) return false;
    canShowFull = false;
    auto* reopen = engine::Sequence::createWith(engine::DelayTime::create(kFullScreenPause),
                                                engine::CallFunc::create([this] { canShowFull = true; }));
    reopen->setTag(kFullScreenTimerTag);
    timerNode_->runAction(reopen);
    return true;
}

void MoxiButtonLayer::setBannerClose() {
    // One pause, restarted by every close: an earlier close's timer must not end a later pause.
    timerNode_->stopActionByTag(kBannerTimerTag);
    auto* pause = engine::Sequence::createWith(engine::DelayTime::create(kBannerPause),
                                               engine::CallFunc::create([] { MoxiData::getInstance().setBannerClose(false); }));
    pause->setTag(kBannerTimerTag);
    timerNode_->runAction(pause);
}

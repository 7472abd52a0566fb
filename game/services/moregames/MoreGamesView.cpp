#include "services/moregames/MoreGamesView.h"

#include "framework/MoxiReaderManager.h"
#include "services/PromoViews.h"
#include "services/appwall/AppView.h"
#include "services/moregames/AddMoreView.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionInstants.h"
#include "engine/action/ActionMove.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"

#include <new>
#include <string>

namespace {

constexpr const char* kTag = "MoreGamesView";
constexpr const char* kButton = "moregames";

// The one icon counter of the run, reset with the rest of the game in tests.
struct IconCounter {
    int shown = 1;
};

int& counter() { return MoxiInstance<IconCounter>::get().shown; }

std::string iconPicture(int n) { return "moregames/" + std::to_string(n) + ".png"; }

} // namespace

MoreGamesView* MoreGamesView::create() { return finishCreate(new (std::nothrow) MoreGamesView()); }
MoreGamesBtnView* MoreGamesBtnView::create() { return finishCreate(new (std::nothrow) MoreGamesBtnView()); }

int MoreGamesView::getIconCounter() { return counter(); }

void MoreGamesView::onRun() {
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_BOTTOM_LEFT, SCALETYPE_WIDTH, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
    addAction();
}

void MoreGamesBtnView::onRun() {
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_NONE, SCALETYPE_FIT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
    setScale(getScaleX() * 0.44f);
    addAction();
}

void MoreGamesView::addAction() {
    auto* button = dynamic_cast<engine::Sprite*>(promoviews::child(getUINode(), kButton));
    if (!button) {
        FC_LOGE(kTag, "the more-games layout has no picture \"%s\"; no button", kButton);
        return;
    }
    button->setTexture(kButtonPicture);
    const engine::Size size = button->getContentSize();

    auto* icon = engine::Sprite::create(iconPicture(1));
    icon->setName("icon");
    icon->setTag(0);
    icon->setPosition(size.width / 2.f, size.height / 2.f);
    icon->setScale(1.85f);
    button->addChild(icon, -1);

    engine::WeakPtr<engine::Sprite> weakButton(button);
    button->runAction(engine::RepeatForever::create(engine::Sequence::createWith(
        engine::DelayTime::create(kIconPeriod), engine::CallFunc::create([weakButton] {
            int& shown = counter();
            shown = shown > kIconCount - 1 ? 1 : shown + 1;
            engine::RefPtr<engine::Sprite> b = weakButton.lock();
            if (auto* picture = dynamic_cast<engine::Sprite*>(b ? b->getChildByTag(0) : nullptr)) {
                picture->setTexture(iconPicture(shown));
            }
        }))));

    auto* glow = engine::ParticleSystem::create(kGlow);
    if (glow) {
        glow->setPosition(0.f, 0.f);
        button->addChild(glow);
        glow->runAction(engine::RepeatForever::create(engine::Sequence::createWith(
            engine::MoveTo::create(1.f, {size.width, 0.f}), engine::MoveTo::create(1.f, {size.width, size.height}),
            engine::MoveTo::create(1.f, {0.f, size.height}), engine::MoveTo::create(1.f, {0.f, 0.f}))));
    }

    if (!carriesApps()) return;
    AddMoreView* apps = AddMoreView::create();
    if (apps) {
        apps->setPosition(size.width / 2.f, size.height / 2.f);
        apps->setName("addMoreView");
        button->addChild(apps, -10);
    }
    button->setVisible(false);
    engine::WeakPtr<AddMoreView> weakApps(apps);
    button->runAction(engine::Sequence::createWith(engine::DelayTime::create(1.f), engine::CallFunc::create([weakButton, weakApps] {
        engine::RefPtr<engine::Sprite> b = weakButton.lock();
        if (!b) return;
        b->setVisible(true);
        const engine::Vec2 p = b->getPosition();
        const engine::Vec2 world = b->getParent() ? b->getParent()->convertToWorldSpace(p) : p;
        b->setPositionX(-world.x - b->getContentSize().width * b->getScaleX());
        b->runAction(engine::Sequence::createWith(engine::MoveTo::create(0.5f, p), engine::CallFunc::create([weakApps] {
            if (engine::RefPtr<AddMoreView> a = weakApps.lock()) a->play_anim();
        })));
    })));
}

bool MoreGamesView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Node* button = promoviews::child(getUINode(), kButton);
    if (!getIsClickNode(button, touch->getLocation())) return false;
    setClickNode(button);
    return true;
}

void MoreGamesView::onTouchEnded(engine::Touch*, engine::Event*) {
    if (!getClickNode()) return;
    setClickNode(nullptr);
    if (engine::Scene* scene = engine::Director::getInstance().getRunningScene()) scene->addChild(AppView::create());
}

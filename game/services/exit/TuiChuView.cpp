#include "services/exit/TuiChuView.h"

#include "framework/MoxiReaderManager.h"
#include "platform/MoxiSDKManager.h"
#include "services/PromoViews.h"
#include "services/appwall/AppView.h"
#include "services/applist/AppManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionInstants.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"

#include <new>

using promoviews::child;

namespace {
constexpr const char* kTag = "TuiChuView";
constexpr const char* kSlots = "gengduo";
constexpr const char* kLoadingNode = "loading_node";
} // namespace

TuiChuView* TuiChuView::create() { return finishCreate(new (std::nothrow) TuiChuView()); }

void TuiChuView::onEnter() {
    setName(kName);
    MoxiSDKManager::hideBanner();
    enterWithPriority(kTouchPriority);
}

void TuiChuView::onExit() {
    setName(kRemovedName);
    if (promoviews::mayShowBanner(getParent())) MoxiSDKManager::showBanner();
    SUIView::onExit();
}

void TuiChuView::onRun() {
    addGrayLayer();
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_CENTER, SCALETYPE_FIT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);

    engine::Node* slots = child(ui, kSlots);
    engine::Node* loading = engine::Node::create();
    ui->addChild(loading);
    loading->setName(kLoadingNode);
    if (slots) {
        loading->setPosition(slots->getPosition());
        loading->setScale(slots->getScaleX());
        for (engine::Node* slot : slots->getChildren()) {
            slot->setVisible(false);
            engine::Sprite* spinner = promoviews::createSpinner();
            loading->addChild(spinner);
            spinner->setTag(slot->getTag());
            spinner->setScale(0.5f);
            spinner->setPosition(loading->convertToNodeSpace(slots->convertToWorldSpace(slot->getPosition())));
        }
    } else {
        FC_LOGE(kTag, "%s has no \"%s\"; the dialog shows no apps", kLayout, kSlots);
    }

    if (AppManager::getInstance().IsTuiChu) {
        FC_LOGD(kTag, "http tuichu_app name : !!!MoxiData::getInstance()->getISAPPQUEST");
        fillFreeIndex();
        addIcon();
    } else {
        FC_LOGD(kTag, "http tuichu_app name : MoxiData::getInstance()->getISAPPQUEST");
        promoviews::startPoll(this, kPollTag, [this] { getHttp(); });
    }

    promoviews::slideIn(this);
}

void TuiChuView::fillFreeIndex() { freeIndex.fill(AppManager::getInstance().TuiChuList.size()); }

void TuiChuView::getHttp() {
    if (!AppManager::getInstance().IsTuiChu) return;
    FC_LOGD(kTag, "http tuichu_app name AppManager::getInstance()->getIsTuiChu()");
    stopActionByTag(kPollTag);
    fillFreeIndex();
    addIcon();
}

int TuiChuView::getSuiJiShu() { return freeIndex.draw(); }

void TuiChuView::addIcon() {
    engine::Node* slot =
        promoviews::takeNextSlot(child(getUINode(), kSlots), iconCount, AppManager::getInstance().TuiChuList.size());
    if (!slot) return;
    appIndex = getSuiJiShu();
    if (appIndex == -1) return;
    addIcon(slot, appIndex);
}

void TuiChuView::addIcon(engine::Node* slot, int index) {
    AppManager& manager = AppManager::getInstance();
    if (index < 0 || static_cast<std::size_t>(index) >= manager.TuiChuList.size()) return;
    // Read from the list each time: the icon arrives there, not in a copy.
    const APP_TYPE& app = manager.TuiChuList[static_cast<std::size_t>(index)];
    if (!app.app_icon) {
        manager.addPngHttp2(index);
        promoviews::retryLater(this, slot, 0.1f, [this, index](engine::Node* s) { addIcon(s, index); });
        return;
    }
    slot->setVisible(true);
    slot->setColor(engine::Color3B::white());
    promoviews::setName(slot, app.app_name);
    slot->setName(app.app_name);
    promoviews::addIcon(slot, app.app_icon);
    if (engine::Node* loading = child(getUINode(), kLoadingNode)) loading->removeChildByTag(slot->getTag());
    if (iconCount <= 2) addIcon();
}

bool TuiChuView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isTouch) return false;
    const engine::Vec2 p = touch->getLocation();
    setClickNode(nullptr);
    engine::Node* ui = getUINode();
    if (engine::Node* slots = child(ui, kSlots)) {
        for (engine::Node* slot : slots->getChildren()) {
            if (getIsClickNode(slot, p) || getIsClickNode(child(slot, "wan"), p)) {
                setClickNode(slot);
                return true;
            }
        }
    }
    for (const char* name : {"close", "tuichu", "more_apps"}) {
        engine::Node* button = child(ui, name);
        if (getIsClickNode(button, p)) {
            setClickNode(button);
            break;
        }
    }
    return true;
}

void TuiChuView::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Node* clicked = getClickNode();
    if (!clicked) return;
    setClickNode(nullptr);
    engine::Node* parent = clicked->getParent();
    if (parent && parent->getName() == kSlots) {
        if (const APP_TYPE* app = promoviews::findByName(AppManager::getInstance().TuiChuList, clicked->getName())) {
            MoxiSDKManager::onApp(app->app_link);
        }
        return;
    }
    const std::string& name = clicked->getName();
    if (name == "close") {
        isTouch = false;
        runAction(engine::Sequence::createWith(promoviews::slideAway(), engine::RemoveSelf::create()));
    } else if (name == "tuichu") {
        MoxiSDKManager::onExit();
    } else if (name == "more_apps") {
        if (engine::Scene* scene = engine::Director::getInstance().getRunningScene()) scene->addChild(AppView::create());
    }
}

/*
 * Fills the slots of a studio layout with randomly drawn apps of the hot list, one slot at a time,
 * while the main layer's screen stays paused underneath. onRun starts the filling at once or polls
 * getHttp until the list is there. addIcon() then picks a slot and an index, and addIcon(slot,
 * index) shows that app and calls addIcon() for the next one, so a missing icon holds up the chain
 * until a retry finds it. A filled slot takes the app's name as its node name, which is how a
 * released touch finds the link.
 */
#include "services/youmaylike/CaiNiXiHuanView.h"

#include "framework/MoxiMainLayer.h"
#include "framework/MoxiReaderManager.h"
#include "platform/MoxiSDKManager.h"
#include "services/PromoViews.h"
#include "services/appwall/AppView.h"
#include "services/applist/AppManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionInstants.h"
#include "engine/action/CallFunc.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"

#include <new>

using promoviews::child;

namespace {

// Looked up at each call, so closing resumes the screen the main layer holds at that moment. Null
// without a main layer, which game_pause and game_resume accept.
engine::Node* currentScreen() {
    MoxiMainLayer* main = MoxiNodeInstance<MoxiMainLayer>::peek();
    return main ? main->getUINode() : nullptr;
}

} // namespace

CaiNiXiHuanView* CaiNiXiHuanView::create() { return finishCreate(new (std::nothrow) CaiNiXiHuanView()); }

// The node's own pause and resume already mark everything under it.
void CaiNiXiHuanView::game_pause(engine::Node* node) {
    if (node) node->pause();
}

void CaiNiXiHuanView::game_resume(engine::Node* node) {
    if (node) node->resume();
}

// The direct children of kuang_root are the slots. onTouchEnded relies on the same name to tell a
// slot from a button.
engine::Node* CaiNiXiHuanView::slots() const { return child(child(getUINode(), "bg"), "kuang_root"); }

void CaiNiXiHuanView::onEnter() {
    setName(kName);
    MoxiSDKManager::hideBanner();
    MoxiBaseView::onEnter();
}

void CaiNiXiHuanView::onExit() {
    const engine::Node* parent = getParent();
    // With app_view or tuichu_view beside this view on the same parent, the banner stays hidden.
    if (!parent || (!parent->getChildByName("app_view") && !parent->getChildByName("tuichu_view"))) {
        MoxiSDKManager::showBanner();
    }
    MoxiBaseView::onExit();
}

void CaiNiXiHuanView::onRun() {
    // The matching game_resume runs in the close button's sequence, once the slide is over.
    game_pause(currentScreen());
    addGrayLayer();
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_CENTER, SCALETYPE_FIT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);

    engine::Sprite* spinner = promoviews::createSpinner();
    ui->addChild(spinner);
    spinner->setScale(0.5f);
    engine::Node* root = slots();
    if (root && !root->getChildren().empty()) {
        engine::Node* first = root->getChildren().front();
        // The slot's position is in root's space and the spinner is a child of ui, so it goes
        // through world space.
        spinner->setPosition(ui->convertToNodeSpace(root->convertToWorldSpace(first->getPosition())));
    }
    spinner->setVisible(true);
    spinner->setOpacity(155);
    if (root) {
        // addIcon(slot, index) shows a slot again when its turn comes; one that is not reached
        // stays hidden.
        for (engine::Node* slot : root->getChildren()) slot->setVisible(false);
    }

    if (AppManager::getInstance().IsHuoBao) {
        fillFreeIndex();
        addIcon();
    } else {
        promoviews::startPoll(this, kPollTag, [this] { getHttp(); });
    }

    promoviews::slideIn(this);
}

// Takes the list's size at this moment, so it must run once the list has arrived and before the
// first draw.
void CaiNiXiHuanView::fillFreeIndex() { freeIndex.fill(AppManager::getInstance().HuoBaoList.size()); }

void CaiNiXiHuanView::getHttp() {
    if (!AppManager::getInstance().IsHuoBao) return;
    // Stopped before filling: another tick would refill freeIndex and start a second chain of
    // addIcon calls.
    stopActionByTag(kPollTag);
    fillFreeIndex();
    addIcon();
}

int CaiNiXiHuanView::getSuiJiShu() { return freeIndex.draw(); }

// One step of the chain. It ends when takeNextSlot returns null or the draw returns -1.
void CaiNiXiHuanView::addIcon() {
    engine::Node* slot = promoviews::takeNextSlot(slots(), iconCount, AppManager::getInstance().HuoBaoList.size());
    if (!slot) return;
    appIndex = getSuiJiShu();
    if (appIndex == -1) return;
    addIcon(slot, appIndex);
}

void CaiNiXiHuanView::addIcon(engine::Node* slot, int index) {
    AppManager& manager = AppManager::getInstance();
    // A retry brings back an index drawn earlier, so it is checked against the list as it is now:
    // with 5 apps, 0 to 4 pass.
    if (!slot || index < 0 || static_cast<std::size_t>(index) >= manager.HuoBaoList.size()) return;
    const APP_TYPE& app = manager.HuoBaoList[static_cast<std::size_t>(index)];
    engine::Node* ui = getUINode();
    engine::Node* spinner = child(ui, promoviews::kSpinnerName);

    slot->setVisible(true);
    slot->setColor(engine::Color3B::white());
    promoviews::setName(slot, app.app_name);
    // The key onTouchEnded passes to findByName, so the layout's own slot name is gone from here
    // on.
    slot->setName(app.app_name);

    if (app.app_icon) {
        if (spinner) spinner->setVisible(false);
        promoviews::addIcon(slot, app.app_icon);
        addIcon();
        return;
    }
    if (spinner) {
        spinner->setVisible(true);
        spinner->setPosition(ui->convertToNodeSpace(slot->getParent()->convertToWorldSpace(slot->getPosition())));
    }
    // A retry comes back through this overload, so the request is repeated for the same index
    // until app_icon is set.
    manager.addPngHttp3(index);
    promoviews::retryLater(this, slot, 0.01f, [this, index](engine::Node* s) { addIcon(s, index); });
}

bool CaiNiXiHuanView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isTouch) return false;
    const engine::Vec2 p = touch->getLocation();
    setClickNode(nullptr);
    if (engine::Node* root = slots()) {
        for (engine::Node* slot : root->getChildren()) {
            if (getIsClickNode(slot, p)) {
                setClickNode(slot);
                return true;
            }
        }
    }
    engine::Node* bg = child(getUINode(), "bg");
    for (const char* name : {"btn_more", "btn_close"}) {
        engine::Node* button = child(bg, name);
        if (getIsClickNode(button, p)) {
            setClickNode(button);
            break;
        }
    }
    // Also true when nothing was hit; the click node is then null and onTouchEnded returns early.
    return true;
}

void CaiNiXiHuanView::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Node* clicked = getClickNode();
    setClickNode(nullptr);
    if (!clicked) return;
    engine::Node* parent = clicked->getParent();
    // Recognised by the parent, since the slot's own name is now an app's. An unknown name opens
    // nothing.
    if (parent && parent->getName() == "kuang_root") {
        if (const APP_TYPE* app = promoviews::findByName(AppManager::getInstance().HuoBaoList, clicked->getName())) {
            MoxiSDKManager::onApp(app->app_link);
        }
        return;
    }
    if (clicked->getName() == "btn_close") {
        // Refuses new touches during the slide, so a second tap cannot start the sequence twice.
        isTouch = false;
        runAction(engine::Sequence::createWith(promoviews::slideAway(),
                                               engine::CallFunc::create([] { game_resume(currentScreen()); }),
                                               engine::RemoveSelf::create()));
    } else if (clicked->getName() == "btn_more") {
        if (engine::Scene* scene = engine::Director::getInstance().getRunningScene()) scene->addChild(AppView::create());
    }
}

#include "services/moregames/AddMoreView.h"

#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "platform/MoxiSDKManager.h"
#include "services/PromoViews.h"
#include "services/applist/AppManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionRotate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/event/Touch.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Label.h"

#include <cstdlib>
#include <new>

using promoviews::child;

AddMoreView* AddMoreView::create() {
    auto* view = new (std::nothrow) AddMoreView();
    if (view) {
        view->iconCount = 0;
        view->appIndex = -1;
    }
    return finishCreate(view);
}

void AddMoreView::onEnter() { MoxiBaseView::onEnter(); }
void AddMoreView::onExit() { MoxiBaseView::onExit(); }

engine::Node* AddMoreView::slots() const { return child(getUINode(), "root"); }

engine::Node* AddMoreView::labelOf(const engine::Node* slot) const {
    engine::Node* names = child(getUINode(), "name_root");
    return names && slot ? names->getChildByTag(slot->getTag()) : nullptr;
}

void AddMoreView::onRun() {
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_NONE, SCALETYPE_NONE, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
    setVisible(false);

    if (engine::Node* root = slots()) {
        for (engine::Node* slot : root->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(labelOf(slot))) label->setString("");
            engine::Sprite* spinner = promoviews::createSpinner();
            spinner->setScale(0.5f);
            const engine::Size size = slot->getContentSize();
            spinner->setPosition(size.width / 2.f, size.height / 2.f);
            slot->addChild(spinner);
        }
    }

    const AppManager& manager = AppManager::getInstance();
    if (manager.IsXin && manager.IsHuoBao) {
        fillFreeIndex();
        addIcon();
    } else {
        promoviews::startPoll(this, kPollTag, [this] { getHttp(); });
    }
}

void AddMoreView::fillFreeIndex() { freeIndex.fill(AppManager::getInstance().HuoBaoList.size()); }

void AddMoreView::getHttp() {
    const AppManager& manager = AppManager::getInstance();
    if (!manager.IsXin || !manager.IsHuoBao) return;
    stopActionByTag(kPollTag);
    fillFreeIndex();
    addIcon();
}

int AddMoreView::getSuiJiShu() { return freeIndex.draw(); }

void AddMoreView::addIcon() {
    engine::Node* root = slots();
    const int k = iconCount;
    engine::Node* slot = root && k < static_cast<int>(root->getChildrenCount()) ? root->getChildren()[static_cast<std::size_t>(k)] : nullptr;
    iconCount = k + 1;
    const AppManager& manager = AppManager::getInstance();
    if (k == 0) {
        // The draw needs a list to draw from.
        if (manager.XinList.empty()) return;
        appIndex = std::rand() % static_cast<int>(manager.XinList.size());
        addIcon(slot, appIndex);
    } else if (k == 1 || k == 2) {
        appIndex = getSuiJiShu();
        if (appIndex == -1) return;
        addIcon(slot, appIndex);
    }
}

void AddMoreView::addIcon(engine::Node* slot, int index) {
    if (!slot) return;
    AppManager& manager = AppManager::getInstance();
    // The first slot shows a new app, the others hot ones.
    const bool fromXin = iconCount == 1;
    const std::vector<APP_TYPE>& list = fromXin ? manager.XinList : manager.HuoBaoList;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    const APP_TYPE& app = list[static_cast<std::size_t>(index)];
    slot->setVisible(true);
    slot->setColor(engine::Color3B::white());

    if (!app.app_icon) {
        if (fromXin) {
            manager.addPngHttp(index);
        } else {
            manager.addPngHttp3(index);
        }
        promoviews::retryLater(this, slot, 0.1f, [this, index](engine::Node* s) { addIcon(s, index); });
        return;
    }

    promoviews::addIcon(slot, app.app_icon, true);
    slot->removeChildByName(promoviews::kSpinnerName);
    if (auto* label = dynamic_cast<engine::Label*>(labelOf(slot))) {
        promoviews::showName(label, promoviews::cutName(app.app_name), slot->getContentSize().width);
    }
    slot->setName(app.app_name);

    if (iconCount != 3) {
        addIcon();
        return;
    }
    engine::Node* root = slots();
    const std::vector<engine::Node*> all = root ? root->getChildren() : std::vector<engine::Node*>{};
    const float n = static_cast<float>(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        engine::Node* s = all[i];
        engine::WeakPtr<engine::Node> weak(s);
        s->runAction(engine::Sequence::createWith(engine::DelayTime::create(static_cast<float>(i)), engine::CallFunc::create([weak, n] {
            engine::RefPtr<engine::Node> wobbling = weak.lock();
            if (!wobbling) return;
            wobbling->runAction(engine::RepeatForever::create(engine::Sequence::createWith(
                engine::RotateTo::create(0.15f, 10.f), engine::RotateTo::create(0.2f, -10.f),
                engine::RotateTo::create(0.15f, 0.f), engine::DelayTime::create(n))));
        })));
    }
}

void AddMoreView::play_anim() {
    setVisible(true);
    if (engine::Timeline* timeline = MoxiReaderManager::getActionFromStudio(kLayout, false)) {
        if (engine::Node* ui = getUINode()) ui->runAction(timeline);
    }
}

bool AddMoreView::getIsClickNodeCircle(engine::Node* node, const engine::Vec2& point, float diameter) const {
    if (!node || !node->isVisible() || node->getOpacity() == 0) return false;
    if (!MoxiScreenManager::getScreenNodeVisible(node)) return false;
    const engine::Node* parent = node->getParent();
    const engine::Vec2 p = parent ? parent->convertToNodeSpace(point) : point;
    const engine::Vec2 d = p - node->getPosition();
    return d.x * d.x + d.y * d.y < (diameter / 2.f) * (diameter / 2.f);
}

bool AddMoreView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    engine::Node* root = slots();
    if (!root) return false;
    for (engine::Node* slot : root->getChildren()) {
        if (getIsClickNodeCircle(slot, touch->getLocation(), kTapDiameter)) {
            setClickNode(slot);
            return true;
        }
    }
    return false;
}

void AddMoreView::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Node* clicked = getClickNode();
    setClickNode(nullptr);
    if (!clicked || !clicked->getParent() || clicked->getParent()->getName() != "root") return;
    const AppManager& manager = AppManager::getInstance();
    const auto& children = clicked->getParent()->getChildren();
    const bool first = !children.empty() && children.front() == clicked;
    if (const APP_TYPE* app = promoviews::findByName(first ? manager.XinList : manager.HuoBaoList, clicked->getName())) {
        MoxiSDKManager::onApp(app->app_link);
    }
}

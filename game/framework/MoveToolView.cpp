#include "framework/MoveToolView.h"

#include "engine/action/ActionMove.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <cstdlib>
#include <new>
#include <string>

using engine::Node;
using engine::Vec2;

MoveToolView* MoveToolView::create() { return finishCreate(new (std::nothrow) MoveToolView()); }

void MoveToolView::onEnter() {
    ToolView::onEnter();
    Node* ui = getUINode();
    if (Node* tool = ui ? ui->getChildByName(kToolName) : nullptr) rememberHome(tool);
}

void MoveToolView::rememberHome(const Node* tool) {
    if (homeKnown_) return;
    toolHome_ = tool->getPosition();
    homeKnown_ = true;
}

bool MoveToolView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    const bool taken = ToolView::onTouchBegan(touch, event);
    Node* click = getClickNode();
    startedOnPiece_ = taken && click && click->getName() != kClearName && click->getName() != kUpName;
    return taken;
}

void MoveToolView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    ToolView::onTouchEnded(touch, event);
    if (!startedOnPiece_) return;
    startedOnPiece_ = false;
    const float swipe = engine::Director::getInstance().getWinSize().width * kSwipeShare;
    const float dx = touch->getLocation().x - getTouchStart().x;
    int page = currentPage_;
    if (dx > swipe && currentPage_ > 1) page = currentPage_ - 1;
    else if (dx < -swipe && currentPage_ < maxPage_) page = currentPage_ + 1;
    if (page == currentPage_) return;
    lastPage_ = currentPage_;
    currentPage_ = page;
    onInitPage(true);
    onDecodePage();
}

void MoveToolView::onDecodePage() {}

Vec2 MoveToolView::pagePosition(int page) const {
    Node* ui = getUINode();
    Node* bg = ui ? ui->getChildByName(kBackgroundName) : nullptr;
    const float step = bg ? (getIsVertical() ? bg->getContentSize().height : bg->getContentSize().width) : 0.f;
    const float along = -static_cast<float>(page - 1) * step;
    return getIsVertical() ? Vec2{toolHome_.x, toolHome_.y - along} : Vec2{toolHome_.x + along, toolHome_.y};
}

void MoveToolView::onInitPage(bool animated) {
    Node* ui = getUINode();
    if (!ui) return;
    if (Node* tool = ui->getChildByName(kToolName)) {
        rememberHome(tool);
        const Vec2 target = pagePosition(currentPage_);
        tool->stopAllActions();
        const int distance = std::abs(currentPage_ - lastPage_);
        if (animated && distance > 0) {
            tool->runAction(engine::MoveTo::create(kPageSlideDuration * static_cast<float>(distance), target));
        } else {
            tool->setPosition(target);
        }
    }
    for (int k = 1; k <= maxPage_; ++k) {
        if (auto* mark = dynamic_cast<engine::Sprite*>(ui->getChildByName(kMarkPrefix + std::to_string(k))))
            mark->setTexture(k == currentPage_ ? kCurrentMark : kOtherMark);
    }
}

/*
 * Turns one finger's gesture into changes to the frame's parent node. The touch start records the
 * node's scale, rotation and finger angle and decides between moving and pinching; each move is
 * then computed from those starting values, not from the previous move, so errors do not build up.
 * The release reads the node's visibility to choose between removing the node and testing for a
 * tap.
 */
#include "framework/SelectOperateView.h"

#include "framework/MoxiScreenManager.h"
#include "framework/OperateGeometry.h"
#include "framework/SelectOperateManager.h"

#include "engine/base/RefPtr.h"
#include "engine/event/Touch.h"
#include "engine/sprite/Sprite.h"

#include <new>

using engine::Node;
using engine::Vec2;

SelectOperateView* SelectOperateView::create(const Vec2& leftBottom, const Vec2& rightTop) {
    auto* view = new (std::nothrow) SelectOperateView();
    if (view) {
        view->leftBottom_ = leftBottom;
        view->rightTop_ = rightTop;
    }
    return finishCreate(view);
}

void SelectOperateView::onRun() {
    setAnchorPoint({0.5f, 0.5f});
    engine::Sprite* picture = engine::Sprite::create(kFramePicture);
    const engine::Size size = picture->getContentSize();
    setContentSize(size);
    picture->setPosition(size.width / 2.f, size.height / 2.f);
    addChild(picture);
}

void SelectOperateView::onExit() {
    SelectOperateManager& manager = SelectOperateManager::getInstance();
    // Only the current frame may clear the manager's pointer; otherwise a late exit of an older
    // frame would make it forget a newer one.
    if (manager.getSelectOperate() == this) manager.clearSelectOperate();
    MoxiBaseView::onExit();
}

Vec2 SelectOperateView::nodeCentre() const { return MoxiScreenManager::getScreenNodePosition(getParent()); }

bool SelectOperateView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Clears the choice of the previous gesture, since onTouchMoved uses the click node to tell a
    // move from a pinch.
    setClickNode(nullptr);
    Node* n = getParent();
    touchStart_ = touch->getLocation();
    if (!n) return true;
    startScale_ = n->getScale();
    startRotation_ = n->getRotation();
    startAngle_ = operategeom::touchAngle(touchStart_ - nodeCentre());
    if (getIsClickNode(n, touchStart_)) setClickNode(n);
    return true;
}

void SelectOperateView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* n = getParent();
    if (!n) return;
    const Vec2 p = touch->getLocation();
    if (getClickNode() == n) {
        Node* parent = n->getParent();
        // A node's position is expressed in its parent's space, so the touch point is converted
        // there before it is used or compared with the area.
        const Vec2 at = parent ? parent->convertToNodeSpace(p) : p;
        n->setPosition(at);
        // Reaching the border already counts as outside. Nothing in this gesture shows the node
        // again, so moving the finger back does not cancel its removal.
        if (at.x <= leftBottom_.x || at.x >= rightTop_.x || at.y <= leftBottom_.y || at.y >= rightTop_.y)
            n->setVisible(false);
        return;
    }
    const Vec2 centre = nodeCentre();
    // With a start offset of (100, 50) and a current one of (150, 100), the ratios are 1.5 and 2;
    // the larger turns a starting scale of 0.8 into 1.6.
    n->setScale(operategeom::pinchScale(startScale_, touchStart_ - centre, p - centre));
    // The turn adds to where the node stood, so a second gesture does not snap it back.
    n->setRotation(startRotation_ + operategeom::touchAngle(p - centre) - startAngle_);
}

void SelectOperateView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* n = getParent();
    if (!n) return;
    // Removing the frame or its parent may drop the last reference to this object, so it is held
    // until the method returns.
    engine::RefPtr<SelectOperateView> keep(this);
    if (n->isVisible()) {
        // Only the start and end points are compared, each axis on its own: an offset of (30, 30)
        // is still a tap.
        if (operategeom::isTap(touch->getLocation() - touchStart_, operategeom::kTapSlop)) removeFromParent(true);
        return;
    }
    n->removeFromParent(true);
}

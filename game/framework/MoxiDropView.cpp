#include "framework/MoxiDropView.h"

#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiScreenManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionMove.h"
#include "engine/action/CallFunc.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/fx/MotionStreak.h"
#include "engine/sprite/Sprite.h"

#include <new>

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr const char* kTag = "MoxiDropView";
constexpr float kTrailFade = 1.f;
constexpr float kTrailMinSegment = 1.f;
constexpr float kTrailWidth = 10.f;

/// `node` while it still lies on the effect layer, where the drag put it; a copy or trail that
/// was taken off (by a room that took the drop or moved it elsewhere, or destroyed with the
/// cleared effect layer) no longer belongs to the drag, so the view never removes it later.
template <class T>
T* attached(const engine::WeakPtr<T>& node) {
    // The parent is tested for null by itself, because a detached node would otherwise match a
    // peek() that returns null.
    T* n = node.get();
    return n && n->getParent() && n->getParent() == MoxiNodeInstance<MoxiEffectLayer>::peek() ? n : nullptr;
}

/// Whether `sibling` is one of the shadows of `node`: named "yingzi" and bearing its tag.
bool isShadowOf(const Node* sibling, const Node* node) {
    return sibling->getName() == MoxiDropView::kShadowName && sibling->getTag() == node->getTag();
}

} // namespace

MoxiDropView* MoxiDropView::create() { return finishCreate(new (std::nothrow) MoxiDropView()); }

// Virtual calls made from a destructor reach this class's getDropingView(), not a subclass's
// override. After an onExit both pointers are already reset, and the removals do nothing.
MoxiDropView::~MoxiDropView() {
    // A view freed without leaving the scene first (its tree was dropped) still takes its copy
    // and trail with it.
    removeCopy();
    removeTrail();
}

void MoxiDropView::onExit() {
    removeCopy();
    removeTrail();
    MoxiBaseView::onExit();
}

void MoxiDropView::onDropEndCallBack(engine::Touch*) { onRemoveDropView(DROP_NODE_SHOW); }

Sprite* MoxiDropView::getDropingView() const { return attached(dropingView_); }

engine::MotionStreak* MoxiDropView::getTrail() const { return attached(trail_); }

// The checks come before any change, so a refused start leaves the node visible and an earlier
// copy and trail in place.
void MoxiDropView::onDropBegin(engine::Touch* touch, const std::string& file, bool keepVisible, bool withTrail) {
    Node* dropNode = getDropNode();
    if (!touch || !dropNode) {
        FC_LOGE(kTag, "onDropBegin: no %s; no drag started", touch ? "drop node" : "touch");
        return;
    }
    auto* dropSprite = dynamic_cast<Sprite*>(dropNode);
    if (file.empty() && !dropSprite) {
        FC_LOGE(kTag, "onDropBegin: drop node \"%s\" is not a sprite and no picture was given; no drag started",
                dropNode->getName().c_str());
        return;
    }

    // With keepVisible this also shows a node that was hidden; its shadows are then left as they
    // are.
    dropNode->setVisible(keepVisible);
    if (!keepVisible) setShadowsVisible(dropNode, false);

    // One copy per view: an earlier one still out would keep the effect layer swallowing.
    removeCopy();

    Sprite* copy = file.empty() ? Sprite::createWithTexture(dropSprite->getTexture()) : Sprite::create(file);
    MoxiEffectLayer* layer = MoxiEffectLayer::getInstance();
    layer->addChild(copy, kDropViewZ);
    copy->setName(kDropViewName);
    const float unit = MoxiScreenManager::getScreenSmallScale(680.f, 1024.f);
    copy->setScale(unit);
    // The touch is in world coordinates, while the copy is positioned in the layer's space.
    copy->setPosition(layer->convertToNodeSpace(touch->getLocation()));
    dropingView_ = copy;

    // Runs without withTrail too, so a trail from an earlier drag does not linger beside the new
    // copy.
    removeTrail();
    if (withTrail) {
        auto* trail = engine::MotionStreak::create(kTrailFade, kTrailMinSegment, kTrailWidth * unit,
                                                   engine::Color3B::white(), kTrailPicture);
        trail->setPosition(copy->getPosition());
        layer->addChild(trail);
        trail_ = trail;
    }
}

// Once the copy has been taken off the layer the trail stops following as well.
void MoxiDropView::onDropMove(engine::Touch* touch) {
    Sprite* copy = getDropingView();
    if (!copy || !touch) return;
    copy->setPosition(copy->getParent()->convertToNodeSpace(touch->getLocation()));
    if (engine::MotionStreak* trail = getTrail()) trail->setPosition(copy->getPosition());
}

// The trail goes as soon as the callback returns, while a copy flying back stays for the length of
// its flight.
void MoxiDropView::onDropEnd(engine::Touch* touch) {
    onDropEndCallBack(touch);
    removeTrail();
}

// Without a copy the drop node is not forgotten either; it stays set until a later call or
// setDropNode changes it.
void MoxiDropView::onRemoveDropView(int visible) {
    Sprite* copy = getDropingView();
    if (!copy) return;
    Node* dropNode = getDropNode();
    if (!dropNode || !dropNode->getParent()) {
        // Nothing left to fly back onto: the copy simply goes.
        removeCopy();
        setDropNode(nullptr);
        return;
    }
    // The target is worked out once, at the start: if the node moves during the flight, the copy
    // still lands at the old place.
    const Vec2 world = MoxiScreenManager::getScreenNodePosition(dropNode);
    const Vec2 target = copy->getParent()->convertToNodeSpace(world);

    // The view or the copy may be destroyed before the flight ends, so the callback holds both
    // weakly and checks each one.
    engine::WeakPtr<MoxiDropView> self(this);
    engine::WeakPtr<Sprite> flying(copy);
    copy->runAction(engine::Sequence::createWith(
        engine::MoveTo::create(kFlyBackDuration, target), engine::CallFunc::create([self, flying, visible] {
            if (Sprite* c = flying.get()) c->removeFromParent(true);
            MoxiDropView* view = self.get();
            if (!view) return;
            // The node is looked up on landing rather than captured, so one destroyed in the
            // meantime is simply skipped.
            if (Node* node = view->getDropNode()) {
                if (visible == DROP_NODE_SHOW) {
                    node->setVisible(true);
                    setShadowsVisible(node, true);
                } else {
                    // Needed after a drag begun with keepVisible, where the node has been visible
                    // so far. The shadows are not touched.
                    node->setVisible(false);
                }
            }
            view->setDropNode(nullptr);
        })));
}

// Position and visibility of the sprite itself are not carried over, and the result has no parent
// yet, so the caller places and adds it.
Sprite* MoxiDropView::cloneSprite(Sprite* sprite) {
    if (!sprite) return nullptr;
    Sprite* copy = Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
    copy->setRotation(sprite->getRotation());
    copy->setFlippedX(sprite->isFlippedX());
    copy->setFlippedY(sprite->isFlippedY());
    copy->setAnchorPoint(sprite->getAnchorPoint());
    copy->setScale(sprite->getScaleX(), sprite->getScaleY());
    // The count includes children that are not sprites: a lone child sprite is not copied, but a
    // sprite beside a plain node is. Grandchildren are left out.
    if (sprite->getChildrenCount() >= 2) {
        for (Node* child : sprite->getChildren()) {
            auto* s = dynamic_cast<Sprite*>(child);
            if (!s) continue;
            Sprite* c = Sprite::createWithTexture(s->getTexture(), s->getTextureRect());
            c->setName(s->getName());
            c->setRotation(s->getRotation());
            c->setPosition(s->getPosition());
            c->setScale(s->getScale());
            c->setAnchorPoint(s->getAnchorPoint());
            c->setVisible(s->isVisible());
            c->setFlippedX(s->isFlippedX());
            copy->addChild(c);
        }
    }
    return copy;
}

Node* MoxiDropView::getYingZi(Node* node) {
    if (!node || !node->getParent()) return nullptr;
    for (Node* sibling : node->getParent()->getChildren())
        if (isShadowOf(sibling, node)) return sibling;
    return nullptr;
}

// The loop also visits the node itself, which matches only if it bears the shadow name too.
void MoxiDropView::setShadowsVisible(Node* node, bool visible) {
    if (!node || !node->getParent()) return;
    for (Node* sibling : node->getParent()->getChildren())
        if (isShadowOf(sibling, node)) sibling->setVisible(visible);
}

void MoxiDropView::removeTrail() {
    if (engine::MotionStreak* trail = getTrail()) trail->removeFromParent(true);
    trail_.reset();
}

// A copy that a room has taken is left alone, but the pointer is reset regardless, so it cannot
// count as this view's copy again if it returns to the effect layer.
void MoxiDropView::removeCopy() {
    if (Sprite* copy = getDropingView()) copy->removeFromParent(true);
    dropingView_.reset();
}

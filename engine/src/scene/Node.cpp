#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
uint64_t nextArrival = 0;

Scheduler* scheduler() { return Director::getInstance().getScheduler(); }
ActionManager* actions() { return Director::getInstance().getActionManager(); }

// Exact sine and cosine for quarter turns so axis-aligned nodes keep exact pixel positions.
void sinCosDegrees(float degrees, float& s, float& c) {
    double d = std::fmod(static_cast<double>(degrees), 360.0);
    if (d < 0) d += 360.0;
    if (d == 0.0) { s = 0.f; c = 1.f; return; }
    if (d == 90.0) { s = 1.f; c = 0.f; return; }
    if (d == 180.0) { s = 0.f; c = -1.f; return; }
    if (d == 270.0) { s = -1.f; c = 0.f; return; }
    double r = d * std::numbers::pi / 180.0;
    s = static_cast<float>(std::sin(r));
    c = static_cast<float>(std::cos(r));
}

// Scene-graph touch and key listeners go away with their node.
void removeListenersOf(Node* node) {
    if (auto* dispatcher = Director::getInstance().getEventDispatcher()) dispatcher->removeEventListenersForTarget(node, false);
}

// Snapshot of the children, each retained, for loops whose callbacks may change the list.
std::vector<RefPtr<Node>> retainedCopy(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
} // namespace

Node::Node() = default;

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::~Node() {
    // Its actions must not be stopped: stop() would touch this half-destroyed node.
    if (auto* am = actions()) am->forgetTarget(this);
    if (auto* s = scheduler()) s->unscheduleAllForTarget(this);
    removeListenersOf(this);
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) child->parent_ = nullptr;
    for (Node* child : children) child->release();
}

// --- Hierarchy ---------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZOrder_);
    else insertChild(nullptr, 0);
}

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child && !child->parent_) child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child && !child->parent_) child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child) {
        FC_LOGE("Node", "addChild: null child ignored (parent '%s')", name_.c_str());
        return;
    }
    if (child->parent_) {
        FC_LOGE("Node", "addChild: '%s' already has a parent; ignored", child->name_.c_str());
        return;
    }
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            FC_LOGE("Node", "addChild: '%s' would become its own ancestor; ignored", child->name_.c_str());
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++nextArrival;
    auto pos = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                                [](int z, const Node* n) { return z < n->localZOrder_; });
    children_.insert(pos, child);
    // A paused parent's new subtree waits with it, as its touch listeners do.
    if (paused_ && !child->paused_) child->setPausedRecursive(true);
    if (running_ && !child->running_) child->onEnter();
}

void Node::sortChildren() {
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) parent_->sortChildren();
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child); // through its exit and clean-up
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    if (child->parent_ != this) return; // an exit handler moved it already
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

// Exit handlers may remove other children (or add new ones) while this runs, so the list stays
// in place until they are done, and only the children that were here at the start and are still
// here leave; one added meanwhile has a later arrival number and stays.
void Node::removeAllChildren(bool cleanup) {
    if (children_.empty()) return;
    const uint64_t lastBefore = nextArrival;
    for (auto& child : retainedCopy(children_)) {
        if (child->parent_ != this || child->orderOfArrival_ > lastBefore) continue;
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
    }
    auto leaving = std::stable_partition(children_.begin(), children_.end(),
                                         [lastBefore](const Node* n) { return n->orderOfArrival_ > lastBefore; });
    std::vector<Node*> gone(leaving, children_.end());
    children_.erase(leaving, children_.end());
    for (Node* child : gone) child->parent_ = nullptr;
    for (Node* child : gone) child->release();
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getRoot() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// --- Geometry ----------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    if (!position.isFinite()) {
        FC_LOGE("Node", "'%s': non-finite position ignored", name_.c_str());
        return;
    }
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (!anchor.isFinite()) {
        FC_LOGE("Node", "'%s': non-finite anchor ignored", name_.c_str());
        return;
    }
    anchor_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) {
        FC_LOGE("Node", "'%s': non-finite content size ignored", name_.c_str());
        return;
    }
    contentSize_ = {std::max(0.f, size.width), std::max(0.f, size.height)};
    if (size.width < 0.f || size.height < 0.f)
        FC_LOGW("Node", "'%s': negative content size clamped to zero", name_.c_str());
    transformDirty_ = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    if (!std::isfinite(scaleX)) {
        FC_LOGE("Node", "'%s': non-finite scale ignored", name_.c_str());
        return;
    }
    scaleX_ = scaleX;
    transformDirty_ = true;
}

void Node::setScaleY(float scaleY) {
    if (!std::isfinite(scaleY)) {
        FC_LOGE("Node", "'%s': non-finite scale ignored", name_.c_str());
        return;
    }
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        FC_LOGE("Node", "'%s': non-finite rotation ignored", name_.c_str());
        return;
    }
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setSkewX(float degrees) {
    if (!std::isfinite(degrees)) return;
    skewX_ = degrees;
    transformDirty_ = true;
}

void Node::setSkewY(float degrees) {
    if (!std::isfinite(degrees)) return;
    skewY_ = degrees;
    transformDirty_ = true;
}

bool Node::isVisibleWithAncestors() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- Colour ------------------------------------------------------------------------------

// The product is rounded once at the end, so deep trees do not pile up rounding steps.
uint8_t Node::getDisplayedOpacity() const {
    double value = opacity_;
    for (const Node* p = parent_; p && value > 0.0; p = p->parent_) value *= p->opacity_ / 255.0;
    return roundToByte(value);
}

Color3B Node::getDisplayedColor() const {
    double r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p; p = p->parent_) {
        r *= p->color_.r / 255.0;
        g *= p->color_.g / 255.0;
        b *= p->color_.b / 255.0;
    }
    return {roundToByte(r), roundToByte(g), roundToByte(b)};
}

// --- Transforms --------------------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return localTransform_;
    // Content point p goes to: position + R(-rotation) * S(scale) * K(skew) * (p - anchor).
    float s, c;
    sinCosDegrees(-rotation_, s, c);
    const float tanX = skewX_ == 0.f ? 0.f : std::tan(skewX_ * std::numbers::pi_v<float> / 180.f);
    const float tanY = skewY_ == 0.f ? 0.f : std::tan(skewY_ * std::numbers::pi_v<float> / 180.f);
    // S*K = [sx, sx*tanX; sy*tanY, sy]
    const float k00 = scaleX_, k01 = scaleX_ * tanX, k10 = scaleY_ * tanY, k11 = scaleY_;
    AffineTransform t;
    t.a = c * k00 - s * k10;
    t.c = c * k01 - s * k11;
    t.b = s * k00 + c * k10;
    t.d = s * k01 + c * k11;
    const Vec2 ap = ignoreAnchor_ ? Vec2{} : getAnchorPointInPoints();
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    localTransform_ = t;
    transformDirty_ = false;
    return localTransform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    const AffineTransform world = getNodeToWorldTransform();
    if (!world.invertible()) return unreachablePoint();
    const Vec2 p = world.inverted().apply(worldPoint);
    return p.isFinite() ? p : unreachablePoint();
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    if (p == unreachablePoint()) return p;
    return p - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    if (!touch) return unreachablePoint();
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0.f, 0.f, contentSize_.width, contentSize_.height});
}

// --- Life cycle --------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    applyPausedState();
    for (auto& child : retainedCopy(children_)) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    for (auto& child : retainedCopy(children_)) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    running_ = false;
    applyPausedState();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    removeListenersOf(this);
    for (auto& child : retainedCopy(children_)) child->cleanup();
}

void Node::applyPausedState() {
    const bool waiting = !running_ || paused_;
    if (auto* am = actions()) waiting ? am->pauseTarget(this) : am->resumeTarget(this);
    if (auto* s = scheduler()) waiting ? s->pauseTarget(this) : s->resumeTarget(this);
}

// --- Actions -----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        FC_LOGE("Node", "'%s': runAction with a null action ignored", name_.c_str());
        return nullptr;
    }
    if (auto* am = actions()) am->addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() {
    if (auto* am = actions()) am->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (auto* am = actions()) am->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (auto* am = actions()) am->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (auto* am = actions()) am->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    auto* am = actions();
    return am ? am->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    auto* am = actions();
    return am ? am->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- Timers ------------------------------------------------------------------------------

void Node::schedule(TimerCallback callback, const std::string& key) {
    schedule(std::move(callback), 0.f, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(TimerCallback callback, float interval, unsigned int repeat, float delay, const std::string& key) {
    if (auto* s = scheduler()) s->schedule(std::move(callback), this, interval, repeat, delay, !running_ || paused_, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (auto* s = scheduler()) s->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    auto* s = scheduler();
    return s && s->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (auto* s = scheduler()) s->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    if (auto* s = scheduler()) s->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_ || paused_);
}

void Node::unscheduleUpdate() {
    if (auto* s = scheduler()) s->unscheduleUpdate(this);
}

bool Node::isUpdateScheduled() const {
    auto* s = scheduler();
    return s && s->isUpdateScheduled(this);
}

// --- Pausing -----------------------------------------------------------------------------

void Node::pause() { setPausedRecursive(true); }

void Node::resume() { setPausedRecursive(false); }

void Node::setPausedRecursive(bool paused) {
    paused_ = paused;
    applyPausedState();
    for (Node* child : children_) child->setPausedRecursive(paused);
}

// --- Drawing -----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!visible_) return;
    const AffineTransform world = getNodeToParentTransform().then(parentWorld);
    // Drawing does not change the tree, so the list is walked in place.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

} // namespace engine

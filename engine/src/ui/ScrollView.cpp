/*
 * Scrolls a container node inside a fixed view by changing the container's position. Drags,
 * glides, timed moves and direct calls end in applyOffset, which moves the container, lets a
 * subclass react through onScrolled and then tells the delegate. A drag records its last step as
 * velocity_; lifting the finger either starts a glide with it or lets relocate bring the content
 * back within bounds. A glide and a timed move don't run together, since stopScrolling clears both
 * before a new move starts.
 */
#include "engine/ui/ScrollView.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/Touch.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr const char* kTag = "ScrollView";
constexpr const char* kGlideKey = "scrollview.glide";
constexpr const char* kAnimateKey = "scrollview.animate";
// Glide: the speed left after each frame, the speed below which it stops, the fastest start.
constexpr float kGlideKeep = 0.92f;
constexpr float kGlideStop = 0.5f;
constexpr float kGlideMax = 80.f;

Size sanitised(const Size& s) {
    // NaN, infinite, negative and zero lengths come out as 0, so later bounds arithmetic starts
    // from finite sizes.
    auto fix = [](float v) { return std::isfinite(v) && v > 0.f ? v : 0.f; };
    return {fix(s.width), fix(s.height)};
}

} // namespace

ScrollView::ScrollView() = default;

ScrollView* ScrollView::create(const Size& viewSize) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize) {
    if (!init()) return false;
    container_ = Node::create();
    container_->setAnchorPoint({0.f, 0.f});
    container_->setPosition(0.f, 0.f);
    // The qualified call bypasses any addChild override, so the container becomes a child of the
    // view itself.
    Node::addChild(container_);
    setViewSize(viewSize);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    const Size clean = sanitised(size);
    if (clean != size) FC_LOGE(kTag, "view size %gx%g is not usable; using %gx%g", double(size.width),
                               double(size.height), double(clean.width), double(clean.height));
    Node::setContentSize(clean);
}

// On this class the content size means the visible window; the scrolled area is set through
// setContainerSize.
void ScrollView::setContentSize(const Size& size) { setViewSize(size); }

void ScrollView::setContainerSize(const Size& size) {
    if (container_) container_->setContentSize(sanitised(size));
}

const Size& ScrollView::getContainerSize() const { return container_->getContentSize(); }

Vec2 ScrollView::minContainerOffset() const {
    const Size& view = getViewSize();
    // The lowest offset, reached when the far end of the content meets the far edge of the view. A
    // view 100 wide over content 300 wide gives -200 at scale 1 and -500 at scale 2.
    const Size& content = container_->getContentSize();
    // Content smaller than the view cannot scroll: the far end is the near end.
    return {std::min(0.f, view.width - content.width * container_->getScaleX()),
            std::min(0.f, view.height - content.height * container_->getScaleY())};
}

Vec2 ScrollView::clampToBounds(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

void ScrollView::applyOffset(const Vec2& offset) {
    RefPtr<ScrollView> keep(this); // a delegate may drop the view
    container_->setPosition(offset);
    // The subclass hook runs before the delegate, so a delegate that looks at the view finds it
    // already updated for the new offset.
    onScrolled();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (!offset.isFinite()) {
        FC_LOGE(kTag, "content offset is not finite; ignored");
        return;
    }
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    stopScrolling();
    // With bounce on, an offset past the ends is accepted as given and isn't pulled back here.
    applyOffset(bounceable_ ? offset : clampToBounds(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    if (!offset.isFinite()) {
        FC_LOGE(kTag, "content offset is not finite; ignored");
        return;
    }
    if (!std::isfinite(duration) || duration <= 0.f) {
        // Passing false keeps the two setters from calling each other in a loop.
        setContentOffset(offset, false);
        return;
    }
    // Must come before animating_ is set, because it clears that flag and removes the earlier
    // schedule.
    stopScrolling();
    animating_ = true;
    animFrom_ = getContentOffset();
    animTo_ = bounceable_ ? offset : clampToBounds(offset);
    animDuration_ = duration;
    animElapsed_ = 0.f;
    schedule([this](float dt) { animate(dt); }, kAnimateKey);
}

void ScrollView::animate(float dt) {
    animElapsed_ += dt;
    const float t = std::min(1.f, animElapsed_ / animDuration_);
    const bool done = t >= 1.f;
    // The flag and schedule are cleared before applyOffset, so a new animation started by the
    // delegate on the last step isn't cancelled by this one. The last step uses animTo_ itself,
    // free of interpolation rounding.
    if (done) {
        animating_ = false;
        unschedule(kAnimateKey);
    }
    applyOffset(done ? animTo_ : animFrom_.lerp(animTo_, t));
}

void ScrollView::stopScrolling() {
    if (animating_) unschedule(kAnimateKey);
    if (gliding_) unschedule(kGlideKey);
    animating_ = gliding_ = false;
}

void ScrollView::relocate() {
    const Vec2 now = getContentOffset();
    const Vec2 inside = clampToBounds(now);
    if (inside != now) setContentOffsetInDuration(inside, kBounceDuration);
}

void ScrollView::glide(float) {
    // The frame time is ignored: velocity_ is a distance per call. A start at the top speed of 80
    // that stays within bounds falls below 0.5 on the 61st call.
    Vec2 next = getContentOffset() + velocity_;
    const Vec2 inside = clampToBounds(next);
    if (inside != next) {
        // Past an end: with bounce off stop there, with bounce on lose speed fast.
        if (!bounceable_) {
            // Axes are stopped separately, so content that hits a side can go on gliding along the
            // other axis.
            if (inside.x != next.x) velocity_.x = 0.f;
            if (inside.y != next.y) velocity_.y = 0.f;
            next = inside;
        } else {
            // Together with the usual slowdown this leaves 0.5 x 0.92 = 0.46 of the speed per call
            // while outside.
            velocity_ *= 0.5f;
        }
    }
    velocity_ *= kGlideKeep;
    const bool done = velocity_.length() < kGlideStop;
    if (done) {
        gliding_ = false;
        unschedule(kGlideKey);
    }
    applyOffset(next);
    if (done) relocate();
}

Rect ScrollView::getViewRect() const {
    const Size& s = getViewSize();
    return getNodeToWorldTransform().apply(Rect(0.f, 0.f, s.width, s.height));
}

// A touchId_ of -1 means no finger is held; a null touch isn't held either.
bool ScrollView::isHeld(const Touch* touch) const { return touch && touchId_ >= 0 && touch->getId() == touchId_; }

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!touch || !isVisibleWithAncestors()) return false;
    // A stale hold of the same finger (its end never came) gives way to the new touch.
    if (touchId_ >= 0 && touch->getId() != touchId_) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    // A new touch catches moving content where it is. If that is past an end, relocate brings it
    // back when the finger lifts without a glide.
    stopScrolling();
    touchId_ = touch->getId();
    touchMoved_ = false;
    touchStart_ = touchLast_ = touch->getLocation();
    velocity_ = {};
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!isHeld(touch)) return;
    const Vec2 p = touch->getLocation();
    const Vec2 last = touchLast_;
    touchLast_ = p;
    if (!touchMoved_) {
        // touchLast_ has already advanced here, so crossing the threshold moves the content by the
        // latest step and not by the whole distance since the touch began.
        if (p.distance(touchStart_) <= kMoveThreshold) return;
        touchMoved_ = true;
    }
    // The finger's movement in the view's own units (the view may be scaled).
    Vec2 delta = convertToNodeSpace(p) - convertToNodeSpace(last);
    if (!delta.isFinite()) return;
    // A finger moving mostly across a one-direction view is doing something else (an owner may
    // pull an item out sideways): the content follows, but such a move starts no glide.
    bool across = false;
    if (direction_ == Direction::Horizontal) {
        across = std::fabs(delta.y) > std::fabs(delta.x);
        delta.y = 0.f;
    }
    if (direction_ == Direction::Vertical) {
        across = std::fabs(delta.x) > std::fabs(delta.y);
        delta.x = 0.f;
    }
    const Vec2 now = getContentOffset();
    Vec2 next = now + delta;
    if (bounceable_) {
        // Past an end the content follows the finger at half speed.
        const Vec2 inside = clampToBounds(now);
        // The test looks at the current offset: a step that crosses the end counts in full, and
        // the halving starts with the next one. Already outside at 20, a step of 10 leads to 25.
        if (inside.x != now.x) next.x = now.x + delta.x * 0.5f;
        if (inside.y != now.y) next.y = now.y + delta.y * 0.5f;
    } else {
        next = clampToBounds(next);
    }
    // Taken after clamping and halving, so the glide continues the content's real movement;
    // pushing against an end with bounce off gives zero.
    velocity_ = across ? Vec2{} : next - now;
    if (next != now) applyOffset(next);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!isHeld(touch)) return;
    touchId_ = -1;
    if (touchMoved_ && velocity_.length() >= kGlideStop) {
        const float speed = velocity_.length();
        // Scaling both axes by one factor keeps the direction: (96, 128) has speed 160 and becomes
        // (48, 64).
        if (speed > kGlideMax) velocity_ *= kGlideMax / speed;
        gliding_ = true;
        schedule([this](float dt) { glide(dt); }, kGlideKey);
    } else {
        relocate();
    }
    touchMoved_ = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (!isHeld(touch)) return;
    touchId_ = -1;
    touchMoved_ = false;
    // A cancelled touch starts no glide, whatever speed it had.
    relocate();
}

void ScrollView::cleanup() {
    stopScrolling();
    // Dropping the hold lets a view that is used again accept a different finger.
    touchId_ = -1;
    touchMoved_ = false;
    Node::cleanup();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    if (!clipping_) {
        Node::visit(renderer, parentWorld);
        return;
    }
    const Size& s = getViewSize();
    const AffineTransform world = getNodeToParentTransform().then(parentWorld);
    // The push and pop must stay paired around the visit, or the clip would also apply to nodes
    // drawn later.
    renderer.pushClip(world.apply(Rect(0.f, 0.f, s.width, s.height)));
    Node::visit(renderer, parentWorld);
    renderer.popClip();
}

} // namespace engine

#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class ScrollView;
class Touch;

/// Told about every change of a scroll view's content offset (and zoom, which the views of this
/// engine never change by themselves).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

/// A view rectangle through which a larger container node is seen and moved.
///
/// The node's content size is the view size; the container is a child whose position is the
/// content offset (0,0 puts the container's lower-left corner on the view's). Content belongs
/// in `getContainer()`. The offset ranges from `minContainerOffset` (the far end of the content in
/// view) to `maxContainerOffset` (0,0); with bounce on, a drag may pull past them and the view
/// springs back when released, with bounce off it stops at them.
///
/// The view registers no touch listener: its owner passes touches to the four handlers. Animated
/// scrolling (a set offset over a duration, the glide after a flick, the spring back) runs on
/// the view's own timers, so only while it is in the running scene. Drawing is clipped to the
/// view rectangle.
class ScrollView : public Node {
public:
    enum class Direction { Horizontal, Vertical, Both };

    /// Movement, in window pixels from where the touch went down, after which a touch counts as
    /// a drag rather than a tap.
    static constexpr float kMoveThreshold = 7.f;
    /// Time to spring back inside the bounds.
    static constexpr float kBounceDuration = 0.15f;

    static ScrollView* create(const Size& viewSize);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return getContentSize(); }
    /// The same as setViewSize.
    void setContentSize(const Size& size) override;
    /// Size of the scrolled content (the container's size).
    void setContainerSize(const Size& size);
    const Size& getContainerSize() const;
    Node* getContainer() const { return container_; }

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool bounce) { bounceable_ = bounce; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clip) { clipping_ = clip; }
    bool isClippingToBounds() const { return clipping_; }
    /// Not owned; must outlive the view or be unset first.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    /// Moves the content at once (animated: over kBounceDuration). With bounce off the offset
    /// is kept within the bounds. Stops any running scroll animation.
    void setContentOffset(const Vec2& offset, bool animated = false);
    /// Moves the content to `offset` in `duration` seconds at an even speed (at once for 0).
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const { return container_->getPosition(); }
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0.f, 0.f}; }
    /// True while the offset is moving by itself (a set duration, a glide, a spring back).
    bool isScrolling() const { return animating_ || gliding_; }
    /// Stops any animated scrolling where it is.
    void stopScrolling();

    /// The view rectangle in window space (its bounding box when turned).
    Rect getViewRect() const;
    /// True while a touch is held; `isTouchMoved` once it moved past the threshold.
    bool isDragging() const { return touchId_ >= 0; }
    bool isTouchMoved() const { return touchMoved_; }

    /// Takes the touch unless the view or an ancestor is hidden, another touch is held, or the
    /// point is outside the view rectangle in window space. Stops animated scrolling.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    /// Scrolls by the finger's movement once it passed kMoveThreshold.
    virtual void onTouchMoved(Touch* touch, Event* event);
    /// Ends the drag: a glide when the finger was moving, else a spring back into the bounds.
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;
    /// Also ends any animated scrolling and the held touch.
    void cleanup() override;

protected:
    ScrollView();
    bool initWithViewSize(const Size& viewSize);
    /// Runs after every offset change, before the delegate hears of it.
    virtual void onScrolled() {}
    /// True when `touch` is the touch this view holds.
    bool isHeld(const Touch* touch) const;
    /// Moves the container and notifies, without clamping.
    void applyOffset(const Vec2& offset);
    Vec2 clampToBounds(const Vec2& offset) const;
    /// Springs back inside the bounds when out of them.
    void relocate();

private:
    void glide(float dt);
    void animate(float dt);

    Node* container_ = nullptr; // a child
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    ScrollViewDelegate* delegate_ = nullptr;

    int touchId_ = -1;
    bool touchMoved_ = false;
    Vec2 touchStart_;
    Vec2 touchLast_;
    Vec2 velocity_; // view units per move, then per frame while gliding

    bool gliding_ = false;
    bool animating_ = false;
    Vec2 animFrom_;
    Vec2 animTo_;
    float animDuration_ = 0.f;
    float animElapsed_ = 0.f;
};

} // namespace engine

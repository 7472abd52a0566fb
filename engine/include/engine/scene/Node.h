#pragma once

#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
class Touch;

/// A node of the retained scene graph: transform, colour, children, actions, timers.
///
/// Children are kept in drawing order: local z, then order of addition. A node retains its
/// children. Actions, timers and scene-graph listeners of a node wait while the node is not in
/// the running scene (or is paused) and go away with it on clean-up or destruction.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    using TimerCallback = std::function<void(float)>;

    /// A new, autoreleased, initialised node; null when init fails.
    static Node* create();
    /// Called once by create; subclasses build their content here.
    virtual bool init() { return true; }

    // --- Hierarchy -----------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    void removeFromParent(bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeAllChildrenWithCleanup(bool cleanup) { removeAllChildren(cleanup); }

    /// First direct child with that name / tag, or null.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    /// Children in drawing order (local z, then order of addition).
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    /// The root of this node's tree (itself when it has no parent).
    Node* getRoot();

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- Geometry ------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    /// Normalised anchor: (0,0) lower-left, (1,1) upper-right of the content rectangle.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    /// When set, the node is placed and transformed as if its anchor were (0,0).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    /// Sets both axes.
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /// The x scale.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Degrees; positive turns clockwise on screen.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    /// Degrees; skew x shears x by y (the top edge moves right for positive values), skew y
    /// shears y by x.
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// Visible itself and every ancestor up to its root, that is, drawn when its tree is.
    bool isVisibleWithAncestors() const;

    // --- Colour --------------------------------------------------------------------------
    /// The node's own opacity, read back exactly.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    /// Own opacity multiplied by every ancestor's (for drawing only).
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    /// Own colour multiplied channel-wise by every ancestor's (for drawing only).
    Color3B getDisplayedColor() const;

    // --- Transforms ----------------------------------------------------------------------
    /// Content space to parent space: anchor offset, skew, scale, rotation, position.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    /// Inverse of the world transform; check `isWorldInvertible` first when it matters.
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    bool isWorldInvertible() const { return getNodeToWorldTransform().invertible(); }

    /// World (window) point to this node's content space. When the node or an ancestor has zero
    /// scale the answer is `unreachablePoint()`: finite, and inside no reasonable rectangle.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Same, with the node's anchor point as origin.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    static constexpr Vec2 unreachablePoint() { return {-3.0e38f, -3.0e38f}; }

    /// Axis-aligned box of the content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- Life cycle ----------------------------------------------------------------------
    /// Runs when the node becomes part of the running scene; overrides must call the base.
    virtual void onEnter();
    /// Runs when the node leaves the running scene; overrides must call the base.
    virtual void onExit();
    bool isRunning() const { return running_; }
    /// Stops actions, timers and listeners of this node and its whole subtree.
    virtual void cleanup();

    // --- Actions -------------------------------------------------------------------------
    /// Starts `action` on this node with the next frame (later if the node is not running or
    /// paused); returns it. Null is logged and ignored.
    Action* runAction(Action* action);
    /// Stops this node's own actions (not the children's).
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Timers --------------------------------------------------------------------------
    /// Every frame.
    void schedule(TimerCallback callback, const std::string& key);
    /// Every `interval` seconds (0: every frame), for ever.
    void schedule(TimerCallback callback, float interval, const std::string& key);
    /// Fires first after `delay` (after one interval when the delay is 0), then every
    /// `interval`, `repeat` more times (Scheduler::REPEAT_FOREVER for ever).
    void schedule(TimerCallback callback, float interval, unsigned int repeat, float delay, const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    /// Calls the virtual update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float /*dt*/) {}

    // --- Pausing -------------------------------------------------------------------------
    /// Pauses actions, timers and listeners of this node and all its descendants. Idempotent:
    /// a single resume undoes any number of pauses. The mark survives leaving and re-entering.
    /// A child added to a paused node is paused with it.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- Drawing -------------------------------------------------------------------------
    /// Skips invisible nodes; visits children with z < 0, draws itself, then the other children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld);
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*world*/) {}

    ~Node() override;

protected:
    Node();

private:
    void insertChild(Node* child, int localZOrder);
    void sortChildren();
    void detachChild(Node* child, bool cleanup);
    void applyPausedState();
    void setPausedRecursive(bool paused);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::string name_;
    int tag_ = INVALID_TAG;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    float skewX_ = 0.f, skewY_ = 0.f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();

    mutable AffineTransform localTransform_;
    mutable bool transformDirty_ = true;

    bool running_ = false;
    bool paused_ = false;
};

} // namespace engine

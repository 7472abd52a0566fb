#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animation;
class Event;
class Touch;
} // namespace engine

/// How a popup enters and leaves: not at all, its whole UI node scaling, or the UI node's
/// children one after another.
enum ADD_UI_TYPE {
    ADD_UI_NONE = 0,
    ADD_UI_SCALE = 1,
    ADD_UI_CHILDREN = 2,
};

/// Base of every screen, dialog and panel: builds its content in `onRun` (called from `init`),
/// receives touches through a swallowing one-by-one listener with scene-graph priority, ticks a
/// sound throttle every 0.05 s while in the scene, and offers hit tests, a grey dimming sheet,
/// animated popups and the tapping-hand animation.
///
/// Views are made by each subclass's static `create`: new (nothrow), `init`, autorelease; the
/// parent the caller adds it to owns it.
class MoxiBaseView : public engine::Node {
public:
    /// Ticks of the throttle a sound needs to wait (10 x 0.05 s).
    static constexpr int kEffectTicksPerSound = 10;
    static constexpr float kEffectTickInterval = 0.05f;
    static constexpr const char* kEffectTickKey = "MoxiBaseView::updateEffect";
    static constexpr const char* kGrayLayerName = "grayLayer";
    static constexpr const char* kGrayPicture = "common/hui.png";
    static constexpr const char* kTapHandPattern = "common/tishi%d_gongju.png";
    static constexpr const char* kMoveHintName = "move_hint";
    static constexpr const char* kMoveHintPicture = "common/head.png";
    static constexpr const char* kJumpHintName = "jump_hint";
    static constexpr const char* kJumpHintPicture = "common/jiantou.png";
    static constexpr int kHintZ = 101;

    /// A plain base view (empty `onRun`); null when it could not be made.
    static MoxiBaseView* create();

    /// The last steps of every view's `create`: given the result of `new (std::nothrow)`, runs
    /// `init`; on success autoreleases and returns the view, otherwise destroys it and answers
    /// null (also for null).
    template <class View>
    static View* finishCreate(View* view) {
        if (!view) return nullptr;
        if (!view->init()) {
            delete view;
            return nullptr;
        }
        view->autorelease();
        return view;
    }

    ~MoxiBaseView() override;

    void onEnter() override;
    void onExit() override;
    /// Calls `onRun` and answers true.
    bool init() override;

    /// One throttle tick; the elapsed time is not used.
    virtual void updateEffect(float dt);
    /// Builds the view; the default builds nothing.
    virtual void onRun();
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    /// Ends the touch like a lifted finger.
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    virtual engine::Node* getClickNode() const { return clickNode_; }
    virtual void setClickNode(engine::Node* node) { clickNode_ = node; }
    virtual engine::Node* getUINode() const { return uiNode_; }
    virtual void setUINode(engine::Node* node) { uiNode_ = node; }
    virtual engine::Node* getUIBgNode() const { return uiBgNode_; }
    virtual void setUIBgNode(engine::Node* node) { uiBgNode_ = node; }
    virtual bool getIsClose() const { return isClose_; }
    /// Keeps only the lowest bit.
    virtual void setIsClose(int close) { isClose_ = (close & 1) != 0; }

    /// Plays the sound through the sound manager when at least 10 ticks have passed since the
    /// last one (and restarts the count); otherwise drops it.
    void onPlayEffect(const std::string& file);
    int getEffectTick() const { return effectTick_; }
    /// Starts a looping effect through the sound manager that belongs to this view: one still
    /// listed when the view leaves the scene is stopped and forgotten then. A scene switch only
    /// silences loops and keeps their entries, so a loop whose view was switched away would
    /// otherwise stay listed and take the place of a later one in the stops by name.
    void playLoopEffect(const std::string& file);

    /// Whether `worldPoint` lies in the node's box (edges included), for a node that is shown:
    /// visible, own opacity above 0, every ancestor visible, and a box with an area (a node at
    /// scale 0 is never hit).
    bool getIsClickNode(engine::Node* node, const engine::Vec2& worldPoint) const;
    /// Like getIsClickNode, but hits when the box meets a square of `side` centred on the point
    /// (a node of no size is a point the square may reach; a node at scale 0 is never hit).
    bool getIsClickNodeRect(engine::Node* node, const engine::Vec2& worldPoint, float side) const;

    /// Adds the grey sheet "grayLayer" covering the window.
    void addGrayLayer();
    /// Adds `popup` at z 100 and animates it in.
    void addSUINode(MoxiBaseView* popup, int type);
    /// Closes `popup` once: animates it out, then calls `done` (may be empty) and removes it.
    /// A second call while it closes does nothing.
    void removeSUINode(MoxiBaseView* popup, int type, std::function<void()> done);
    /// The tapping hand: two frames, 0.2 s each, 3 loops, earlier picture restored at the end.
    static engine::Animation* createAnimation();

    // Older hints kept on the view itself (the effect layer shows the current ones).
    /// Shows the node at full opacity, stops what it runs and plays the tapping hand on it for
    /// ever; null is ignored.
    void ClickHint(engine::Node* node);
    /// The hand "move_hint" sliding from the centre of `from` to the centre of `to`, over and
    /// over; replaces an earlier one.
    void MoveHint(engine::Node* from, engine::Node* to);
    /// Removes the sliding hand, if any.
    void DeleMoveHint();
    /// The arrow "jump_hint" hopping on the middle of the node's top edge; replaces an earlier
    /// one.
    void JumpHint(engine::Node* node);
    /// Removes the arrow, if any.
    void DeleHint();
    /// Gives the node and everything under it back its own colours (white tint); null is
    /// ignored.
    static void changeGRAYNodeToWhite(engine::Node* node);

protected:
    MoxiBaseView() = default;

    /// A new swallowing one-by-one listener bound to the four virtual handlers. The handlers
    /// keep the view alive while they run (a dialog may remove itself from its own handler) but
    /// do not own it otherwise.
    engine::EventListenerTouchOneByOne* createTouchListener();
    /// The entry of a view that takes touches at a fixed priority rather than through the scene
    /// graph (dialogs, the item strip): a new listener at `priority` in `slot` (one still there
    /// is removed first), then the plain node's entry (no scene-graph listener, no throttle tick).
    /// The view removes the listener on exit.
    void enterWithFixedPriority(engine::RefPtr<engine::EventListenerTouchOneByOne>& slot, int priority);
    /// Takes `listener` out of the event dispatcher (nothing for null) and clears the handle.
    static void removeTouchListener(engine::RefPtr<engine::EventListenerTouchOneByOne>& listener);

private:
    int effectTick_ = 0;
    // Channels of the loops this view started (some may have been stopped by name since).
    std::vector<engine::EffectId> ownLoops_;
    engine::Node* clickNode_ = nullptr;
    engine::Node* uiNode_ = nullptr;
    engine::Node* uiBgNode_ = nullptr;
    bool isClose_ = false;
    // The scene-graph listener made on the first entry; re-entering keeps it.
    engine::RefPtr<engine::EventListenerTouchOneByOne> baseListener_;
};

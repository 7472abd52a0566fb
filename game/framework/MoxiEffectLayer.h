#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/base/RefPtr.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Layer.h"

#include <string>

/// Where a hint sits on its node.
enum HEADPOSITION {
    HEAD_TOP_LEFT = 0,
    HEAD_NONE = 1,     ///< stays where it was created
    HEAD_BOTTOM_LEFT = 2,
    HEAD_TOP_RIGHT = 3,
    HEAD_RIGHT = 4,    ///< the tapping hand only; the arrow places nothing
    HEAD_BOTTOM_RIGHT = 5,
    HEAD_CENTER = 6,
    HEAD_ABOVE = 7,
    HEAD_BELOW = 8,
};

/// How the arrow bounces: the offset it jumps to before gliding back.
enum HEADMOVE {
    HEAD_MOVE_DOWN = 0,
    HEAD_MOVE_UP = 1,
    HEAD_MOVE_STILL_2 = 2,
    HEAD_MOVE_STILL_3 = 3,
    HEAD_MOVE_RIGHT_DOWN = 4,
    HEAD_MOVE_RIGHT_UP = 5,
    HEAD_MOVE_LEFT_DOWN = 6,
    HEAD_MOVE_LEFT_UP = 7,
};

/// The top layer: twinkling stars, particle bursts, the hint hands (arrow, tapping, rubbing and
/// dragging hand, at most one of each), the dragged copy of a drag-and-drop and the loading
/// curtain. While a dragged copy "drop_view" is on it, it swallows every new touch (fixed
/// priority -2), so nothing under it is touched during a drag.
class MoxiEffectLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -2;
    static constexpr float kTickInterval = 0.1f;
    static constexpr int kHintZ = 101;
    static constexpr const char* kInstructHeadName = "instruct_head";
    static constexpr const char* kClickHeadName = "click_head";
    static constexpr const char* kCircleHeadName = "circle_head";
    static constexpr const char* kMoveHeadName = "move_head";
    static constexpr const char* kDropViewName = "drop_view";

    /// The one layer, created on first use with stars off.
    static MoxiEffectLayer* getInstance();

    /// Starts the 0.1 s tick and registers the listener, then the normal entry.
    void onEnter() override;
    /// Removes the listener and stops the tick, then the normal exit.
    void onExit() override;
    /// The tick: five new stars while stars are on.
    void update(float dt) override;

    /// True exactly while a dragged copy "drop_view" is on the layer.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    virtual bool getIsScreenStar() const { return isScreenStar_; }
    virtual void setIsScreenStar(bool on) { isScreenStar_ = on; }

    /// Five short-lived stars "xingxing.png" at random places.
    void addScreenStar();
    /// A particle system from the list file at a world point, scaled to the screen; it stays
    /// until the layer is cleared.
    void addParticle(const std::string& file, const engine::Vec2& worldPoint);
    /// The same at the node's world position.
    void addParticle(const std::string& file, engine::Node* node);

    /// The bouncing arrow "jiantou.png" at a place on the node (`position` a HEADPOSITION,
    /// `move` a HEADMOVE); `outside` pushes a top-left arrow off the corner.
    void addInstructHead(engine::Node* node, int position, int move, bool outside);
    /// The tapping hand on the node (`position` a HEADPOSITION: 6 centre, 4 right edge, else
    /// the node's anchor point).
    void addClickHead(engine::Node* node, int position);
    /// The hand rubbing to and fro over the node.
    void addCricleHead(engine::Node* node);
    /// The hand dragging from one world point to another, over and over.
    void addMoveHead(const engine::Vec2& from, const engine::Vec2& to);
    void addMoveHead(engine::Node* from, const engine::Vec2& to);
    void addMoveHead(engine::Node* from, engine::Node* to);
    /// Ends a third of the window width to the right of the node.
    void addMoveHead(engine::Node* from);

    void removeInstructHead();
    void removeClickHead();
    void removeCricleHead();
    void removeMoveHead();

    /// The arrow's HEADMOVE offset in pixels; unknown values move nothing.
    static engine::Vec2 headMoveOffset(int move);

private:
    friend class MoxiNodeInstance<MoxiEffectLayer>;
    MoxiEffectLayer() = default;

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    bool isScreenStar_ = false;
};

#pragma once

#include "framework/MoxiBaseView.h"

#include "engine/base/RefPtr.h"
#include "engine/fx/MotionStreak.h"
#include "engine/sprite/Sprite.h"

#include <string>

namespace engine {
class Touch;
} // namespace engine

/// What happens to the dragged node once its copy has flown back onto it.
enum DROP_NODE_VISIBLE {
    DROP_NODE_SHOW = 0, ///< shown again together with its shadows
    DROP_NODE_HIDE = 1, ///< stays hidden
};

/// Drag-and-drop base. The dragged node (the drop node) is never moved itself: it hides, and a
/// copy named "drop_view" follows the finger on the effect layer, above every scene and dialog.
/// By default the copy flies back onto the drop node when the finger lifts and the node shows
/// again; a subclass that accepts the drop deals with the copy itself.
///
/// The copy and its trail belong to the effect layer, which the scene switch may empty at any
/// time, so the view only watches them: a copy that has been removed (by the switch, or by a
/// room that took it) is simply gone for the view. When the view leaves the scene it takes its
/// copy and trail off the effect layer, so a drag cut short never leaves a copy behind that
/// would keep swallowing touches.
class MoxiDropView : public MoxiBaseView {
public:
    static constexpr int kDropViewZ = 100;
    static constexpr float kFlyBackDuration = 0.3f;
    static constexpr const char* kDropViewName = "drop_view";
    static constexpr const char* kShadowName = "yingzi";
    static constexpr const char* kTrailPicture = "common/streak.png";

    static MoxiDropView* create();
    ~MoxiDropView() override;

    /// Removes a copy and trail that are still out, then the base's exit.
    void onExit() override;

    /// What a lifted finger does with the copy; by default it flies back and the node shows.
    virtual void onDropEndCallBack(engine::Touch* touch);
    /// The node being dragged, or null (also once it has been destroyed).
    virtual engine::Node* getDropNode() const { return dropNode_.get(); }
    virtual void setDropNode(engine::Node* node) { dropNode_ = node; }
    /// The dragged copy while it is still out, or null.
    virtual engine::Sprite* getDropingView() const;
    virtual void setDropingView(engine::Sprite* copy) { dropingView_ = copy; }

    /// Starts dragging the drop node: it (with its same-tag shadows) hides unless `keepVisible`,
    /// and a copy showing `file` (or the drop node's own texture for an empty name) is put on
    /// the effect layer under the finger, with a white trail when `withTrail`. Needs a drop
    /// node, and a sprite one for an empty file name; without them nothing happens.
    void onDropBegin(engine::Touch* touch, const std::string& file, bool keepVisible, bool withTrail);
    /// The copy, and the trail behind it, follow the finger.
    void onDropMove(engine::Touch* touch);
    /// `onDropEndCallBack`, then the trail goes.
    void onDropEnd(engine::Touch* touch);
    /// Flies the copy back onto the drop node in 0.3 s, removes it, shows the node again
    /// (DROP_NODE_SHOW, with its shadows) or keeps it hidden (DROP_NODE_HIDE) and forgets the
    /// node. Without a copy nothing happens.
    void onRemoveDropView(int visible);

    /// A new sprite like `sprite`: texture, rotation, flips, anchor and scales; with at least
    /// two children also a copy of each child sprite. Null for null.
    static engine::Sprite* cloneSprite(engine::Sprite* sprite);
    /// The first sibling of `node` named "yingzi" with the node's tag, or null.
    static engine::Node* getYingZi(engine::Node* node);
    /// Shows or hides every sibling of `node` named "yingzi" that bears the node's tag.
    static void setShadowsVisible(engine::Node* node, bool visible);

    /// The trail of the current or last drag while it is still out, or null.
    engine::MotionStreak* getTrail() const;

protected:
    MoxiDropView() = default;

private:
    void removeTrail();
    void removeCopy();

    engine::WeakPtr<engine::MotionStreak> trail_;
    engine::WeakPtr<engine::Node> dropNode_;
    engine::WeakPtr<engine::Sprite> dropingView_;
};

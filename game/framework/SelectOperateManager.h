#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"

namespace engine {
class Node;
}
class SelectOperateView;

/// Keeps the one selection frame: putting it on a node takes it off the node it was on.
class SelectOperateManager {
public:
    /// Pixels the frame is wider than the node's larger side.
    static constexpr float kFrameMargin = 30.f;

    static SelectOperateManager& getInstance();

    /// Takes the current frame off and puts a new one on `node`, centred on its content and as
    /// wide as its larger side plus 30; the node must stay inside `leftBottom`-`rightTop`.
    void addSelectOperate(engine::Node* node, const engine::Vec2& leftBottom, const engine::Vec2& rightTop);
    /// Takes the current frame off, if there is one.
    void removeSelectOperate();
    /// Forgets the current frame (it is leaving the scene).
    void clearSelectOperate();
    /// The current frame, or null.
    SelectOperateView* getSelectOperate() const { return current_.get(); }

private:
    friend class MoxiInstance<SelectOperateManager>;
    SelectOperateManager() = default;
    engine::WeakPtr<SelectOperateView> current_;
};

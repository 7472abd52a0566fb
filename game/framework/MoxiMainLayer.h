#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

/// The layer of the current scene's view, whose root is `UINode`. While the banner is shown
/// the banner code lifts this layer by the banner height.
class MoxiMainLayer : public engine::Layer {
public:
    /// The one layer, created with no UINode on first use.
    static MoxiMainLayer* getInstance();

    /// The view last given to addUINode (or setUINode). Null once the layer is emptied or that
    /// view is taken off it (a switch that builds no view leaves no handle to a freed one).
    virtual engine::Node* getUINode() const { return uiNode_.get(); }
    /// Replaces the handle only; no child is added or removed.
    virtual void setUINode(engine::Node* node) { uiNode_ = node; }

    /// Adds `view` as a child and makes it the UINode; null changes nothing.
    void addUINode(engine::Node* view);

    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

private:
    friend class MoxiNodeInstance<MoxiMainLayer>;
    MoxiMainLayer() = default;

    engine::WeakPtr<engine::Node> uiNode_;
};

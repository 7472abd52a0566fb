#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/scene/Layer.h"

/// The layer of the current scene's view, whose root is `UINode`. While the banner is shown
/// the banner code lifts this layer by the banner height.
class MoxiMainLayer : public engine::Layer {
public:
    /// The one layer, created with no UINode on first use.
    static MoxiMainLayer* getInstance();

    /// The view last given to addUINode (or setUINode); meaningful only while it is on the layer.
    virtual engine::Node* getUINode() const { return uiNode_; }
    /// Replaces the handle only; no child is added or removed.
    virtual void setUINode(engine::Node* node) { uiNode_ = node; }

    /// Adds `view` as a child and makes it the UINode; null changes nothing.
    void addUINode(engine::Node* view);

private:
    friend class MoxiNodeInstance<MoxiMainLayer>;
    MoxiMainLayer() = default;

    engine::Node* uiNode_ = nullptr;
};

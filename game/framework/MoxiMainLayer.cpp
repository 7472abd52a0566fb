/*
 * Keeps the weak handle to the current view in step with the layer's children: adding a view sets
 * it, and taking that view off or emptying the layer clears it before the base class removes
 * anything.
 */
#include "framework/MoxiMainLayer.h"

#include "engine/base/Log.h"

#include <new>

MoxiMainLayer* MoxiMainLayer::getInstance() {
    return MoxiNodeInstance<MoxiMainLayer>::getInitialised("the main layer");
}

void MoxiMainLayer::addUINode(engine::Node* view) {
    if (!view) return;
    addChild(view, 0);
    setUINode(view);
}

void MoxiMainLayer::removeChild(engine::Node* child, bool cleanup) {
    if (child && child == uiNode_.get()) uiNode_ = nullptr;
    engine::Layer::removeChild(child, cleanup);
}

void MoxiMainLayer::removeAllChildren(bool cleanup) {
    uiNode_ = nullptr;
    engine::Layer::removeAllChildren(cleanup);
}

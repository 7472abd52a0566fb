#include "framework/MoxiMainLayer.h"

#include "engine/base/Log.h"

#include <new>

namespace {
constexpr const char* kTag = "MoxiMainLayer";
MoxiMainLayer* instance = nullptr;
} // namespace

MoxiMainLayer* MoxiMainLayer::getInstance() {
    if (!instance) {
        auto* layer = new (std::nothrow) MoxiMainLayer();
        if (!layer || !layer->init()) {
            FC_LOGE(kTag, "the main layer could not be made");
            delete layer;
            return nullptr;
        }
        instance = layer;
    }
    return instance;
}

void MoxiMainLayer::resetInstanceForTesting() {
    if (!instance) return;
    instance->removeFromParent(true);
    instance->release();
    instance = nullptr;
}

void MoxiMainLayer::addUINode(engine::Node* view) {
    if (!view) return;
    addChild(view, 0);
    setUINode(view);
}

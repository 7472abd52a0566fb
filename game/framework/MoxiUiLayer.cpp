/*
 * Hosts dialogs on one shared layer and links them to the banner through a single flag, which is
 * written when a dialog is added and read when one is removed.
 */
#include "framework/MoxiUiLayer.h"

#include "framework/MoxiData.h"
#include "platform/MoxiSDKManager.h"

#include "engine/base/Log.h"

#include <new>

namespace {
constexpr const char* kTag = "MoxiUiLayer";
} // namespace

MoxiUiLayer* MoxiUiLayer::getInstance() {
    return MoxiNodeInstance<MoxiUiLayer>::get([]() -> MoxiUiLayer* {
        MoxiUiLayer* layer = finishCreate(new (std::nothrow) MoxiUiLayer());
        if (!layer) {
            FC_LOGE(kTag, "the dialog layer could not be made");
            return nullptr;
        }
        // This extra reference keeps the layer alive while it has no parent.
        layer->retain();
        return layer;
    });
}

void MoxiUiLayer::addHideBannerUI(engine::Node* dialog) {
    if (!dialog) {
        FC_LOGE(kTag, "addHideBannerUI: no dialog given");
        return;
    }
    addChild(dialog, 0);
    // Read before the hide call, so the flag describes the banner as the dialog found it.
    bannerWasVisible = MoxiData::getInstance().getBannerVisible();
    if (bannerWasVisible) MoxiSDKManager::hideBanner();
}

void MoxiUiLayer::removeHideBannerUI(engine::Node* dialog) {
    // A dialog that is null or sits under another parent is left alone, but the banner step below
    // still runs.
    if (dialog && dialog->getParent() == this) removeChild(dialog, true);
    // The host bridge applies its own refusals (player closed it, scene below the map).
    if (bannerWasVisible) MoxiSDKManager::showBanner();
}

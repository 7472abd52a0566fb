/*
 * Renders the screen's layers into one reusable picture and passes it to the host in two stages.
 * printScreen marks the capture as unwritten and draws it; each press then sets the mode and goes
 * through beginSavePrintScreen, which writes the file if needed and schedules the delayed host
 * call. The saved flag links the two: a capture clears it and a scheduled press sets it, so photo
 * and then e-mail on one capture write one file and make two host calls.
 */
#include "scenes/printscreen/MoxiPrintScreenManager.h"

#include "framework/MoxiBgLayer.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiUiLayer.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <optional>
#include <string>

namespace {
constexpr const char* kTag = "MoxiPrintScreenManager";
}

MoxiPrintScreenManager& MoxiPrintScreenManager::getInstance() { return MoxiInstance<MoxiPrintScreenManager>::get(); }

engine::RenderTexture* MoxiPrintScreenManager::printScreen() {
    saved = false;
    if (!picture) {
        const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
        picture = engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
        if (!picture) {
            FC_LOGE(kTag, "no picture of %gx%g pixels for the capture", win.width, win.height);
            return nullptr;
        }
    }
    // Filled with opaque black first: the saved picture is opaque everywhere (the strip the
    // lifted main layer leaves above the banner too), and no capture shows the previous one.
    picture->beginWithClear(engine::Color4B{0, 0, 0, 255});
    // Drawn back to front: each layer covers the ones before it.
    picture->visitSubtree(MoxiBgLayer::getInstance());
    picture->visitSubtree(MoxiMainLayer::getInstance());
    picture->visitSubtree(MoxiUiLayer::getInstance());
    picture->end();
    return picture.get();
}

void MoxiPrintScreenManager::savePrintScreen() {
    mode = MODE_SAVE;
    beginSavePrintScreen();
}

void MoxiPrintScreenManager::sendEmailPrintScreen() {
    mode = MODE_EMAIL;
    beginSavePrintScreen();
}

void MoxiPrintScreenManager::sharePrintScreen() {
    mode = MODE_SHARE;
    beginSavePrintScreen();
}

void MoxiPrintScreenManager::beginSavePrintScreen() {
    if (!saved) {
        // No value skips the file step and still leads to the host call; an empty string ends the
        // press. After an empty path or a failed write saved stays false, so the next press tries
        // again.
        std::optional<std::string> path = engine::HostBridge::getInstance().callString("getSDPictures");
        if (path) {
            if (path->empty()) {
                FC_LOGW(kTag, "the host gave no path for the picture; nothing written");
                return;
            }
            if (!picture || !picture->saveToFile(*path)) {
                FC_LOGE(kTag, "the picture could not be written to %s; the host is not asked", path->c_str());
                return;
            }
        }
    }
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) {
        FC_LOGE(kTag, "no running scene to wait on; the host is not asked");
        return;
    }
    // Each press keeps its own mode: a second press within the wait must not change the first.
    const int pressed = mode;
    // The wait runs on the scene because the manager is not a node. The callback needs no manager
    // either: it calls the static overload with the copied mode.
    scene->runAction(
        engine::Sequence::createWith(engine::DelayTime::create(kHandOverDelay),
                                     engine::CallFunc::create([pressed] { savePrintScreening(pressed); })));
    // Also set when the host gave no path and nothing was written, so later presses on this
    // capture do not ask for the path again.
    saved = true;
}

void MoxiPrintScreenManager::savePrintScreening() { savePrintScreening(mode); }

void MoxiPrintScreenManager::savePrintScreening(int what) {
    engine::HostBridge& host = engine::HostBridge::getInstance();
    switch (what) {
    case MODE_SAVE: host.callVoid("savePrintScreen"); break;
    case MODE_SHARE: host.callVoid("sharePrintScreen"); break;
    case MODE_EMAIL: host.callVoid("sendEmailPrintScreen"); break;
    default: break;
    }
}

/*
 * Connects a host's window, input and life cycle events to the engine. The host calls start once
 * its window size and folders are known, then step for each frame, with touches and keys passed on
 * to the event dispatcher. The application made by the start hook is kept here and gets the
 * background and foreground calls.
 */
#include "engine/app/ApplicationDriver.h"

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/KeyCode.h"
#include "engine/host/HostBridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/storage/KeyValueStore.h"

#include <string>
#include <utility>

namespace engine {

namespace {
constexpr const char* kTag = "app";
}

ApplicationDriver::ApplicationDriver(StartHook hook) : hook_(std::move(hook)) {}

void ApplicationDriver::start(const HostStartInfo& info) {
    Director& director = Director::getInstance();
    if (info.width > 0 && info.height > 0) {
        // Size and folders are set before the hook runs, so the application can rely on them from
        // its constructor on.
        director.setWinSize(Size{float(info.width), float(info.height)});
    } else {
        FC_LOGW(kTag, "start with a window of %dx%d; keeping %gx%g", info.width, info.height,
                double(director.getWinSize().width), double(director.getWinSize().height));
    }
    FileUtils& files = FileUtils::getInstance();
    if (!info.assetRoot.empty()) files.setSearchRoot(info.assetRoot);
    if (!info.writableDir.empty()) {
        // Only looked at: asking for the folder creates it, and the default one is the
        // player's own data folder, which a host that names another must not get.
        const std::string before = files.peekWritablePath();
        files.setWritablePath(info.writableDir);
        // The store reads its file from the writable folder; reopen it when that moved.
        if (files.peekWritablePath() != before) KeyValueStore::resetInstance();
    }
    // An empty hook counts the same as one that returns nothing.
    app_ = hook_ ? hook_() : nullptr;
    if (!app_) {
        FC_LOGE(kTag, "the start hook made no application; nothing started");
        return;
    }
    // Read before the launch call, so the attributes are those the application reports prior to
    // setting itself up.
    attrs_ = app_->glContextAttrs();
    // A failed launch is only logged: app_ stays, and later background and foreground calls still
    // reach it.
    if (!app_->applicationDidFinishLaunching()) FC_LOGE(kTag, "the application reported a failed launch");
}

void ApplicationDriver::step(float dt) {
    // Pending host messages go first, so their effects are part of this frame's step.
    HostBridge::getInstance().dispatchPending();
    Director::getInstance().step(dt);
}

void ApplicationDriver::touch(HostTouchPhase phase, int id, float x, float y) {
    Director& director = Director::getInstance();
    // The host counts y from the top and the engine from the bottom: in a window 640 high, y 100
    // becomes 540.
    const Vec2 location{x, director.getWinSize().height - y};
    EventDispatcher* dispatcher = director.getEventDispatcher();
    switch (phase) {
    case HostTouchPhase::Began:
        dispatcher->dispatchTouchBegan(id, location);
        break;
    case HostTouchPhase::Moved:
        dispatcher->dispatchTouchMoved(id, location);
        break;
    case HostTouchPhase::Ended:
        dispatcher->dispatchTouchEnded(id, location);
        break;
    case HostTouchPhase::Cancelled:
        dispatcher->dispatchTouchCancelled(id, location);
        break;
    }
}

void ApplicationDriver::key(int keyCode, bool down) {
    // Other host keys are dropped here without a log line.
    if (keyCode != kHostKeyBack) return;
    EventDispatcher* dispatcher = Director::getInstance().getEventDispatcher();
    if (down) {
        dispatcher->dispatchKeyPressed(KeyCode::BACK);
    } else {
        dispatcher->dispatchKeyReleased(KeyCode::BACK);
    }
}

void ApplicationDriver::enterBackground() {
    // app_ is null before start and after a hook that made nothing.
    if (app_) app_->applicationDidEnterBackground();
}

void ApplicationDriver::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
}

} // namespace engine

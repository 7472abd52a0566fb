/*
 * Takes the JVM's calls into the engine and passes them to the host bridge. JNI_OnLoad installs
 * the backend for calls in the other direction. Start and step go straight to the registered
 * driver on the calling thread, while touches, keys, pause and resume are queued and reach the
 * driver at the bridge's next dispatch.
 */
#if defined(FC_HAVE_JNI) || defined(__ANDROID__)

#include "engine/host/JniEntryPoints.h"

#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/JniHostBackend.h"

#include <atomic>
#include <cmath>
#include <memory>

namespace engine {

namespace {

constexpr const char* kTag = "host";
// Null until JNI_OnLoad stores it; atomic because other threads may read it.
std::atomic<JavaVM*> gVm{nullptr};

void postTouch(HostTouchPhase phase, jint id, jfloat x, jfloat y) {
    // Checked before queueing, so the driver gets finite coordinates only.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        FC_LOGW(kTag, "touch %d at a position that is not a number; dropped", int(id));
        return;
    }
    // The driver is looked up when the task runs, not when it is posted. An event queued before a
    // driver is registered can still reach it, and one that finds none is dropped.
    HostBridge::getInstance().post([phase, id, x, y] {
        if (auto* driver = HostBridge::getInstance().driver()) {
            driver->touch(phase, int(id), float(x), float(y));
        }
    });
}

// Shares the queue with touches, so the two reach the driver in the order they were posted.
void postKey(jint code, bool down) {
    HostBridge::getInstance().post([code, down] {
        if (auto* driver = HostBridge::getInstance().driver()) {
            driver->key(int(code), down);
        }
    });
}

// Uses the same queue too, so input posted before a pause is handled before the driver enters the
// background.
void postLifecycle(bool background) {
    HostBridge::getInstance().post([background] {
        if (auto* driver = HostBridge::getInstance().driver()) {
            if (background) {
                driver->enterBackground();
            } else {
                driver->enterForeground();
            }
        }
    });
}

} // namespace

JavaVM* loadedJavaVm() {
    return gVm.load();
}

} // namespace engine

using engine::HostBridge;
using engine::HostTouchPhase;

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::gVm.store(vm);
    // This first use of the bridge also creates it and registers its frame service.
    HostBridge::getInstance().setBackend(
        std::make_shared<engine::JniHostBackend>(vm, engine::host_java::kHelperClass));
    FC_LOGI(engine::kTag, "loaded by a JVM; host calls go to %s", engine::host_java::kHelperClass);
    // Tells the JVM which JNI version the library needs; the load fails if the JVM does not
    // support it.
    return JNI_VERSION_1_6;
}

// The JVM finds these functions by name, built from package, class and method. Renaming either
// side alone breaks the link, and the Java call then throws UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeStart(
    JNIEnv* env, jclass, jint width, jint height, jstring writableDir, jstring assetRoot) {
    engine::HostStartInfo info;
    info.width = int(width);
    info.height = int(height);
    // Converted at once, because the jstring references are valid only during this native call.
    info.writableDir = engine::JniHostBackend::toUtf8(env, writableDir);
    info.assetRoot = engine::JniHostBackend::toUtf8(env, assetRoot);
    if (info.width <= 0 || info.height <= 0) {
        FC_LOGE(engine::kTag, "start with a window of %dx%d; not started", info.width, info.height);
        return;
    }
    // The engine has to register its driver before Java calls start; nothing is kept for a later
    // try.
    auto* driver = HostBridge::getInstance().driver();
    if (!driver) {
        FC_LOGE(engine::kTag, "start before the engine registered a driver; not started");
        return;
    }
    driver->start(info);
}

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeStep(JNIEnv*, jclass, jfloat dt) {
    float seconds = float(dt);
    // A bad time still steps the driver, only with no time passing.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        FC_LOGW(engine::kTag, "frame step of %f s; stepping 0", double(seconds));
        seconds = 0.0f;
    }
    if (auto* driver = HostBridge::getInstance().driver()) {
        driver->step(seconds);
    }
}

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeTouchDown(JNIEnv*, jclass, jint id,
                                                                                 jfloat x, jfloat y) {
    engine::postTouch(HostTouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeTouchMove(JNIEnv*, jclass, jint id,
                                                                                 jfloat x, jfloat y) {
    engine::postTouch(HostTouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeTouchUp(JNIEnv*, jclass, jint id,
                                                                               jfloat x, jfloat y) {
    engine::postTouch(HostTouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeTouchCancel(JNIEnv*, jclass,
                                                                                   jint id, jfloat x,
                                                                                   jfloat y) {
    engine::postTouch(HostTouchPhase::Cancelled, id, x, y);
}

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeKeyDown(JNIEnv*, jclass, jint code) {
    engine::postKey(code, true);
}

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeKeyUp(JNIEnv*, jclass, jint code) {
    engine::postKey(code, false);
}

// Returns once the change is queued, without waiting for the driver to act on it.
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativePause(JNIEnv*, jclass) {
    engine::postLifecycle(true);
}

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeResume(JNIEnv*, jclass) {
    engine::postLifecycle(false);
}

} // extern "C"

#endif

/*
 * Forwards the Java host's advertisement and app-list callbacks to MoxiSDKManager, where JNI is
 * available. The function names spell out the Java package, class and method, so renaming one side
 * alone breaks the lookup.
 */
#if defined(FC_HAVE_JNI) || defined(__ANDROID__)

#include "platform/MoxiNativeEntries.h"

#include "platform/MoxiSDKManager.h"

#include "engine/host/JniHostBackend.h"

extern "C" {

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_ADBannerManager_onBannerSuccess(JNIEnv*, jclass) {
    MoxiSDKManager::onBannerSuccess();
}

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_ADBannerManager_onBannerClose(JNIEnv*, jclass) {
    MoxiSDKManager::onBannerClose();
}

JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_ADInterstialManager_onInterstitialCloseComplete(JNIEnv*,
                                                                                                   jclass) {
    MoxiSDKManager::onInterstitialCloseComplete();
}

// The Java string becomes UTF-8 text here, which keeps JNI types out of MoxiSDKManager.
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_APPListManager_setAppList(JNIEnv* env, jclass, jstring apps) {
    // A null string arrives as an empty text: no installed apps.
    MoxiSDKManager::setAppList(engine::JniHostBackend::toUtf8(env, apps));
}

} // extern "C"

#endif

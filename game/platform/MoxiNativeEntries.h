#pragma once

#include <jni.h>

// The host's callbacks into the game: native methods of the host's Java classes ADBannerManager,
// ADInterstialManager and APPListManager in the engine's Java package. The host calls them on
// the engine's main thread; each acts at once through MoxiSDKManager.
extern "C" {
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_ADBannerManager_onBannerSuccess(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_ADBannerManager_onBannerClose(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_ADInterstialManager_onInterstitialCloseComplete(JNIEnv* env,
                                                                                                   jclass cls);
/// `apps`: package names separated by commas; null counts as no apps.
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_APPListManager_setAppList(JNIEnv* env, jclass cls, jstring apps);
}

#pragma once

#include <jni.h>

namespace engine {

/// The Java package of the host's classes, and the classes the engine binds by name.
namespace host_java {
inline constexpr const char* kPackage = "org/fluffyclinic/engine";
/// Static methods the game calls.
inline constexpr const char* kHelperClass = "org/fluffyclinic/engine/EngineHelper";
/// Native methods the engine exports for driving it.
inline constexpr const char* kNativeClass = "org/fluffyclinic/engine/EngineNative";
} // namespace host_java

/// The JavaVM that loaded this library (stored by JNI_OnLoad), or null on a desktop.
JavaVM* loadedJavaVm();

} // namespace engine

// Exported for the JVM: JNI_OnLoad stores the VM and installs the JNI backend on the bridge.
// The EngineNative methods: nativeStart(int, int, String, String) and nativeStep(float) run on
// the calling thread; the touch, key, pause and resume ones are queued for dispatchPending.
extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeStart(
    JNIEnv* env, jclass cls, jint width, jint height, jstring writableDir, jstring assetRoot);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeStep(JNIEnv* env, jclass cls,
                                                                            jfloat dt);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeTouchDown(
    JNIEnv* env, jclass cls, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeTouchMove(
    JNIEnv* env, jclass cls, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeTouchUp(
    JNIEnv* env, jclass cls, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeTouchCancel(
    JNIEnv* env, jclass cls, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeKeyDown(JNIEnv* env,
                                                                               jclass cls, jint code);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeKeyUp(JNIEnv* env, jclass cls,
                                                                             jint code);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativePause(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_fluffyclinic_engine_EngineNative_nativeResume(JNIEnv* env, jclass cls);
}

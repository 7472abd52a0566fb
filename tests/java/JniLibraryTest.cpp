/*
 * Loads the built game library into a JVM from its file, then has a Java boot class call the
 * engine's and the game's natives. Loading has to come first, because calling a native without a
 * bound function throws UnsatisfiedLinkError. Such a throw is left pending in the environment,
 * where the checks after each call find it.
 */
#include <gtest/gtest.h>
#include <jni.h>

#include "HostFolders.h"
#include "TestJvm.h"

#include <string>

// The JVM uses SIGSEGV on purpose; a sanitizer build must leave those signals to it.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace {

TEST(JniLibrary, LoadsIntoAJvmAndBindsEveryEngineAndGameNative) {
    JNIEnv* env = jvm().env;
    ASSERT_NE(env, nullptr) << "JNI_CreateJavaVM failed";

    jclass boot = env->FindClass("org/fluffyclinic/engine/JniTestBoot");
    ASSERT_NE(boot, nullptr) << takeException(env);
    jmethodID loadFile = env->GetStaticMethodID(boot, "loadFile", "(Ljava/lang/String;)V");
    jmethodID callEveryNative =
        env->GetStaticMethodID(boot, "callEveryNative", "(Ljava/lang/String;Ljava/lang/String;)V");
    ASSERT_TRUE(loadFile && callEveryNative) << takeException(env);

    // FC_GAME_LIBRARY is set by the build, so the test runs against the library file and not
    // against code linked into this program.
    jstring path = env->NewStringUTF(FC_GAME_LIBRARY);
    env->CallStaticVoidMethod(boot, loadFile, path);
    env->DeleteLocalRef(path);
    ASSERT_FALSE(env->ExceptionCheck()) << takeException(env);

    const HostFolders folders;
    jstring writable = env->NewStringUTF(folders.data().c_str());
    jstring assets = env->NewStringUTF(HostFolders::assets());
    env->CallStaticVoidMethod(boot, callEveryNative, writable, assets);
    env->DeleteLocalRef(writable);
    env->DeleteLocalRef(assets);
    // Only an expectation, so the test goes on after a failure; takeException clears the exception
    // as it builds the message, which leaves the environment usable for the calls below.
    EXPECT_FALSE(env->ExceptionCheck()) << takeException(env);
    // The natives were given a writable folder, so the default one must not have been created.
    EXPECT_FALSE(folders.defaultFolderMade());

    // The game's own callbacks for the host's banner, full-screen and app-list classes.
    jmethodID callEveryGameNative = env->GetStaticMethodID(boot, "callEveryGameNative", "()V");
    ASSERT_NE(callEveryGameNative, nullptr) << takeException(env);
    env->CallStaticVoidMethod(boot, callEveryGameNative);
    EXPECT_FALSE(env->ExceptionCheck()) << takeException(env);
    env->DeleteLocalRef(boot);
}

} // namespace

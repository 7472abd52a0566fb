#include <gtest/gtest.h>
#include <jni.h>

#include "HostFolders.h"

#include <iterator>
#include <string>

// The JVM uses SIGSEGV on purpose; a sanitizer build must leave those signals to it.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace {

// Describes and clears a pending exception so a failed step shows why.
std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return {};
    }
    env->ExceptionDescribe();
    env->ExceptionClear();
    return "Java exception (described above)";
}

TEST(JniLibrary, LoadsIntoAJvmAndBindsEveryEngineAndGameNative) {
    std::string classPath = std::string("-Djava.class.path=") + FC_JAVA_TEST_CLASSES;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = jint(std::size(options));
    args.options = options;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);

    jclass boot = env->FindClass("org/fluffyclinic/engine/JniTestBoot");
    ASSERT_NE(boot, nullptr) << takeException(env);
    jmethodID loadFile = env->GetStaticMethodID(boot, "loadFile", "(Ljava/lang/String;)V");
    jmethodID callEveryNative =
        env->GetStaticMethodID(boot, "callEveryNative", "(Ljava/lang/String;Ljava/lang/String;)V");
    ASSERT_TRUE(loadFile && callEveryNative) << takeException(env);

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
    EXPECT_FALSE(env->ExceptionCheck()) << takeException(env);
    EXPECT_FALSE(folders.defaultFolderMade());

    // The game's own callbacks for the host's banner, full-screen and app-list classes.
    jmethodID callEveryGameNative = env->GetStaticMethodID(boot, "callEveryGameNative", "()V");
    ASSERT_NE(callEveryGameNative, nullptr) << takeException(env);
    env->CallStaticVoidMethod(boot, callEveryGameNative);
    EXPECT_FALSE(env->ExceptionCheck()) << takeException(env);
    env->DeleteLocalRef(boot);
}

} // namespace

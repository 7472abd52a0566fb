#include <gtest/gtest.h>
#include <jni.h>

#include "HostFolders.h"
#include "TestJvm.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The JVM uses SIGSEGV on purpose; a sanitizer build must leave those signals to it.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace {

// The game's library loaded by a JVM and started through the engine's native entry point, as the
// Android host starts it: twice, the second time with the player's consent saved in its folder.
TEST(JniGameStart, TheHostsStartCallRunsTheGamesLaunchAndASecondStartToo) {
    JNIEnv* env = jvm().env;
    ASSERT_NE(env, nullptr) << "JNI_CreateJavaVM failed";

    const HostFolders folders;
    const std::filesystem::path first = folders.folder("first");
    const std::filesystem::path second = folders.folder("second");
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    std::ofstream(second / "UserDefault.json") << R"({"yinsi_agree": {"type": "bool", "value": true}})" << '\n';

    jclass boot = env->FindClass("org/fluffyclinic/engine/JniTestBoot");
    jclass helper = env->FindClass("org/fluffyclinic/engine/EngineHelper");
    ASSERT_TRUE(boot && helper) << takeException(env);
    jmethodID loadFile = env->GetStaticMethodID(boot, "loadFile", "(Ljava/lang/String;)V");
    jmethodID startAndStep = env->GetStaticMethodID(helper, "startAndStep", "(Ljava/lang/String;Ljava/lang/String;I)V");
    jmethodID takeCalls = env->GetStaticMethodID(helper, "takeCalls", "()Ljava/lang/String;");
    ASSERT_TRUE(loadFile && startAndStep && takeCalls) << takeException(env);

    jstring library = env->NewStringUTF(FC_GAME_LIBRARY);
    env->CallStaticVoidMethod(boot, loadFile, library);
    env->DeleteLocalRef(library);
    ASSERT_FALSE(env->ExceptionCheck()) << takeException(env);

    auto run = [&](const std::filesystem::path& folder, int frames) {
        jstring writable = env->NewStringUTF(folder.c_str());
        jstring assets = env->NewStringUTF(HostFolders::assets());
        env->CallStaticVoidMethod(helper, startAndStep, writable, assets, jint(frames));
        env->DeleteLocalRef(writable);
        env->DeleteLocalRef(assets);
        EXPECT_FALSE(env->ExceptionCheck()) << takeException(env);
        auto calls = static_cast<jstring>(env->CallStaticObjectMethod(helper, takeCalls));
        if (env->ExceptionCheck() || !calls) return takeException(env);
        const char* chars = env->GetStringUTFChars(calls, nullptr);
        std::string out = chars;
        env->ReleaseStringUTFChars(calls, chars);
        env->DeleteLocalRef(calls);
        return out;
    };
    // First start: no consent yet, so only the banner strip asks for its height; nothing switches.
    EXPECT_EQ(run(first, 40), "getBannerHeight;getBannerHeight");
    // Second start in the same process: the logo without curtain hides the banner, and 0.5 s
    // later the switch to the title behind the curtain hides it again. The host here has no
    // splash and no onAllInit, so those are skipped.
    EXPECT_EQ(run(second, 40), "getBannerHeight;getBannerHeight;hideBanner;hideBanner");

    EXPECT_FALSE(folders.defaultFolderMade());

    env->DeleteLocalRef(boot);
    env->DeleteLocalRef(helper);
}

} // namespace

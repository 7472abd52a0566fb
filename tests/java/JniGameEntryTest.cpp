// The game's native callbacks, called the way the host calls them: from Java, through the JVM's
// binding of the native methods declared in the host's classes.
#include "app/MoxiGame.h"
#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiScreenManager.h"
#include "platform/MoxiSDKManager.h"

#include "engine/host/HostBridge.h"
#include "engine/host/JniHostBackend.h"

#include "engine/scene/Director.h"

#include <gtest/gtest.h>
#include <jni.h>

#include "TestJvm.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

class JniGameEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(jvm().vm, nullptr);
        ASSERT_TRUE(bootEngineInJvm());
        MoxiGame::resetForTesting();
        takeCalls();
    }
    void TearDown() override {
        setBannerHeight("50");
        MoxiGame::resetForTesting();
    }

    static JNIEnv* env() { return jvm().env; }

    static std::string takeCalls() {
        return engine::HostBridge::getInstance().callString("takeCalls").value_or("?");
    }

    // Calls a static void method of a class in the engine's package, with no or one string
    // argument (a null `text` passes a Java null).
    static void callJava(const char* cls, const char* method, bool withText = false,
                         const char* text = nullptr) {
        std::string name = std::string("org/fluffyclinic/engine/") + cls;
        jclass c = env()->FindClass(name.c_str());
        ASSERT_NE(c, nullptr) << name;
        jmethodID m = env()->GetStaticMethodID(c, method, withText ? "(Ljava/lang/String;)V" : "()V");
        ASSERT_NE(m, nullptr) << method;
        if (withText) {
            jstring s = text ? engine::JniHostBackend::newJavaString(env(), text) : nullptr;
            env()->CallStaticVoidMethod(c, m, s);
            if (s) env()->DeleteLocalRef(s);
        } else {
            env()->CallStaticVoidMethod(c, m);
        }
        bool threw = env()->ExceptionCheck();
        if (threw) {
            env()->ExceptionDescribe();
            env()->ExceptionClear();
        }
        env()->DeleteLocalRef(c);
        ASSERT_FALSE(threw) << cls << "." << method;
    }

    static void setBannerHeight(const char* text) { callJava("EngineHelper", "setBannerHeight", true, text); }
};

TEST_F(JniGameEntryTest, InstalledAppsArriveSplitAtCommas) {
    struct Case {
        const char* name;
        const char* text; // null: a Java null
        std::vector<std::string> apps;
    };
    const Case cases[] = {
        {"two", "com.a,com.b", {"com.a", "com.b"}},
        {"empty name between two commas", "com.a,,com.b", {"com.a", "", "com.b"}},
        {"trailing comma", "com.a,com.b,", {"com.a", "com.b"}},
        {"non-ascii", "\xE4\xB8\xAD,x", {"\xE4\xB8\xAD", "x"}},
        {"empty", "", {}},
        {"null", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MoxiData::getInstance().setAppList({"stale"});
        callJava("APPListManager", "setAppList", true, c.text);
        EXPECT_EQ(MoxiData::getInstance().getAppList(), c.apps);
    }
}

TEST_F(JniGameEntryTest, BannerCallbacksSetTheFlagsWithoutCallingTheHost) {
    MoxiData& data = MoxiData::getInstance();
    // Loaded while the game does not want a banner: only remembered.
    callJava("ADBannerManager", "onBannerSuccess");
    EXPECT_TRUE(data.getBannerSuccess());
    EXPECT_EQ(takeCalls(), "");

    data.setBannerVisible(true);
    callJava("ADBannerManager", "onBannerClose");
    EXPECT_TRUE(data.getBannerClose());
    EXPECT_FALSE(data.getBannerSuccess());
    EXPECT_FALSE(data.getBannerVisible());
    EXPECT_EQ(takeCalls(), ""); // the host closed it; no hideBanner back

    callJava("ADInterstialManager", "onInterstitialCloseComplete");
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(JniGameEntryTest, ABannerLoadedWhileWantedIsShownAtOnce) {
    MoxiScreenManager::getInstance().currentScene = 3;
    MoxiData::getInstance().setBannerVisible(true);
    callJava("ADBannerManager", "onBannerSuccess");
    EXPECT_EQ(takeCalls(), "getBannerHeight;showBanner");
    EXPECT_TRUE(MoxiData::getInstance().getBannerSuccess());
    EXPECT_TRUE(MoxiData::getInstance().getBannerVisible());
}

TEST_F(JniGameEntryTest, BannerHeightFromTheJavaText) {
    struct Case {
        const char* text; // null: the host answers a Java null
        float height;
    };
    const Case cases[] = {
        {"50", 65.f},
        {nullptr, 15.f},
        {"", 15.f},
        {"abc", 15.f},
        {" 120px", 135.f},
        {"99999999999999999999", -1.f}, // bound to the window: half its height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        setBannerHeight(c.text);
        const float expected = c.height >= 0.f ? c.height : std::floor(engine::Director::getInstance().getWinSize().height / 2.f);
        EXPECT_FLOAT_EQ(MoxiSDKManager::getBannerHeight(), expected);
        EXPECT_EQ(takeCalls(), "getBannerHeight");
    }
}

} // namespace

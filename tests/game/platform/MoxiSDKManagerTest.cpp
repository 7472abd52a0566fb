#include "platform/MoxiSDKManager.h"

#include "HostFixture.h"

#include "engine/base/Log.h"

#include <climits>

using Calls = std::vector<std::string>;

namespace {

class MoxiSDKManagerTest : public fctest::HostFixture {};

TEST(MoxiSDKManagerText, LeadingIntegerLikeAtoiButClamped) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"50", 50},          {"", 0},           {"abc", 0},          {"  \t\n42", 42},
        {"+7", 7},           {"-20", -20},      {"12px", 12},        {"3.9", 3},
        {"- 5", 0},          {"+", 0},          {"007", 7},          {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},                {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},               {"-99999999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MoxiSDKManager::readLeadingInt(c.text), c.value);
    }
}

TEST(MoxiSDKManagerText, OnlyWebAndStoreLinksMayBeOpened) {
    struct Case {
        const char* link;
        bool open;
    };
    const Case cases[] = {
        {"http://a.b/c", true},
        {"https://a.b/c?d=1", true},
        {"HTTPS://A.B", true},
        {"market://details?id=com.x", true},
        {"market:details", true},
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///data/data/x", false},
        {"intent://x#Intent;end", false},
        {"content://x", false},
        {"tel:123", false},
        {"www.a.b", false},
        {" https://a.b", false},
        {"httpx://a.b", false},
        {"http:/a.b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(MoxiSDKManager::isOpenableLink(c.link), c.open);
    }
}

TEST_F(MoxiSDKManagerTest, AnAppLinkReachesTheHostOnlyWhenItMayBeOpened) {
    engine::LogCapture log;
    MoxiSDKManager::onApp("market://details?id=com.x");
    MoxiSDKManager::onApp("javascript:alert(1)");
    auto calls = host().callsTo("onApp");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].descriptor, "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].args, std::vector<engine::HostValue>{std::string("market://details?id=com.x")});
    EXPECT_TRUE(log.contains("javascript:alert(1)", engine::LogLevel::Warning));
}

TEST_F(MoxiSDKManagerTest, PlainHostCallsUseTheirMethodNames) {
    MoxiSDKManager::showSplash();
    MoxiSDKManager::onAllInit();
    MoxiSDKManager::showCommon();
    MoxiSDKManager::onCommon();
    MoxiSDKManager::onMore();
    MoxiSDKManager::onExit();
    EXPECT_EQ(takeCalls(), (Calls{"showSplash", "onAllInit", "showCommon", "onCommon", "onMore", "onExit"}));
    for (const auto& call : host().calls()) EXPECT_EQ(call.descriptor, "()V");
}

TEST_F(MoxiSDKManagerTest, BannerHeightIsTheHostsNumberPlus15) {
    struct Case {
        const char* name;
        bool missing;
        std::string answer;
        float height;
    };
    const Case cases[] = {
        {"number", false, "50", 65.f},
        {"empty (a null Java string)", false, "", 15.f},
        {"not a number", false, "abc", 15.f},
        {"negative", false, "-20", -5.f},
        {"overflowing", false, "99999999999999999999", float(INT_MAX) + 15.f},
        {"no such method", true, "", 15.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.missing) {
            host().setMissing("getBannerHeight");
        } else {
            host().setAnswer("getBannerHeight", c.answer);
        }
        EXPECT_FLOAT_EQ(MoxiSDKManager::getBannerHeight(), c.height);
    }
}

TEST_F(MoxiSDKManagerTest, MissingHostMethodsAreSkipped) {
    for (const char* m : {"showBanner", "hideBanner", "showInterstitial", "showSplash", "onApp"}) {
        host().setMissing(m);
    }
    MoxiSDKManager::showSplash();
    MoxiSDKManager::showInterstial();
    MoxiSDKManager::onApp("https://a.b");
    MoxiSDKManager::hideBanner();
    for (const auto& call : host().calls()) EXPECT_EQ(call.status, engine::HostCallStatus::Missing);
}

TEST_F(MoxiSDKManagerTest, AtMostOneFullScreenRequestIn10Seconds) {
    // t: seconds after the first request; whether that request reaches the host.
    struct Step {
        double at;
        bool reaches;
    };
    const Step steps[] = {{0, true}, {9, false}, {9.9, false}, {10.1, true}, {15, false}, {20.2, true}};
    double now = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        advance(s.at - now);
        now = s.at;
        host().clearCalls();
        MoxiSDKManager::showInterstial();
        EXPECT_EQ(host().callsTo("showInterstitial").size(), s.reaches ? 1u : 0u);
    }
}

TEST_F(MoxiSDKManagerTest, AClosedBannerStaysAway120SecondsAfterTheLastClose) {
    MoxiData& data = MoxiData::getInstance();
    MoxiSDKManager::onBannerClose();
    EXPECT_TRUE(data.getBannerClose());
    advance(60);
    MoxiSDKManager::onBannerClose(); // a second close restarts the pause
    advance(61);                     // the first close is 121 s old
    EXPECT_TRUE(data.getBannerClose());
    advance(58);
    EXPECT_TRUE(data.getBannerClose());
    advance(1.5);
    EXPECT_FALSE(data.getBannerClose());
    EXPECT_TRUE(takeCalls().empty()); // the host closed it and is not told to hide
}

TEST_F(MoxiSDKManagerTest, InstalledAppsAreSplitAtCommas) {
    MoxiSDKManager::setAppList("com.a,,com.b,");
    EXPECT_EQ(MoxiData::getInstance().getAppList(), (std::vector<std::string>{"com.a", "", "com.b"}));
    MoxiSDKManager::setAppList("");
    EXPECT_TRUE(MoxiData::getInstance().getAppList().empty());
}

} // namespace

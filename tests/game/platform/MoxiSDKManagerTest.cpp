/*
 * Drives the static wrappers and callbacks of MoxiSDKManager and checks what each leaves behind:
 * the calls the in-process host recorded, the banner flags in MoxiData, and the visibility and
 * position of nodes on the scene. The cases are mostly tables whose rows run in order inside one
 * test, so state and simulated time carry over from row to row unless the loop resets them. The
 * fixtures derive from FrameFixture, whose SetUp ends by clearing the host's calls, so a test
 * starts with an empty record. Time moves with advance(), which is how the 10 s and 120 s limits
 * are tested without waiting.
 */
#include "platform/MoxiSDKManager.h"

#include "FrameFixture.h"

#include "engine/base/Log.h"

#include <climits>
#include <string>

using Calls = std::vector<std::string>;

namespace {

class MoxiSDKManagerTest : public fctest::FrameFixture {};

// Needs no engine, hence plain TEST. The suite name differs from the fixture's because GoogleTest
// fails a suite that mixes TEST with TEST_F.
TEST(MoxiSDKManagerText, LeadingIntegerLikeAtoiButClamped) {
    struct Case {
        const char* text;
        int value;
    };
    // Leading white space and one sign are accepted, then digits up to the first other character:
    // "12px" gives 12, but "- 5" gives 0 because the space after the sign ends the number.
    // 2147483648 is one past INT_MAX and must clamp, not wrap to a negative value.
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

// Links are refused unless their scheme is on a short list, so an unknown scheme such as "intent:"
// fails without being named anywhere.
TEST(MoxiSDKManagerText, OnlyWebAndStoreLinksMayBeOpened) {
    struct Case {
        std::string link;
        bool open;
    };
    // The prefix is 20 characters long, so this link has exactly 2048, the longest length
    // accepted; the row with one more "a" has 2049 and is refused.
    const std::string longest = "market://details?id=" + std::string(2048 - 20, 'a');
    // The first row passes its length explicitly so that the NUL after "a" stays in the string;
    // built from the literal alone it would end there and look like a good market link. Control
    // characters are refused anywhere, while a plain space is refused at the start but accepted
    // inside. Scheme case does not matter, and "market:" needs no slashes whereas "http:" needs
    // two.
    const Case cases[] = {
        // The whole link is checked, not only its start.
        {std::string("market://details?id=a\0b", 24), false},
        {"https://a.b/\x01c", false},
        {"https://a.b/c\td", false},
        {"https://a.b/c\nd", false},
        {"https://a.b/c\x7f", false},
        {longest, true},
        {longest + "a", false},
        {"https://a.b/c d", true},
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
    // The capture must exist before the calls, or the warning about the refused link would be
    // missed.
    engine::LogCapture log;
    MoxiSDKManager::onApp("market://details?id=com.x");
    MoxiSDKManager::onApp("javascript:alert(1)");
    auto calls = host().callsTo("onApp");
    // An ASSERT, because the next lines index calls[0]. A count of one also proves that the
    // refused link never got to the host.
    ASSERT_EQ(calls.size(), 1u);
    // JNI notation for a method that takes one String and returns nothing.
    EXPECT_EQ(calls[0].descriptor, "(Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].args, std::vector<engine::HostValue>{std::string("market://details?id=com.x")});
    EXPECT_TRUE(log.contains("javascript:alert(1)", engine::LogLevel::Warning));
}

// The whole list is compared in call order, so an extra, missing or swapped host call fails as
// well as a wrong name.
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

// The window is 1080 x 1920: the strip never takes more than half of it (960 px).
TEST_F(MoxiSDKManagerTest, BannerHeightIsTheHostsNumberPlus15BoundToHalfTheWindow) {
    struct Case {
        const char* name;
        bool missing;
        std::string answer;
        float height;
    };
    // The 15 is added before the bounds apply: -10 gives 5, while -20 gives -5 and is raised to 0.
    // At the top, 945 + 15 is exactly 960, and 946 would give 961 and is cut. The two long answers
    // differ in kind: the first exceeds 32 bits, the second 64 bits as well.
    const Case cases[] = {
        {"number", false, "50", 65.f},
        {"empty (a null Java string)", false, "", 15.f},
        {"not a number", false, "abc", 15.f},
        {"negative but for the gap", false, "-10", 5.f},
        {"negative", false, "-20", 0.f},
        {"just half the window", false, "945", 960.f},
        {"more than half the window", false, "946", 960.f},
        {"far off the screen", false, "99999999999", 960.f},
        {"overflowing", false, "99999999999999999999", 960.f},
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

// A host without these methods must not stop the game: the wrappers return normally, and a call on
// record carries the status Missing.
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
    // A refused request does not restart the wait: 10.1 passes because it is measured from 0, not
    // from the refusal at 9.9. The next wait runs from 10.1, so 15 is refused and 20.2 passes.
    const Step steps[] = {{0, true}, {9, false}, {9.9, false}, {10.1, true}, {15, false}, {20.2, true}};
    double now = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        // Steps hold absolute times but advance() takes a difference, so the last time is kept in
        // `now`.
        advance(s.at - now);
        now = s.at;
        host().clearCalls();
        MoxiSDKManager::showInterstial();
        EXPECT_EQ(host().callsTo("showInterstitial").size(), s.reaches ? 1u : 0u);
    }
}

// Each close starts its own 120 s timer; a second close does not stop the first, which still
// ends the pause when it runs out.
TEST_F(MoxiSDKManagerTest, ASecondCloseStartsASecondTimerAndTheFirstStillEndsThePause) {
    MoxiData& data = MoxiData::getInstance();
    MoxiSDKManager::onBannerClose();
    EXPECT_TRUE(data.getBannerClose());
    // The gap between the two closes sets their timers 60 s apart, so each expiry can be observed
    // alone.
    advance(60);
    MoxiSDKManager::onBannerClose();
    advance(59.5); // the first close is 119.5 s old
    EXPECT_TRUE(data.getBannerClose());
    advance(1);    // 120.5 s: the first timer has run out
    EXPECT_FALSE(data.getBannerClose());

    // The second timer still runs: when it runs out it clears the flag again.
    advance(40);   // 100.5 s after the second close
    // The first timer has already cleared the flag, so it is set by hand; otherwise the second
    // timer's clearing would change nothing and could not be seen.
    data.setBannerClose(true);
    advance(19);   // the second timer runs out at 120 s after it began
    EXPECT_TRUE(data.getBannerClose()) << "119.5 s after the second close";
    advance(1);
    EXPECT_FALSE(data.getBannerClose());
    EXPECT_TRUE(takeCalls().empty()); // the host closed it and is not told to hide
}

TEST_F(MoxiSDKManagerTest, TheEndOfAFullScreenAdResumesTheMusicOnlyWhenSoundIsOn) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        MoxiSoundManager& s = MoxiSoundManager::getInstance();
        // The sound switch lives in a singleton that survives the loop, so both rounds set it
        // explicitly.
        if (sound) s.onPlaySound(); else s.onStopSound();
        s.onPlayBgSound("bg.mp3");
        s.onStopBgSoundAD(); // the advertisement took the screen
        // Drops the calls made by the setup above, so the counts below come from the close
        // callback alone.
        audio_->clearCalls();
        MoxiSDKManager::onInterstitialCloseComplete();
        EXPECT_EQ(audio_->callsOf(engine::AudioOp::ResumeMusic).size(), sound ? 1u : 0u);
        EXPECT_TRUE(audio_->callsOf(engine::AudioOp::PlayMusic).empty()); // resumed, not restarted
        EXPECT_TRUE(takeCalls().empty());
    }
}

TEST_F(MoxiSDKManagerTest, InstalledAppsAreSplitAtCommas) {
    // Two commas in a row give an empty entry, but the comma at the end adds none. An empty text
    // then replaces the old list with an empty one.
    MoxiSDKManager::setAppList("com.a,,com.b,");
    EXPECT_EQ(MoxiData::getInstance().getAppList(), (std::vector<std::string>{"com.a", "", "com.b"}));
    MoxiSDKManager::setAppList("");
    EXPECT_TRUE(MoxiData::getInstance().getAppList().empty());
}

} // namespace

namespace {

// The banner's three flags, whether the area is on screen and the main layer's height.
struct BannerState {
    // The states below are brace-initialised by position, so reordering these members would
    // silently change their meaning.
    bool close, success, visible;
    bool area;
};

// Show and Hide are requests by the game; Loaded and Closed are reports that come from the host.
enum class BannerEvent { Show, Hide, Loaded, Closed };

// Forces the banner into a chosen state without going through MoxiSDKManager, so a transition can
// be tested from any starting point.
class BannerStateTest : public fctest::FrameFixture {
protected:
    void setState(int scene, const BannerState& s) {
        // Sets the scene number directly. changeScene() would build the scene and ask for
        // advertisements itself.
        MoxiScreenManager::getInstance().currentScene = scene;
        MoxiData& data = MoxiData::getInstance();
        data.setBannerClose(s.close);
        data.setBannerSuccess(s.success);
        data.setBannerVisible(s.visible);
        node(MoxiSDKManager::kBannerBgName)->setVisible(s.area);
        node(MoxiSDKManager::kBannerAdsName)->setVisible(s.area);
        // 65 is the fixture's banner height answer "50" plus the gap of 15, the same lift
        // showBanner() gives.
        MoxiMainLayer::getInstance()->setPositionY(s.area ? 65.f : 0.f);
        host().clearCalls();
    }
    // Fits tests that keep the host's answer at "50"; those that change it check mainLayerY()
    // themselves.
    void expectState(const BannerState& s) {
        MoxiData& data = MoxiData::getInstance();
        EXPECT_EQ(data.getBannerClose(), s.close);
        EXPECT_EQ(data.getBannerSuccess(), s.success);
        EXPECT_EQ(data.getBannerVisible(), s.visible);
        if (s.area) {
            EXPECT_TRUE(bannerAreaShown());
            EXPECT_FLOAT_EQ(mainLayerY(), 65.f);
        } else {
            // Not the plain opposite of bannerAreaShown(): if just one of the two nodes is
            // visible, both checks are false and the test fails.
            EXPECT_TRUE(bannerAreaHidden());
            EXPECT_FLOAT_EQ(mainLayerY(), 0.f);
        }
    }
    static void fire(BannerEvent e) {
        switch (e) {
        case BannerEvent::Show: MoxiSDKManager::showBanner(); break;
        case BannerEvent::Hide: MoxiSDKManager::hideBanner(); break;
        case BannerEvent::Loaded: MoxiSDKManager::onBannerSuccess(); break;
        case BannerEvent::Closed: MoxiSDKManager::onBannerClose(); break;
        }
    }
};

TEST_F(BannerStateTest, EachStateAndEventGivesTheNextStateAndTheHostCalls) {
    // The visible flag records that the game wants the banner, not that it is on screen: in
    // `wanted` it is set while the area stays hidden, since nothing has loaded. The area shows
    // when success and visible are both set.
    const BannerState idle{false, false, false, false};
    const BannerState wanted{false, false, true, false};
    const BannerState loaded{false, true, false, false};
    const BannerState shown{false, true, true, true};
    const BannerState closed{true, false, false, false};
    const BannerState closedLoaded{true, true, false, false};
    struct Case {
        const char* name;
        int scene;
        BannerState from;
        BannerEvent event;
        Calls calls;
        BannerState to;
    };
    // Requests are refused in scenes 0 to 2 and while closed. Otherwise showBanner reaches the
    // host even with nothing loaded, but getBannerHeight is asked just when the area is shown, and
    // before it. Example: `loaded` in scene 3 plus Show lifts the layer to 65 and ends in `shown`.
    // Hiding keeps success, so a later Show works at once; closing clears it.
    const Case cases[] = {
        {"no scene yet: refused", 0, loaded, BannerEvent::Show, {}, loaded},
        {"logo: refused", 1, idle, BannerEvent::Show, {}, idle},
        {"title: refused even when loaded", 2, loaded, BannerEvent::Show, {}, loaded},
        {"map, nothing loaded: host asked", 3, idle, BannerEvent::Show, {"showBanner"}, wanted},
        {"map, loaded: shown and lifted", 3, loaded, BannerEvent::Show, {"getBannerHeight", "showBanner"}, shown},
        {"trophy room, loaded", 9, loaded, BannerEvent::Show, {"getBannerHeight", "showBanner"}, shown},
        {"shown again", 6, shown, BannerEvent::Show, {"getBannerHeight", "showBanner"}, shown},
        {"closed: refused", 5, closed, BannerEvent::Show, {}, closed},
        {"hide shown: loaded stays", 4, shown, BannerEvent::Hide, {"hideBanner"}, loaded},
        {"hide while wanted", 7, wanted, BannerEvent::Hide, {"hideBanner"}, idle},
        {"hide on the title", 2, idle, BannerEvent::Hide, {"hideBanner"}, idle},
        {"loaded while wanted: shown", 3, wanted, BannerEvent::Loaded, {"getBannerHeight", "showBanner"}, shown},
        {"loaded while not wanted: only recorded", 3, idle, BannerEvent::Loaded, {}, loaded},
        {"loaded while closed: only recorded", 8, closed, BannerEvent::Loaded, {}, closedLoaded},
        {"closed while shown", 3, shown, BannerEvent::Closed, {}, closed},
        {"closed while wanted", 5, wanted, BannerEvent::Closed, {}, closed},
        {"closed on the title", 2, loaded, BannerEvent::Closed, {}, closed},
    };
    // No time passes between rows, so the 120 s timers started by the Closed rows cannot clear a
    // flag in a later row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setState(c.scene, c.from);
        fire(c.event);
        EXPECT_EQ(takeCalls(), c.calls);
        expectState(c.to);
    }
}

TEST_F(BannerStateTest, AClosedBannerIsAskedForAgainOnlyAfter120Seconds) {
    setState(3, {false, true, true, true});
    MoxiSDKManager::onBannerClose();
    for (double at : {1.0, 60.0, 119.5}) {
        SCOPED_TRACE(at);
        advance(at - elapsed());
        MoxiSDKManager::hideBanner(); // a scene switch
        MoxiSDKManager::showBanner(); // the new scene's request
        // The hide still reaches the host, but the show is refused while the close flag is set.
        EXPECT_EQ(takeCalls(), (Calls{"hideBanner"}));
    }
    advance(121 - elapsed());
    MoxiSDKManager::showBanner();
    // The host is asked although nothing loaded since; the area waits for its report.
    EXPECT_EQ(takeCalls(), (Calls{"showBanner"}));
    // The close also cleared success, so the new request leads to `wanted` and not straight to
    // `shown`.
    expectState({false, false, true, false});
    MoxiSDKManager::onBannerSuccess();
    expectState({false, true, true, true});
}

TEST_F(BannerStateTest, ADialogThatHidTheBannerBringsItBackWhenItCloses) {
    setState(4, {false, true, true, true});
    engine::Node* dialog = engine::Node::create();
    // The layer hides the banner itself when the dialog is added. Success stays set, which is what
    // lets the banner return later.
    MoxiUiLayer::getInstance()->addHideBannerUI(dialog);
    EXPECT_EQ(takeCalls(), (Calls{"hideBanner"}));
    expectState({false, true, false, false});

    MoxiSDKManager::onBannerSuccess(); // a report meanwhile does not bring the area back
    expectState({false, true, false, false});

    // Success is still set, so the area returns at once, and the height is asked for again.
    MoxiUiLayer::getInstance()->removeHideBannerUI(dialog);
    EXPECT_EQ(takeCalls(), (Calls{"getBannerHeight", "showBanner"}));
    expectState({false, true, true, true});
}

TEST_F(BannerStateTest, TheLiftFollowsTheHostsHeightEachTime) {
    setState(3, {false, true, false, false});
    host().setAnswer("getBannerHeight", std::string("120"));
    MoxiSDKManager::showBanner();
    EXPECT_FLOAT_EQ(mainLayerY(), 135.f);
    host().setMissing("getBannerHeight");
    // Shown again without a hide between: the lift is set, not added to the old one, so it drops
    // from 135 to 15, the gap alone.
    MoxiSDKManager::showBanner();
    EXPECT_FLOAT_EQ(mainLayerY(), 15.f);
    // Only the main layer moves.
    EXPECT_FLOAT_EQ(MoxiButtonLayer::getInstance()->getPositionY(), 0.f);
    EXPECT_FLOAT_EQ(MoxiUiLayer::getInstance()->getPositionY(), 0.f);
}

// Whatever the host answers, the lifted scene stays on the window (1080 x 1920): lifted by at
// most half its height and never pushed down; an answer out of bounds is logged.
TEST_F(BannerStateTest, TheLiftStaysWithinHalfTheWindowAndIsNeverNegative) {
    struct Case {
        const char* answer;
        float lift;
        bool warned;
    };
    const Case cases[] = {
        {"50", 65.f, false},
        {"99999999999", 960.f, true},
        {"-20", 0.f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        setState(3, {false, true, false, false});
        host().setAnswer("getBannerHeight", std::string(c.answer));
        // Made anew for each row, so a warning from an earlier row cannot count for this one. The
        // warning must contain the host's raw answer.
        engine::LogCapture log;
        MoxiSDKManager::showBanner();
        EXPECT_TRUE(bannerAreaShown());
        EXPECT_FLOAT_EQ(mainLayerY(), c.lift);
        EXPECT_EQ(log.contains(c.answer, engine::LogLevel::Warning), c.warned);
    }
}

TEST_F(BannerStateTest, ThePolicyTextBoxGoesOnTheRunningSceneWhenRegistered) {
    MoxiSDKManager::onYinSiZhengCe(); // not registered: nothing
    EXPECT_EQ(scene()->getChildByName("policy_box"), nullptr);
    // SetUp left the registry empty, so the call above found no view. Once this factory is
    // registered, the next call puts its box directly on the scene, where the name finds it.
    MoxiViewRegistry::getInstance().setView(MoxiView::PrivacyPolicyText, [] {
        engine::Node* box = engine::Node::create();
        box->setName("policy_box");
        return box;
    });
    MoxiSDKManager::onYinSiZhengCe();
    EXPECT_NE(scene()->getChildByName("policy_box"), nullptr);
}

} // namespace

namespace {

class SceneBuildAdsTest : public fctest::FrameFixture {};

TEST_F(SceneBuildAdsTest, HospitalAndTrophyBuildsAskForAFullScreenAdAtMostOnceIn10Seconds) {
    struct Step {
        double at;
        int scene;
        bool fullScreen;
    };
    // The limit is shared between scenes: scene 9 at 4 s is refused because of scene 6 at 0 s. The
    // next one passes at 10.5 s, which refuses 12 s and allows 21 s, 10.5 s later.
    const Step steps[] = {{0, 6, true}, {4, 9, false}, {8, 5, false}, {10.5, 9, true}, {12, 6, false}, {21, 6, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << "scene " << s.scene << " at " << s.at);
        advance(s.at - elapsed());
        host().clearCalls();
        MoxiScreenManager::getInstance().changeScene(s.scene, false);
        EXPECT_EQ(host().callsTo("showInterstitial").size(), s.fullScreen ? 1u : 0u);
        // Every build from the map on asks for the banner after hiding it.
        EXPECT_EQ(host().callsTo("hideBanner").size(), 1u);
        // Nothing has loaded in this test, yet the request counts: an allowed scene asks the host
        // either way.
        EXPECT_EQ(host().callsTo("showBanner").size(), 1u);
    }
}

} // namespace

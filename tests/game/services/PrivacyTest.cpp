// The privacy policy text, its box, the consent of a first start and the title's button.
#include "game/services/PromoFixture.h"

#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiMainLayer.h"
#include "platform/MoxiSDKManager.h"
#include "services/privacy/YinSiView.h"
#include "services/privacy/YinSiZhengCeManager.h"

#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Label.h"

#include <algorithm>

namespace fctest {
namespace {

using Pieces = std::vector<std::string>;

TEST(PolicyText, HtmlBecomesLinesAsTheExamplesSay) {
    struct Split {
        const char* text;
        const char* delimiter;
        Pieces pieces;
    };
    const std::vector<Split> splits = {
        {"a</p>b</p>", "</p>", {"a", "b"}},
        {"a</p></p>b", "</p>", {"a", "", "b"}},
        {"</p>", "</p>", {""}},
        {"abc", "</p>", {"abc"}},
        {"", "</p>", {""}},
        {"x<br/>y", "<br/>", {"x", "y"}},
    };
    for (const Split& s : splits) EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQie(s.text, s.delimiter), s.pieces) << s.text;

    struct Strip {
        const char* piece;
        const char* text;
    };
    const std::vector<Strip> strips = {
        {"<b>Hi</b>", "Hi"},
        {"a&amp;b", "a b"},
        {"x > y <i>z</i>", "x > y z"},
        {"5 < 6", "5 < 6"},
        {"a&b without end", "a&b without end"},
        {"<a<b>c", "c"},
        {"&lt;tag&gt;", " tag "},
        {"<p>unclosed <b", "unclosed <b"},
        {"中文<b>粗体</b>&nbsp;完", "中文粗体 完"},
    };
    for (const Strip& s : strips) EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQu(s.piece), s.text) << s.piece;

    struct Whole {
        const char* html;
        const char* text;
    };
    const std::vector<Whole> wholes = {
        {"<p>A</p><p>B<br/>C</p>", "A\nB\nC\n"},
        {"<p>one</p><p>two</p>", "one\ntwo\n"},
        {"", "\n"},
        {"<p>a</p><p></p><p>b</p>", "a\n\nb\n"},
        {"no tags at all", "no tags at all\n"},
    };
    YinSiZhengCeManager& m = YinSiZhengCeManager::getInstance();
    for (const Whole& w : wholes) {
        m.decodeNeiRong(w.html);
        EXPECT_EQ(m.getYinSiNeiRong(), w.text) << w.html;
    }
    MoxiInstance<YinSiZhengCeManager>::resetForTesting();
}

TEST(PolicyText, AHugeReplyIsDecodedWithoutQuadraticWork) {
    // 200 000 tags and entities: erasing them one at a time from the front would take minutes.
    std::string html;
    for (int i = 0; i < 100000; ++i) html += "<b>&amp;";
    YinSiZhengCeManager& m = YinSiZhengCeManager::getInstance();
    m.decodeNeiRong(html);
    EXPECT_EQ(m.getYinSiNeiRong(), std::string(100000, ' ') + "\n");
    MoxiInstance<YinSiZhengCeManager>::resetForTesting();
}

class PrivacyTest : public PromoFixture {
protected:
    YinSiZhengCeManager& policy() { return YinSiZhengCeManager::getInstance(); }
    engine::Scene* running() const { return engine::Director::getInstance().getRunningScene(); }
    YinSiZhengCeKuangView* box() const {
        return dynamic_cast<YinSiZhengCeKuangView*>(find("scroll_view") ? find("scroll_view")->getParent() : nullptr);
    }
    static std::string policyReply(const std::string& html) {
        return "{\"data\":{\"p_content\":\"" + html + "\"}}";
    }
    engine::HttpResponse reply(const std::string& tag, const std::string& body) {
        engine::HttpResponse r;
        r.tag = tag;
        r.succeed = true;
        r.statusCode = 200;
        r.body.assign(body.begin(), body.end());
        return r;
    }
};

TEST_F(PrivacyTest, OnlyTheExpectedReplyChangesTheText) {
    policy().decodeNeiRong("<p>kept</p>");
    const std::vector<std::pair<std::string, std::string>> ignored = {
        {"other_tag", policyReply("<p>new</p>")},
        {YinSiZhengCeManager::kRequestTag, "not json"},
        {YinSiZhengCeManager::kRequestTag, "[\"data\"]"},
        {YinSiZhengCeManager::kRequestTag, "{\"data\":\"p_content\"}"},
        {YinSiZhengCeManager::kRequestTag, "{\"data\":{\"p_content\":7}}"},
        {YinSiZhengCeManager::kRequestTag, ""},
        {YinSiZhengCeManager::kRequestTag, policyReply("<p>new</p>") + std::string(1, '\0') + "junk"},
    };
    for (const auto& [tag, body] : ignored) {
        policy().onResponseCallback(nullptr, reply(tag, body));
        EXPECT_EQ(policy().getYinSiNeiRong(), "kept\n") << tag << " " << body;
    }
    policy().onResponseCallback(nullptr, reply(YinSiZhengCeManager::kRequestTag, policyReply("<p>new</p>")));
    EXPECT_EQ(policy().getYinSiNeiRong(), "new\n");
    engine::HttpResponse failed = reply(YinSiZhengCeManager::kRequestTag, policyReply("x"));
    failed.succeed = false;
    failed.error = "offline";
    policy().onResponseCallback(nullptr, failed);
    EXPECT_EQ(policy().getYinSiNeiRong(), "new\n");
}

TEST_F(PrivacyTest, TheBoxAsksEveryHalfSecondWithOneRequestInFlightAndShowsTheTextWhenItComes) {
    server.answer(kPolicy, 500, "down");
    start();
    MoxiSDKManager::onYinSiZhengCe();
    ASSERT_NE(find("video_loading"), nullptr);
    // Two seconds less the frame of the box's next look: no request is in flight when the answer
    // changes, so which answer the next one gets does not race the server's thread.
    pump(119);
    // One request at opening, then one each 0.5 s: never two at once.
    const int asked = server.hits(kPolicy);
    EXPECT_GE(asked, 4);
    EXPECT_LE(asked, 6);
    ASSERT_EQ(engine::HttpClient::getInstance().inFlightCount(), 0u);
    server.answer(kPolicy, 200, policyReply("<p>第一段</p><p>second<br/>third &amp; last</p>"));
    pumpSeconds(0.6);
    EXPECT_EQ(find("video_loading"), nullptr);
    engine::Node* shown = find("scroll_view");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(policy().getYinSiNeiRong(), "第一段\nsecond\nthird   last\n");
    // Closing takes the box away for good.
    tap("close");
    pump(2);
    EXPECT_EQ(find("scroll_view"), nullptr);
    const int after = server.hits(kPolicy);
    pumpSeconds(2.0);
    EXPECT_EQ(server.hits(kPolicy), after);
}

TEST_F(PrivacyTest, AServerThatNeverAnswersGetsOneRequestFromTheBox) {
    server.hang(kPolicy);
    start();
    MoxiSDKManager::onYinSiZhengCe();
    frames(300); // five seconds, ten looks at the empty text
    ASSERT_TRUE(server.waitForHits(kPolicy, 1));
    EXPECT_EQ(server.hits(kPolicy), 1);
    EXPECT_TRUE(policy().isRequestInFlight());
    EXPECT_NE(find("video_loading"), nullptr);
}

TEST_F(PrivacyTest, ABoxOpenedAfterTheTextShowsItAtOnceWithoutARequest) {
    policy().decodeNeiRong("<p>ready</p>");
    start();
    MoxiSDKManager::onYinSiZhengCe();
    frames(2);
    EXPECT_EQ(find("video_loading"), nullptr);
    EXPECT_NE(find("scroll_view"), nullptr);
    EXPECT_EQ(server.hits(kPolicy), 0);
}

TEST_F(PrivacyTest, AFirstStartAsksForConsentAndAgreeingStartsTheGame) {
    serveLists(3, 3, 3);
    server.answer(kPolicy, 200, policyReply("<p>policy</p>"));
    start(false);
    MoxiMainLayer* main = MoxiMainLayer::getInstance();
    ASSERT_NE(dynamic_cast<YinSiView*>(main->getUINode()), nullptr);
    EXPECT_EQ(currentScene(), 0);
    EXPECT_FALSE(MoxiButtonLayer::getInstance()->isVisible());
    auto methods = hostMethods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "showSplash"), 0);
    EXPECT_EQ(effects(), std::vector<std::string>{"yinsizhengce_res/tanchukuang.mp3"});

    // Nothing answers while the panel pops in; the dialog takes every touch meanwhile.
    pumpSeconds(0.25);
    tap("di/agree");
    frames(1);
    EXPECT_FALSE(engine::KeyValueStore::getInstance().getBoolForKey("yinsi_agree", false));
    pumpSeconds(0.3);

    // The link opens the policy box above the dialog, which stays.
    tap("di/yinsi_lianjie");
    pumpSeconds(0.6);
    ASSERT_NE(find("scroll_view"), nullptr);
    tap("close");
    pump(2);
    EXPECT_EQ(find("scroll_view"), nullptr);
    // The policy box leaves the banner alone during the consent.
    methods = hostMethods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "hideBanner"), 0);

    const engine::Vec2 agree = centreOf(visible("di/agree"));
    tapAt(agree);
    frames(1);
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey("yinsi_agree", false));
    methods = hostMethods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "showSplash"), 1);
    tapAt(agree); // a second tap before the switch does nothing
    pumpSeconds(0.25);
    EXPECT_EQ(currentScene(), 1);
    methods = hostMethods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "showSplash"), 1);
    EXPECT_EQ(dynamic_cast<YinSiView*>(main->getUINode()), nullptr);
    // The game plays on: logo, then the title behind the curtain.
    pumpSeconds(3.0);
    EXPECT_EQ(currentScene(), 2);
    // The consent was written to the store's file, so the next start skips the dialog.
    engine::KeyValueStore::resetInstance();
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey("yinsi_agree", false));
}

TEST_F(PrivacyTest, DisagreeingLeavesTheAppThroughTheHostAndStoresNothing) {
    start(false);
    pumpSeconds(0.6);
    tap("di/disagree");
    frames(1);
    auto methods = hostMethods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "onExit"), 1);
    EXPECT_FALSE(engine::KeyValueStore::getInstance().getBoolForKey("yinsi_agree", false));
    EXPECT_NE(find("di/agree"), nullptr);
    EXPECT_EQ(currentScene(), 0);
}

TEST_F(PrivacyTest, TheTitleButtonOpensABoxForEveryCompletedTap) {
    policy().decodeNeiRong("<p>ready</p>");
    start();
    auto* button = YinSiZhengCeShuPingView::create();
    running()->addChild(button);
    frames(1);
    // Only the picture tagged 2 shows.
    engine::Node* buttons = button->getUINode()->getChildByName("yinsizhengce");
    ASSERT_NE(buttons, nullptr);
    for (engine::Node* b : buttons->getChildren()) EXPECT_EQ(b->isVisible(), b->getTag() == 2);
    tap("yinsizhengce/btn2#2");
    frames(2);
    EXPECT_NE(find("scroll_view"), nullptr);
    EXPECT_EQ(effects().back(), "doudou.mp3");
    // A tap that ends off the button opens nothing.
    tap("close");
    frames(2);
    const engine::Vec2 on = centreOf(buttons->getChildByTag(2));
    const int id = touches().down(on);
    touches().up(id, {on.x, on.y + 400.f});
    frames(2);
    EXPECT_EQ(find("scroll_view"), nullptr);
}

} // namespace
} // namespace fctest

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
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <set>

namespace fctest {
namespace {

using Pieces = std::vector<std::string>;

// The decoding is checked stage by stage: cutting the html at a delimiter, stripping one piece,
// then both together through decodeNeiRong.
TEST(PolicyText, HtmlBecomesLinesAsTheExamplesSay) {
    struct Split {
        const char* text;
        const char* delimiter;
        Pieces pieces;
    };
    // A delimiter at the very end closes the last piece and opens no new one, so "a</p>b</p>"
    // gives two pieces. One between two delimiters still counts as an empty piece, and text
    // without a delimiter, even empty text, comes back as one piece.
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
    // A tag vanishes without a trace, while an entity becomes one space whatever it names, so &lt;
    // never turns into a new "<". A "<" or "&" with no closing ">" or ";" after it stays as text,
    // and so does a lone ">". In "<a<b>c" the tag runs from the first "<" to the next ">", which
    // leaves "c".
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
    // Every piece ends in a newline once stripped. The first case is cut into "<p>A", "<p>B" and
    // "C", which gives three lines; an empty paragraph keeps its blank line, and empty html is one
    // empty piece and so a single newline.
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
    // These two tests run without the fixture, so they clear the manager themselves; the decoded
    // text would otherwise stay in the singleton for a later test in the same process.
    MoxiInstance<YinSiZhengCeManager>::resetForTesting();
}

TEST(PolicyText, AHugeReplyIsDecodedWithoutQuadraticWork) {
    // 200 000 tags and entities: erasing them one at a time from the front would take minutes.
    std::string html;
    for (int i = 0; i < 100000; ++i) html += "<b>&amp;";
    YinSiZhengCeManager& m = YinSiZhengCeManager::getInstance();
    m.decodeNeiRong(html);
    // Each "<b>" leaves nothing and each "&amp;" leaves one space, so 100,000 repeats give that
    // many spaces on one line.
    EXPECT_EQ(m.getYinSiNeiRong(), std::string(100000, ' ') + "\n");
    MoxiInstance<YinSiZhengCeManager>::resetForTesting();
}

class PrivacyTest : public PromoFixture {
protected:
    YinSiZhengCeManager& policy() { return YinSiZhengCeManager::getInstance(); }
    engine::Scene* running() const { return engine::Director::getInstance().getRunningScene(); }
    // Finds the open box through its scroll view, whose parent it is. The result is null when
    // there is no scroll view or when its parent is of another type, so callers assert on it
    // first.
    YinSiZhengCeKuangView* box() const {
        return dynamic_cast<YinSiZhengCeKuangView*>(find("scroll_view") ? find("scroll_view")->getParent() : nullptr);
    }
    // The html goes into the JSON string as it is, without escaping: a quote, a backslash or a raw
    // line break in it would make the reply invalid.
    static std::string policyReply(const std::string& html) {
        return "{\"data\":{\"p_content\":\"" + html + "\"}}";
    }
    // Builds a successful reply with status 200; a test that needs a failure changes the fields
    // afterwards. The body is copied by length, so a zero byte inside it survives.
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
    // Apart from the first, each case carries the right tag and fails on its body: no JSON, a root
    // that is not an object, "data" or "p_content" of the wrong type, or nothing at all. The last
    // one is a valid policy followed by a zero byte and junk, which a parser that stops at the
    // zero would wrongly accept.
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
    // The body and the status still look like a good policy, so only the succeed flag can keep
    // this text out.
    engine::HttpResponse failed = reply(YinSiZhengCeManager::kRequestTag, policyReply("x"));
    failed.succeed = false;
    failed.error = "offline";
    policy().onResponseCallback(nullptr, failed);
    EXPECT_EQ(policy().getYinSiNeiRong(), "new\n");
}

TEST_F(PrivacyTest, TheOpenBoxAsksOnTheBackoffAndShowsTheTextWhenItComes) {
    server.answer(kPolicy, 500, "down");
    start();
    MoxiSDKManager::onYinSiZhengCe();
    ASSERT_NE(find("video_loading"), nullptr);
    // The box looks every 0.5 s; a request goes out at the first look 1 s, then 2, 4, 8, ... 60 s
    // after the last failure: at 0, 1.5, 4, 8.5, 17, 33.5, 66, then every 60.5 s.
    const std::vector<std::pair<double, int>> checkpoints = {
        {1.25, 1}, {1.75, 2}, {3.75, 2}, {4.25, 3}, {8.25, 3}, {8.75, 4}, {16.75, 4}, {17.25, 5}, {33.75, 6}, {65.75, 6}, {66.25, 7}};
    double now = 0.0;
    // The checkpoints are absolute times, so each step pumps just the difference. They lie a
    // quarter of a second away from the looks, which keeps frame rounding from moving a request
    // across one.
    for (auto [at, hits] : checkpoints) {
        pumpSeconds(at - now);
        now = at;
        EXPECT_EQ(server.hits(kPolicy), hits) << "at " << at << " s";
    }
    // Ten minutes offline: 15 requests, where one each look would be 1,200.
    pumpSeconds(600.0 - now);
    // Seven requests have gone out by 66 s, then eight more at 126.5, 187, 247.5, 308, 368.5, 429,
    // 489.5 and 550 s; the next would come at 610.5 s.
    EXPECT_EQ(server.hits(kPolicy), 15);
    ASSERT_EQ(engine::HttpClient::getInstance().inFlightCount(), 0u);
    EXPECT_NE(find("video_loading"), nullptr);

    // A server that answers 200 with something else than the policy is waited out the same way.
    MoxiGame::resetForTesting();
    PromoSettings::getInstance().setBaseUrl(server.base());
    server.answer(kPolicy, 200, "<html>captive portal</html>");
    // The server's hit count runs on across the reset, so the second half counts from here.
    const int before = server.hits(kPolicy);
    start();
    MoxiSDKManager::onYinSiZhengCe();
    pumpSeconds(3.9);
    // The wait begins at 1 s again after the reset: requests at 0 and 1.5 s, the third due at 4 s.
    // The good answer is put in place just before that one, and the next 0.6 s carry the box past
    // it.
    EXPECT_EQ(server.hits(kPolicy) - before, 2);

    server.answer(kPolicy, 200, policyReply("<p>第一段</p><p>second<br/>third &amp; last</p>"));
    pumpSeconds(0.6);
    EXPECT_EQ(find("video_loading"), nullptr);
    engine::Node* shown = find("scroll_view");
    ASSERT_NE(shown, nullptr);
    // The entity becomes a space between the two spaces already around it, hence three in a row.
    EXPECT_EQ(policy().getYinSiNeiRong(), "第一段\nsecond\nthird   last\n");
    // Closing takes the box away for good.
    tap("close");
    pump(2);
    EXPECT_EQ(find("scroll_view"), nullptr);
    const int after = server.hits(kPolicy);
    pumpSeconds(2.0);
    EXPECT_EQ(server.hits(kPolicy), after);
}

// Scrolls through the whole text in steps and checks at each stop that the visible lines have
// pictures, that few pictures exist at once and that none is too tall.
TEST_F(PrivacyTest, ALongPolicyIsDrawnToItsEndInPiecesOfAtMost2048Pixels) {
    // 400 paragraphs of 250 characters: 100,000 characters, some 75,000 pixels of text.
    std::string html;
    for (int i = 0; i < 400; ++i) {
        std::string paragraph = "Paragraph " + std::to_string(i) + ":";
        while (paragraph.size() < 250) paragraph += " words of the policy";
        paragraph.resize(250);
        html += "<p>" + paragraph + "</p>";
    }
    server.answer(kPolicy, 200, policyReply(html));
    start();
    MoxiSDKManager::onYinSiZhengCe();
    pumpSeconds(1.0);
    YinSiZhengCeKuangView* shown = box();
    ASSERT_NE(shown, nullptr);
    auto* info = dynamic_cast<engine::Label*>(shown->getUINode()->getChildByName("info"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getString(), policy().getYinSiNeiRong());
    const engine::TextLayout& layout = info->getLayout();
    const int lineHeight = layout.lineHeight;
    const int lines = int(layout.lines.size());
    ASSERT_GT(lines * lineHeight, 3 * 16384) << "far past what one picture of text could hold";
    // The widget's area is 640 wide and 50 taller than its text.
    EXPECT_FLOAT_EQ(info->getContentSize().width, 640.f);
    EXPECT_FLOAT_EQ(info->getContentSize().height, float(lines * lineHeight + 50));

    engine::Node* pieces = shown->getUINode()->getChildByName(YinSiZhengCeKuangView::kPiecesName);
    ASSERT_NE(pieces, nullptr);
    const int perPiece = 2048 / lineHeight;
    const float top = pieces->getContentSize().height;
    engine::ScrollView* scroll = shown->getScrollView();
    const float from = scroll->minContainerOffset().y, to = scroll->maxContainerOffset().y;
    // Half a view per step makes neighbouring stops overlap, so no line is passed over unseen.
    const float step = scroll->getViewSize().height / 2.f;
    std::set<int> drawn;
    // The step is clamped to the end offset, so y finally equals it exactly and the float
    // comparison that leaves the loop is reliable.
    for (float y = from;; y = std::min(to, y + step)) {
        scroll->setContentOffset({0.f, y}, false);
        frames(1);
        // Every line the scroll area shows lies in a piece that has its picture.
        const engine::Rect view = scroll->getViewRect();
        // The y axis points up, so high is the upper edge of the view in the coordinates of the
        // pieces, and line n has its top at top - n * lineHeight.
        const float high = pieces->convertToNodeSpace({0.f, view.getMaxY()}).y;
        const float low = pieces->convertToNodeSpace({0.f, view.getMinY()}).y;
        for (int line = 0; line < lines; ++line) {
            const float lineTop = top - float(line * lineHeight);
            // Lines wholly outside the view are skipped, as are those that merely touch its edge;
            // a line that is partly visible still needs its picture.
            if (lineTop - float(lineHeight) >= high || lineTop <= low) continue;
            ASSERT_NE(pieces->getChildByTag(line / perPiece), nullptr) << "line " << line << " at offset " << y;
        }
        ASSERT_LE(pieces->getChildrenCount(), 3u) << "only what is in view has a picture";
        for (engine::Node* piece : pieces->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(piece);
            ASSERT_NE(sprite, nullptr);
            EXPECT_LE(sprite->getTexture()->getPixelsHigh(), 2048);
            EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 640);
            drawn.insert(piece->getTag());
        }
        if (y == to) break;
    }
    // The division rounds up, so a last piece that is only partly filled counts too: 103 lines at
    // 51 a piece make 3.
    EXPECT_EQ(int(drawn.size()), (lines + perPiece - 1) / perPiece) << "every piece was drawn on the way down";

    // At the end the last paragraph is on screen, in ink.
    int last = lines - 1;
    while (last > 0 && layout.lines[std::size_t(last)].glyphs.empty()) --last;
    // By now last is the final line that has glyphs, since the newline at the end of the text can
    // leave empty lines behind it.
    auto* piece = dynamic_cast<engine::Sprite*>(pieces->getChildByTag(last / perPiece));
    ASSERT_NE(piece, nullptr);
    const engine::Picture& picture = piece->getTexture()->picture();
    int ink = 0;
    for (int row = (last % perPiece) * lineHeight; row < (last % perPiece + 1) * lineHeight; ++row) {
        for (int x = 0; x < picture.width(); ++x) ink += picture.pixel(x, row).a > 0;
    }
    EXPECT_GT(ink, 100);
    // The vertical middle of the last line, taken to world space to find it in the screenshot.
    const engine::Vec2 at = pieces->convertToWorldSpace({20.f, top - (float(last) + 0.5f) * float(lineHeight)});
    const engine::Image frame = screenshot();
    int dark = 0;
    for (uint32_t x = 0; x < frame.width(); ++x) {
        // World y counts up from the bottom and image rows count down from the top, so the height
        // is turned round here. Only this one row is read, which is why a few dark pixels are
        // enough.
        const engine::Color4B c = imagePixel(frame, x, uint32_t(float(frame.height()) - at.y));
        dark += c.r < 120 && c.g < 120 && c.b < 120;
    }
    EXPECT_GT(dark, 5) << "the last line is drawn where it lies on screen";

    // A box opened once the text is there follows its scroll the same way.
    tap("close");
    pump(2);
    MoxiSDKManager::onYinSiZhengCe();
    frames(1);
    YinSiZhengCeKuangView* again = box();
    ASSERT_NE(again, nullptr);
    // No frame runs between this call and the checks below, so the pieces must follow within the
    // offset change itself.
    again->getScrollView()->setContentOffset(again->getScrollView()->maxContainerOffset(), false);
    engine::Node* piecesAgain = again->getUINode()->getChildByName(YinSiZhengCeKuangView::kPiecesName);
    ASSERT_NE(piecesAgain, nullptr);
    EXPECT_NE(piecesAgain->getChildByTag(last / perPiece), nullptr);
    EXPECT_EQ(piecesAgain->getChildByTag(0), nullptr);

    // Nothing drawn in the box holds a taller picture of text than a piece.
    std::vector<engine::Node*> open{again};
    // A hidden node is skipped together with everything below it. The "info" label is as tall as
    // the whole text, so the limit can only hold while that label is not visible.
    while (!open.empty()) {
        engine::Node* n = open.back();
        open.pop_back();
        if (!n->isVisible()) continue;
        if (auto* text = dynamic_cast<engine::Label*>(n)) {
            EXPECT_LE(text->getContentSize().height, 2048.f) << text->getName();
        }
        for (engine::Node* c : n->getChildren()) open.push_back(c);
    }
}

TEST_F(PrivacyTest, ANotchIsCoveredInBlackAndLowersTheCloseBar) {
    struct Seen {
        // A bar of -1 means that no bar sprite was found. The run without a notch expects 0, so
        // the sprite must be there even then, with no height.
        float bar = -1.f, close = 0.f, view = 0.f;
    };
    Seen seen[2];
    for (int notched = 0; notched < 2; ++notched) {
        SCOPED_TRACE(notched ? "notch of 88 px" : "no notch");
        // Each pass starts from a fresh game, so the second box is laid out for its own notch and
        // not left over from the first.
        resetForStart(notched ? 88.f : 0.f);
        policy().decodeNeiRong("<p>ready</p>");
        start();
        MoxiSDKManager::onYinSiZhengCe();
        frames(2);
        YinSiZhengCeKuangView* shown = box();
        ASSERT_NE(shown, nullptr);
        for (engine::Node* c : shown->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(c);
            if (sprite && sprite->getTexture() && sprite->getTexture()->getPath().find("hei.png") != std::string::npos) {
                // The bar gets its size by scaling, so the height on screen is the content height
                // times the scale.
                seen[notched].bar = sprite->getContentSize().height * sprite->getScaleY();
                EXPECT_FLOAT_EQ(sprite->getPositionY(), 1920.f) << "from the top of the window down";
            }
        }
        engine::Node* close = shown->getCloseNode();
        seen[notched].close = close->getPositionY();
        seen[notched].view = shown->getScrollView()->getViewSize().height;
    }
    EXPECT_FLOAT_EQ(seen[0].bar, 0.f);
    EXPECT_FLOAT_EQ(seen[1].bar, 88.f);
    // The close button moves down by the height of the notch and the scroll area gives up the same
    // amount.
    EXPECT_FLOAT_EQ(seen[1].close, seen[0].close - 88.f);
    EXPECT_FLOAT_EQ(seen[1].view, seen[0].view - 88.f);
}

// A request without an answer has not failed either, so no backoff starts and the one in flight
// holds back all others. With failing answers the same five seconds would see three requests, at
// 0, 1.5 and 4 s.
TEST_F(PrivacyTest, AServerThatNeverAnswersGetsOneRequestFromTheBox) {
    server.hang(kPolicy);
    start();
    MoxiSDKManager::onYinSiZhengCe();
    frames(300); // five seconds, ten looks at the empty text
    // Waits for the server to have seen the request before the exact count is read.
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
    // With false the game starts without a stored consent, so the dialog comes up in scene 0 and
    // the splash has to wait.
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
    // The tap came a quarter of a second into the pop-in and must have stored nothing; the next
    // wait lets the panel finish.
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

    // The position is kept because the second tap must land on the same spot whatever the dialog
    // has become by then.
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
    // Long enough for the panel to finish popping in, as it ignores taps before that.
    pumpSeconds(0.6);
    tap("di/disagree");
    frames(1);
    auto methods = hostMethods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "onExit"), 1);
    EXPECT_FALSE(engine::KeyValueStore::getInstance().getBoolForKey("yinsi_agree", false));
    // The host is only asked to leave; until it does, the dialog stays open and the game does not
    // move on.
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
    // The touch goes down on the button and is released 400 units above it, so the tap is never
    // completed.
    touches().up(id, {on.x, on.y + 400.f});
    frames(2);
    EXPECT_EQ(find("scroll_view"), nullptr);
}

} // namespace
} // namespace fctest

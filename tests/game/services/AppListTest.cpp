// The promoted app lists against a real HTTP server on loopback: reply shapes, installed and
// repeated apps, the NEW-badge draw, the icon loop, retries on the fixed clock, a server that
// never answers, and a reset while requests are in flight.
#include "game/services/PromoFixture.h"

#include "app/MoxiGame.h"
#include "framework/MoxiBaseView.h"
#include "framework/MoxiData.h"
#include "framework/MoxiViewRegistry.h"
#include "services/applist/AppManager.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstdlib>

namespace fctest {
namespace {

/// Sees every reply the shared client delivers while it lives.
class ReplyWatch {
public:
    explicit ReplyWatch(engine::HttpClient::Observer observer) {
        engine::HttpClient::getInstance().setObserver(std::move(observer));
    }
    // The observer is cleared, not put back to an earlier one, so two watches must not overlap:
    // the first to die would silence the other.
    ~ReplyWatch() { engine::HttpClient::getInstance().setObserver(nullptr); }
    // A copy would clear the observer in its own destructor while the original still relies on it.
    ReplyWatch(const ReplyWatch&) = delete;
    ReplyWatch& operator=(const ReplyWatch&) = delete;
};

class AppListTest : public PromoFixture {
protected:
    AppManager& apps() { return AppManager::getInstance(); }

    /// Asks for the exit list alone and lets its reply arrive.
    void fetchExitList() {
        apps().addTuiChuAppHttp();
        pump(2);
    }
};

TEST_F(AppListTest, EveryReplyShapeReadsAsItsAppsOrAsAFailureAskedAgain) {
    // 200,000 bytes of arrays nested 100,000 deep: a parser that calls itself once a level with no
    // depth limit would run out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::size_t apps;
        // Drives two checks: the IsTuiChu flag, and the number of requests seen after the retry
        // time has passed, one or two.
        bool received; // else a failure: asked again a second later
    };
    const std::vector<Case> cases = {
        {"good", 200, appList(server.base(), "a", 3), 3, true},
        {"not JSON", 200, "<html>oops</html>", 0, false},
        {"empty body", 200, "", 0, false},
        {"top level an array", 200, "[1]", 0, false},
        {"data not an object", 200, "{\"data\":[1]}", 0, false},
        {"apps missing", 200, "{\"data\":{}}", 0, false},
        {"apps empty", 200, "{\"data\":{\"apps\":[]}}", 0, false},
        {"apps not an array", 200, "{\"data\":{\"apps\":{\"app_name\":\"x\"}}}", 0, false},
        {"elements of the wrong type", 200, "{\"data\":{\"apps\":[1,\"x\",null,[],true]}}", 0, false},
        {"an app without name, link and icon", 200, "{\"data\":{\"apps\":[{\"app_id\":3,\"ac_image1\":\"x\"}]}}", 0, false},
        {"a lone broken escape", 200, "{\"data\":{\"apps\":[{\"app_name\":\"\\u12\"}]}}", 0, false},
        {"a captive portal's page", 200, "<!DOCTYPE html><html><body>Sign in to the network</body></html>", 0, false},
        {"a good element among bad ones", 200, "{\"data\":{\"apps\":[1,{\"app_name\":\"ok\",\"app_link\":\"market://d?id=ok\"}]}}", 1, true},
        {"members of the wrong type", 200,
         "{\"data\":{\"apps\":[{\"app_id\":\"7\",\"app_name\":5,\"app_link\":\"market://d?id=m\",\"app_image\":[],\"ac_image1\":{}}]}}",
         1, true},
        {"nested past any stack", 200, deep, 0, false},
        {"a NUL byte and more after the value", 200, appList(server.base(), "a", 3) + std::string(1, '\0') + "junk", 0, false},
        {"a failure status", 500, appList(server.base(), "a", 3), 0, false},
    };
    // The cases differ only in the reply. The reset gives each one a fresh list, flag and retry
    // clock, so a failure's back-off does not leak into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoxiGame::resetForTesting();
        // The reset drops the settings too, so the address must be set again before the first
        // request, or that request would go to the environment's or the default address.
        PromoSettings::getInstance().setBaseUrl(server.base());
        // The server is not reset between cases and its counter keeps growing, hence the
        // difference taken at the end.
        const int before = server.hits(kExitList);
        server.answer(kExitList, c.status, c.body);
        fetchExitList();
        EXPECT_EQ(apps().TuiChuList.size(), c.apps);
        EXPECT_EQ(apps().IsTuiChu, c.received);
        // 1.1 s reaches the first retry, due one second after the failure, and stays well short of
        // the second, due two seconds after that. A failure therefore shows exactly two requests.
        pumpSeconds(1.1);
        EXPECT_EQ(server.hits(kExitList) - before, c.received ? 1 : 2);
    }
}

TEST_F(AppListTest, AListKeepsTwoHundredAppsAndDropsTheRestWithOneLine) {
    // The limit itself, one app over it, and far over it. 201 must log "1 apps more" and 3000
    // "2800 apps more".
    for (int n : {200, 201, 3000}) {
        SCOPED_TRACE(n);
        MoxiGame::resetForTesting();
        PromoSettings::getInstance().setBaseUrl(server.base());
        server.answer(kExitList, 200, appList(server.base(), "a", n));
        // The capture has to exist before the fetch, because the warning is logged while the reply
        // is read.
        engine::LogCapture log;
        fetchExitList();
        ASSERT_EQ(apps().TuiChuList.size(), 200u);
        // With names counted from a0, a199 at the end shows that the first 200 are kept in reply
        // order and the tail is dropped.
        EXPECT_EQ(apps().TuiChuList.back().app_name, "a199");
        EXPECT_TRUE(apps().IsTuiChu);
        int lines = 0;
        // Each comparison adds 0 or 1, so this counts matching records: one line for the whole
        // reply, not one for each dropped app.
        for (const engine::LogRecord& r : log.records()) lines += r.message.find("dropped") != std::string::npos;
        EXPECT_EQ(lines, n > 200 ? 1 : 0);
        if (n > 200) {
            EXPECT_TRUE(log.contains(std::to_string(n - 200) + " apps more", engine::LogLevel::Warning));
        }
    }
}

TEST_F(AppListTest, AListReplyOverItsBodyLimitIsAFailure) {
    // Good JSON but for its length: only the limit refuses it.
    server.answer(kExitList, 200, appList(server.base(), "a", 3) + std::string(promohttp::kListBodyCap, ' '));
    // Remembered to show that the tighter limit for lists belongs to the request and does not
    // change the option of the shared client, which other requests use too.
    const std::size_t clientLimit = engine::HttpClient::getInstance().options().maxBodyBytes;
    fetchExitList();
    EXPECT_TRUE(apps().TuiChuList.empty());
    EXPECT_FALSE(apps().IsTuiChu);
    EXPECT_EQ(engine::HttpClient::getInstance().options().maxBodyBytes, clientLimit);
}

TEST(AppListReply, ElementsThatAreNotObjectsAreSkippedWithOneWarningForThemAll) {
    std::string body = "{\"data\":{\"apps\":[{\"app_name\":\"ok\"}";
    // Ten thousand bare numbers after one good object. A warning for each would make 10,000 log
    // lines out of about 20 KB of reply.
    for (int i = 0; i < 10000; ++i) body += ",1";
    body += "]}}";
    engine::LogCapture log;
    // readAppList is static and works on plain bytes, so this test needs neither the server nor a
    // running game.
    const auto read = AppManager::readAppList(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].app_name, "ok");
    int warnings = 0;
    // Counts every record at Warning or above whatever its text, so an unrelated warning during
    // the read would fail the test as well.
    for (const engine::LogRecord& r : log.records()) warnings += r.level >= engine::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.contains("10000", engine::LogLevel::Warning));
}

TEST_F(AppListTest, WronglyTypedMembersReadAsEmptyAndTheAppHasNoIconToFetch) {
    server.answer(kExitList, 200,
                  "{\"data\":{\"apps\":[{\"app_id\":\"7\",\"app_name\":5,\"app_link\":\"market://d?id=m\",\"app_image\":[]}]}}");
    fetchExitList();
    ASSERT_EQ(apps().TuiChuList.size(), 1u);
    const APP_TYPE& app = apps().TuiChuList[0];
    // The id came as the string "7". It is not converted: a member of the wrong type reads as its
    // empty value, which is 0 for a number.
    EXPECT_EQ(app.app_id, 0);
    EXPECT_EQ(app.app_name, "");
    EXPECT_EQ(app.app_link, "market://d?id=m");
    // A null app_icon means the icon is still to be fetched, and a texture without pixels means
    // there is no picture to show. Panels depend on that difference to stop waiting.
    ASSERT_TRUE(app.app_icon);
    EXPECT_TRUE(app.app_icon->empty());
}

TEST_F(AppListTest, InstalledAndRepeatedAppsAreDroppedAndTheListIsFetchedOnce) {
    // One entry is a package name and one a whole link, as the comparison uses the text after the
    // link's '=' or, without any '=', the link itself.
    MoxiData::getInstance().setAppList({"org.test.a1", "whole-link-without-equals"});
    server.answer(kExitList, 200,
                  "{\"data\":{\"apps\":["
                  "{\"app_name\":\"A0\",\"app_link\":\"market://d?id=org.test.a0\"},"
                  "{\"app_name\":\"A1\",\"app_link\":\"market://d?id=org.test.a1\"},"
                  "{\"app_name\":\"again\",\"app_link\":\"market://d?id=org.test.a0\"},"
                  "{\"app_name\":\"W\",\"app_link\":\"whole-link-without-equals\"},"
                  "{\"app_name\":\"E\",\"app_link\":\"x?id=a=b\"}]}}");
    fetchExitList();
    // Of five apps two stay. A1 and W are installed, and "again" has the package of A0, so the
    // first of the two wins. E shares its package with nobody.
    std::vector<std::string> names;
    for (const APP_TYPE& a : apps().TuiChuList) names.push_back(a.app_name);
    EXPECT_EQ(names, (std::vector<std::string>{"A0", "E"}));
    // The split is at the first '=', so a later one stays part of the package name.
    EXPECT_EQ(AppManager::packageOf("x?id=a=b"), "a=b");
    // Received: asking again sends nothing.
    apps().addTuiChuAppHttp();
    pump(3);
    EXPECT_EQ(server.hits(kExitList), 1);
}

// Unlike a reply with an empty apps array, which is a failure, this one held usable apps. If it
// counted as a failure, a player who has them all would make the game ask again and again.
TEST_F(AppListTest, AListWhoseAppsAreAllInstalledCountsAsReceived) {
    MoxiData::getInstance().setAppList({"org.test.a0", "org.test.a1"});
    server.answer(kExitList, 200, appList(server.base(), "a", 2));
    fetchExitList();
    EXPECT_TRUE(apps().TuiChuList.empty());
    EXPECT_TRUE(apps().IsTuiChu);
}

TEST_F(AppListTest, TheNewBadgeDrawFollowsTheHotListsLength) {
    // No app, a single one, both sides of the point where the draw starts to be spread out (14 and
    // 15), and a long list.
    for (int n : {0, 1, 14, 15, 40}) {
        for (unsigned seed : {1u, 7u, 12345u}) {
            SCOPED_TRACE("n " + std::to_string(n) + ", seed " + std::to_string(seed));
            MoxiGame::resetForTesting();
            PromoSettings::getInstance().setBaseUrl(server.base());
            // No hot app at all: the one listed is installed.
            MoxiData::getInstance().setAppList(n == 0 ? std::vector<std::string>{"org.test.h0"} : std::vector<std::string>{});
            // For n = 0 the server still lists h0, which is installed. An empty array would count
            // as a failure instead of a received list.
            server.answer(kHotList, 200, appList(server.base(), "h", std::max(n, 1)));
            // Must come before apps(): the first use after the reset creates the manager, and that
            // already takes the first number of the sequence.
            std::srand(seed);
            AppManager& m = apps(); // draws NewRow
            m.addHuoBaoAppHttp();
            pump(2);
            ASSERT_EQ(int(m.HuoBaoList.size()), n);
            // The same draws by hand: NewRow, then entry 0 in 0..3 and five in 0..n-1.
            std::srand(seed);
            // Reseeding replays the same sequence, so the calls here must keep the manager's
            // order. One more std::rand() anywhere in between would shift all the later values.
            EXPECT_EQ(m.NewRow, std::rand() % 6);
            // The values the manager starts with. For n = 0 only entry 0 is drawn, which leaves 6,
            // 10, 20, 30 and 40 in place and avoids a remainder by zero.
            std::array<int, 6> expected{{1, 6, 10, 20, 30, 40}};
            expected[0] = std::rand() % 4;
            if (n > 0) {
                for (int i = 1; i < 6; ++i) expected[std::size_t(i)] = std::rand() % n;
            }
            // Up to 14 apps the numbers stay as drawn, unsorted and possibly repeated. Longer
            // lists are adjusted afterwards, so only the properties of the result are checked.
            if (n <= 14) {
                EXPECT_EQ(m.Bottom_New, expected);
                continue;
            }
            EXPECT_TRUE(std::is_sorted(m.Bottom_New.begin(), m.Bottom_New.end()));
            EXPECT_GE(m.Bottom_New.front(), 0);
            EXPECT_LT(m.Bottom_New.back(), n);
            // Six entries at least 2 apart span 11 places or more, such as 0, 2, 4, 6, 8, 10,
            // which a list of 15 has room for.
            for (std::size_t k = 0; k + 1 < 6; ++k) EXPECT_GE(m.Bottom_New[k + 1] - m.Bottom_New[k], 2);
        }
    }
}

TEST_F(AppListTest, AFailedListIsAskedAgainAfterOneSecondDoublingToAMinute) {
    server.answer(kExitList, 503, "busy");
    apps().addTuiChuAppHttp();
    // Requests go out at 0, 1, 3, 7, 15, 31, 63, then every 60 s: 123, 183.
    const std::vector<std::pair<double, int>> checkpoints = {
        {0.9, 1}, {1.2, 2}, {2.9, 2}, {3.2, 3}, {6.9, 3}, {7.2, 4}, {15.2, 5}, {31.2, 6}, {63.2, 7}, {122.9, 7}, {123.2, 8}, {183.2, 9}};
    // pumpSeconds takes a duration, so each step is the distance from the last checkpoint. The
    // pairs around a request, such as 0.9 s and 1.2 s, show that it is neither early nor late.
    double now = 0.0;
    for (auto [at, hits] : checkpoints) {
        pumpSeconds(at - now);
        now = at;
        EXPECT_EQ(server.hits(kExitList), hits) << "at " << at << " s";
    }
    // A success ends it.
    server.answer(kExitList, 200, appList(server.base(), "a", 2));
    // The clock stands at 183.2 s and the next request is due at 243 s. 61 s more reach it, and it
    // is the tenth.
    pumpSeconds(61.0);
    EXPECT_EQ(server.hits(kExitList), 10);
    EXPECT_EQ(apps().TuiChuList.size(), 2u);
    // Longer than two waits of 60 s, so a retry that survived the success would show up here.
    pumpSeconds(130.0);
    EXPECT_EQ(server.hits(kExitList), 10);
}

TEST_F(AppListTest, TheIconLoopFetchesOneAtATimeInItsOrderAtMostFiveASecond) {
    // The counts are those of the exit, new and hot lists, in that order. The answers set below
    // replace some of these, so they have to follow this call.
    serveLists(3, 2, 2);
    // exit2 has no usable address, new1's body is no picture, hot0 answers an HTTP error at first.
    server.answer(kExitList, 200,
                  "{\"data\":{\"apps\":["
                  "{\"app_name\":\"exit0\",\"app_link\":\"market://d?id=e0\",\"app_image\":\"" + server.base() + "/icon/exit0.png\"},"
                  "{\"app_name\":\"exit1\",\"app_link\":\"market://d?id=e1\",\"app_image\":\"" + server.base() + "/icon/exit1.png\"},"
                  "{\"app_name\":\"exit2\",\"app_link\":\"market://d?id=e2\",\"app_image\":\"file:///etc/passwd\"}]}}");
    server.answer("/icon/new1.png", 200, "not a picture");
    server.answer("/icon/hot0.png", 500, "down");
    // When each icon reply arrives: one frame after its request.
    std::vector<double> arrived;
    {
        // Declared after the vector that its lambda writes to. The inner scope ends the watch
        // before the retries further down, so only the first round of replies is timed.
        ReplyWatch watch([&](const engine::HttpResponse& r) {
            if (r.url.find("/icon/") != std::string::npos) arrived.push_back(engine::Director::getInstance().getTotalTime());
        });
        start();
        // Six requests 0.2 s apart take about one second. 1.3 s lets them all finish and ends
        // before hot0 is asked for again, a second after its failure.
        pumpSeconds(1.3);
    }

    std::vector<std::string> icons;
    for (const std::string& hit : server.allHits()) {
        // rfind with position 0 matches only at the start, so this picks the icon paths out of all
        // requests, lists included.
        if (hit.rfind("/icon/", 0) == 0) icons.push_back(hit);
    }
    // The exit list goes first, then the new and the hot one, each from its last entry to its
    // first. exit2 has no address to ask, so it costs no request.
    EXPECT_EQ(icons, (std::vector<std::string>{"/icon/exit1.png", "/icon/exit0.png", "/icon/new1.png", "/icon/new0.png",
                                               "/icon/hot1.png", "/icon/hot0.png"}));
    // One every 0.2 s: the next tick of the 0.02 s loop after the gap.
    ASSERT_EQ(arrived.size(), 6u);
    // The lower bound allows for rounding of the clock, the upper one for two ticks of the 0.02 s
    // loop.
    for (std::size_t i = 1; i < arrived.size(); ++i) {
        EXPECT_GE(arrived[i] - arrived[i - 1], 0.2 - 1e-3) << i;
        EXPECT_LE(arrived[i] - arrived[i - 1], 0.2 + 0.04) << i;
    }
    ASSERT_TRUE(apps().isIconLoopRunning());
    AppManager& m = apps();
    ASSERT_EQ(m.TuiChuList.size(), 3u);
    ASSERT_EQ(m.XinList.size(), 2u);
    ASSERT_EQ(m.HuoBaoList.size(), 2u);
    ASSERT_TRUE(m.TuiChuList[2].app_icon);
    EXPECT_TRUE(m.TuiChuList[2].app_icon->empty()) << "an address that is not http(s) is given up at once";
    ASSERT_TRUE(m.XinList[1].app_icon);
    EXPECT_TRUE(m.XinList[1].app_icon->empty()) << "a body that does not decode is an empty icon";
    ASSERT_TRUE(m.TuiChuList[0].app_icon);
    EXPECT_EQ(m.TuiChuList[0].app_icon->getPixelsWide(), 40);
    ASSERT_TRUE(m.HuoBaoList[0].app_icon) << "an HTTP error is a failed icon: the panels go on without it";
    EXPECT_TRUE(m.HuoBaoList[0].app_icon->empty());

    // The failed icon is asked for again after a second, then two, by the loop alone.
    m.addPngHttp3(0);
    // The request by hand falls inside the one-second wait and sends nothing. The loop's own retry
    // comes within the next 0.7 s.
    pumpSeconds(0.2);
    EXPECT_EQ(server.hits("/icon/hot0.png"), 1);
    pumpSeconds(0.7);
    EXPECT_EQ(server.hits("/icon/hot0.png"), 2);
    server.answer("/icon/hot0.png", PromoTestServer::Reply{200, pngBody(12, 12), "image/png"});
    // After the second failure the wait is two seconds: one second on nothing has been sent, and
    // 1.2 s later the third request has gone out and met the new answer.
    pumpSeconds(1.0);
    EXPECT_EQ(server.hits("/icon/hot0.png"), 2);
    pumpSeconds(1.2);
    EXPECT_EQ(server.hits("/icon/hot0.png"), 3);
    ASSERT_TRUE(m.HuoBaoList[0].app_icon);
    EXPECT_EQ(m.HuoBaoList[0].app_icon->getPixelsWide(), 12) << "the real icon takes the failed one's place";
    // Nothing is fetched twice.
    pumpSeconds(2.0);
    // new1 was answered with status 200 and a body that does not decode. That settles the icon for
    // good, while the error status of hot0 led to retries.
    EXPECT_EQ(server.hits("/icon/new1.png"), 1);
    EXPECT_EQ(server.hits("/icon/exit0.png"), 1);
    EXPECT_EQ(server.hits("/icon/hot0.png"), 3);
}

TEST_F(AppListTest, FailingIconsAreAskedForOnTheLoopsBackoffNotOnEveryTick) {
    // Thirty hot icons that all fail: the odd ones with an error answer, the even ones without
    // any answer (a closed port).
    std::string hot = appList(server.base(), "hot", 30);
    for (int i = 0; i < 30; ++i) {
        const std::string icon = "/icon/hot" + std::to_string(i) + ".png";
        if (i % 2) {
            server.answer(icon, 404, "gone");
        } else {
            // The search includes ".png", so the address of hot2 cannot match inside that of
            // hot20.
            const std::string from = server.base() + icon;
            hot.replace(hot.find(from), from.size(), std::string(kNoPromotionServer) + icon);
        }
    }
    server.answer(kHotList, 200, hot);
    server.answer(kExitList, 200, appList(server.base(), "exit", 1));
    server.answer(kNewList, 200, appList(server.base(), "new", 1));
    server.answer("/icon/exit0.png", 503, "busy");
    server.answer("/icon/new0.png", 404, "gone");
    // An empty title: no panel of its own asks for icons.
    MoxiViewRegistry::getInstance().setSceneView(SCENE_HOME, [] { return MoxiBaseView::create(); });
    int icons = 0;
    // Counted on the client's side, because a request to a closed port never appears among the
    // server's hits.
    ReplyWatch watch([&](const engine::HttpResponse& r) { icons += r.url.find("/icon/") != std::string::npos; });
    start();
    // The loop waits 1, 2, 4, 8, 16 and 32 s after its failures: requests at about 0, 1, 3, 7,
    // 15, 31 and 63 s (each wait counted from its reply's frame), not one every tick.
    pumpSeconds(60.0);
    // Requests at about 0, 1, 3, 7, 15 and 31 s make six. The seventh, near 63 s, falls into the
    // next four seconds.
    EXPECT_EQ(icons, 6);
    pumpSeconds(4.0);
    EXPECT_EQ(icons, 7);
    // From then on one a minute.
    pumpSeconds(120.0);
    // The clock is now at about 184 s, past the requests near 123 and 183 s.
    EXPECT_EQ(icons, 9);
    ASSERT_EQ(apps().TuiChuList.size(), 1u);
    EXPECT_TRUE(apps().TuiChuList[0].app_icon) << "an error answer is a failed icon";
}

TEST_F(AppListTest, AViewAskingForAnIconInFlightSendsNothingMore) {
    serveLists(0, 0, 2);
    server.hang("/icon/hot1.png");
    apps().addHuoBaoAppHttp();
    pump(2);
    for (int i = 0; i < 5; ++i) apps().addPngHttp3(1);
    // The list has two entries, so -1 and 2 lie just outside it on either side. Both must be
    // ignored without touching the list.
    apps().addPngHttp3(-1);
    apps().addPngHttp3(2);
    frames(5);
    // The request travels over a real socket and can reach the server after the frames have run,
    // so the hit is waited for.
    ASSERT_TRUE(server.waitForHits("/icon/hot1.png", 1));
    EXPECT_EQ(engine::HttpClient::getInstance().inFlightCount(), 1u);
    // The tag joins the list's prefix and the app's name. While it is in PngTags, a further
    // request for the same name is not sent.
    EXPECT_EQ(apps().PngTags, std::vector<std::string>{"huobao_hot1"});
}

TEST_F(AppListTest, AppsOfOneNameShareOneIconRequestAndOneTexture) {
    server.answer(kHotList, 200,
                  "{\"data\":{\"apps\":["
                  "{\"app_name\":\"twin\",\"app_link\":\"market://d?id=t1\",\"app_image\":\"" + server.base() + "/icon/twin.png\"},"
                  "{\"app_name\":\"other\",\"app_link\":\"market://d?id=o\",\"app_image\":\"" + server.base() + "/icon/other.png\"},"
                  "{\"app_name\":\"twin\",\"app_link\":\"market://d?id=t2\",\"app_image\":\"" + server.base() + "/icon/twin2.png\"}]}}");
    server.answer("/icon/twin.png", PromoTestServer::Reply{200, pngBody(20, 20), "image/png"});
    apps().addHuoBaoAppHttp();
    pump(2);
    ASSERT_EQ(apps().HuoBaoList.size(), 3u);
    // Both twins are asked for before any reply is in, so the second request finds the first in
    // flight. The addresses differ, but the name decides, and twin2.png is never fetched.
    apps().addPngHttp3(0);
    apps().addPngHttp3(2);
    pump(3);
    EXPECT_EQ(server.hits("/icon/twin.png"), 1);
    EXPECT_EQ(server.hits("/icon/twin2.png"), 0);
    ASSERT_TRUE(apps().HuoBaoList[0].app_icon);
    // Comparing the pointers shows one shared texture, not two equal copies.
    EXPECT_EQ(apps().HuoBaoList[0].app_icon.get(), apps().HuoBaoList[2].app_icon.get());
    // Nobody asked for the middle app, so its icon is still null and not an empty texture.
    EXPECT_FALSE(apps().HuoBaoList[1].app_icon);
}

TEST_F(AppListTest, IconsAreKeptAtMostTwoHundredFiftySixPixelsASideAndThirtyTwoMebibytesInAll) {
    // The attack's icon: some 20 KB of PNG that would decode to 2048 x 2048 (16 MiB).
    const std::string bomb = pngBody(2048, 2048);
    // Small as a file, so it is the size of the decoded picture that is put to the test here and
    // not the length of the body.
    ASSERT_LT(bomb.size(), 24u * 1024u);
    struct Shape {
        // The size served, then the size kept. 0 x 0 stands for an icon without picture.
        unsigned w, h;
        int keptW, keptH;
    };
    // A file over 2048 pixels a side is not read at all: shown without picture.
    const Shape shapes[] = {{2048, 2048, 256, 256}, {2048, 1024, 256, 128}, {100, 2048, 13, 256}, {256, 256, 256, 256},
                            {40, 30, 40, 30},       {2049, 10, 0, 0},       {10, 2049, 0, 0}};
    std::string list;
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
        const std::string name = "s" + std::to_string(i);
        list += std::string(i ? "," : "") + "{\"app_name\":\"" + name + "\",\"app_link\":\"market://d?id=" + name +
                "\",\"app_image\":\"" + server.base() + "/icon/" + name + ".png\"}";
        const std::string body = shapes[i].w == 2048 && shapes[i].h == 2048 ? bomb : pngBody(shapes[i].w, shapes[i].h);
        server.answer("/icon/" + name + ".png", PromoTestServer::Reply{200, body, "image/png"});
    }
    server.answer(kNewList, 200, "{\"data\":{\"apps\":[" + list + "]}}");
    apps().addXinAppHttp();
    pump(2);
    ASSERT_EQ(apps().XinList.size(), std::size(shapes));
    // A few at a time: the test server takes only so many connections at once.
    for (int i = 0; i < int(std::size(shapes)); ++i) {
        apps().addPngHttp(i);
        pump(1);
    }
    pump(1);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
        SCOPED_TRACE(i);
        const AppIcon& icon = apps().XinList[i].app_icon;
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->empty(), shapes[i].keptW == 0);
        EXPECT_EQ(icon->getPixelsWide(), shapes[i].keptW);
        EXPECT_EQ(icon->getPixelsHigh(), shapes[i].keptH);
        // Four bytes a pixel of the size kept, so 256 x 256 adds 262,144. Icons without picture
        // add nothing to the total.
        bytes += std::size_t(shapes[i].keptW) * std::size_t(shapes[i].keptH) * 4u;
    }
    EXPECT_EQ(apps().iconBytes(), bytes);

    // 128 icons of 256 x 256 are exactly 32 MiB: the 129th is shown without picture.
    MoxiGame::resetForTesting();
    PromoSettings::getInstance().setBaseUrl(server.base());
    server.answer(kHotList, 200, appList(server.base(), "hot", 129));
    // Served at 512 x 512 and kept at 256 x 256, which is 256 KiB each. The budget counts the kept
    // size, otherwise it would be full after 32 icons.
    const PromoTestServer::Reply large{200, pngBody(512, 512), "image/png"};
    for (int i = 0; i < 129; ++i) server.answer("/icon/hot" + std::to_string(i) + ".png", large);
    apps().addHuoBaoAppHttp();
    pump(2);
    ASSERT_EQ(apps().HuoBaoList.size(), 129u);
    engine::LogCapture log;
    for (int i = 0; i < 129; ++i) {
        apps().addPngHttp3(i);
        if (i % 4 == 3) pump(1);
    }
    pump(2);
    int pictures = 0, without = 0;
    for (const APP_TYPE& app : apps().HuoBaoList) {
        ASSERT_TRUE(app.app_icon);
        (app.app_icon->empty() ? without : pictures) += 1;
    }
    EXPECT_EQ(pictures, 128);
    // Only the number is checked, not which icon lost out, since requests in flight together may
    // be answered in a different order.
    EXPECT_EQ(without, 1);
    EXPECT_EQ(apps().iconBytes(), 32u * 1024u * 1024u);
    EXPECT_TRUE(log.contains("shown without picture", engine::LogLevel::Warning));
}

TEST_F(AppListTest, AServerThatNeverAnswersHoldsNoFrameAndGetsOneRequestAList) {
    for (const std::string& list : {kExitList, kNewList, kHotList}) server.hang(list);
    start();
    // A request without an answer is not a failure, so no retry is due and each list stays at a
    // single request.
    frames(600); // ten seconds of game time; no frame waits for the network
    for (const std::string& list : {kExitList, kNewList, kHotList}) EXPECT_EQ(server.hits(list), 1) << list;
    EXPECT_FALSE(apps().IsTuiChu);
    EXPECT_FALSE(apps().isIconLoopRunning());
}

TEST_F(AppListTest, RepliesArrivingAfterAResetReachNothing) {
    serveLists(2, 2, 2);
    for (const std::string& list : {kExitList, kNewList, kHotList}) server.hang(list);
    start();
    // The three list requests are in flight; the game is reset under them.
    ASSERT_TRUE(server.waitForHits(kExitList, 1));
    // The order matters: the reset comes while the server still holds its replies, and release()
    // lets them go only afterwards.
    MoxiGame::resetForTesting();
    PromoSettings::getInstance().setBaseUrl(server.base());
    server.release();
    auto& http = engine::HttpClient::getInstance();
    // Waits in real time, at most about three seconds, and hands out the replies itself, as no
    // frames run here to do it.
    for (int i = 0; i < 3000 && http.inFlightCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        http.dispatchPendingReplies();
    }
    EXPECT_EQ(http.inFlightCount(), 0u);
    // apps() now returns the manager made after the reset. Its untouched flag, list and tags show
    // that the old replies did not reach it.
    EXPECT_FALSE(apps().IsTuiChu);
    EXPECT_TRUE(apps().TuiChuList.empty());
    EXPECT_TRUE(apps().HttpTags.empty());
}

TEST_F(AppListTest, TheBaseAddressIsASettingThatTakesOnlyHttpAddresses) {
    PromoSettings& settings = PromoSettings::getInstance();
    EXPECT_TRUE(settings.setBaseUrl("https://promo.test:8443/"));
    // The trailing slash is cut off, and scheme, host and port stay as given.
    EXPECT_EQ(settings.getBaseUrl(), "https://promo.test:8443");
    for (const char* bad : {"ftp://promo.test", "file:///etc", "javascript:alert(1)", "http://", "http:// spaced", ""}) {
        EXPECT_FALSE(settings.setBaseUrl(bad)) << bad;
        // A refused address leaves the last accepted one in force, so a bad setting does not clear
        // a good one.
        EXPECT_EQ(settings.getBaseUrl(), "https://promo.test:8443");
    }
    // Read once, from the environment, when first used.
    ::setenv(PromoSettings::kEnvironmentVariable, "http://127.0.0.1:9", 1);
    // The variable is read only at first use, so a change to it shows after a reset and not
    // before.
    MoxiGame::resetForTesting();
    EXPECT_EQ(PromoSettings::getInstance().getBaseUrl(), "http://127.0.0.1:9");
    ::setenv(PromoSettings::kEnvironmentVariable, "gopher://nope", 1);
    MoxiGame::resetForTesting();
    // An address the setter would refuse is refused from the environment too, and the default
    // takes its place.
    EXPECT_EQ(PromoSettings::getInstance().getBaseUrl(), PromoSettings::kDefaultBaseUrl);
    ::unsetenv(PromoSettings::kEnvironmentVariable);
}

} // namespace
} // namespace fctest

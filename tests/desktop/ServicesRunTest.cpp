// The runner as a program against its embedded promotion server: a first start asks for consent,
// fetches the lists, the icons and the policy, and plays on after "agree"; the pack's walk opens
// the exit dialog and the app wall.
#include "RunnerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

int runIn(const fctest::TempDir& dir, const std::vector<std::string>& args) { return fctest::runRunnerIn(dir, args).status; }
rapidjson::Document parseFile(const fs::path& p) { return fctest::parseJsonFile(p); }

std::string pathOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t slash = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    return slash == std::string::npos ? url : url.substr(slash);
}

} // namespace

TEST(ServicesRun, AFirstStartAsksForConsentFetchesThePromotionsAndPlaysOn) {
    fctest::TempDir dir;
    const std::string script = (fs::path(FC_ASSET_PACK_DIR) / "demo" / "first-start.txt").string();
    const int status = runIn(dir, {"--headless", "--data", (dir.path() / "data").string(), "--consent", "no", "--seed", "1",
                                   "--promo", "embedded", "--script", script});
    ASSERT_EQ(status, 0) << fctest::readFile(dir.path() / "stderr.txt");
    for (const char* shot : {"first-01-consent.png", "first-02-policy.png", "first-03-title.png"}) {
        EXPECT_TRUE(fs::exists(dir.path() / shot)) << shot;
    }

    auto doc = parseFile(dir.path() / "first-start.json");
    EXPECT_EQ(doc["scene"].GetInt(), 2);
    EXPECT_TRUE(doc["store"]["yinsi_agree"].GetBool());

    // The three lists once each, the policy, and one request per promoted app's icon; all served.
    std::multiset<std::string> asked;
    for (const auto& h : doc["http"].GetArray()) {
        const std::string path = pathOf(h["url"].GetString());
        asked.insert(path);
        EXPECT_EQ(h["status"].GetInt(), 200) << path;
    }
    for (const char* list : {"/port/api/appList?type=1", "/port/api/appList?type=2", "/port/api/appList?type=5"}) {
        EXPECT_EQ(asked.count(list), 1u) << list;
    }
    EXPECT_GE(asked.count("/port/api/protocal?p_type=1"), 1u);
    std::set<std::string> icons;
    for (const std::string& p : asked) {
        if (p.rfind("/promo/icons/", 0) == 0) icons.insert(p);
    }
    EXPECT_GE(icons.size(), 20u);
    // Installed apps are not promoted, so their icons are never asked for.
    EXPECT_EQ(icons.count("/promo/icons/castle.png"), 0u);

    // The splash comes only after the consent, and the logo's start call after it.
    std::vector<std::string> calls;
    for (const auto& c : doc["hostCalls"].GetArray()) calls.push_back(c["method"].GetString());
    const auto splash = std::find(calls.begin(), calls.end(), "showSplash");
    ASSERT_NE(splash, calls.end());
    EXPECT_NE(std::find(splash, calls.end(), "onAllInit"), calls.end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showSplash"), 1);
}

TEST(ServicesRun, ThePacksWalkOpensTheExitDialogAndItsAppWallWithIcons) {
    fctest::TempDir dir;
    const std::string demo = (fs::path(FC_ASSET_PACK_DIR) / "demo" / "walkthrough.txt").string();
    const int status = runIn(dir, {"--headless", "--data", (dir.path() / "data").string(), "--consent", "yes", "--seed", "1",
                                   "--script", demo});
    ASSERT_EQ(status, 0) << fctest::readFile(dir.path() / "stderr.txt");
    EXPECT_TRUE(fs::exists(dir.path() / "08-exit-dialog.png"));
    EXPECT_TRUE(fs::exists(dir.path() / "09-app-wall.png"));
    const std::string out = fctest::readFile(dir.path() / "stdout.txt");
    EXPECT_NE(out.find("host: hideBanner"), std::string::npos);
}

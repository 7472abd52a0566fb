#include "desktop/StandInHost.h"

#include "engine/host/HostBridge.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace desktop;

class StandInHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_shared<engine::StandInHostBackend>([this] { return now; });
        host.setPrinting(false);
        host.install(*backend);
        bridge.setBackend(backend);
    }

    // Members are built in this order, and host takes its folder from data, so data must stay
    // declared above it. Tests move time by assigning now, which both clock lambdas read through
    // this.
    double now = 0.0;
    fctest::TempDir data;
    StandInHost host{data.str(), [this] { return now; }};
    std::shared_ptr<engine::StandInHostBackend> backend;
    engine::HostBridge bridge;
};

TEST_F(StandInHostTest, AnswersTheBannerHeightAndOtherMethodsExist) {
    EXPECT_EQ(bridge.callString("getBannerHeight"), "100");
    host.setBannerHeight("250");
    EXPECT_EQ(bridge.callString("getBannerHeight"), "250");
    EXPECT_TRUE(bridge.callVoid("onMore"));
    EXPECT_TRUE(bridge.callVoid("onApp", "(Ljava/lang/String;)V", {std::string("market://x")}));
    // Two getBannerHeight calls, onMore and onApp make four, so onApp is at index 3;
    // setBannerHeight goes to the host directly and is not recorded.
    ASSERT_EQ(backend->calls().size(), 4u);
    EXPECT_EQ(backend->calls()[3].method, "onApp");
}

// The banner loads once, a second after the first show; later shows only show it, until the
// player closes it.
TEST_F(StandInHostTest, BannerLoadsOneSecondAfterTheFirstShowAndInterstitialClosesAfterTwo) {
    bridge.callVoid("showBanner");
    now = 0.5;
    bridge.callVoid("showInterstitial");
    bridge.callVoid("showBanner");
    EXPECT_TRUE(host.takeDue(0.99).empty());
    EXPECT_EQ(host.takeDue(1.0), (std::vector<HostEvent>{HostEvent::BannerLoaded}));
    now = 1.2;
    bridge.callVoid("showBanner"); // as the game does on the load report
    EXPECT_TRUE(host.takeDue(2.4).empty());
    // Shown at 0.5, so due at 0.5 + 2 = 2.5. The empty pending list after it proves that the
    // repeated showBanner calls at 0.5 and 1.2 queued no second load.
    EXPECT_EQ(host.takeDue(2.5), (std::vector<HostEvent>{HostEvent::InterstitialClosed}));
    EXPECT_TRUE(host.pending().empty());

    host.bannerClosed();
    now = 3.0;
    bridge.callVoid("showBanner");
    EXPECT_EQ(host.takeDue(4.0), (std::vector<HostEvent>{HostEvent::BannerLoaded}));
}

TEST_F(StandInHostTest, PicturePathsAreFreshFilesUnderTheDataFolder) {
    auto first = bridge.callString("getSDPictures");
    auto second = bridge.callString("getSDPictures");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    std::filesystem::path p(*first);
    EXPECT_EQ(p.parent_path(), data.path() / "pictures");
    EXPECT_TRUE(std::filesystem::is_directory(p.parent_path()));
    EXPECT_EQ(p.extension(), ".png");

    // A picture already on disk (from an earlier run) is never overwritten.
    StandInHost again(data.str(), [] { return 0.0; });
    data.write("pictures/picture-1.png", "old");
    // The second host was built before the file was written, so a folder scan made only at
    // construction would miss it.
    EXPECT_NE(again.nextPicturePath(), (data.path() / "pictures" / "picture-1.png").string());
}

TEST_F(StandInHostTest, EveryCallIsPrintedWithItsMethod) {
    host.setPrinting(true);
    testing::internal::CaptureStdout();
    bridge.callVoid("showBanner");
    bridge.callString("getBannerHeight");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "host: showBanner\nhost: getBannerHeight\n");
}

/*
 * Checks parseCommandLine through its result alone: ok(), the options and the error text. The
 * first tests cover the defaults, one call with every option, and the forms of the promo mode. The
 * last one runs a table of refused arguments, each paired with a piece of text its message must
 * contain, and ends with a safe area that only just fits.
 */
#include "desktop/CommandLine.h"

#include <gtest/gtest.h>

using desktop::parseCommandLine;
using desktop::PromoMode;

TEST(CommandLine, DefaultsWithoutArguments) {
    auto r = parseCommandLine({});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.windowWidth, 1080);
    EXPECT_EQ(r.options.windowHeight, 1920);
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.promo, PromoMode::Embedded);
    // The optionals stay empty when not given, which keeps an absent seed or consent apart from a
    // given 0 or "no".
    EXPECT_FALSE(r.options.seconds.has_value());
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_FALSE(r.options.consent.has_value());
    EXPECT_FALSE(r.options.safeArea.has_value());
    EXPECT_FALSE(r.options.help);
}

TEST(CommandLine, EveryOptionIsRead) {
    // Values come both as a separate argument and joined with '=', as in --data=/d.
    auto r = parseCommandLine({"--window", "540x960", "--headless", "--assets", "/a", "--data=/d", "--promo",
                               "http://example.test:8080/", "--seconds", "2.5", "--script", "s.txt", "--record", "rec",
                               "--record-every", "30", "--state-out", "out.json", "--seed", "4294967295",
                               "--consent", "no", "--contact-sheet", "sheet.png", "--safe-area", "80,0,34,12",
                               "--help"});
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& o = r.options;
    EXPECT_EQ(o.windowWidth, 540);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.promo, PromoMode::Url);
    EXPECT_EQ(o.promoUrl, "http://example.test:8080"); // trailing slash dropped so paths join cleanly
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.recordDir, "rec");
    EXPECT_EQ(o.recordEvery, 30);
    EXPECT_EQ(o.stateOut, "out.json");
    EXPECT_EQ(o.contactSheet, "sheet.png");
    // The largest 32-bit unsigned value, 2^32 - 1; one more is refused in the table below.
    EXPECT_EQ(*o.seed, 4294967295u);
    EXPECT_EQ(*o.consent, false);
    ASSERT_TRUE(o.safeArea.has_value());
    // The four numbers go clockwise from the top: 80,0,34,12 is top 80, right 0, bottom 34, left
    // 12.
    EXPECT_EQ(o.safeArea->top, 80);
    EXPECT_EQ(o.safeArea->right, 0);
    EXPECT_EQ(o.safeArea->bottom, 34);
    EXPECT_EQ(o.safeArea->left, 12);
    EXPECT_TRUE(o.help);
}

TEST(CommandLine, PromoModes) {
    // "off" and "embedded" are keywords; an http or https address selects Url, while another
    // scheme or a missing host is refused below.
    EXPECT_EQ(parseCommandLine({"--promo", "off"}).options.promo, PromoMode::Off);
    EXPECT_EQ(parseCommandLine({"--promo", "embedded"}).options.promo, PromoMode::Embedded);
    EXPECT_EQ(parseCommandLine({"--promo", "https://p.test"}).options.promo, PromoMode::Url);
}

TEST(CommandLine, BadArgumentsAreRefusedWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        // Only a fragment of the message, so the wording around it can change without breaking the
        // test.
        const char* mentions;
    };
    // Numbers must be complete and in range: "12a" and "1s" fail on the trailing letter,
    // 4294967296 is one past 32 bits. The last two cases use up a whole side of the window: 960 +
    // 960 = 1920 in height, 300 + 240 = 540 in width.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown argument"},
        {{"extra"}, "unknown argument"},
        {{"--window"}, "needs a value"},
        {{"--window", "1080"}, "--window"},
        {{"--window", "0x100"}, "--window"},
        {{"--window", "100x-5"}, "--window"},
        {{"--window", "9000x100"}, "--window"},
        {{"--window", "12ax100"}, "--window"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "1s"}, "--seconds"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--record-every", "0"}, "--record-every"},
        {{"--consent", "maybe"}, "--consent"},
        {{"--promo", "ftp://x"}, "--promo"},
        {{"--promo", "http://"}, "--promo"},
        {{"--data="}, "not empty"},
        {{"--script"}, "needs a value"},
        {{"--safe-area", "80,0,0"}, "--safe-area"},
        {{"--safe-area", "80,0,0,0,0"}, "--safe-area"},
        {{"--safe-area", "80,-1,0,0"}, "--safe-area"},
        {{"--safe-area", "80,,0,0"}, "--safe-area"},
        // The window is known whichever option comes first.
        {{"--safe-area", "960,0,960,0", "--window", "1080x1920"}, "leaves no room"},
        {{"--window", "540x960", "--safe-area", "0,300,0,240"}, "leaves no room"},
    };
    for (const Case& c : cases) {
        auto r = parseCommandLine(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << ": " << r.error;
    }
    // Against the default 1080x1920 window: 959 + 960 = 1919 and 539 + 540 = 1079, so this is the
    // largest inset accepted on both axes.
    EXPECT_TRUE(parseCommandLine({"--safe-area", "959,539,960,540"}).ok()) << "one pixel left each way";
}

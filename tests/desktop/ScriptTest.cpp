/*
 * Pins down the script language that parseScript accepts and the messages it gives for the rest. A
 * good text becomes a list of commands, each with its operation, its arguments and the line it
 * came from, and the first test checks them by index against one long script. A bad text gives no
 * commands at all, only an error that begins with its line number. What depends on a running game,
 * such as whether a target exists or lies in the window, is not decided here but when the script
 * is played.
 */
#include "desktop/Script.h"

#include <gtest/gtest.h>

using namespace desktop;

TEST(Script, AcceptedForms) {
    const char* text = R"(# a whole-line comment
wait 1.5
tap 100 200   # trailing comment
tap step#3
tap bingli/pet#2/eye
drag 1 2 to 3 4
drag yinzhang to bingli/pet in 0.5
down 10 20
move 11.5 -2
up zu#1/xianquan2
cancel
key back

host banner-loaded
host banner-closed
host interstitial-closed
host apps "pkg.a,pkg.b"
shot out/a.png
state out/s.json
expect-scene 3
seed 4
host background
host foreground
)";
    auto r = parseScript(text);
    // Later checks index into the commands, so a failed parse or a wrong count has to end the test
    // at once.
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.commands.size(), 21u);
    const auto& c = r.commands;

    EXPECT_EQ(c[0].op, ScriptOp::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[0].line, 2);

    EXPECT_EQ(c[1].op, ScriptOp::Tap);
    // Two numbers make a point, and the comment behind them is dropped.
    EXPECT_TRUE(c[1].target.isPoint);
    EXPECT_FLOAT_EQ(c[1].target.x, 100.f);
    EXPECT_FLOAT_EQ(c[1].target.y, 200.f);

    EXPECT_FALSE(c[2].target.isPoint);
    // A # attached to a name starts a tag, not a comment.
    EXPECT_EQ(c[2].target.path, (std::vector<PathStep>{{"step", 3}}));
    EXPECT_EQ(c[3].target.path, (std::vector<PathStep>{{"bingli", std::nullopt}, {"pet", 2}, {"eye", std::nullopt}}));

    EXPECT_EQ(c[4].op, ScriptOp::Drag);
    EXPECT_TRUE(c[4].target.isPoint);
    EXPECT_FLOAT_EQ(c[4].to.y, 4.f);
    // Without "in" the duration stays 0; the player then takes its default of 0.25 s.
    EXPECT_DOUBLE_EQ(c[4].seconds, 0.0);
    EXPECT_EQ(c[5].target.path, (std::vector<PathStep>{{"yinzhang", std::nullopt}}));
    // A target keeps its text as written beside the parsed form.
    EXPECT_EQ(c[5].to.text, "bingli/pet");
    EXPECT_DOUBLE_EQ(c[5].seconds, 0.5);

    EXPECT_EQ(c[6].op, ScriptOp::Down);
    EXPECT_EQ(c[7].op, ScriptOp::Move);
    // A negative coordinate is valid syntax; the player refuses it later as outside the window.
    EXPECT_FLOAT_EQ(c[7].target.y, -2.f);
    EXPECT_EQ(c[8].op, ScriptOp::Up);
    EXPECT_EQ(c[8].target.path, (std::vector<PathStep>{{"zu", 1}, {"xianquan2", std::nullopt}}));
    EXPECT_EQ(c[9].op, ScriptOp::Cancel);
    EXPECT_EQ(c[10].op, ScriptOp::KeyBack);
    EXPECT_EQ(c[10].line, 12);

    EXPECT_EQ(c[11].event, HostEvent::BannerLoaded);
    EXPECT_EQ(c[11].line, 14); // the blank line still counts
    EXPECT_EQ(c[12].event, HostEvent::BannerClosed);
    EXPECT_EQ(c[13].event, HostEvent::InterstitialClosed);
    EXPECT_EQ(c[14].event, HostEvent::Apps);
    // The quotes are taken off, and the list stays one string with its comma.
    EXPECT_EQ(c[14].arg, "pkg.a,pkg.b");

    EXPECT_EQ(c[15].op, ScriptOp::Shot);
    EXPECT_EQ(c[15].file, "out/a.png");
    EXPECT_EQ(c[16].op, ScriptOp::State);
    EXPECT_EQ(c[16].file, "out/s.json");
    EXPECT_EQ(c[17].op, ScriptOp::ExpectScene);
    EXPECT_EQ(c[17].scene, 3);
    EXPECT_EQ(c[18].op, ScriptOp::Seed);
    EXPECT_EQ(c[18].seed, 4u);
    EXPECT_EQ(c[19].op, ScriptOp::Host);
    EXPECT_EQ(c[19].event, HostEvent::Background);
    EXPECT_EQ(c[20].event, HostEvent::Foreground);
    // The event's name is the same word that the script uses for it.
    EXPECT_STREQ(hostEventName(c[20].event), "foreground");
}

TEST(Script, EmptyAndCommentOnlyScriptsHaveNoCommands) {
    // A script without commands is a valid one, whether it is empty or has only line ends or
    // indented comments.
    for (const char* text : {"", "\n\n", "# nothing\n   # more\n", "\r\n"}) {
        auto r = parseScript(text);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.commands.empty());
    }
}

TEST(Script, WindowsLineEndingsAreAccepted) {
    // If the carriage return stayed on the line, the last word would be "4\r" and no longer a
    // number.
    auto r = parseScript("wait 1\r\ntap 3 4\r\n");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_FLOAT_EQ(r.commands[1].target.y, 4.f);
}

TEST(Script, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* mentions;
    };
    const Case cases[] = {
        {"jump 1", 1, "unknown command"},
        {"wait 1\nwait", 2, "wait S"},
        {"wait -1", 1, "0 or more"},
        {"wait soon", 1, "wait"},
        {"wait 1 2", 1, "wait S"},
        {"tap", 1, "tap TARGET"},
        {"tap 5", 1, "target"},
        {"tap 1 2 3", 1, "target"},
        {"tap 1 y", 1, "not a point"},
        {"tap a//b", 1, "empty name"},
        {"tap a/", 1, "empty name"},
        {"tap pet#x", 1, "tag"},
        {"tap pet#", 1, "tag"},
        {"\n\ndrag a b", 3, "drag TARGET to TARGET"},
        {"drag a to", 1, "target"},
        {"drag to b", 1, "target"},
        {"drag a to b in", 1, "not a point"},
        {"drag a to b in -2", 1, "0 or more"},
        {"down", 1, "down TARGET"},
        {"down 1", 1, "target"},
        {"move a b", 1, "not a point"},
        {"up 1 2 3", 1, "target"},
        {"cancel 1", 1, "cancel"},
        {"key home", 1, "key back"},
        {"key", 1, "key back"},
        {"host", 1, "host EVENT"},
        {"host reboot", 1, "unknown host event"},
        {"host apps", 1, "host apps"},
        {"host banner-loaded now", 1, "no argument"},
        {"host background 5", 1, "no argument"},
        {"host apps \"a,b", 1, "closing"},
        {"host apps \"a,b\"x", 1, "followed by a space"},
        {"shot", 1, "shot FILE.png"},
        {"shot picture.jpg", 1, ".png"},
        {"state", 1, "state FILE.json"},
        {"expect-scene", 1, "expect-scene N"},
        {"expect-scene two", 1, "whole scene number"},
        {"expect-scene 2.5", 1, "whole scene number"},
        {"seed", 1, "seed N"},
        {"seed -1", 1, "whole number from 0 up"},
    };
    for (const Case& c : cases) {
        auto r = parseScript(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        // Commands before the faulty line are dropped too: "wait 1" does not survive the bad
        // "wait" after it.
        EXPECT_TRUE(r.commands.empty()) << c.text;
        EXPECT_EQ(r.errorLine, c.line) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // prefix and not just that the text occurs somewhere.
        EXPECT_EQ(r.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.text << " -> " << r.error;
    }
}

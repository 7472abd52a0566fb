/*
 * Plays short scripts against a fake game and compares what it recorded. The text is parsed into
 * commands, and a ScriptPlayer carries them out through the ScriptActions interface, given nothing
 * but the current time at each update. The loop in play sets the fake's frame number before each
 * update, so a log entry such as "60 back" shows both the action and its frame. Timing, order and
 * failures are then checked against that log and the player's error.
 */
#include "desktop/ScriptPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

using namespace desktop;

namespace {

/// Records what the player does, with the frame it happened in.
class FakeGame : public ScriptActions {
public:
    // Set by the loop in play; the fake only reads it to stamp its entries.
    int frame = 0;
    // The answer to expect-scene; nothing changes it during a play, so only "expect-scene 1"
    // passes.
    int scene = 1;
    std::vector<std::string> log;

    // Covers the outcomes the player must tell apart: a point, no point with a reason, and no
    // point without one. In the last case the player words the message itself, as for
    // "nowhere/else", which falls through because it has two steps.
    std::optional<WindowPoint> resolveNode(const std::vector<PathStep>& path, std::string& error) override {
        if (path.size() == 1 && path[0].name == "button") return WindowPoint{50.f, 60.f};
        if (path.size() == 1 && path[0].name == "waiting") return WindowPoint{1588.f, 1348.f}; // beside the window
        if (path.size() == 1 && path[0].name == "hidden") error = "\"hidden\" is not visible";
        return std::nullopt;
    }
    void finger(FingerPhase phase, WindowPoint at) override {
        // Indexed by the phase's numeric value, so the words must stand in the order of the
        // FingerPhase enumerators.
        static const char* names[] = {"down", "move", "up", "cancel"};
        std::ostringstream s;
        s << frame << " " << names[int(phase)];
        // A cancel has no place of its own, so its point is left out of the entry.
        if (phase != FingerPhase::Cancel) s << " " << at.x << "," << at.y;
        log.push_back(s.str());
    }
    void keyBack() override { log.push_back(std::to_string(frame) + " back"); }
    void hostEvent(HostEvent e, const std::string& arg) override {
        log.push_back(std::to_string(frame) + " host " + hostEventName(e) + (arg.empty() ? "" : " " + arg));
    }
    bool shot(const std::string& file, std::string& error) override {
        // Plays a file that cannot be written; the failed call leaves no log entry.
        if (file == "bad.png") {
            error = "cannot write bad.png";
            return false;
        }
        log.push_back(std::to_string(frame) + " shot " + file);
        return true;
    }
    bool state(const std::string& file, std::string&) override {
        log.push_back(std::to_string(frame) + " state " + file);
        return true;
    }
    int currentScene() override { return scene; }
};

/// Plays `text` at 60 frames a second for at most `frames` frames, in a 1080 x 1920 window.
ScriptPlayer play(const char* text, FakeGame& game, int frames = 600) {
    auto parsed = parseScript(text);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    ScriptPlayer player(parsed.commands, game, 1080, 1920);
    // The frame limit ends a play that would not finish by itself. The default of 600 frames is 10
    // seconds, so a script with longer waits needs a higher limit or it is cut short without an
    // error.
    for (game.frame = 0; game.frame < frames && !player.finished(); ++game.frame) {
        // Adding 1/60 again and again gathers rounding error, so a wait must end on the right
        // frame although the clock is slightly off the exact multiple.
        double now = 0.0;
        for (int i = 0; i < game.frame; ++i) now += 1.0 / 60.0; // summed, like the runner's clock
        player.update(now);
    }
    return player;
}

} // namespace

TEST(ScriptPlayer, WaitsCountWholeFramesWithoutDrift) {
    FakeGame game;
    // One second is 60 frames and 0.05 s is 3, so the keys fall on 0, 60 and 63. "wait 0" stays in
    // frame 63, and ten seconds more give 663, which is beyond the default limit.
    auto player = play("key back\nwait 1\nkey back\nwait 0.05\nkey back\nwait 0\nkey back\nwait 10\nkey back", game, 2000);
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(game.log, (std::vector<std::string>{"0 back", "60 back", "63 back", "63 back", "663 back"}));
}

TEST(ScriptPlayer, TapLiftsTheFingerOneFrameLater) {
    FakeGame game;
    // The next command starts in the frame of the lift, so frame 1 holds both the first tap's up
    // and the second tap's down.
    play("tap 10 20\ntap button\nkey back", game);
    EXPECT_EQ(game.log, (std::vector<std::string>{"0 down 10,20", "1 up 10,20", "1 down 50,60", "2 up 50,60", "2 back"}));
}

TEST(ScriptPlayer, DragMovesEveryFrameAndEndsOnTheTarget) {
    FakeGame game;
    // 0.05 s is 3 frames, so each move covers a third of the way, (20,10). The last move and the
    // lift share frame 3, both on the target.
    play("drag 0 0 to 60 30 in 0.05", game);
    EXPECT_EQ(game.log, (std::vector<std::string>{"0 down 0,0", "1 move 20,10", "2 move 40,20", "3 move 60,30", "3 up 60,30"}));

    FakeGame defaults;
    play("drag button to 0 0", defaults);
    ASSERT_FALSE(defaults.log.empty());
    EXPECT_EQ(defaults.log.front(), "0 down 50,60");
    EXPECT_EQ(defaults.log.back(), "15 up 0,0"); // 0.25 s at 60 frames a second
    // One down, 15 moves and one up.
    EXPECT_EQ(defaults.log.size(), 17u);
}

TEST(ScriptPlayer, DirectTouchesHostEventsAndFilesRunInOrderWithinAFrame) {
    FakeGame game;
    // None of these commands takes time, so a single update runs them all in frame 0. The quotes
    // around the app list do not reach the host event.
    play("down 1 2\nmove 3 4\nup 5 6\ncancel\nhost apps \"a,b\"\nhost banner-loaded\nshot s.png\nstate s.json", game);
    EXPECT_EQ(game.log, (std::vector<std::string>{"0 down 1,2", "0 move 3,4", "0 up 5,6", "0 cancel", "0 host apps a,b",
                                                  "0 host banner-loaded", "0 shot s.png", "0 state s.json"}));
}

// A stroke through several nodes is one finger: down, moves and up may name nodes too.
TEST(ScriptPlayer, DirectTouchesFindTheirNodes) {
    FakeGame game;
    play("down 1 2\nmove button\nup button", game);
    EXPECT_EQ(game.log, (std::vector<std::string>{"0 down 1,2", "0 move 50,60", "0 up 50,60"}));
}

// A section of a longer walk draws the same random choices whatever played before it.
TEST(ScriptPlayer, SeedRestartsTheGamesRandomSequenceAtItsFrame) {
    std::srand(12345);
    const int first = std::rand();
    FakeGame game;
    // Puts the generator on another sequence, so that the match below can come only from the
    // script's own seed command. It also requires that the player draws no random number after
    // seeding.
    std::srand(1);
    play("wait 0.5\nseed 12345", game);
    EXPECT_EQ(std::rand(), first);
}

TEST(ScriptPlayer, FailuresStopThePlayAndNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait 0.1\ntap nowhere/else", "line 2: no visible node matches \"nowhere/else\""},
        {"drag button to hidden", "line 1: \"hidden\" is not visible"},
        {"expect-scene 1\nexpect-scene 4", "line 2: expected scene 4, the current scene is 1"},
        {"shot bad.png\nkey back", "line 1: cannot write bad.png"},
        {"down 1 2\nmove hidden\nkey back", "line 2: \"hidden\" is not visible"},
    };
    for (const Case& c : cases) {
        FakeGame game;
        auto player = play(c.text, game);
        EXPECT_TRUE(player.failed()) << c.text;
        EXPECT_TRUE(player.finished()) << c.text;
        EXPECT_EQ(player.error(), c.error);
        // The "key back" behind a failing line must not have run; a failed play counts as
        // finished, which also ends the loop in play.
        for (const auto& line : game.log) EXPECT_EQ(line.find("back"), std::string::npos) << "ran past the failure";
    }
}

// A finger touches only the window: a target whose point lies beyond it, given or a node's centre,
// fails its command with the point and the window, and no touch of it arrives.
TEST(ScriptPlayer, ATargetOutsideTheWindowFailsItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The window covers 0 <= x < 1080 and 0 <= y < 1920, so 1080 and 1920 themselves are already
    // outside. The message quotes the target as written in the script and gives the point with one
    // decimal.
    const Case cases[] = {
        {"wait 0.1\ntap waiting\nkey back", "line 2: \"waiting\" is at (1588.0, 1348.0), outside the 1080 x 1920 window"},
        {"tap 1080 10\nkey back", "line 1: \"1080 10\" is at (1080.0, 10.0), outside the 1080 x 1920 window"},
        {"tap 10 1920\nkey back", "line 1: \"10 1920\" is at (10.0, 1920.0), outside the 1080 x 1920 window"},
        {"tap -0.5 10\nkey back", "line 1: \"-0.5 10\" is at (-0.5, 10.0), outside the 1080 x 1920 window"},
        {"drag button to waiting\nkey back", "line 1: \"waiting\" is at (1588.0, 1348.0), outside the 1080 x 1920 window"},
        {"down button\nmove 500 -3\nkey back", "line 2: \"500 -3\" is at (500.0, -3.0), outside the 1080 x 1920 window"},
    };
    for (const Case& c : cases) {
        FakeGame game;
        auto player = play(c.text, game);
        EXPECT_TRUE(player.failed()) << c.text;
        EXPECT_EQ(player.error(), c.error);
        for (const auto& line : game.log) {
            EXPECT_EQ(line.find("back"), std::string::npos) << "ran past the failure";
            // For the drag this means that its end point is never sent, although its start on the
            // button is a valid one.
            EXPECT_EQ(line.find("1588"), std::string::npos) << "a touch beside the window";
        }
    }
    FakeGame edges;
    auto player = play("tap 0 0\ntap 1079.5 1919.5", edges);
    EXPECT_FALSE(player.failed()) << player.error();
    // Two taps, each a down and an up.
    EXPECT_EQ(edges.log.size(), 4u) << "the window's first and last pixels are in it";
}

// Runs the built runner as a program, the way a user or CI does, and reads what it wrote.
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiViewRegistry.h"

#include "engine/image/Image.h"
#include "RunnerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

using fctest::RunResult;

// Returns the runner's exit code in status, or -1 if it did not exit normally. stdout.txt and
// stderr.txt in dir are written anew by each run, so a test that runs twice in one folder must
// rely on the strings in the RunResult, not on the files.
RunResult run(const fctest::TempDir& dir, const std::vector<std::string>& args, const std::string& prefix = "") {
    return fctest::runRunner(dir, args, prefix);
}
// Needed for paths placed in a prefix, which goes to the shell as it stands, while the arguments
// are quoted by runRunner itself.
std::string quote(const std::string& s) { return fctest::shellQuote(s); }
rapidjson::Document parseFile(const fs::path& p) { return fctest::parseJsonFile(p); }

} // namespace

TEST(RunnerProcess, HeadlessScriptWritesDumpAndScreenshot) {
    fctest::TempDir dir;
    // The test does not create the shots folder, so the picture can load below only if the runner
    // made the folder itself.
    fs::path shot = dir.path() / "shots" / "first.png";
    fs::path mid = dir.path() / "mid.json";
    // The waits, the tap and the drag take up frames; host, shot and state act between frames. So
    // the state line sees 30 frames of waiting plus the tap's one, and the drag begins at frame
    // 31.
    std::string script = "# a short play\n"
                         "wait 0.5\n"
                         "tap 270 480\n"
                         "host apps \"pkg.one,pkg.two\"\n"
                         "shot " + shot.string() + "\n"
                         "state " + mid.string() + "\n"
                         "drag 10 10 to 100 100 in 0.5\n"
                         "wait 0.5\n";
    dir.write("play.txt", script);
    fs::path out = dir.path() / "final.json";
    RunResult r = run(dir, {"--headless", "--window", "540x960", "--data", (dir.path() / "data").string(), "--script",
                            (dir.path() / "play.txt").string(), "--state-out", out.string(), "--consent", "yes",
                            "--seed", "7", "--promo", "off"});
    // Stops here on a failed run, with the runner's stderr as the explanation, since the files
    // read below may then not exist.
    ASSERT_EQ(r.status, 0) << r.err;

    auto picture = engine::Image::loadPngFile(shot.string());
    ASSERT_TRUE(picture) << shot;
    EXPECT_EQ(picture->width(), 540u);
    EXPECT_EQ(picture->height(), 960u);

    auto doc = parseFile(out);
    // 30 frames of waiting, one for the tap, 30 of dragging, 30 of waiting; at 60 per second.
    EXPECT_NEAR(doc["time"].GetDouble(), 91.0 / 60.0, 1e-6);
    // The game's own number: by now the logo has handed over to the title.
    ASSERT_TRUE(doc["scene"].IsInt());
    EXPECT_EQ(doc["scene"].GetInt(), SCENE_HOME);
    EXPECT_TRUE(doc["store"]["yinsi_agree"].GetBool());
    ASSERT_TRUE(doc["gameState"]["AppList"].IsArray());
    // The one quoted argument of "host apps" is split at its comma: "pkg.one,pkg.two" arrives in
    // the game as two entries, in the order given.
    EXPECT_EQ(doc["gameState"]["AppList"].Size(), 2u);
    EXPECT_STREQ(doc["gameState"]["AppList"][1].GetString(), "pkg.two");
    for (const char* m : {"hostCalls", "http", "sounds"}) EXPECT_TRUE(doc[m].IsArray()) << m;
    EXPECT_TRUE(doc["layers"].IsObject());

    auto midDoc = parseFile(mid);
    // 30 frames of waiting and one for the tap; a later value would mean that the host or shot
    // line had used up a frame.
    EXPECT_NEAR(midDoc["time"].GetDouble(), 31.0 / 60.0, 1e-6);
}

TEST(RunnerProcess, ThePacksDemoWalkPlaysAndMakesItsContactSheet) {
    // What scripts/run does without a display, in a folder of its own.
    fctest::TempDir dir;
    const std::string demo = (fs::path(FC_ASSET_PACK_DIR) / "demo" / "walkthrough.txt").string();
    // The demo's store is put in place before the run, so the game starts with it. No --consent is
    // passed, so the agreement checked at the end has to come from this store.
    dir.write("data/UserDefault.json", fctest::readFile(fs::path(FC_ASSET_PACK_DIR) / "demo" / "walkthrough-store.json"));
    RunResult r = run(dir,
                      {"--headless", "--data", (dir.path() / "data").string(), "--seed", "1", "--script", demo,
                       "--contact-sheet", (dir.path() / "contact-sheet.png").string()},
                      "cd " + quote(dir.str()) + " && ");
    ASSERT_EQ(r.status, 0) << r.err;
    // One picture per "shot" line of the walk, however many sections it has.
    unsigned shots = 0;
    // The expected number is counted from the same script the runner plays, so shots can be added
    // to the walk without changing this test.
    std::ifstream walk(demo);
    for (std::string line; std::getline(walk, line);)
        if (line.rfind("shot ", 0) == 0) ++shots;
    ASSERT_GT(shots, 0u);
    EXPECT_NE(r.out.find("contact sheet of " + std::to_string(shots) + " pictures"), std::string::npos) << r.out;

    auto first = engine::Image::loadPngFile((dir.path() / "01-launch.png").string());
    ASSERT_TRUE(first);
    // No --window is given, so this is the runner's default size.
    EXPECT_EQ(first->width(), 1080u);
    EXPECT_EQ(first->height(), 1920u);
    // 270 x 480 pictures, four to a row, 12 pixels around each.
    auto sheet = engine::Image::loadPngFile((dir.path() / "contact-sheet.png").string());
    ASSERT_TRUE(sheet);
    // Each picture takes 270 + 12 = 282 pixels across, after a left margin of 12: 12 + 4 * 282 =
    // 1140. The sheet has its full four columns of width even if the last row is not full.
    EXPECT_EQ(sheet->width(), 12u + 4u * 282u);
    // The integer division comes first and rounds the rows up: 5 shots give (5 + 3) / 4 = 2 rows,
    // and 12 + 2 * 492 = 996 pixels. Reordering the factors would break the rounding.
    EXPECT_EQ(sheet->height(), 12u + (shots + 3u) / 4u * 492u);

    // The command names no --state-out; the dump is expected in the working folder, which the cd
    // in the prefix set to dir.
    auto doc = parseFile(dir.path() / "state.json");
    EXPECT_TRUE(doc["store"]["yinsi_agree"].GetBool());
    EXPECT_TRUE(doc["store"]["collection3_open"].GetBool()) << "the demo's store";
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "pictures" / "picture-1.png")) << "the walk's photo";
    for (const char* m : {"time", "scene", "gameState", "store", "hostCalls", "http", "sounds", "input", "layers"}) {
        EXPECT_TRUE(doc.HasMember(m)) << m;
    }
}

TEST(RunnerProcess, AContactSheetWithoutPicturesIsAFailedRun) {
    fctest::TempDir dir;
    // With no script there is no shot line, so the 0.1 s run ends with nothing to put on the
    // sheet.
    RunResult r = run(dir, {"--headless", "--promo", "off", "--data", (dir.path() / "data").string(), "--seconds", "0.1",
                            "--contact-sheet", (dir.path() / "sheet.png").string()});
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.err.find("no screenshots"), std::string::npos) << r.err;
}

// The two dumps are compared as text, byte for byte, so the order of members and the way numbers
// are written must repeat too, not just the values.
TEST(RunnerProcess, SameSeedAndScriptGiveTheSameDump) {
    fctest::TempDir dir;
    dir.write("play.txt", "wait 0.25\ntap 5 5\nkey back\nhost banner-loaded\nwait 0.25\n");
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        // Each run gets its own dump and its own data folder (data0, data1). With a shared folder
        // the second run would start from what the first one stored, and a difference would say
        // nothing about the seed.
        fs::path out = dir.path() / ("run" + std::to_string(i) + ".json");
        RunResult r = run(dir, {"--headless", "--window", "320x480", "--seed", "11", "--promo", "off", "--data",
                                (dir.path() / ("data" + std::to_string(i))).string(), "--script",
                                (dir.path() / "play.txt").string(), "--state-out", out.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        dumps[i] = fctest::readFile(out);
    }
    // Two empty texts would also be equal, so the comparison below needs this check.
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

// Tells the kinds of failure apart by status: 1 for an asset or data folder that cannot be used, 2
// for bad arguments or an unreadable script, 3 for a script that does not parse, 4 for a script
// line that fails while playing.
TEST(RunnerProcess, FailuresGiveTheirExitStatusAndMessage) {
    fctest::TempDir dir;
    dir.write("broken.txt", "wait 1\nfly away\n");
    dir.write("unknown.txt", "wait 0.1\n\ntap nowhere/button\nwait 5\n");
    dir.write("scene.txt", "expect-scene 5\n");
    dir.write("ok.txt", "wait 0.1\n");
    // x = 2000 lies beyond the default width of 1080, while y = 10 is inside; one coordinate
    // outside is enough to fail the tap.
    dir.write("beside.txt", "wait 0.1\ntap 2000 10\n");
    // The camera waits beside the window until the stethoscope has listened.
    dir.write("camera.txt", "wait 4\ntap start\nwait 3\ntap step/step#3\nwait 5\ntap xiangji\n");
    // Gives a path whether or not the file exists: absent.txt and no-pack are never written, which
    // is what their cases need.
    auto file = [&](const char* name) { return (dir.path() / name).string(); };
    std::string data = (dir.path() / "data").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        // A part of the expected stderr text, not the whole. The camera's ends at "(1588." so that
        // the fraction of the position is left open.
        const char* message;
    };
    // ok.txt serves twice: as a script that could play, so that the failure comes from the
    // folders, and in the last case as the data path, where a regular file stands in place of a
    // folder.
    const std::vector<Case> cases = {
        {{"--bogus"}, 2, "unknown argument"},
        {{"--window", "wide"}, 2, "--window"},
        {{"--headless", "--data", data, "--script", file("absent.txt")}, 2, "cannot read the script"},
        {{"--headless", "--data", data, "--script", file("broken.txt")}, 3, "broken.txt: line 2: unknown command"},
        {{"--headless", "--data", data, "--promo", "off", "--script", file("unknown.txt")}, 4,
         "line 3: no visible node matches \"nowhere/button\""},
        {{"--headless", "--data", data, "--promo", "off", "--script", file("scene.txt")}, 4, "line 1: expected scene 5"},
        {{"--headless", "--data", data, "--promo", "off", "--script", file("beside.txt")}, 4,
         "line 2: \"2000 10\" is at (2000.0, 10.0), outside the 1080 x 1920 window"},
        {{"--headless", "--data", data, "--promo", "off", "--consent", "yes", "--script", file("camera.txt")}, 4,
         "line 6: \"xiangji\" is at (1588."},
        {{"--headless", "--data", data, "--assets", file("no-pack"), "--script", file("ok.txt")}, 1, "no asset folder"},
        {{"--headless", "--data", file("ok.txt"), "--script", file("ok.txt")}, 1, "cannot use the data folder"},
    };
    for (const Case& c : cases) {
        // The cases are checked with EXPECT, so one that fails does not keep the later ones from
        // running; the last argument printed tells which it was.
        RunResult r = run(dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args.back() << "\n" << r.err;
    }
}

TEST(RunnerProcess, FailedScriptStillWritesTheStateDump) {
    fctest::TempDir dir;
    dir.write("unknown.txt", "wait 0.5\ntap ghost\n");
    fs::path out = dir.path() / "state.json";
    RunResult r = run(dir, {"--headless", "--promo", "off", "--data", (dir.path() / "data").string(), "--script",
                            (dir.path() / "unknown.txt").string(), "--state-out", out.string()});
    EXPECT_EQ(r.status, 4);
    auto doc = parseFile(out);
    // The 30 frames of waiting were played and the failed tap added none, so the dump shows the
    // moment of the failure.
    EXPECT_NEAR(doc["time"].GetDouble(), 0.5, 1e-6);
}

TEST(RunnerProcess, RecordsEveryNthFrameAndKeepsAnExistingConsent) {
    fctest::TempDir dir;
    std::string data = (dir.path() / "data").string();
    fs::path rec = dir.path() / "rec";
    // One second is 60 frames, so recording every 30th gives frames 30 and 60. The data folder is
    // new here, so --consent yes takes effect and is stored for the second run.
    RunResult r = run(dir, {"--headless", "--window", "64x96", "--promo", "off", "--data", data, "--seconds", "1",
                            "--record", rec.string(), "--record-every", "30", "--consent", "yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(rec / "frame-000030.png"));
    EXPECT_TRUE(fs::exists(rec / "frame-000060.png"));
    // Counts the entries of the folder, so an extra picture, of the first frame for example, fails
    // the test.
    EXPECT_EQ(std::distance(fs::directory_iterator(rec), fs::directory_iterator()), 2);

    fs::path out = dir.path() / "state.json";
    // The same data folder again, now with the opposite answer. Zero seconds are enough, because
    // the dump is still written and shows the store.
    r = run(dir, {"--headless", "--promo", "off", "--data", data, "--seconds", "0", "--consent", "no", "--state-out",
                  out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(parseFile(out)["store"]["yinsi_agree"].GetBool()) << "a data folder in use keeps its consent";
}

TEST(RunnerProcess, HelpListsEveryOption) {
    fctest::TempDir dir;
    RunResult r = run(dir, {"--help"});
    // Asking for help is a success, and the text is looked for on stdout rather than stderr.
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--window", "--headless", "--assets", "--data", "--promo", "--seconds", "--script",
                               "--record", "--record-every", "--state-out", "--contact-sheet", "--seed", "--consent", "--help"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

TEST(RunnerProcess, OpensAWindowUnderXvfbAndTakesAScreenshot) {
    // The shell's "command -v" fails when the program is not found; the test is then skipped, so a
    // machine without it still passes.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    fctest::TempDir dir;
    fs::path shot = dir.path() / "window.png";
    // The shot path is absolute because this run stays in the test's own working folder. The
    // script's 0.2 s and its tap fit within the 0.5 s given by --seconds.
    dir.write("play.txt", "wait 0.2\ntap 100 100\nshot " + shot.string() + "\n");
    // The display libraries SDL loads keep buffers for the life of the process (and unload
    // before leak checking, so they cannot be told apart); leaks are checked by the headless runs.
    RunResult r = run(dir,
                      {"--window", "270x480", "--promo", "off", "--seconds", "0.5", "--data",
                       (dir.path() / "data").string(), "--script", (dir.path() / "play.txt").string()},
                      "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 800x600x24' ");
    // The timeout in the prefix turns a hanging display into a nonzero status here after 60 s,
    // instead of blocking the whole test run.
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    auto picture = engine::Image::loadPngFile(shot.string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 270u);
    EXPECT_EQ(picture->height(), 480u);
}

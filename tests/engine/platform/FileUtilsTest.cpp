/*
 * Runs the file lookup, reading and atomic writing of FileUtils against real temporary folders.
 * The fixture points the shared instance at a fresh root, and the tests then compare file
 * contents, folder listings and captured log messages. Failures in the middle of a write are
 * produced by a hook that runs before the rename, either by refusing the step or by ending a
 * forked child there. Both the instance and the hook are process-wide state, so whatever a test
 * sets must be undone before the next one starts.
 */
#include "engine/base/Log.h"
#include "engine/platform/AtomicWriteHook.h"
#include "engine/platform/FileUtils.h"
#include "support/ProcessLimits.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Sorted because directory_iterator gives no fixed order; the tests compare the whole list, so a
// stray temporary file shows up as an extra name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// FileUtils is process-wide: each test gets a fresh root and gets the old settings back.
class FileUtilsTest : public ::testing::Test {
protected:
    // The old settings are read before they are overwritten, as TearDown has nothing else to
    // restore them from.
    void SetUp() override {
        savedRoot_ = files().getSearchRoot();
        savedPaths_ = files().getSearchPaths();
        files().setSearchRoot(root.str());
        files().setSearchPaths({});
    }
    void TearDown() override {
        files().setSearchRoot(savedRoot_);
        files().setSearchPaths(savedPaths_);
        files().setWritablePath("");
        // Cleared here as well as in the tests, so that one which ends early cannot make the
        // writes of later tests fail.
        detail::setBeforeRenameHook(nullptr);
    }
    static FileUtils& files() { return FileUtils::getInstance(); }

    // Search paths given as relative names are looked up below this folder; the second one lies
    // outside it and serves for absolute paths and write targets.
    fctest::TempDir root;
    fctest::TempDir elsewhere;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

} // namespace

TEST_F(FileUtilsTest, LooksUnderTheRootFirstThenEachSearchPathInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> holders; // folders holding a file of that name ("" = root, "@" = absolute path)
        std::string expected;             // folder whose copy must win, "-" = not found
    };
    const std::vector<Case> cases = {
        {"only-second.txt", {"second"}, "second"},
        {"both-paths.txt", {"first", "second"}, "first"},
        {"root-and-path.txt", {"", "first"}, ""},
        {"sub/nested.txt", {"second", "@"}, "second"},
        {"absolute-only.txt", {"@"}, "@"},
        {"nowhere.txt", {}, "-"},
    };
    // The absolute folder comes last, so it wins only when the root and both relative folders lack
    // the name. For sub/nested.txt the root and first miss, and second is found before elsewhere.
    files().setSearchPaths({"first", "second", elsewhere.str()});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& holder : c.holders) {
            const fs::path base = holder == "@" ? elsewhere.path() : root.path() / holder;
            // An ofstream does not create folders, so the parents, including the sub part of a
            // nested name, must exist first.
            fs::create_directories((base / c.name).parent_path());
            // Each copy holds the name of its own folder, so reading the file that was found tells
            // which copy won.
            std::ofstream(base / c.name) << holder;
        }
        const std::string full = files().fullPathForFilename(c.name);
        if (c.expected == "-") {
            EXPECT_EQ(full, "");
            EXPECT_FALSE(files().isFileExist(c.name));
        } else {
            ASSERT_FALSE(full.empty());
            EXPECT_EQ(fctest::readFile(full), c.expected);
            EXPECT_EQ(fs::path(full).lexically_normal().filename(), fs::path(c.name).filename());
        }
    }
}

TEST_F(FileUtilsTest, AFolderWithTheNameIsNotAFile) {
    fs::create_directories(root.path() / "pic.png");
    files().addSearchPath("fallback");
    // The folder in the root matches by name but is no file, and fallback holds nothing yet.
    EXPECT_EQ(files().fullPathForFilename("pic.png"), "");
    // Written after the failed lookup: the next one must go past the folder and must not repeat
    // the earlier miss.
    root.write("fallback/pic.png", "real");
    EXPECT_EQ(fctest::readFile(files().fullPathForFilename("pic.png")), "real");
}

TEST_F(FileUtilsTest, AbsoluteNamesIgnoreTheSearchPaths) {
    const fs::path file = elsewhere.write("a.txt", "abs");
    root.write("a.txt", "rooted");
    // The root has an a.txt too, so an equal path shows that the absolute name was used unchanged.
    EXPECT_EQ(files().fullPathForFilename(file.string()), file.string());
    EXPECT_EQ(files().fullPathForFilename((elsewhere.path() / "missing.txt").string()), "");
}

TEST_F(FileUtilsTest, GetDataReturnsExactBytesOrLogsWhenMissing) {
    // The length is given because the text contains zero bytes; without it the string would stop
    // after the first 4 of its 9 bytes.
    const std::string binary("\x89PNG\0\0\r\n\xff", 9);
    root.write("blob.bin", binary);
    const auto data = files().getData("blob.bin");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), binary);
    EXPECT_EQ(files().getString("blob.bin"), binary);
    root.write("empty.txt", "");
    // An empty file is a success with no bytes, distinct from the false result for a missing one.
    ASSERT_TRUE(files().getData("empty.txt"));
    EXPECT_TRUE(files().getData("empty.txt")->empty());

    LogCapture log;
    EXPECT_FALSE(files().getData("ghost.png"));
    EXPECT_FALSE(files().getString("ghost.png"));
    EXPECT_TRUE(log.contains("ghost.png", LogLevel::Error));
}

TEST_F(FileUtilsTest, WritableFolderIsCreatedAndEndsWithSlash) {
    // Neither save nor data exists yet, so the call has to create two levels, and the missing
    // final slash has to be added.
    const std::string wanted = elsewhere.str() + "/save/data";
    files().setWritablePath(wanted);
    const std::string path = files().getWritablePath();
    EXPECT_EQ(path, wanted + "/");
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryFile) {
    const std::string target = elsewhere.str() + "/state.json";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, bytesOf("first")));
    EXPECT_EQ(fctest::readFile(target), "first");
    // The three writes go from short to longer to empty, so neither a leftover tail nor a refusal
    // of empty data would pass.
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, bytesOf("second, longer")));
    EXPECT_EQ(fctest::readFile(target), "second, longer");
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, {}));
    EXPECT_EQ(fctest::readFile(target), "");
    EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"state.json"});
}

TEST_F(FileUtilsTest, FailedAtomicWriteKeepsTheOldContent) {
    const std::string target = elsewhere.str() + "/state.json";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, bytesOf("old")));

    // The rename step fails.
    detail::setBeforeRenameHook([](const char*, const char*) { return false; });
    LogCapture log;
    // The hook returns false, which makes the write fail before the target is touched; the
    // temporary file must be removed on this path too.
    EXPECT_FALSE(FileUtils::writeFileAtomically(target, bytesOf("new")));
    // Taken off before the cases below, which would otherwise fail because of the hook and prove
    // nothing about folders.
    detail::setBeforeRenameHook(nullptr);
    EXPECT_EQ(fctest::readFile(target), "old");
    EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"state.json"});
    EXPECT_TRUE(log.contains("state.json", LogLevel::Error));

    // The folder is missing, or the target is a folder.
    EXPECT_FALSE(FileUtils::writeFileAtomically(elsewhere.str() + "/no/such/dir/file", bytesOf("x")));
    fs::create_directories(elsewhere.path() / "taken");
    EXPECT_FALSE(FileUtils::writeFileAtomically(elsewhere.str() + "/taken", bytesOf("x")));
    EXPECT_TRUE(fs::is_directory(elsewhere.path() / "taken"));
}

TEST_F(FileUtilsTest, CrashBeforeTheRenameLeavesTheOldContent) {
    const std::string target = elsewhere.str() + "/state.json";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, bytesOf("old content")));

    // The child works on its own copy of the process memory, so the hook it installs does not
    // affect the parent, while the files on disk are shared.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The process dies with the new content fully written and synced but not yet renamed.
        detail::setBeforeRenameHook([](const char*, const char*) -> bool { _exit(42); });
        FileUtils::writeFileAtomically(target, bytesOf("new content"));
        // Reached only if the write returns without dying in the hook; status 1 then fails the
        // check for 42. Leaving through _exit also keeps the child from running on into the
        // remaining tests.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit, so this is checked before
    // WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42);
    EXPECT_EQ(fctest::readFile(target), "old content");

    // The leftover temporary file holds the complete new content and does not block later writes.
    const auto names = namesIn(elsewhere.path());
    ASSERT_EQ(names.size(), 2u);
    // The temporary name is not known here, so it is taken as whichever of the two entries is not
    // the target.
    EXPECT_EQ(fctest::readFile(elsewhere.path() / (names[0] == "state.json" ? names[1] : names[0])), "new content");
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, bytesOf("after")));
    EXPECT_EQ(fctest::readFile(target), "after");
}

// Only regular files are opened: a FIFO would make the open wait for a writer for ever, a
// folder or device is no file to read. Bounded by a child process that is killed on a hang.
TEST_F(FileUtilsTest, ReadingAFifoOrFolderFailsAtOnce) {
    const std::string fifo = root.str() + "/script.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directories(root.path() / "folder.txt");
    const std::string folder = (root.path() / "folder.txt").string();
    // The paths are captured by value, and the log is captured inside the child because the
    // messages arise there. The chain stops at the first wrong answer, and each read is tied to a
    // message of its own, so an earlier one cannot stand in for it.
    EXPECT_TRUE(fctest::finishesInChildWithin(10, [fifo, folder] {
        LogCapture log;
        return !FileUtils::readFile(fifo) && log.contains("it is a FIFO, not a regular file", LogLevel::Error) &&
               !FileUtils::readFile(folder) && log.contains("it is a folder, not a regular file", LogLevel::Error) &&
               !FileUtils::readFile("/dev/null") && log.contains("it is a character device", LogLevel::Error);
    }));
}

TEST_F(FileUtilsTest, ReadingStopsAtTheGivenSize) {
    const fs::path file = root.write("data.bin", std::string(100000, 'a') + "tail");
    // The file has 100000 + 4 bytes. A limit of 100003 cuts inside the tail, 100004 fits exactly,
    // and 200000 gives just what is there.
    EXPECT_EQ(FileUtils::readFile(file.string(), 100000)->size(), 100000u);
    EXPECT_EQ(FileUtils::readFile(file.string(), 100003)->size(), 100003u);
    EXPECT_EQ(FileUtils::readFile(file.string(), 100004)->size(), 100004u);
    EXPECT_EQ(FileUtils::readFile(file.string(), 200000)->size(), 100004u);
    // A limit of zero still counts as a successful read, with no bytes.
    EXPECT_TRUE(FileUtils::readFile(file.string(), 0)->empty());
}

// With a name for the previous content, the replaced file is kept under it; both names hold a
// complete file at every step, and no temporary file is left.
TEST_F(FileUtilsTest, AtomicWriteCanKeepTheReplacedFile) {
    const std::string target = elsewhere.str() + "/state.json";
    const std::string copy = target + ".last-good";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, bytesOf("first"), copy));
    EXPECT_FALSE(fs::exists(copy)) << "nothing to keep yet";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, bytesOf("second"), copy));
    EXPECT_EQ(fctest::readFile(copy), "first");
    EXPECT_EQ(fctest::readFile(target), "second");
    // The copy already exists now and must be replaced: it follows one step behind the target, so
    // first is gone and second takes its place.
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, bytesOf("third"), copy));
    EXPECT_EQ(fctest::readFile(copy), "second");
    EXPECT_EQ(namesIn(elsewhere.path()), (std::vector<std::string>{"state.json", "state.json.last-good"}));

    // A write that fails at the rename still kept the copy, and the file is untouched.
    detail::setBeforeRenameHook([](const char*, const char*) { return false; });
    LogCapture log;
    EXPECT_FALSE(FileUtils::writeFileAtomically(target, bytesOf("fourth"), copy));
    detail::setBeforeRenameHook(nullptr);
    // Both names read third because the old content is kept before the rename is tried, and the
    // failure comes between the two steps.
    EXPECT_EQ(fctest::readFile(target), "third");
    EXPECT_EQ(fctest::readFile(copy), "third");
    // Keeping it again when the copy is already the same file leaves no temporary name behind.
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, bytesOf("fifth"), copy));
    // The target still held third when fifth replaced it, so the copy keeps the same content;
    // fourth never reached either name.
    EXPECT_EQ(fctest::readFile(copy), "third");
    EXPECT_EQ(namesIn(elsewhere.path()), (std::vector<std::string>{"state.json", "state.json.last-good"}));
}

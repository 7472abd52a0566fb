#include "engine/base/Log.h"
#include "engine/platform/AtomicWriteHook.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// Files next to the store whose names start with "<store file>.corrupt-".
std::vector<fs::path> asideFiles(const fs::path& store) {
    std::vector<fs::path> found;
    const std::string prefix = store.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(store.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    void TearDown() override { detail::setBeforeRenameHook(nullptr); }
    fctest::TempDir dir;
    std::string path = dir.str() + "/UserDefault.json";
};

} // namespace

TEST_F(KeyValueStoreTest, ReadWithAnotherTypeGivesTheDefault) {
    KeyValueStore store(path);
    store.setBoolForKey("b", true);
    store.setIntegerForKey("i", 42);
    store.setFloatForKey("f", 2.5f);
    store.setStringForKey("s", "text");
    struct Case {
        const char* key;
        bool asBool;
        int32_t asInt;
        float asFloat;
        std::string asString;
    };
    // Every read passes a default that differs from the stored values, so a wrong-type hit shows.
    const Case cases[] = {
        {"b", true, -1, -1.f, "dflt"},
        {"i", false, 42, -1.f, "dflt"},
        {"f", false, -1, 2.5f, "dflt"},
        {"s", false, -1, -1.f, "text"},
        {"missing", false, -1, -1.f, "dflt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.getBoolForKey(c.key, false), c.asBool);
        EXPECT_EQ(store.getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_EQ(store.getFloatForKey(c.key, -1.f), c.asFloat);
        EXPECT_EQ(store.getStringForKey(c.key, "dflt"), c.asString);
    }
    EXPECT_TRUE(store.getBoolForKey("i", true)); // an int is not read as a bool
}

TEST_F(KeyValueStoreTest, ValuesSurviveFlushAndReopen) {
    const std::string awkward = std::string("quote \" back \\ newline \n tab \t nul ") + '\0' + " end \xc3\xa9\xe2\x82\xac";
    {
        KeyValueStore store(path);
        store.setBoolForKey("music", false);
        store.setBoolForKey("sound", true);
        store.setIntegerForKey("min", std::numeric_limits<int32_t>::min());
        store.setIntegerForKey("max", std::numeric_limits<int32_t>::max());
        store.setFloatForKey("tenth", 0.1f);
        store.setFloatForKey("tiny", std::numeric_limits<float>::denorm_min());
        store.setFloatForKey("inf", -std::numeric_limits<float>::infinity());
        store.setFloatForKey("nan", std::nanf(""));
        store.setStringForKey("awkward", awkward);
        store.setStringForKey("", "empty key");
        store.setStringForKey("gone", "soon");
        store.deleteValueForKey("gone");
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store(path);
    EXPECT_FALSE(store.getBoolForKey("music", true));
    EXPECT_TRUE(store.getBoolForKey("sound", false));
    EXPECT_EQ(store.getIntegerForKey("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.getIntegerForKey("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.getFloatForKey("tenth"), 0.1f);
    EXPECT_EQ(store.getFloatForKey("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.getFloatForKey("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store.getFloatForKey("nan")));
    EXPECT_EQ(store.getStringForKey("awkward"), awkward);
    EXPECT_EQ(store.getStringForKey(""), "empty key");
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.values().size(), 10u);
}

TEST_F(KeyValueStoreTest, NothingIsWrittenBeforeFlush) {
    {
        KeyValueStore store(path);
        store.setIntegerForKey("coins", 5);
    }
    EXPECT_FALSE(fs::exists(path));
    KeyValueStore store(path);
    EXPECT_EQ(store.getIntegerForKey("coins", -1), -1);
}

TEST_F(KeyValueStoreTest, CorruptFileIsKeptAsideAndTheStoreStartsFromDefaults) {
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"not JSON", "coins=5"},
        {"cut off", R"({"coins": {"type": "int", "value": 5)"},
        {"top level array", R"([1, 2])"},
        {"entry without type", R"({"coins": 5})"},
        {"unknown type", R"({"coins": {"type": "long", "value": 5}})"},
        {"value of the wrong kind", R"({"coins": {"type": "int", "value": "five"}})"},
        {"int out of range", R"({"coins": {"type": "int", "value": 4294967296}})"},
        {"binary junk", std::string("\x89PNG\0\xff\xfe", 7)},
        {"trailing text", R"({"coins": {"type": "int", "value": 5}} and more)"},
        {"NUL then garbage", std::string(R"({"coins": {"type": "int", "value": 5}})") + '\0' + "garbage"},
        {"NUL inside", std::string(R"({"coins": {"type": "int", "value": 5})") + '\0' + "}"},
        {"part of a byte-order mark", "\xEF\xBB{}"},
        {"nested a million deep", "{\"coins\": " + std::string(1000000, '[')},
        {"valid but over the size limit",
         R"({"coins": {"type": "int", "value": 5}, "pad": {"type": "string", "value": ")" +
             std::string(KeyValueStore::kMaxFileBytes, 'x') + "\"}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fctest::TempDir folder;
        const fs::path file = folder.path() / "UserDefault.json";
        std::ofstream(file, std::ios::binary) << c.content;

        LogCapture log;
        KeyValueStore store(file.string());
        EXPECT_TRUE(store.values().empty());
        EXPECT_EQ(store.getIntegerForKey("coins", 7), 7);
        EXPECT_TRUE(log.contains("corrupt", LogLevel::Error));
        EXPECT_FALSE(fs::exists(file));
        const auto aside = asideFiles(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fctest::readFile(aside[0]), c.content);

        store.setIntegerForKey("coins", 9);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(KeyValueStore(file.string()).getIntegerForKey("coins"), 9);
        EXPECT_EQ(fctest::readFile(aside[0]), c.content);
    }
}

// A whole byte-order mark and whitespace round the value are fine; a store of exactly the size
// limit still loads.
TEST_F(KeyValueStoreTest, ByteOrderMarkWhitespaceAndAStoreAtTheLimitLoad) {
    const std::string entry = R"("coins": {"type": "int", "value": 5})";
    const std::string head = "{" + entry + R"(, "pad": {"type": "string", "value": ")";
    const std::string tail = "\"}}\n";
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF{" + entry + "}"},
        {"whitespace round the value", " \r\n\t{" + entry + "}\n\n  \t"},
        {"exactly the limit",
         head + std::string(KeyValueStore::kMaxFileBytes - head.size() - tail.size(), 'x') + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fctest::TempDir folder;
        const fs::path file = folder.path() / "UserDefault.json";
        std::ofstream(file, std::ios::binary) << c.content;
        LogCapture log;
        KeyValueStore store(file.string());
        EXPECT_EQ(store.getIntegerForKey("coins"), 5);
        EXPECT_FALSE(log.contains("corrupt"));
        EXPECT_TRUE(asideFiles(file).empty());
    }
}

// One bad entry must not cost the player the rest: every well-formed entry is kept and saved
// back at once, only the bad ones are dropped and named in the log, and the file as it was is
// kept aside.
TEST_F(KeyValueStoreTest, BadEntriesAreDroppedAndTheRestKept) {
    const std::string content = R"({
  "coin": {"type": "int", "value": 120},
  "map3_open": {"type": "bool", "value": true},
  "trophy1_x": {"type": "int", "value": 4294967296},
  "trophy1_open": {"type": "bool", "value": true},
  "trophy2_y": {"type": "int", "value": "twelve"},
  "yinsi_agree": {"type": "bool", "value": true},
  "mystery": {"type": "long", "value": 1},
  "ratio": {"type": "float", "value": 0.5}
})";
    std::ofstream(path, std::ios::binary) << content;
    {
        LogCapture log;
        KeyValueStore store(path);
        EXPECT_EQ(store.values().size(), 5u);
        EXPECT_EQ(store.getIntegerForKey("coin"), 120);
        EXPECT_TRUE(store.getBoolForKey("map3_open"));
        EXPECT_TRUE(store.getBoolForKey("trophy1_open"));
        EXPECT_TRUE(store.getBoolForKey("yinsi_agree"));
        EXPECT_EQ(store.getFloatForKey("ratio"), 0.5f);
        for (const char* bad : {"trophy1_x", "trophy2_y", "mystery"}) {
            EXPECT_FALSE(store.hasKey(bad));
            EXPECT_TRUE(log.contains(std::string("\"") + bad + "\"", LogLevel::Error)) << bad;
        }
        EXPECT_FALSE(log.contains("\"coin\"")) << "good entries are not named as bad";
        const auto aside = asideFiles(path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fctest::readFile(aside[0]), content);
    }
    // Saved back without a flush: a run that ends now keeps the good entries.
    LogCapture log;
    KeyValueStore reopened(path);
    EXPECT_FALSE(log.contains("corrupt"));
    EXPECT_EQ(reopened.values().size(), 5u);
    EXPECT_EQ(reopened.getIntegerForKey("coin"), 120);
    EXPECT_TRUE(reopened.getBoolForKey("yinsi_agree"));
    EXPECT_EQ(asideFiles(path).size(), 1u);
}

// What is too big to be read back is not written either.
TEST_F(KeyValueStoreTest, FlushRefusesAStoreOverTheSizeLimit) {
    {
        KeyValueStore store(path);
        store.setIntegerForKey("coin", 1);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store(path);
    store.setStringForKey("huge", std::string(KeyValueStore::kMaxFileBytes, 'x'));
    LogCapture log;
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(log.contains("limit", LogLevel::Error));
    EXPECT_EQ(KeyValueStore(path).values().size(), 1u);
    store.deleteValueForKey("huge");
    EXPECT_TRUE(store.flush());
}

TEST_F(KeyValueStoreTest, RepeatedCorruptionKeepsEveryCopy) {
    for (int i = 0; i < 3; ++i) {
        std::ofstream(path) << "broken " << i;
        LogCapture quiet;
        KeyValueStore store(path);
    }
    const auto aside = asideFiles(path);
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& file : aside) contents.push_back(fctest::readFile(file));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST_F(KeyValueStoreTest, CrashBetweenWritingAndRenamingLeavesTheOldContent) {
    {
        KeyValueStore store(path);
        store.setIntegerForKey("coins", 1);
        store.setStringForKey("pet", "cat");
        ASSERT_TRUE(store.flush());
    }
    const std::string before = fctest::readFile(path);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        detail::setBeforeRenameHook([](const char*, const char*) -> bool { _exit(42); });
        KeyValueStore store(path);
        store.setIntegerForKey("coins", 2);
        store.deleteValueForKey("pet");
        store.flush();
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42);

    EXPECT_EQ(fctest::readFile(path), before);
    ASSERT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    LogCapture log;
    KeyValueStore store(path);
    // Opening the store clears the interrupted save's temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(store.getIntegerForKey("coins"), 1);
    EXPECT_EQ(store.getStringForKey("pet"), "cat");
    EXPECT_TRUE(asideFiles(path).empty());
    EXPECT_FALSE(log.contains("corrupt"));

    // The next save goes through despite the leftover temporary file.
    store.setIntegerForKey("coins", 3);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(path).getIntegerForKey("coins"), 3);
}

TEST_F(KeyValueStoreTest, FailedFlushReportsFailureAndKeepsTheOldFile) {
    {
        KeyValueStore store(path);
        store.setIntegerForKey("coins", 1);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store(path);
    store.setIntegerForKey("coins", 2);
    detail::setBeforeRenameHook([](const char*, const char*) { return false; });
    LogCapture log;
    EXPECT_FALSE(store.flush());
    detail::setBeforeRenameHook(nullptr);
    EXPECT_TRUE(log.contains("UserDefault.json", LogLevel::Error));
    EXPECT_EQ(KeyValueStore(path).getIntegerForKey("coins"), 1);
    // The values are still in memory and a later flush saves them.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(path).getIntegerForKey("coins"), 2);

    KeyValueStore nowhere(dir.str() + "/missing/UserDefault.json");
    nowhere.setBoolForKey("x", true);
    EXPECT_FALSE(nowhere.flush());
}

TEST_F(KeyValueStoreTest, SharedStoreLivesInTheWritableFolder) {
    FileUtils::getInstance().setWritablePath(dir.str() + "/data");
    KeyValueStore::resetInstance();
    KeyValueStore& store = KeyValueStore::getInstance();
    EXPECT_EQ(store.filePath(), dir.str() + "/data/UserDefault.json");
    store.setStringForKey("name", "Pip");
    ASSERT_TRUE(store.flush());
    KeyValueStore::resetInstance();
    EXPECT_EQ(KeyValueStore::getInstance().getStringForKey("name"), "Pip");
    KeyValueStore::resetInstance();
    FileUtils::getInstance().setWritablePath("");
}

#include "engine/base/Log.h"
#include "engine/platform/AtomicWriteHook.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "support/ProcessLimits.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The store's size limit, 1 MiB, as the format document gives it.
constexpr size_t kLimit = 1048576;

/// Files next to the store whose names start with "<store file>.corrupt-".
std::vector<fs::path> asideFiles(const fs::path& store) {
    std::vector<fs::path> found;
    const std::string prefix = store.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(store.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

void writeText(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

std::string entry(const std::string& key, const std::string& type, const std::string& value) {
    return "\"" + key + "\":{\"type\":\"" + type + "\",\"value\":" + value + "}";
}

std::string textOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class KeyValueStoreTest : public ::testing::Test {
protected:
    void TearDown() override { detail::setBeforeRenameHook(nullptr); }
    fctest::TempDir dir;
    std::string path = dir.str() + "/UserDefault.json";
    std::string copyPath = path + ".last-good";
};

} // namespace

// A read with another type than the stored one gives the default, except an int read of a float
// that is a whole number; each such key is logged once.
TEST_F(KeyValueStoreTest, ReadWithAnotherTypeGivesTheDefault) {
    KeyValueStore store(path);
    store.setBoolForKey("b", true);
    store.setIntegerForKey("i", 42);
    store.setFloatForKey("f", 2.5f);
    store.setFloatForKey("whole", -120.f);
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
        {"whole", false, -120, -120.f, "dflt"},
        {"s", false, -1, -1.f, "text"},
        {"missing", false, -1, -1.f, "dflt"},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.getBoolForKey(c.key, false), c.asBool);
        EXPECT_EQ(store.getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_EQ(store.getFloatForKey(c.key, -1.f), c.asFloat);
        EXPECT_EQ(store.getStringForKey(c.key, "dflt"), c.asString);
    }
    EXPECT_TRUE(store.getBoolForKey("i", true)); // an int is not read as a bool
    EXPECT_TRUE(log.contains("\"s\" holds a string where a bool is read; the default is used", LogLevel::Error));
    EXPECT_TRUE(log.contains("\"whole\" holds a float where a bool is read", LogLevel::Error));
    size_t lines = 0;
    for (const auto& r : log.records()) lines += r.message.find("\"i\" holds") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "each key is reported once";
    EXPECT_FALSE(log.contains("\"missing\""));
}

TEST_F(KeyValueStoreTest, ValuesSurviveFlushAndReopen) {
    const std::string awkward = std::string("quote \" back \\ newline \n tab \t nul ") + '\0' + " end \xc3\xa9\xe2\x82\xac";
    {
        KeyValueStore store(path);
        store.setBoolForKey("music", false);
        store.setBoolForKey("sound", true);
        store.setIntegerForKey("min", std::numeric_limits<int32_t>::min());
        store.setIntegerForKey("max", std::numeric_limits<int32_t>::max());
        store.setIntegerForKey("thousands", 5000);
        store.setFloatForKey("tenth", 0.1f);
        store.setFloatForKey("tiny", std::numeric_limits<float>::denorm_min());
        store.setFloatForKey("big", std::numeric_limits<float>::max());
        store.setFloatForKey("inf", -std::numeric_limits<float>::infinity());
        store.setFloatForKey("nan", std::nanf(""));
        store.setStringForKey("awkward", awkward);
        store.setStringForKey("", "empty key");
        store.setStringForKey("gone", "soon");
        store.deleteValueForKey("gone");
        ASSERT_TRUE(store.flush());
    }
    LogCapture log;
    KeyValueStore store(path);
    EXPECT_FALSE(log.contains("damaged"));
    EXPECT_FALSE(store.getBoolForKey("music", true));
    EXPECT_TRUE(store.getBoolForKey("sound", false));
    EXPECT_EQ(store.getIntegerForKey("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.getIntegerForKey("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.getIntegerForKey("thousands"), 5000);
    EXPECT_EQ(store.getFloatForKey("tenth"), 0.1f);
    EXPECT_EQ(store.getFloatForKey("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.getFloatForKey("big"), std::numeric_limits<float>::max());
    EXPECT_EQ(store.getFloatForKey("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store.getFloatForKey("nan")));
    EXPECT_EQ(store.getStringForKey("awkward"), awkward);
    EXPECT_EQ(store.getStringForKey(""), "empty key");
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.values().size(), 12u);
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

// The written form is the shortest: no spaces, numbers in their shortest decimal form (worked
// out by hand), and it reads back to the same values.
TEST_F(KeyValueStoreTest, TheWrittenFormIsCompactAndNumbersShortest) {
    struct Case {
        KeyValueStore::Value value;
        const char* written;
    };
    const Case cases[] = {
        {true, R"({"type":"bool","value":true})"},
        {int32_t{0}, R"({"type":"int","value":0})"},
        {int32_t{100}, R"({"type":"int","value":100})"},
        {int32_t{1000}, R"({"type":"int","value":1e3})"},
        {int32_t{-2000000000}, R"({"type":"int","value":-2e9})"},
        {int32_t{-2147483648}, R"({"type":"int","value":-2147483648})"},
        {0.1f, R"({"type":"float","value":0.1})"},
        {2.5f, R"({"type":"float","value":2.5})"},
        {-0.f, R"({"type":"float","value":-0})"},
        {100000.f, R"({"type":"float","value":1e5})"},
        {0.00012f, R"({"type":"float","value":12e-5})"},
        {123456.7f, R"({"type":"float","value":123456.7})"},
        {1.4e-45f, R"({"type":"float","value":1e-45})"},
        {3.4028235e38f, R"({"type":"float","value":34028235e31})"},
        {std::numeric_limits<float>::infinity(), R"({"type":"float","value":Inf})"},
        {std::string("a\"\\\n\x01/\xc3\xa9"), R"({"type":"string","value":"a\"\\\n\u0001/é"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string text = textOf(KeyValueStore::serialize({{"k", c.value}}));
        EXPECT_EQ(text, std::string("{\"k\":") + c.written + "}");
        const KeyValueStore::Contents back = KeyValueStore::parse(text);
        ASSERT_TRUE(back.whole()) << back.problem;
        EXPECT_EQ(back.values.at("k"), c.value);
    }
    EXPECT_EQ(textOf(KeyValueStore::serialize({})), "{}");
}

// Every float reads back as the same bits (NaN as NaN) from the shortest form.
TEST_F(KeyValueStoreTest, EveryFloatReadsBackExactly) {
    std::mt19937 random(18);
    for (int i = 0; i < 50000; ++i) {
        const uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        const std::string text = textOf(KeyValueStore::serialize({{"f", f}}));
        const KeyValueStore::Contents back = KeyValueStore::parse(text);
        ASSERT_TRUE(back.whole()) << text << ": " << back.problem;
        const float g = std::get<float>(back.values.at("f"));
        if (std::isnan(f)) {
            ASSERT_TRUE(std::isnan(g)) << text;
        } else {
            uint32_t backBits;
            std::memcpy(&backBits, &g, sizeof g);
            ASSERT_EQ(backBits, bits) << text;
        }
    }
}

// What a file held can always be written again in no more bytes, however it was spelled.
TEST_F(KeyValueStoreTest, TheWrittenFormIsNeverLongerThanTheTextItWasReadFrom) {
    const std::string texts[] = {
        std::string("{") + entry("a", "int", "1e9") + "," + entry("b", "int", "5.0") + "," + entry("c", "int", "-0") + "}",
        std::string("{") + entry("a", "float", "Inf") + "," + entry("b", "float", "-Inf") + "," + entry("c", "float", "NaN") + "}",
        std::string("{") + entry("a", "float", "1E5") + "," + entry("b", "float", "0.100000001490116119384765625") + "," +
            entry("c", "float", "1e-45") + "," + entry("d", "float", "0.5e1") + "}",
        "\xEF\xBB\xBF{ \"\\u0041\" : { \"value\" : \"\\u00e9\\/\", \"type\" : \"string\", \"x\": [1, {}] } }\n",
        std::string("{") + entry("a", "bool", "true") + "," + entry("a", "bool", "false") + "}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const KeyValueStore::Contents read = KeyValueStore::parse(text);
        ASSERT_TRUE(read.whole()) << read.problem;
        EXPECT_LE(KeyValueStore::serialize(read.values).size(), text.size());
    }
}

// A file that does not read as a whole keeps every entry completed before the damage (with no
// copy to fill in from); the file as it was is kept aside and what was kept is saved back.
TEST_F(KeyValueStoreTest, ADamagedFileKeepsTheEntriesBeforeTheDamage) {
    const std::string coins = entry("coins", "int", "5");
    const std::string pet = entry("pet", "string", "\"cat\"");
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> kept; // keys still there
        const char* says;              // in the logged error
    };
    const Case cases[] = {
        {"empty file", "", {}, "at byte 0: The document is empty"},
        {"not JSON", "coins=5", {}, "at byte 0: Invalid value"},
        {"cut inside the second entry", "{" + coins + ",\"pet\":{\"type\":\"str", {"coins"}, "not valid JSON at byte"},
        {"cut before the closing brace", "{" + coins + "," + pet, {"coins", "pet"}, "not valid JSON at byte 71"},
        {"top level array", "[1, 2]", {}, "the top level is not an object"},
        {"top level number", "12", {}, "the top level is not an object"},
        {"binary junk", std::string("\x89PNG\0\xff\xfe", 7), {}, "Invalid value"},
        {"trailing text", "{" + coins + "} and more", {"coins"}, "at byte 35: more data after the value"},
        {"NUL then garbage", "{" + coins + "}" + '\0' + "garbage", {"coins"}, "at byte 34: a NUL byte after the value"},
        {"NUL inside", "{" + coins + '\0' + "," + pet + "}", {"coins"}, "at byte 33: a NUL byte"},
        {"leading NUL", std::string(1, '\0') + "{" + coins + "}", {}, "at byte 0: a NUL byte"},
        {"part of a byte-order mark in front", "\xEF\xBB{" + coins + "}", {}, "at byte 0: Invalid value"},
        {"part of a byte-order mark after", "{" + coins + "}\xEF\xBB", {"coins"}, "more data after the value"},
        {"nested a million deep", "{" + coins + ",\"x\": " + std::string(1000000, '['), {"coins"}, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fctest::TempDir folder;
        const fs::path file = folder.path() / "UserDefault.json";
        writeText(file, c.content);

        LogCapture log;
        KeyValueStore store(file.string());
        std::vector<std::string> keys;
        for (const auto& [k, v] : store.values()) keys.push_back(k);
        EXPECT_EQ(keys, c.kept);
        if (!c.kept.empty()) {
            EXPECT_EQ(store.getIntegerForKey("coins"), 5);
        }
        EXPECT_TRUE(log.contains(c.says, LogLevel::Error));
        EXPECT_TRUE(log.contains("there is no last-good copy", LogLevel::Error));
        const auto aside = asideFiles(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fctest::readFile(aside[0]), c.content);
        // Saved back at once when anything was kept; nothing to save otherwise.
        EXPECT_EQ(fs::exists(file), !c.kept.empty());
        if (!c.kept.empty()) {
            EXPECT_EQ(KeyValueStore(file.string()).values(), store.values());
        }

        store.setIntegerForKey("coins", 9);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(KeyValueStore(file.string()).getIntegerForKey("coins"), 9);
        EXPECT_EQ(fctest::readFile(aside[0]), c.content);
    }
}

// A whole byte-order mark and whitespace round the value are fine.
TEST_F(KeyValueStoreTest, ByteOrderMarkAndWhitespaceLoad) {
    const std::string coins = R"("coins": {"type": "int", "value": 5})";
    for (const std::string& content : {"\xEF\xBB\xBF{" + coins + "}", " \r\n\t{" + coins + "}\n\n  \t"}) {
        SCOPED_TRACE(content);
        fctest::TempDir folder;
        const fs::path file = folder.path() / "UserDefault.json";
        writeText(file, content);
        LogCapture log;
        KeyValueStore store(file.string());
        EXPECT_EQ(store.getIntegerForKey("coins"), 5);
        EXPECT_FALSE(log.contains("damaged"));
        EXPECT_TRUE(asideFiles(file).empty());
    }
}

// One bad entry must not cost the player the rest: every well-formed entry is kept and saved
// back at once, only the bad ones are dropped and named in the log with what is wrong, and the
// file as it was is kept aside.
TEST_F(KeyValueStoreTest, BadEntriesAreDroppedAndTheRestKept) {
    const std::string content = R"({
  "coin": {"type": "int", "value": 120},
  "map3_open": {"type": "bool", "value": true},
  "trophy1_x": {"type": "int", "value": 4294967296},
  "trophy1_open": {"type": "bool", "value": true},
  "trophy2_y": {"type": "int", "value": "twelve"},
  "trophy3_y": {"type": "int", "value": 12.5},
  "trophy4_y": {"type": "int", "value": 12.0},
  "yinsi_agree": {"type": "bool", "value": true},
  "mystery": {"type": "long", "value": 1},
  "name": {"type": "string", "value": "Pip)" "\xff" R"("},
  "bad)" "\xc3" R"(": {"type": "bool", "value": true},
  "huge": {"type": "float", "value": 1e39},
  "listed": [1, 2],
  "ratio": {"type": "float", "value": 0.5}
})";
    writeText(path, content);
    {
        LogCapture log;
        KeyValueStore store(path);
        EXPECT_EQ(store.values().size(), 6u);
        EXPECT_EQ(store.getIntegerForKey("coin"), 120);
        EXPECT_TRUE(store.getBoolForKey("map3_open"));
        EXPECT_TRUE(store.getBoolForKey("trophy1_open"));
        EXPECT_EQ(store.getIntegerForKey("trophy4_y"), 12) << "a whole number is an int";
        EXPECT_TRUE(store.getBoolForKey("yinsi_agree"));
        EXPECT_EQ(store.getFloatForKey("ratio"), 0.5f);
        const char* says[] = {
            R"("trophy1_x" (an int that is not a whole number within 32 bits: 4294967296))",
            R"("trophy2_y" (type int with a value of another kind))",
            R"("trophy3_y" (an int that is not a whole number within 32 bits: 12.5))",
            R"("mystery" (an unknown type))",
            R"("name" (a string that is not UTF-8 (byte 3)))",
            R"("bad\xc3" (the key is not UTF-8 (byte 3)))",
            R"("huge" (a float out of range: 1e39))",
            R"("listed" (not an object with a type and a value))",
        };
        for (const char* s : says) EXPECT_TRUE(log.contains(s, LogLevel::Error)) << s;
        EXPECT_FALSE(log.contains("\"coin\"")) << "good entries are not named as bad";
        const auto aside = asideFiles(path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fctest::readFile(aside[0]), content);
    }
    // Saved back without a flush: a run that ends now keeps the good entries.
    LogCapture log;
    KeyValueStore reopened(path);
    EXPECT_FALSE(log.contains("damaged"));
    EXPECT_EQ(reopened.values().size(), 6u);
    EXPECT_EQ(reopened.getIntegerForKey("coin"), 120);
    EXPECT_TRUE(reopened.getBoolForKey("yinsi_agree"));
    EXPECT_EQ(asideFiles(path).size(), 1u);
}

// Every flush keeps the file it replaces as "<file>.last-good"; the first has none to keep.
TEST_F(KeyValueStoreTest, EveryFlushKeepsTheReplacedFileAsTheLastGoodCopy) {
    KeyValueStore store(path);
    store.setIntegerForKey("coin", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(fs::exists(copyPath));
    const std::string first = fctest::readFile(path);
    store.setIntegerForKey("coin", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(fctest::readFile(copyPath), first);
    const std::string second = fctest::readFile(path);
    store.setBoolForKey("won", true);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(fctest::readFile(copyPath), second);
    EXPECT_EQ(KeyValueStore(copyPath).getIntegerForKey("coin"), 2);
    // Only the store and its copy are left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // A file that was damaged in place is not made the copy.
    writeText(path, "{\"coin\":{\"type\":\"int\",\"val");
    store.setIntegerForKey("coin", 3);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(fctest::readFile(copyPath), second);
}

// A damaged file is filled in from the last-good copy: every entry holds the damaged file's
// value or the copy's; the log names what came from the copy.
TEST_F(KeyValueStoreTest, TheLastGoodCopyFillsInWhatTheDamagedFileLost) {
    {
        KeyValueStore store(path);
        store.setIntegerForKey("a_coin", 1);
        store.setBoolForKey("b_consent", true);
        store.setIntegerForKey("c_place", 10);
        store.setBoolForKey("d_only_old", true);
        ASSERT_TRUE(store.flush());
        store.setIntegerForKey("a_coin", 2);
        store.setIntegerForKey("c_place", 20);
        store.deleteValueForKey("d_only_old");
        store.setBoolForKey("e_new", true);
        ASSERT_TRUE(store.flush());
    }
    const std::string good = fctest::readFile(path);
    const std::string copy = fctest::readFile(copyPath);
    // Cut right after the entry "b_consent".
    const size_t cut = good.find("\"c_place\"");
    ASSERT_NE(cut, std::string::npos);
    writeText(path, good.substr(0, cut));

    LogCapture log;
    KeyValueStore store(path);
    EXPECT_EQ(store.getIntegerForKey("a_coin"), 2) << "the damaged file's value";
    EXPECT_TRUE(store.getBoolForKey("b_consent"));
    EXPECT_EQ(store.getIntegerForKey("c_place"), 10) << "the copy's value";
    EXPECT_TRUE(store.getBoolForKey("d_only_old")) << "what only the copy holds comes back too";
    EXPECT_FALSE(store.hasKey("e_new")) << "lost with the damaged part";
    EXPECT_TRUE(log.contains("2 entries read; 2 filled in from the last-good copy", LogLevel::Error));
    EXPECT_TRUE(log.contains("\"c_place\", \"d_only_old\"", LogLevel::Error));
    EXPECT_EQ(fctest::readFile(copyPath), copy) << "the copy is left as it was";
    ASSERT_EQ(asideFiles(path).size(), 1u);
    EXPECT_EQ(KeyValueStore(path).values(), store.values()) << "saved back at once";

    // A damaged copy still gives what it holds whole.
    writeText(path, "garbage");
    writeText(copyPath, copy.substr(0, copy.find("\"c_place\"")));
    LogCapture again;
    KeyValueStore fromHalfACopy(path);
    EXPECT_EQ(fromHalfACopy.getIntegerForKey("a_coin"), 1);
    EXPECT_TRUE(fromHalfACopy.getBoolForKey("b_consent"));
    EXPECT_FALSE(fromHalfACopy.hasKey("c_place"));
    EXPECT_TRUE(again.contains("the copy is damaged too", LogLevel::Error));
}

// A store file that is gone while its copy is there (a run ended after the damaged file was
// moved aside and before the kept entries were saved) starts from the copy; with neither, the
// store starts empty.
TEST_F(KeyValueStoreTest, AMissingFileIsReadFromItsCopy) {
    writeText(copyPath, std::string("{") + entry("yinsi_agree", "bool", "true") + "}");
    {
        LogCapture log;
        KeyValueStore store(path);
        EXPECT_TRUE(store.getBoolForKey("yinsi_agree"));
        EXPECT_TRUE(log.contains("is missing; read 1 entries from its last-good copy", LogLevel::Warning));
    }
    EXPECT_TRUE(KeyValueStore(path).getBoolForKey("yinsi_agree")) << "saved back";
    fs::remove(path);
    fs::remove(copyPath);
    EXPECT_TRUE(KeyValueStore(path).values().empty());
}

// One limit, on the file's bytes, for reading and writing: a store of exactly 1 MiB loads, and
// however it was spelled it saves again (the written form is never longer); one byte more is
// read up to the limit as a damaged file, and what it held is saved back within the limit.
TEST_F(KeyValueStoreTest, AStoreAtTheLimitLoadsAndSavesAndOneBytePastIsCutThere) {
    // Numbers spelled as short as the reader allows, where the plain form would be longer.
    std::string body;
    for (int i = 0; body.size() < 1000000; ++i) {
        body += entry(std::string("i") + std::to_string(i), "int", "1e9") + ",";
        body += entry(std::string("f") + std::to_string(i), "float", "Inf") + ",";
        body += entry(std::string("g") + std::to_string(i), "float", "1E5") + ",";
    }
    const std::string head = "{" + body + "\"pad\":{\"type\":\"string\",\"value\":\"";
    const std::string tail = "\"}}";
    const std::string atLimit = head + std::string(kLimit - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(atLimit.size(), 1048576u);

    writeText(path, atLimit);
    {
        LogCapture log;
        KeyValueStore store(path);
        EXPECT_FALSE(log.contains("damaged"));
        EXPECT_EQ(store.getIntegerForKey("i0"), 1000000000);
        EXPECT_TRUE(store.hasKey("pad"));
        ASSERT_TRUE(store.flush()) << "whatever loads saves";
        EXPECT_LE(fs::file_size(path), 1048576u);
        EXPECT_EQ(KeyValueStore(path).values(), store.values());
    }

    const std::string pastLimit = head + std::string(kLimit + 1 - head.size() - tail.size(), 'x') + tail;
    writeText(path, pastLimit);
    fs::remove(copyPath);
    LogCapture log;
    KeyValueStore store(path);
    EXPECT_TRUE(log.contains("1048577 bytes is over the limit of 1048576; read up to the limit", LogLevel::Error));
    EXPECT_EQ(store.getIntegerForKey("i0"), 1000000000) << "the entries before the limit are kept";
    // The limit cut only the closing brace: written whole, the entries would be a byte too
    // many, so the last one in key order no longer fits.
    EXPECT_FALSE(store.hasKey("pad"));
    EXPECT_TRUE(log.contains("lost: \"pad\"", LogLevel::Error));
    ASSERT_TRUE(fs::exists(path)) << "what was kept is saved back";
    EXPECT_EQ(KeyValueStore(path).values(), store.values());
}

// A salvage with one bad entry in a file at the limit is saved back, so the next start has it.
TEST_F(KeyValueStoreTest, ABadEntryInAFileAtTheLimitIsStillSavedBack) {
    const std::string head = std::string("{") + entry("coin", "int", "\"12\"") + "," + entry("yinsi_agree", "bool", "true") +
                             ",\"pad\":{\"type\":\"string\",\"value\":\"";
    const std::string tail = "\"}}";
    writeText(path, head + std::string(kLimit - head.size() - tail.size(), 'x') + tail);
    {
        LogCapture log;
        KeyValueStore store(path);
        EXPECT_FALSE(log.contains("not saving"));
        EXPECT_TRUE(log.contains("\"coin\" (type int with a value of another kind)", LogLevel::Error));
    }
    ASSERT_TRUE(fs::exists(path));
    EXPECT_TRUE(KeyValueStore(path).getBoolForKey("yinsi_agree"));
}

// What is too big to be read back is not written either; the log says whether an older file
// stays.
TEST_F(KeyValueStoreTest, FlushRefusesAStoreOverTheSizeLimit) {
    {
        KeyValueStore fresh(path);
        fresh.setStringForKey("huge", std::string(kLimit, 'x'));
        LogCapture log;
        EXPECT_FALSE(fresh.flush());
        EXPECT_TRUE(log.contains("over the limit of 1048576; nothing is saved", LogLevel::Error));
        EXPECT_FALSE(fs::exists(path));
    }
    {
        KeyValueStore store(path);
        store.setIntegerForKey("coin", 1);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store(path);
    store.setStringForKey("huge", std::string(kLimit, 'x'));
    LogCapture log;
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(log.contains("over the limit of 1048576; the previous file is kept", LogLevel::Error));
    EXPECT_EQ(KeyValueStore(path).values().size(), 1u);
    store.deleteValueForKey("huge");
    EXPECT_TRUE(store.flush());
}

// A value read with the wrong type (coins stored as a string or a float) is logged, and the
// file as it holds it is kept aside before a save writes over it; the store file stays.
TEST_F(KeyValueStoreTest, AReadOfTheWrongTypeKeepsTheFileAside) {
    const std::string content = std::string("{") + entry("coin", "string", "\"123\"") + "," + entry("gems", "float", "40") + "}";
    writeText(path, content);
    LogCapture log;
    KeyValueStore store(path);
    EXPECT_EQ(store.getIntegerForKey("coin", 0), 0);
    EXPECT_EQ(store.getIntegerForKey("gems", 0), 40);
    EXPECT_TRUE(log.contains("\"coin\" holds a string where an int is read; the default is used; the file is kept as",
                             LogLevel::Error));
    EXPECT_TRUE(log.contains("\"gems\" holds a float where an int is read; read as 40", LogLevel::Error));
    const auto aside = asideFiles(path);
    ASSERT_EQ(aside.size(), 1u) << "one copy for the file";
    EXPECT_EQ(fctest::readFile(aside[0]), content);
    EXPECT_EQ(fctest::readFile(path), content);
}

// Keys and strings are UTF-8, so the file (and any dump of the values) is valid JSON.
TEST_F(KeyValueStoreTest, KeysAndStringsThatAreNotUtf8AreRefused) {
    KeyValueStore store(path);
    LogCapture log;
    store.setStringForKey("name", "Pip\xc3");
    store.setBoolForKey("\xff", true);
    store.setStringForKey("ok", "Pip \xc3\xa9");
    EXPECT_FALSE(store.hasKey("name"));
    EXPECT_FALSE(store.hasKey("\xff"));
    EXPECT_EQ(store.getStringForKey("ok"), "Pip \xc3\xa9");
    EXPECT_TRUE(log.contains("the string for \"name\" is not UTF-8 (byte 3); not stored", LogLevel::Error));
    EXPECT_TRUE(log.contains("key \"\\xff\" is not UTF-8", LogLevel::Error));
}

// A FIFO in place of the store is never opened (that would wait for a writer): it counts as a
// damaged file and the store starts from its copy.
TEST_F(KeyValueStoreTest, AFifoInPlaceOfTheStoreDoesNotHang) {
    writeText(copyPath, std::string("{") + entry("yinsi_agree", "bool", "true") + "}");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    const std::string file = path;
    EXPECT_TRUE(fctest::finishesInChildWithin(10, [file] {
        LogCapture log;
        KeyValueStore store(file);
        return store.getBoolForKey("yinsi_agree") && log.contains("it is a FIFO, not a regular file") &&
               fs::is_regular_file(file);
    }));
    const auto aside = asideFiles(path);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(fs::is_fifo(aside[0]));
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
    EXPECT_EQ(fctest::readFile(copyPath), before) << "the copy is kept before the new file takes the name";
    ASSERT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
    LogCapture log;
    KeyValueStore store(path);
    // Opening the store clears the interrupted save's temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    EXPECT_EQ(store.getIntegerForKey("coins"), 1);
    EXPECT_EQ(store.getStringForKey("pet"), "cat");
    EXPECT_TRUE(asideFiles(path).empty());
    EXPECT_FALSE(log.contains("damaged"));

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
    EXPECT_TRUE(log.contains("cannot save " + path + "; the previous file is kept", LogLevel::Error));
    EXPECT_EQ(KeyValueStore(path).getIntegerForKey("coins"), 1);
    // The values are still in memory and a later flush saves them.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(path).getIntegerForKey("coins"), 2);
    EXPECT_EQ(KeyValueStore(copyPath).getIntegerForKey("coins"), 1);

    KeyValueStore nowhere(dir.str() + "/missing/UserDefault.json");
    nowhere.setBoolForKey("x", true);
    LogCapture missing;
    EXPECT_FALSE(nowhere.flush());
    EXPECT_TRUE(missing.contains("; nothing is saved", LogLevel::Error));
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

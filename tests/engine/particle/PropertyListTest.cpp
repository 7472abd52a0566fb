/*
 * Feeds XML property lists to parsePropertyList and judges it by what it returns: a dictionary
 * looked up by key, or a false result. Sound input is compared entry by entry, while broken input
 * must give a false result together with a filled error string. The last two tests aim at
 * robustness, with damaged copies whose results are ignored and with nesting deep enough to
 * exhaust the stack of a recursive reader. The tests share nothing but a constant header, so their
 * order does not matter.
 */
#include "engine/particle/PropertyList.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace engine;

namespace {

const char* kHeader = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
)";

TEST(PropertyList, ReadsScalarsAndSkipsContainers) {
    const std::string xml = std::string(kHeader) + R"(<plist version="1.0">
<dict>
    <!-- a comment <key>ignored</key> -->
    <key>angle</key><real>90.5</real>
    <key>maxParticles</key>
    <integer> 250 </integer>
    <key>textureFileName</key><string>fire &amp; smoke &#x4E2D;&#20013;.png</string>
    <key>empty</key><string/>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>nested</key><dict><key>a</key><array><dict/><integer>1</integer></array></dict>
    <key>list</key><array/>
    <key>cdata</key><string><![CDATA[a<b]]></string>
    <key>angle</key><real>-1e2</real>
</dict>
</plist>)";
    std::string error;
    auto dict = parsePropertyList(xml, &error);
    ASSERT_TRUE(dict) << error;
    // Ten keys stand at the top level; the two with containers are dropped and the repeated angle
    // counts once, which leaves seven.
    EXPECT_EQ(dict->size(), 7u);
    EXPECT_EQ(dict->at("angle").type, PropertyValue::Type::Real);
    EXPECT_DOUBLE_EQ(dict->at("angle").number, -100.0); // a repeated key: the last one holds
    EXPECT_EQ(dict->at("maxParticles").type, PropertyValue::Type::Integer);
    EXPECT_DOUBLE_EQ(dict->at("maxParticles").number, 250.0);
    // Hex 4E2D is decimal 20013, so both references give the same character and its UTF-8 bytes E4
    // B8 AD appear twice.
    EXPECT_EQ(dict->at("textureFileName").text, "fire & smoke \xE4\xB8\xAD\xE4\xB8\xAD.png");
    EXPECT_EQ(dict->at("empty").text, "");
    EXPECT_DOUBLE_EQ(dict->at("on").number, 1.0);
    EXPECT_DOUBLE_EQ(dict->at("off").number, 0.0);
    EXPECT_EQ(dict->at("cdata").text, "a<b");
    EXPECT_EQ(dict->count("nested"), 0u);
    // A key inside a skipped container must not leak into the outer dictionary.
    EXPECT_EQ(dict->count("a"), 0u);
}

TEST(PropertyList, MalformedInputIsRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string xml;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no dict", "<plist><array/></plist>"},
        {"truncated dict", "<plist><dict><key>a</key><real>1</real>"},
        {"unterminated tag", "<plist><dict><key>a</key><real"},
        {"bad number", "<dict><key>a</key><real>1.5x</real></dict>"},
        {"not a finite number", "<dict><key>a</key><real>nan</real></dict>"},
        {"overflowing number", "<dict><key>a</key><real>1e999</real></dict>"},
        {"empty number", "<dict><key>a</key><integer></integer></dict>"},
        {"value missing", "<dict><key>a</key></dict>"},
        {"text instead of key", "<dict>hello</dict>"},
        {"mismatched nesting", "<dict><key>a</key><dict><array></dict></array></dict>"},
        {"unterminated comment", "<dict><!-- <key>a</key>"},
        {"unterminated CDATA", "<dict><key>a</key><string><![CDATA[x</string></dict>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a reason found below was written by this call.
        std::string error;
        EXPECT_FALSE(parsePropertyList(c.xml, &error));
        EXPECT_FALSE(error.empty());
    }
}

// A reference with valid digits is decoded, as 65 to A; one that is malformed or unknown stays as
// written, and a number that is no usable character becomes U+FFFD, the bytes EF BF BD.
TEST(PropertyList, CharacterReferences) {
    struct Case {
        const char* raw;
        const char* text;
    };
    const Case cases[] = {
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#x;", "&#x;"},          // no digits: kept as written
        {"&# 65;", "&# 65;"},
        {"&#-65;", "&#-65;"},
        {"&#0;", "\xEF\xBF\xBD"},  // NUL would cut C strings short
        {"&#x110000;", "\xEF\xBF\xBD"},
        {"&#xD800;", "\xEF\xBF\xBD"}, // a lone surrogate is no character
        {"&unknown; &amp", "&unknown; &amp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        auto dict = parsePropertyList(std::string("<dict><key>k</key><string>") + c.raw + "</string></dict>");
        ASSERT_TRUE(dict);
        EXPECT_EQ(dict->at("k").text, c.text);
    }
}

TEST(PropertyList, DamagedCopiesNeverCrash) {
    const std::string good = std::string(kHeader) +
                             "<plist><dict><key>a &amp; b</key><real>1.5</real><key>t</key><string>x&#x4E2D;y</string>"
                             "<key>n</key><array><dict><key>z</key><true/></dict></array><!-- c --></dict></plist>";
    // The cut runs up to and including the full size, so the empty text and the undamaged document
    // are both tried.
    for (size_t cut = 0; cut <= good.size(); ++cut) parsePropertyList(good.substr(0, cut));
    // An array of single characters, not a string literal, so sizeof gives exactly the 13 choices
    // and the NUL is one of them.
    const char damage[] = {'<', '>', '/', '&', ';', '#', '!', '[', ']', '-', '?', 'x', '\0'};
    // The fixed seed repeats the same damage on each run, so a crash can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string bad = good;
        for (int n = 0; n < 3; ++n) bad[rng() % bad.size()] = damage[rng() % sizeof(damage)];
        parsePropertyList(bad);
    }
}

TEST(PropertyList, DeepNestingIsSkippedWithoutRecursion) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    for (int i = 0; i < 100000; ++i) deep += "</array>";
    const std::string xml = "<dict><key>deep</key>" + deep + "<key>after</key><integer>7</integer></dict>";
    auto dict = parsePropertyList(xml);
    ASSERT_TRUE(dict);
    // Finding the entry after the 100000 levels shows that the skip ended at the matching close
    // tag.
    EXPECT_DOUBLE_EQ(dict->at("after").number, 7.0);
}

} // namespace

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Label.h"
#include "support/RenderCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace engine;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { AutoreleasePool::current().drain(); }
};

constexpr const char* kLatin = "The quick brown fox jumps over the lazy dog again and again";
constexpr const char* kChinese = "\u5C0F\u732B\u548C\u5C0F\u72D7\u4E00\u8D77\u53BB\u533B\u9662\u770B\u533B\u751F\u4E86";

TEST_F(LabelTest, ContentSizeFollowsWrapping) {
    struct Case {
        const char* name;
        const char* text;
        float area;
        bool wraps;
    };
    const Case cases[] = {
        {"latin, no area", kLatin, 0.f, false},
        {"latin, wide area", kLatin, 5000.f, false},
        {"latin, narrow area", kLatin, 150.f, true},
        {"chinese, no area", kChinese, 0.f, false},
        {"chinese, narrow area (no spaces)", kChinese, 100.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::create(c.text, "", 20.f);
        label->setAreaWidth(c.area);
        const TextLayout& layout = label->getLayout();
        ASSERT_GT(layout.lineHeight, 0);
        const Size size = label->getContentSize();
        EXPECT_EQ(size.height, static_cast<float>(label->getLineCount() * static_cast<size_t>(layout.lineHeight)));
        if (c.wraps) {
            EXPECT_GT(label->getLineCount(), 1u);
            EXPECT_EQ(size.width, c.area);
            for (const TextLine& line : layout.lines) EXPECT_LE(line.width, c.area);
        } else {
            EXPECT_EQ(label->getLineCount(), 1u);
            if (c.area > 0.f) EXPECT_EQ(size.width, c.area);
            else EXPECT_EQ(size.width, std::ceil(label->getTextSize().width));
        }
    }
}

TEST_F(LabelTest, WrappedTextIsTallerAndNoWiderThanItsArea) {
    Label* one = Label::create(kChinese, "", 20.f);
    Label* wrapped = Label::create(kChinese, "", 20.f);
    wrapped->setAreaWidth(one->getContentSize().width / 2.f);
    EXPECT_GE(wrapped->getLineCount(), 2u);
    EXPECT_LE(wrapped->getTextSize().width, one->getContentSize().width / 2.f);
    EXPECT_GT(wrapped->getContentSize().height, one->getContentSize().height);
    // Turning wrapping off again restores the single line.
    wrapped->setAreaWidth(0.f);
    EXPECT_EQ(wrapped->getContentSize(), one->getContentSize());
}

TEST_F(LabelTest, EmptyTextHasNoHeightAndNoPicture) {
    Label* label = Label::create("", "", 30.f);
    EXPECT_EQ(label->getContentSize(), Size(0.f, 0.f));
    EXPECT_EQ(label->getTexture(), nullptr);
    label->setAreaWidth(200.f);
    EXPECT_EQ(label->getContentSize(), Size(200.f, 0.f));
    // Drawing an empty label draws nothing and must not fail.
    Image img = fctest::renderNode(label, 50, 50);
    EXPECT_EQ(fctest::worldPixel(img, 25, 25), Color4B(0, 0, 0, 255));

    label->setString("Hi");
    EXPECT_GT(label->getContentSize().height, 0.f);
    label->setString("");
    EXPECT_EQ(label->getContentSize().height, 0.f);
}

TEST_F(LabelTest, MeasuringIsDeterministicAndFollowsFontSize) {
    Label* a = Label::create(kLatin, "", 22.f);
    Label* b = Label::create(kLatin, "", 22.f);
    EXPECT_EQ(a->getContentSize(), b->getContentSize());
    Texture2D* ta = a->getTexture();
    Texture2D* tb = b->getTexture();
    ASSERT_NE(ta, nullptr);
    ASSERT_NE(tb, nullptr);
    Image ia = ta->picture().toImage();
    Image ib = tb->picture().toImage();
    ASSERT_EQ(ia.width(), ib.width());
    ASSERT_EQ(ia.height(), ib.height());
    EXPECT_EQ(0, std::memcmp(ia.data(), ib.data(), ia.stride() * ia.height()));

    const Size before = a->getContentSize();
    a->setFontSize(44.f);
    EXPECT_GT(a->getContentSize().width, before.width * 1.5f);
    EXPECT_GT(a->getContentSize().height, before.height * 1.5f);
}

TEST_F(LabelTest, UnusableFontSizeIsLoggedAndClamped) {
    const float bad[] = {0.f, -5.f, std::nanf("")};
    for (float size : bad) {
        LogCapture log;
        Label* label = Label::create("abc", "", size);
        EXPECT_EQ(label->getFontSize(), 1.f);
        EXPECT_TRUE(log.contains("font size", LogLevel::Error));
    }
}

TEST_F(LabelTest, PictureIsMadeLazilyAndRemadeAfterAChange) {
    Label* label = Label::create("Hello", "", 24.f);
    Texture2D* first = label->getTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(label->getTexture(), first); // kept while nothing changes
    EXPECT_EQ(first->getContentSize().width, label->getContentSize().width);
    EXPECT_EQ(first->getContentSize().height, label->getContentSize().height);

    label->setString("Hello, world");
    Texture2D* second = label->getTexture();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getContentSize().width, label->getContentSize().width);
}

TEST_F(LabelTest, DrawsInkInsideItsRectangleInTheTextColour) {
    Label* label = Label::create("\u2588\u2588\u2588", "", 40.f); // full blocks: solid ink
    label->setTextColor({255, 0, 0, 255});
    label->setAnchorPoint({0.f, 0.f});
    label->setPosition(10.f, 10.f);
    const Size size = label->getContentSize();
    Image img = fctest::renderNode(label, 300, 120);
    int inside = 0, outside = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 300; ++x) {
            Color4B p = fctest::worldPixel(img, x, y);
            if (p.r < 128) continue;
            EXPECT_LT(p.g, 40);
            const bool in = x >= 10 && x < 10 + size.width && y >= 10 && y < 10 + size.height;
            (in ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);

    // The node's colour tints the glyphs further.
    label->setColor({0, 0, 0});
    Image dark = fctest::renderNode(label, 300, 120);
    int red = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x) red += fctest::worldPixel(dark, x, y).r > 128 ? 1 : 0;
    EXPECT_EQ(red, 0);
}

} // namespace

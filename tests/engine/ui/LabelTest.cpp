/*
 * Exercises Label and the text drawing beneath it: layout and content size, wrapping, the lazily
 * made texture, the pixels drawn, and the bound on a picture's area. Most tests create a label,
 * change a property and read sizes or pixels back; the last three also call TextRenderer or
 * measure memory. The fixture resets the Director before each test and drains the autorelease pool
 * after it, so the raw label pointers are meant for use within one test only.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Label.h"
#include "engine/image/Image.h"
#include "engine/render/Picture.h"
#include "engine/text/TextRenderer.h"
#include "support/ProcessLimits.h"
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
// Fourteen characters without a space, so wrapping this text has to break between characters and
// cannot wait for a word gap.
constexpr const char* kChinese = "\u5C0F\u732B\u548C\u5C0F\u72D7\u4E00\u8D77\u53BB\u533B\u9662\u770B\u533B\u751F\u4E86";

// With an area set, the content width is the area itself, even if the text is shorter; with area 0
// the text stays on one line and its width is rounded up. The height is the line count times the
// line height in both cases.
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
        // Stops here on a zero line height, since the height check below would then compare 0 with
        // 0 and prove nothing.
        ASSERT_GT(layout.lineHeight, 0);
        const Size size = label->getContentSize();
        EXPECT_EQ(size.height, static_cast<float>(label->getLineCount() * static_cast<size_t>(layout.lineHeight)));
        if (c.wraps) {
            EXPECT_GT(label->getLineCount(), 1u);
            EXPECT_EQ(size.width, c.area);
            for (const TextLine& line : layout.lines) EXPECT_LE(line.width, c.area);
        } else {
            EXPECT_EQ(label->getLineCount(), 1u);
            // The wide-area case lands here: one line of text, yet a reported width of 5000.
            if (c.area > 0.f) EXPECT_EQ(size.width, c.area);
            else EXPECT_EQ(size.width, std::ceil(label->getTextSize().width));
        }
    }
}

TEST_F(LabelTest, WrappedTextIsTallerAndNoWiderThanItsArea) {
    Label* one = Label::create(kChinese, "", 20.f);
    Label* wrapped = Label::create(kChinese, "", 20.f);
    // Half of the measured one-line width forces at least two lines whatever the font's metrics
    // are, so no pixel number has to be written down.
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
    // An area gives the empty label a width but still no line, hence 200 x 0.
    label->setAreaWidth(200.f);
    EXPECT_EQ(label->getContentSize(), Size(200.f, 0.f));
    // Drawing an empty label draws nothing and must not fail.
    Image img = fctest::renderNode(label, 50, 50);
    EXPECT_EQ(fctest::worldPixel(img, 25, 25), Color4B(0, 0, 0, 255));

    label->setString("Hi");
    EXPECT_GT(label->getContentSize().height, 0.f);
    // Going back to empty text must bring the height to zero again; a size kept from "Hi" would
    // show here.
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
    // The sizes must agree before the memcmp, which takes its byte count from the first image
    // alone and would read past the end of a smaller second one.
    ASSERT_EQ(ia.width(), ib.width());
    ASSERT_EQ(ia.height(), ib.height());
    EXPECT_EQ(0, std::memcmp(ia.data(), ib.data(), ia.stride() * ia.height()));

    const Size before = a->getContentSize();
    a->setFontSize(44.f);
    // Twice the font size should about double both sides; asking for a factor of 1.5 leaves room
    // for rounded metrics.
    EXPECT_GT(a->getContentSize().width, before.width * 1.5f);
    EXPECT_GT(a->getContentSize().height, before.height * 1.5f);
}

TEST_F(LabelTest, UnusableFontSizeIsLoggedAndClamped) {
    // NaN needs its own case because every ordered comparison with it is false, so a plain "less
    // than 1" test would let it through.
    const float bad[] = {0.f, -5.f, std::nanf("")};
    for (float size : bad) {
        // A new capture for each size makes every bad value log its own error, so the first
        // message cannot satisfy the later rounds.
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
    // This shows that the picture was remade: one left over from "Hello" would have the width of
    // the shorter text.
    EXPECT_EQ(second->getContentSize().width, label->getContentSize().width);
}

TEST_F(LabelTest, DrawsInkInsideItsRectangleInTheTextColour) {
    Label* label = Label::create("\u2588\u2588\u2588", "", 40.f); // full blocks: solid ink
    label->setTextColor({255, 0, 0, 255});
    // With the anchor at the lower-left corner, the label covers x and y from 10 up to 10 plus its
    // size, which is the rectangle the loop tests against.
    label->setAnchorPoint({0.f, 0.f});
    label->setPosition(10.f, 10.f);
    const Size size = label->getContentSize();
    Image img = fctest::renderNode(label, 300, 120);
    int inside = 0, outside = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 300; ++x) {
            Color4B p = fctest::worldPixel(img, x, y);
            // Only pixels with at least half of full red count as ink, so the background and faint
            // edge pixels are left out of both counters.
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
    // A black node colour multiplies the red text down to 0, so no pixel may pass the 128 mark any
    // more.
    Image dark = fctest::renderNode(label, 300, 120);
    int red = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x) red += fctest::worldPixel(dark, x, y).r > 128 ? 1 : 0;
    EXPECT_EQ(red, 0);
}

} // namespace

// A text picture is bounded in area as well as per side: 8 Mi pixels (4096 x 2048), so 32 MiB;
// a text that needs more is cut at the bottom, and logged.
TEST_F(LabelTest, ATextPictureIsBoundedInArea) {
    struct Case {
        const char* what;
        size_t lines;
        int lineHeight;
        float boxWidth;
        int width, height; // the picture
    };
    // The width is limited to 16384 first, then the height to whatever the area allows, rounded
    // down: 8388608 / 4097 is 2047.5, so 2047 rows stay. A NaN width gives an empty picture.
    const Case cases[] = {
        {"4096 x 2048, at the bound", 2048, 1, 4096.f, 4096, 2048},
        {"a row more", 2049, 1, 4096.f, 4096, 2048},
        {"a column more", 2048, 1, 4097.f, 4097, 2047},
        {"16384 x 512, at the bound", 512, 1, 16384.f, 16384, 512},
        {"a side of 16384", 1, 100, 16384.f, 16384, 100},
        {"a side of 16385", 1, 100, 16385.f, 16384, 100},
        {"the largest side both ways", 16384, 1, 16384.f, 16384, 512},
        {"a width that is no number", 10, 10, std::nanf(""), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLayout layout;
        // The lines stay empty because the size follows from their number, the line height and the
        // box width alone; no font or glyph is involved.
        layout.lines.resize(c.lines);
        layout.lineHeight = c.lineHeight;
        layout.boxWidth = c.boxWidth;
        LogCapture log;
        const TextRenderer::PictureSize size = TextRenderer::pictureSize(layout);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_LE(int64_t(size.width) * size.height, 8388608);
        // The warning is expected only when the area bound does the cutting. 4096 x 2049 is
        // 8392704 and warns; a width of 16385 is reduced to 16384 x 100 = 1638400 and does not.
        EXPECT_EQ(log.contains("is over the bound of 8388608 px", LogLevel::Warning),
                  int64_t(c.width) * std::min<int64_t>(int64_t(c.lines) * c.lineHeight, 16384) > 8388608);
    }
}

// One text node at font size 1000 in an area 16000 wide asked for a picture of 16000 x 16384
// (1 GiB, and a second copy on the way to the texture): now the texture is the one copy of a
// picture within the bound.
TEST_F(LabelTest, AHugeTextTakesOnlyItsBoundedPictureOnce) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "ab ba ";
    {
        // The glyphs of that size are made once and cached; that is not the picture's cost.
        Label* warm = Label::create("ab", "", 1000.f);
        ASSERT_NE(warm->getTexture(), nullptr);
        // Lets the warm-up label go before the measurement starts, so that its own picture is not
        // counted along with the cached glyphs.
        AutoreleasePool::current().drain();
    }
    Label* label = Label::create(text, "", 1000.f);
    label->setAreaWidth(16000.f);
    // Reading the line count also gets the layout done before the measured call, and proves that
    // the text is tall enough to need cutting.
    ASSERT_GE(label->getLineCount() * size_t(label->getLayout().lineHeight), 16384u) << "the old side bound alone";
    Texture2D* texture = nullptr;
    LogCapture log;
    const auto grew = fctest::peakMemoryGrowth([&] { texture = label->getTexture(); });
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 16000);
    EXPECT_EQ(texture->getPixelsHigh(), 524); // 8388608 / 16000, rounded down
    EXPECT_TRUE(log.contains("cut to 16000x524", LogLevel::Warning));
    ASSERT_TRUE(grew.has_value()) << "the kernel cannot measure the peak here";
    // The picture is 16000 x 524 x 4 = 33.5 MB; a second copy would make it 67 MB.
    EXPECT_LT(*grew, size_t(48) << 20);
}

// The picture made in place is the one the RGBA path made.
TEST_F(LabelTest, ThePictureMadeInPlaceMatchesTheColouredCoverage) {
    FontLibrary& fonts = FontLibrary::shared();
    TextStyle style;
    style.fontSize = 30;
    const TextLayout layout = layoutText(fonts, kChinese, style);
    // Three different channel values and an alpha below 255 make swapped channels or a different
    // handling of alpha show up in the byte comparison.
    const Color4B colour{200, 100, 50, 160};
    const Picture made = TextRenderer::renderPicture(fonts, layout, colour);
    const std::unique_ptr<Image> image = TextRenderer::renderImage(fonts, layout, colour);
    ASSERT_NE(image, nullptr);
    const Picture expected = Picture::fromImage(*image);
    ASSERT_EQ(made.width(), expected.width());
    ASSERT_EQ(made.height(), expected.height());
    EXPECT_EQ(0, std::memcmp(made.data(), expected.data(), made.stride() * size_t(made.height())));
}

// Decoding a PNG into a picture no larger than a given box: the file is scaled down while it is
// read, keeping its shape, each output pixel the alpha-weighted mean of the pixels it covers.

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<uint8_t> png(const Image& image) { return image.encodePng(); }

std::vector<uint8_t> suiteFile(const std::string& name) {
    std::ifstream in(fctest::sharedFormat("pngsuite/" + name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<Image> fit(const std::vector<uint8_t>& bytes, uint32_t w, uint32_t h,
                           const Image::Limits& limits = Image::Limits{}) {
    return Image::decodePngToFit(bytes.data(), bytes.size(), limits, w, h);
}

/// The mean of each k x k block of `full`, weighted by alpha, rounded to nearest: worked out
/// here pixel by pixel, apart from the decoder's own arithmetic.
Image blockMeans(const Image& full, uint32_t k) {
    Image out(full.width() / k, full.height() / k);
    for (uint32_t oy = 0; oy < out.height(); ++oy) {
        for (uint32_t ox = 0; ox < out.width(); ++ox) {
            unsigned long r = 0, g = 0, b = 0, a = 0;
            for (uint32_t y = oy * k; y < oy * k + k; ++y) {
                for (uint32_t x = ox * k; x < ox * k + k; ++x) {
                    const uint32_t p = full.pixel(x, y);
                    const unsigned long pa = p & 0xff;
                    r += (p >> 24) * pa;
                    g += ((p >> 16) & 0xff) * pa;
                    b += ((p >> 8) & 0xff) * pa;
                    a += pa;
                }
            }
            const unsigned long n = k * k;
            const uint32_t rr = a ? uint32_t((r + a / 2) / a) : 0, gg = a ? uint32_t((g + a / 2) / a) : 0,
                           bb = a ? uint32_t((b + a / 2) / a) : 0, aa = uint32_t((a + n / 2) / n);
            out.setPixel(ox, oy, rr << 24 | gg << 16 | bb << 8 | aa);
        }
    }
    return out;
}

} // namespace

TEST(ImageFit, ALargeFileComesOutNoLargerThanTheBoxInItsOwnShape) {
    struct Case {
        uint32_t w, h, boxW, boxH, outW, outH;
    };
    const Case cases[] = {
        {2048, 2048, 256, 256, 256, 256},
        {1000, 500, 256, 256, 256, 128},
        {500, 1000, 256, 256, 128, 256},
        {300, 3000, 256, 256, 26, 256}, // 300 x 256/3000 = 25.6
        {10, 3000, 256, 256, 1, 256},   // never narrower than one pixel
        {257, 100, 256, 256, 256, 100}, // 100 x 256/257 = 99.6
        {256, 256, 256, 256, 256, 256}, // fits: decoded as it is
        {40, 30, 256, 256, 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto out = fit(png(Image(c.w, c.h, 0x3366ccffu)), c.boxW, c.boxH);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->width(), c.outW);
        EXPECT_EQ(out->height(), c.outH);
        EXPECT_EQ(out->pixel(0, 0), 0x3366ccffu);
        EXPECT_EQ(out->pixel(out->width() - 1, out->height() - 1), 0x3366ccffu);
    }
}

TEST(ImageFit, AFileThatFitsIsDecodedPixelForPixel) {
    Image noise(37, 23);
    for (size_t i = 0; i < noise.byteSize(); ++i) noise.data()[i] = static_cast<uint8_t>(i * 7919u >> 3);
    auto out = fit(png(noise), 37, 23);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->byteSize(), noise.byteSize());
    EXPECT_TRUE(std::equal(noise.data(), noise.data() + noise.byteSize(), out->data()));
}

TEST(ImageFit, EachOutputPixelIsTheAlphaWeightedMeanOfItsBlock) {
    // Black and white in a checker: grey. A transparent red beside an opaque blue: blue at half
    // alpha, the red lends no colour.
    Image checker(4, 4);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) checker.setPixel(x, y, (x + y) % 2 ? 0xffffffffu : 0x000000ffu);
    }
    auto grey = fit(png(checker), 2, 2);
    ASSERT_NE(grey, nullptr);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 2; ++x) EXPECT_EQ(grey->pixel(x, y), 0x808080ffu);
    }
    Image mixed(2, 1);
    mixed.setPixel(0, 0, 0xff000000u);
    mixed.setPixel(1, 0, 0x0000ffffu);
    auto half = fit(png(mixed), 1, 1);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->pixel(0, 0), 0x0000ff80u);
    auto clear = fit(png(Image(8, 8, 0x12345600u)), 2, 2);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->pixel(1, 1), 0x00000000u);
}

TEST(ImageFit, InterlacedFilesShrinkExactlyAsTheirPlainTwins) {
    // PngSuite's 32 x 32 pictures, each plain and interlaced, in every colour type.
    for (const char* kind : {"0g01", "0g08", "0g16", "2c08", "2c16", "3p02", "3p08", "4a08", "4a16", "6a08", "6a16"}) {
        SCOPED_TRACE(kind);
        const auto plainBytes = suiteFile(std::string("basn") + kind + ".png");
        const auto interlacedBytes = suiteFile(std::string("basi") + kind + ".png");
        auto full = Image::decodePng(plainBytes);
        ASSERT_NE(full, nullptr);
        const Image expected = blockMeans(*full, 4);
        for (const auto* bytes : {&plainBytes, &interlacedBytes}) {
            auto out = fit(*bytes, 8, 8);
            ASSERT_NE(out, nullptr);
            ASSERT_EQ(out->width(), 8u);
            ASSERT_EQ(out->height(), 8u);
            EXPECT_TRUE(std::equal(expected.data(), expected.data() + expected.byteSize(), out->data()));
        }
    }
}

TEST(ImageFit, TheFilesOwnLimitsAndBrokenBytesStillFailCleanly) {
    const auto big = png(Image(600, 400, 0xffffffffu));
    Image::Limits narrow;
    narrow.maxWidth = 599;
    {
        LogCapture log;
        EXPECT_EQ(fit(big, 64, 64, narrow), nullptr) << "the file, not the box, is over the limit";
        EXPECT_TRUE(log.contains("over the limits", LogLevel::Error));
    }
    narrow.maxWidth = 600;
    EXPECT_NE(fit(big, 64, 64, narrow), nullptr);

    // The working memory of the output, 44 bytes a pixel, counts against the byte limit too.
    Image::Limits tight;
    tight.maxBytes = 200 * 133 * 44; // a 200 x 133 output; more than the file's 600 x 400 x 4
    EXPECT_NE(fit(big, 200, 200, tight), nullptr);
    tight.maxBytes -= 1;
    EXPECT_EQ(fit(big, 200, 200, tight), nullptr);

    EXPECT_EQ(fit(big, 0, 64), nullptr);
    EXPECT_EQ(fit(big, 64, 0), nullptr);
    for (size_t keep : {size_t(0), size_t(8), big.size() / 2, big.size() - 13}) {
        SCOPED_TRACE(keep);
        const std::vector<uint8_t> cut(big.begin(), big.begin() + static_cast<long>(keep));
        EXPECT_EQ(fit(cut, 64, 64), nullptr);
    }
}

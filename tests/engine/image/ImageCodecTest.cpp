#include "ReferencePng.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "support/ProcessLimits.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

Image noise(uint32_t w, uint32_t h, unsigned seed) {
    Image image(w, h);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < image.byteSize(); ++i) image.data()[i] = static_cast<uint8_t>(rng());
    return image;
}

void putBe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

/// A valid PNG whose header claims another size (CRC fixed), as a decompression bomb would.
std::vector<uint8_t> withClaimedSize(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    putBe32(png, 16, w);
    putBe32(png, 20, h);
    putBe32(png, 29, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), &png[12], 17)));
    return png;
}

/// `png` with a chunk of `type` put right after the header: `data` as its bytes, while its
/// length field says `claimed` (the real length when 0). The CRC covers the bytes given.
std::vector<uint8_t> withChunk(const std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data,
                               uint32_t claimed = 0) {
    std::vector<uint8_t> chunk(8);
    putBe32(chunk, 0, claimed ? claimed : static_cast<uint32_t>(data.size()));
    std::copy(type, type + 4, chunk.begin() + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    chunk.resize(chunk.size() + 4);
    putBe32(chunk, chunk.size() - 4, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), &chunk[4],
                                                                 static_cast<uInt>(data.size() + 4))));
    std::vector<uint8_t> out = png;
    out.insert(out.begin() + 33, chunk.begin(), chunk.end()); // after signature and header chunk
    return out;
}

bool samePixels(const Image& a, const Image& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.data(), a.data() + a.byteSize(), b.data());
}

} // namespace

TEST(ImageCodec, EncodeThenDecodeGivesTheSamePixels) {
    struct Case {
        uint32_t w, h;
    };
    // 1 x 1, odd widths (row padding), tall and wide strips.
    const Case cases[] = {{1, 1}, {3, 5}, {17, 1}, {1, 33}, {64, 48}, {255, 3}};
    unsigned seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Image original = noise(c.w, c.h, seed++);
        const std::vector<uint8_t> png = original.encodePng();
        ASSERT_FALSE(png.empty());
        const auto decoded = Image::decodePng(png);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(samePixels(original, *decoded));
        // Independent reader: the file itself is standard RGBA8 with rows from the top.
        std::string why;
        const auto reference = fctest::decodeReferencePng(png, &why);
        ASSERT_TRUE(reference) << why;
        EXPECT_TRUE(std::equal(reference->rgba.begin(), reference->rgba.end(), original.data()));
    }
}

TEST(ImageCodec, PixelLayoutIsTopDownRgba) {
    Image image(2, 2, 0x000000ffu);
    image.setPixel(1, 0, 0x11223344u);
    EXPECT_EQ(image.data()[4], 0x11);
    EXPECT_EQ(image.data()[7], 0x44);
    const auto decoded = Image::decodePng(image.encodePng());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixel(1, 0), 0x11223344u);
    EXPECT_EQ(decoded->pixel(1, 1), 0x000000ffu);
}

TEST(ImageCodec, SaveAndLoadFile) {
    fctest::TempDir dir;
    const Image original = noise(20, 10, 7);
    const std::string path = dir.str() + "/shot.png";
    ASSERT_TRUE(original.savePng(path));
    const auto loaded = Image::loadPngFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(samePixels(original, *loaded));

    LogCapture log;
    EXPECT_FALSE(original.savePng(dir.str() + "/missing-folder/shot.png"));
    EXPECT_EQ(Image::loadPngFile(dir.str() + "/nothing.png"), nullptr);
    EXPECT_TRUE(log.contains("nothing.png", LogLevel::Error));
}

TEST(ImageCodec, EmptyPictureIsNotEncoded) {
    LogCapture log;
    EXPECT_TRUE(Image().encodePng().empty());
    EXPECT_TRUE(Image(0, 5).encodePng().empty());
    EXPECT_TRUE(log.contains("cannot encode", LogLevel::Error));
}

TEST(ImageCodec, LimitsRejectLargePicturesBeforeDecoding) {
    const std::vector<uint8_t> png = noise(32, 16, 3).encodePng();
    struct Case {
        Image::Limits limits;
        bool decodes;
    };
    const Case cases[] = {
        {{32, 16, 32 * 16 * 4}, true},
        {{31, 16, 1u << 20}, false},
        {{32, 15, 1u << 20}, false},
        {{32, 16, 32 * 16 * 4 - 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.limits.maxWidth) + "x" + std::to_string(c.limits.maxHeight) + " " +
                     std::to_string(c.limits.maxBytes));
        LogCapture log;
        const auto image = Image::decodePng(png.data(), png.size(), c.limits);
        EXPECT_EQ(image != nullptr, c.decodes);
        if (!c.decodes) {
            EXPECT_TRUE(log.contains("over the limits", LogLevel::Error));
        }
    }
}

TEST(ImageCodec, HugeClaimedSizeIsRefusedWithDefaultLimits) {
    const std::vector<uint8_t> small = noise(4, 4, 5).encodePng();
    struct Case {
        uint32_t w, h;
    };
    // Each would need gigabytes; none may be allocated. The last is at the format's own maximum.
    const Case cases[] = {{16384, 16385}, {16385, 1}, {16000, 16000}, {0x7fffffffu, 0x7fffffffu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        LogCapture log;
        EXPECT_EQ(Image::decodePng(withClaimedSize(small, c.w, c.h)), nullptr);
        EXPECT_TRUE(log.contains("over the limits", LogLevel::Error));
    }
}

// A size inside the limits that the compressed data at hand could never fill (deflate expands
// at most about 1032:1) is refused before the picture is allocated; a real picture compressed
// that well still decodes.
TEST(ImageCodec, SizeMustFitTheCompressedData) {
    const std::vector<uint8_t> tiny = noise(4, 4, 5).encodePng();
    ASSERT_LT(tiny.size(), 200u);
    struct Case {
        uint32_t w, h;
    };
    const Case cases[] = {{8192, 8192}, {16384, 4096}, {16384, 16}, {1000, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        LogCapture log;
        EXPECT_EQ(Image::decodePng(withClaimedSize(tiny, c.w, c.h)), nullptr);
        EXPECT_TRUE(log.contains("compressed image data", LogLevel::Error));
    }

    const Image blank(2048, 2048); // zeros compress several hundred to one
    const std::vector<uint8_t> png = blank.encodePng();
    ASSERT_LT(png.size() * 500, blank.byteSize());
    const auto decoded = Image::decodePng(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(samePixels(*decoded, blank));
}

/// The data of a tEXt chunk of `size` bytes: the keyword "Comment", its NUL, then the text.
static std::vector<uint8_t> commentChunk(size_t size) {
    const uint8_t keyword[] = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    std::vector<uint8_t> chunk(size, 'x');
    std::copy(std::begin(keyword), std::end(keyword), chunk.begin());
    return chunk;
}

// Text chunks are skipped unread, however long; other ancillary chunks over 8 MiB are too.
TEST(ImageCodec, HugeTextChunksAreSkipped) {
    const Image picture = noise(4, 4, 3);
    const std::vector<uint8_t> text = commentChunk(50u << 20);
    for (const char* type : {"tEXt", "prIv"}) {
        SCOPED_TRACE(type);
        LogCapture log;
        const auto decoded = Image::decodePng(withChunk(picture.encodePng(), type, text));
        ASSERT_NE(decoded, nullptr);
        EXPECT_TRUE(samePixels(*decoded, picture));
        EXPECT_EQ(log.contains("prIv chunk over 8388608 bytes skipped", LogLevel::Warning), type[0] == 'p');
    }
    // The bound itself: a chunk of 8 MiB is libpng's to handle, one byte more is skipped by us.
    for (const size_t size : {size_t(8388608), size_t(8388609)}) {
        SCOPED_TRACE(size);
        LogCapture log;
        const auto decoded = Image::decodePng(withChunk(picture.encodePng(), "prIv", commentChunk(size)));
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(log.contains("prIv chunk over 8388608 bytes skipped", LogLevel::Warning), size == 8388609);
    }
}

/// `count` compressed text chunks (zTXt, or iTXt with its compression flag set) that each
/// inflate to `inflated` letters, in front of a small picture.
static std::vector<uint8_t> withCompressedText(const std::vector<uint8_t>& png, const char* type, int count,
                                               size_t inflated) {
    const std::vector<uint8_t> letters(inflated, 'x');
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(letters.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress2(packed.data(), &packedSize, letters.data(), static_cast<uLong>(letters.size()), 9), Z_OK);
    packed.resize(packedSize);
    // zTXt: keyword, NUL, method 0, data. iTXt: keyword, NUL, flag 1, method 0, language and
    // translated keyword (both empty, each ended by a NUL), data.
    std::vector<uint8_t> data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    if (std::string(type) == "zTXt") {
        data.push_back(0);
    } else {
        data.insert(data.end(), {1, 0, 0, 0});
    }
    data.insert(data.end(), packed.begin(), packed.end());
    std::vector<uint8_t> file = png;
    for (int i = 0; i < count; ++i) file = withChunk(file, type, data);
    return file;
}

// 250 compressed text chunks of 8 KB, each inflating to 8 MiB, once took 2 GB and seconds: text
// is never inflated now. The file is larger than a fuzzer's input, so it is built here.
TEST(ImageCodec, CompressedTextIsNeverInflated) {
    const Image picture = noise(4, 4, 7);
    for (const char* type : {"zTXt", "iTXt"}) {
        SCOPED_TRACE(type);
        // Just under the 8 MiB a chunk may inflate to, so each one would be kept.
        const std::vector<uint8_t> file = withCompressedText(picture.encodePng(), type, 250, (8u << 20) - 1024);
        ASSERT_GT(file.size(), 1000000u);
        ASSERT_LT(file.size(), 4000000u);
        std::unique_ptr<Image> decoded;
        const auto grew = fctest::peakMemoryGrowth([&] { decoded = Image::decodePng(file); });
        ASSERT_NE(decoded, nullptr);
        EXPECT_TRUE(samePixels(*decoded, picture));
        ASSERT_TRUE(grew.has_value());
        EXPECT_LT(*grew, size_t(16) << 20);
    }
}

// The compressed data must be able to hold the decoded RGBA8 picture, which is what is
// allocated: 1032 bytes per compressed byte, plus 64 (worked out by hand for 8192 x 8192).
TEST(ImageCodec, TheDeflateRatioIsCheckedAgainstTheDecodedSize) {
    EXPECT_TRUE(Image::compressedDataCanHold(8192, 8192, 260112)); // 268,435,648 >= 268,435,456
    EXPECT_FALSE(Image::compressedDataCanHold(8192, 8192, 260111)); // 268,434,616 <  268,435,456
    EXPECT_TRUE(Image::compressedDataCanHold(4, 4, 0));             // 64 bytes of slack
    EXPECT_FALSE(Image::compressedDataCanHold(4, 5, 0));
    // No wrap-around at the ends of the ranges: (2^32 - 1)^2 x 4 is about 7.38e19 bytes.
    EXPECT_TRUE(Image::compressedDataCanHold(0xffffffffu, 0xffffffffu, uint64_t(1) << 56)); // 7.44e19
    EXPECT_FALSE(Image::compressedDataCanHold(0xffffffffu, 0xffffffffu, uint64_t(1) << 55)); // 3.72e19

    // A 1-bit grey 8192 x 8192 of zeros: 8 KB of data, 8 MiB of packed bits, but 256 MiB as RGBA8.
    std::vector<uint8_t> raw(size_t(8192) * (1 + 1024), 0); // each row: filter byte, 1024 bytes of bits
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    ASSERT_EQ(compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    packed.resize(packedSize);
    ASSERT_LT(packed.size(), 12000u);
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto chunk = [&file](const char* type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> c(8);
        putBe32(c, 0, static_cast<uint32_t>(data.size()));
        std::copy(type, type + 4, c.begin() + 4);
        c.insert(c.end(), data.begin(), data.end());
        c.resize(c.size() + 4);
        putBe32(c, c.size() - 4, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), &c[4], static_cast<uInt>(data.size() + 4))));
        file.insert(file.end(), c.begin(), c.end());
    };
    chunk("IHDR", {0, 0, 0x20, 0, 0, 0, 0x20, 0, 1, 0, 0, 0, 0}); // 8192 x 8192, 1 bit, grey
    chunk("IDAT", packed);
    chunk("IEND", {});
    std::unique_ptr<Image> decoded;
    LogCapture log;
    const auto grew = fctest::peakMemoryGrowth([&] { decoded = Image::decodePng(file); });
    EXPECT_EQ(decoded, nullptr);
    EXPECT_TRUE(log.contains("8192x8192 decodes to 268435456 bytes, more than", LogLevel::Error));
    ASSERT_TRUE(grew.has_value());
    EXPECT_LT(*grew, size_t(16) << 20);
}

TEST(ImageCodec, ChunkLengthsMustFitTheData) {
    const Image picture = noise(4, 4, 3);
    const std::vector<uint8_t> png = picture.encodePng();
    const std::vector<uint8_t> comment = commentChunk(2000);
    const auto withText = Image::decodePng(withChunk(png, "tEXt", comment));
    ASSERT_NE(withText, nullptr);
    EXPECT_TRUE(samePixels(*withText, picture));

    // A few bytes claiming a chunk of nearly 2 GB, or just past the end, are refused from the
    // length alone, before anything of that size is allocated.
    const std::vector<uint8_t> claimed(comment.begin(), comment.begin() + 16);
    const uint32_t pastTheEnd = static_cast<uint32_t>(png.size()); // more than follows the chunk
    for (const auto& file : {withChunk(png, "tEXt", claimed, 0x7ff00000u), withChunk(png, "zzZz", claimed, 0x7ff00000u),
                             withChunk(png, "tEXt", claimed, pastTheEnd)}) {
        LogCapture log;
        EXPECT_EQ(Image::decodePng(file), nullptr);
        EXPECT_TRUE(log.contains("claims", LogLevel::Error));
    }
}

TEST(ImageCodec, BrokenBytesFailCleanly) {
    const std::vector<uint8_t> png = noise(16, 16, 9).encodePng();
    ASSERT_GT(png.size(), 100u);
    // Cut inside the signature, the header, the first chunk's CRC and the image data.
    for (size_t cut : {size_t{0}, size_t{7}, size_t{8}, size_t{20}, size_t{32}, size_t{45}, png.size() / 2,
                       png.size() - 20}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(cut));
        LogCapture log;
        EXPECT_EQ(Image::decodePng(truncated), nullptr);
        EXPECT_TRUE(log.contains("cannot decode", LogLevel::Error));
    }
    EXPECT_EQ(Image::decodePng(nullptr, 0), nullptr);

    // Every single-byte change either decodes to a picture of the stated size or fails; never crashes.
    for (size_t at = 8; at < png.size(); ++at) {
        std::vector<uint8_t> damaged = png;
        damaged[at] ^= 0x5a;
        LogCapture quiet;
        const auto image = Image::decodePng(damaged);
        if (image) {
            EXPECT_EQ(image->byteSize(), static_cast<size_t>(image->width()) * image->height() * 4);
        }
    }
}

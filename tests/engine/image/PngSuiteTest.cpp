// Every file of the PngSuite sample set: valid files must decode to exactly what an independent
// reading of the format gives, the deliberately broken `x*` files must fail with a logged error.

#include "ReferencePng.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The error_code overload makes a missing folder yield an empty list instead of an exception.
// Tests that loop over an empty list would pass without checking a file, so the file counts are
// tested separately below.
std::vector<std::string> suiteFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fctest::sharedFormat("pngsuite"), ec)) {
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order; sorting makes the files run in the same sequence
    // everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

// The name must not be empty, since front() needs a first character; names from suiteFiles() end
// in an extension and so satisfy this.
bool isCorrupt(const std::string& name) { return name.front() == 'x'; }

std::string suitePath(const std::string& name) { return fctest::sharedFormat("pngsuite/" + name).string(); }

/// Where two RGBA buffers first differ, for a readable failure.
std::string firstDifference(const std::vector<uint8_t>& expected, const Image& image) {
    // `expected` is indexed by the image's own size, so it must hold at least width x height x 4
    // bytes; the caller compares sizes first. In a picture 32 wide, pixel (3,2) starts at byte (2
    // x 32 + 3) x 4 = 268.
    for (uint32_t y = 0; y < image.height(); ++y) {
        for (uint32_t x = 0; x < image.width(); ++x) {
            const size_t i = (static_cast<size_t>(y) * image.width() + x) * 4;
            if (std::equal(expected.begin() + static_cast<long>(i), expected.begin() + static_cast<long>(i) + 4,
                           image.data() + i)) {
                continue;
            }
            char text[96];
            // pixel() packs red into the top byte, so %08x prints the channels in the same order
            // as the four expected bytes.
            std::snprintf(text, sizeof(text), "(%u,%u): want %02x%02x%02x%02x got %08x", x, y, expected[i],
                          expected[i + 1], expected[i + 2], expected[i + 3], image.pixel(x, y));
            return text;
        }
    }
    return "";
}

} // namespace

TEST(PngSuite, FolderHoldsTheWholeSuite) {
    // These are lower bounds: extra files are accepted, but a missing or half-copied folder fails
    // here.
    const auto names = suiteFiles();
    EXPECT_GE(names.size(), 170u);
    EXPECT_GE(std::count_if(names.begin(), names.end(), isCorrupt), 14);
}

TEST(PngSuite, ValidFilesDecodeToTheReferencePixels) {
    for (const auto& name : suiteFiles()) {
        if (isCorrupt(name)) continue;
        SCOPED_TRACE(name);
        std::string why;
        // The reference is decoded first, so a file it cannot read is reported with its own reason
        // and not blamed on the engine.
        const auto reference = fctest::decodeReferencePng(fctest::readBytes(suitePath(name)), &why);
        ASSERT_TRUE(reference) << "reference reader: " << why;
        const auto image = Image::loadPngFile(suitePath(name));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width(), reference->width);
        ASSERT_EQ(image->height(), reference->height);
        // firstDifference() relies on this equality to stay inside the reference buffer, so it has
        // to be an ASSERT that stops the test.
        ASSERT_EQ(image->byteSize(), reference->rgba.size());
        EXPECT_EQ(firstDifference(reference->rgba, *image), "");
    }
}

// The sNN files are NN x NN; the interlaced ones are the smallest sizes where Adam7 passes are empty.
TEST(PngSuite, OddSizesKeepTheirSize) {
    for (const auto& name : suiteFiles()) {
        // The digit check keeps out other names that begin with s. The cast is needed because
        // isdigit is undefined for negative char values.
        if (name[0] != 's' || !std::isdigit(static_cast<unsigned char>(name[1]))) continue;
        SCOPED_TRACE(name);
        // Characters 1 and 2 are the size: "s09n3p02.png" gives "09", which stoul reads in base 10
        // as 9.
        const uint32_t size = static_cast<uint32_t>(std::stoul(name.substr(1, 2)));
        const auto image = Image::loadPngFile(suitePath(name));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), size);
        EXPECT_EQ(image->height(), size);
    }
}

// Files that differ only in how they are stored (interlacing, filters, compression level, chunk
// splitting, ancillary chunks) must give the same pixels.
TEST(PngSuite, SameImageStoredDifferentlyGivesSamePixels) {
    struct Case {
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {"basi0g01.png", "basn0g01.png"}, {"basi0g16.png", "basn0g16.png"}, {"basi2c16.png", "basn2c16.png"},
        {"basi3p02.png", "basn3p02.png"}, {"basi4a16.png", "basn4a16.png"}, {"basi6a08.png", "basn6a08.png"},
        {"s09i3p02.png", "s09n3p02.png"}, {"s40i3p04.png", "s40n3p04.png"}, {"oi9n2c16.png", "basn2c16.png"},
        {"oi4n0g16.png", "basn0g16.png"}, {"z09n2c08.png", "z00n2c08.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const auto a = Image::loadPngFile(suitePath(c.a));
        const auto b = Image::loadPngFile(suitePath(c.b));
        ASSERT_TRUE(a && b);
        // Equal sizes must be established first, because std::equal below takes its length from
        // `a` alone and would read past a smaller `b`.
        ASSERT_EQ(a->width(), b->width());
        ASSERT_EQ(a->height(), b->height());
        EXPECT_TRUE(std::equal(a->data(), a->data() + a->byteSize(), b->data()));
    }
}

TEST(PngSuite, TransparencyChunksBecomeAlpha) {
    struct Case {
        const char* file;
        bool hasClearPixels;
    };
    const Case cases[] = {
        {"tbbn0g04.png", true}, {"tbrn2c08.png", true}, {"tbwn0g16.png", true}, {"tbbn3p08.png", true},
        {"tp1n3p08.png", true}, {"tp0n0g08.png", false}, {"tp0n2c08.png", false}, {"tp0n3p08.png", false},
        {"basn2c08.png", false}, {"basn0g01.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto image = Image::loadPngFile(suitePath(c.file));
        ASSERT_TRUE(image);
        size_t clear = 0, opaque = 0;
        // Alpha is the fourth byte of each pixel, so the walk starts at 3 and steps by 4. Values
        // between 0 and 255 are counted in neither total.
        for (size_t i = 3; i < image->byteSize(); i += 4) {
            clear += image->data()[i] == 0;
            opaque += image->data()[i] == 255;
        }
        // A file with clear pixels must show opaque ones too, so a decoder that clears the whole
        // picture fails. In the other files every pixel must be fully opaque, so a single partly
        // transparent one breaks the equality.
        if (c.hasClearPixels) {
            EXPECT_GT(clear, 0u);
            EXPECT_GT(opaque, 0u);
        } else {
            EXPECT_EQ(opaque, image->byteSize() / 4);
        }
    }
}

TEST(PngSuite, CorruptFilesFailWithALoggedError) {
    for (const auto& name : suiteFiles()) {
        if (!isCorrupt(name)) continue;
        SCOPED_TRACE(name);
        // The capture is declared inside the loop, so each file is matched against its own log,
        // and the error has to mention that file's name.
        LogCapture log;
        EXPECT_EQ(Image::loadPngFile(suitePath(name)), nullptr);
        EXPECT_TRUE(log.contains(name, LogLevel::Error));
    }
}

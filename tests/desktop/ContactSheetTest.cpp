/*
 * Writes small pictures into a temporary folder, has writeContactSheet join them into one PNG, and
 * reads that back to check its size and single pixels. A second test covers the refusals and their
 * messages.
 */
#include "desktop/ContactSheet.h"

#include "engine/image/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using desktop::ContactSheetLayout;
using desktop::writeContactSheet;

namespace {
// Red, green, blue, alpha from the high byte down. The last two must match the colours the sheet
// writer paints.
constexpr uint32_t kRed = 0xff0000ffu, kBlue = 0x0000ffffu, kBackground = 0x282830ffu, kMissing = 0x808080ffu;
} // namespace

TEST(ContactSheet, PicturesGoRowByRowScaledToTheCellWidthAndUnreadableOnesAreGrey) {
    fctest::TempDir dir;
    std::string red = (dir.path() / "red.png").string(), blue = (dir.path() / "blue.png").string();
    ASSERT_TRUE(engine::Image(100, 200, kRed).savePng(red));
    ASSERT_TRUE(engine::Image(100, 100, kBlue).savePng(blue));
    std::string broken = dir.write("broken.png", "not a picture").string();
    // The folder "sheet" does not exist yet, so the writer has to create it.
    std::string out = (dir.path() / "sheet" / "sheet.png").string();
    std::string error;
    ASSERT_TRUE(writeContactSheet({red, blue, broken}, out, ContactSheetLayout{2, 50, 10}, error)) << error;

    auto sheet = engine::Image::loadPngFile(out);
    ASSERT_TRUE(sheet);
    // Two columns of 50 and rows as tall as the tallest scaled picture (100), 10 around each.
    EXPECT_EQ(sheet->width(), 130u);
    // 10 + 100 + 10 + 100 + 10; the width is 10 + 50 + 10 + 50 + 10.
    EXPECT_EQ(sheet->height(), 230u);
    struct Probe {
        uint32_t x, y, colour;
        const char* what;
    };
    // The second column starts at x 70 and the second row at y 120. Blue shrinks to 50x50 and
    // covers y 10 to 59, so y 85 is already background.
    for (const Probe& p : {Probe{35, 60, kRed, "first cell, whole height"}, Probe{95, 35, kBlue, "second cell, top half"},
                           Probe{95, 85, kBackground, "below the shorter picture"},
                           Probe{35, 170, kMissing, "the unreadable file"}, Probe{95, 170, kBackground, "no fourth picture"},
                           Probe{5, 5, kBackground, "the margin"}}) {
        EXPECT_EQ(sheet->pixel(p.x, p.y), p.colour) << p.what;
    }
}

TEST(ContactSheet, RefusesWhenThereIsNothingToShowOrNowhereToWrite) {
    fctest::TempDir dir;
    std::string error;
    EXPECT_FALSE(writeContactSheet({}, (dir.path() / "sheet.png").string(), ContactSheetLayout{}, error));
    EXPECT_NE(error.find("no screenshots"), std::string::npos) << error;

    std::string shot = (dir.path() / "shot.png").string();
    ASSERT_TRUE(engine::Image(8, 8, kRed).savePng(shot));
    // A regular file used as a folder, so nothing can be created below it.
    std::string blocker = dir.write("file", "x").string();
    error.clear();
    EXPECT_FALSE(writeContactSheet({shot}, blocker + "/sheet.png", ContactSheetLayout{}, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

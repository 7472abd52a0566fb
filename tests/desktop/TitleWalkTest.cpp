// The walkthrough's first section played by the runner on the real game, from the demo's
// starting store (consent given, album cards 3 and 7 collected): the title, the map, the trophy
// room, the album with a zoomed card and the picture of the screen, whose file is read back.
#include "RunnerProcess.h"
#include "support/TempDir.h"

#include "engine/image/Image.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

/// The pack's walkthrough section between its marker line and the next marker, with `extra`
/// inserted after each line that equals one of its keys.
std::string firstSection(const std::vector<std::pair<std::string, std::string>>& extra) {
    const std::string walk = fctest::readFile(fs::path(FC_ASSET_PACK_DIR) / "demo" / "walkthrough.txt");
    const std::string marker = "# --- title, map, trophies, album, picture ---";
    const size_t start = walk.find(marker);
    if (start == std::string::npos) return {};
    const size_t end = walk.find("# --- ", start + marker.size());
    std::string section, line;
    for (char c : walk.substr(start, end == std::string::npos ? std::string::npos : end - start)) {
        if (c != '\n') {
            line += c;
            continue;
        }
        section += line + "\n";
        for (const auto& [after, inserted] : extra)
            if (line == after) section += inserted + "\n";
        line.clear();
    }
    return section;
}

const rapidjson::Value* findNode(const rapidjson::Value& node, const std::string& name) {
    if (name == node["name"].GetString()) return &node;
    for (const auto& c : node["children"].GetArray())
        if (const rapidjson::Value* found = findNode(c, name)) return found;
    return nullptr;
}

TEST(TitleWalk, TheAlbumZoomsACollectedCardAndThePhotoWritesAnOpaquePicture) {
    const std::string section = firstSection({{"shot 05-album-zoom.png", "state album-zoom.json"}});
    ASSERT_FALSE(section.empty()) << "the walkthrough has no first section";

    fctest::TempDir dir;
    dir.write("data/UserDefault.json",
              fctest::readFile(fs::path(FC_ASSET_PACK_DIR) / "demo" / "walkthrough-store.json"));
    ASSERT_EQ(fctest::playTheGame(dir, section, 1, "title-walk"), 0);

    // Card 3 zoomed: its copy 0.6 large at (340, 440) of the album's layout, over the grey sheet,
    // which lies over "close".
    const rapidjson::Document zoom = fctest::parseJsonFile(dir.path() / "album-zoom.json");
    const auto& dialogs = zoom["layers"]["MoxiUiLayer"];
    const rapidjson::Value* copy = findNode(dialogs, "selectView");
    const rapidjson::Value* sheet = findNode(dialogs, "huicheng");
    const rapidjson::Value* close = findNode(dialogs, "close");
    ASSERT_TRUE(copy && sheet && close);
    const rapidjson::Value* root = nullptr;
    for (const auto& view : dialogs["children"].GetArray())
        for (const auto& c : view["children"].GetArray())
            for (const auto& n : c["children"].GetArray())
                if (&n == copy) root = &c;
    ASSERT_NE(root, nullptr);
    const double s = (*root)["scaleX"].GetDouble();
    EXPECT_NEAR(s, 27.0 / 17.0, 1e-6) << "1080 / 680";
    EXPECT_NEAR((*copy)["scaleX"].GetDouble(), 0.6, 1e-6);
    EXPECT_NEAR((*copy)["x"].GetDouble(), (*root)["x"].GetDouble() + 340.0 * s, 0.01);
    EXPECT_NEAR((*copy)["y"].GetDouble(), (*root)["y"].GetDouble() + 440.0 * s, 0.01);
    int order = 0, closeAt = -1, sheetAt = -1, copyAt = -1;
    for (const auto& n : (*root)["children"].GetArray()) {
        if (&n == close) closeAt = order;
        if (&n == sheet) sheetAt = order;
        if (&n == copy) copyAt = order;
        ++order;
    }
    EXPECT_LT(closeAt, sheetAt);
    EXPECT_LT(sheetAt, copyAt);

    // The photo wrote the picture of the map to the host's path: the window's size, opaque
    // everywhere, black in the 115 pixels of the banner strip under the lifted map.
    auto picture = engine::Image::loadPngFile((dir.path() / "data" / "pictures" / "picture-1.png").string());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 1080u);
    ASSERT_EQ(picture->height(), 1920u);
    size_t seeThrough = 0, black = 0;
    for (uint32_t y = 0; y < picture->height(); ++y)
        for (uint32_t x = 0; x < picture->width(); ++x) {
            const uint32_t p = picture->pixel(x, y);
            seeThrough += (p & 0xffu) != 0xffu;
            if (y >= 1920u - 115u) black += p == 0x000000ffu;
        }
    EXPECT_EQ(seeThrough, 0u);
    EXPECT_EQ(black, 115u * 1080u);
    EXPECT_NE(picture->pixel(540, 1920 - 116), 0x000000ffu) << "the map above the strip";
}

} // namespace

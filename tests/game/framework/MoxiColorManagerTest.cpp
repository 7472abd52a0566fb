#include "app/MoxiGame.h"
#include "framework/MoxiColorManager.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::Color3B;
using engine::Image;

constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kBlack = 0x000000ffu;
constexpr uint32_t kRed = 0xff0000ffu;
const Color3B kBlue{0, 0, 255};
constexpr uint32_t kBlueMarked = 0x0000fffeu;
constexpr uint32_t kBlueShown = 0x0000ffffu;

/// A picture drawn from rows of characters ('.' white, '#' black, 'r' red, 'm' white with alpha
/// 254, 't' white with alpha 200), the first string being the top row, saved as "colour.png" and
/// shown by a sprite whose origin is the world origin.
class MoxiColorManagerTest : public fctest::EngineFixture {
protected:
    MoxiColorManagerTest() : EngineFixture({480.f, 320.f}) {}
    void SetUp() override {
        EngineFixture::SetUp();
        MoxiGame::resetForTesting();
    }
    void TearDown() override {
        MoxiGame::resetForTesting();
        EngineFixture::TearDown();
    }
    static MoxiColorManager& colour() { return MoxiColorManager::getInstance(); }

    void load(const std::vector<std::string>& rows) {
        const auto w = static_cast<uint32_t>(rows.front().size());
        const auto h = static_cast<uint32_t>(rows.size());
        Image image(w, h);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                const char c = rows[y][x];
                image.setPixel(x, y, c == '#' ? kBlack : c == 'r' ? kRed : c == 'm' ? 0xfffffffeu : c == 't' ? 0xffffffc8u : kWhite);
            }
        }
        ASSERT_TRUE(image.savePng((searchRoot().path() / "colour.png").string()));
        sprite = engine::Sprite::createWithTexture(engine::Texture2D::create(image));
        sprite->setAnchorPoint({0.f, 0.f});
        scene()->addChild(sprite);
        colour().addColorImage(sprite, "colour.png");
        ASSERT_NE(colour().getImage(), nullptr);
    }
    /// Pixel in sprite coordinates (y upwards).
    uint32_t at(int x, int y) const {
        const Image& image = *colour().getImage();
        return image.pixel(static_cast<uint32_t>(x), image.height() - 1 - static_cast<uint32_t>(y));
    }
    /// The picture as rows again ('b' for the shown blue), top row first.
    std::vector<std::string> rows() const {
        const Image& image = *colour().getImage();
        std::vector<std::string> out;
        for (uint32_t y = 0; y < image.height(); ++y) {
            std::string row;
            for (uint32_t x = 0; x < image.width(); ++x) {
                const uint32_t p = image.pixel(x, y);
                row += p == kWhite ? '.' : p == kBlack ? '#' : p == kRed ? 'r' : p == kBlueShown ? 'b' : '?';
            }
            out.push_back(row);
        }
        return out;
    }

    engine::Sprite* sprite = nullptr;
};

TEST_F(MoxiColorManagerTest, ClickTakesTheRegionColourUnlessBlackOrOutside) {
    load({"r#", ".."});
    EXPECT_TRUE(colour().onClickColor(0, 1));
    EXPECT_EQ(colour().getRegionColor(), Color3B(255, 0, 0));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
        EXPECT_FALSE(colour().onClickColor(x, y)) << x << "," << y;
        EXPECT_EQ(colour().getRegionColor(), Color3B(255, 0, 0));
    }
    EXPECT_TRUE(colour().onClickColor(1, 0));
    EXPECT_EQ(colour().getRegionColor(), Color3B(255, 255, 255));
}

// Each region touches the picture's edges; a neighbour past an edge must not wrap into the next
// row (which here lies in the other region) nor leave the buffer.
TEST_F(MoxiColorManagerTest, FillStaysInsideItsRegionAndThePicture) {
    struct Case {
        const char* name;
        float x, y;
        std::vector<std::string> after;
    };
    const std::vector<std::string> before = {"..#...", "..#...", "..#...", "..#..."};
    const std::vector<Case> cases = {
        {"left region", 0.5f, 0.5f, {"bb#...", "bb#...", "bb#...", "bb#..."}},
        {"right region", 5.9f, 3.9f, {"..#bbb", "..#bbb", "..#bbb", "..#bbb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(before);
        engine::Texture2D* old = sprite->getTexture();
        colour().drawColor({c.x, c.y}, kBlue);
        EXPECT_EQ(rows(), c.after);
        // Shown with the markers still in, then the markers are cleared.
        ASSERT_NE(sprite->getTexture(), old);
        const Image shown = sprite->getTexture()->picture().toImage();
        EXPECT_EQ(shown.pixel(static_cast<uint32_t>(c.x), 3 - static_cast<uint32_t>(c.y)) & 0xffu, 254u);
    }
}

TEST_F(MoxiColorManagerTest, OnlyFullyOpaquePixelsOfTheRegionColourAreFilled) {
    // 'm' and 't' are white but not opaque: the fill passes over neither; 'm' comes out opaque.
    load({"....", ".mt.", "...."});
    colour().drawColor({0.f, 0.f}, kBlue);
    EXPECT_EQ(at(1, 1), 0xffffffffu);
    EXPECT_EQ(at(2, 1), 0xffffffc8u);
    EXPECT_EQ(at(0, 0), kBlueShown);
    EXPECT_EQ(at(3, 2), kBlueShown);
}

TEST_F(MoxiColorManagerTest, BlackOrOutsidePointsFillNothing) {
    load({"..#..", "..#.."});
    engine::Texture2D* old = sprite->getTexture();
    for (const engine::Vec2 p : {engine::Vec2{2.5f, 0.5f}, engine::Vec2{-0.5f, 0.5f}, engine::Vec2{5.f, 1.f},
                                 engine::Vec2{1.f, 2.f}}) {
        colour().drawColor(p, kBlue);
    }
    EXPECT_EQ(rows(), (std::vector<std::string>{"..#..", "..#.."}));
    EXPECT_EQ(sprite->getTexture(), old);
}

// The point, then 10 px left, above, right and below, each with its own region colour. Black
// lines make five regions; the point below lands in the point's own region, already filled, and
// the bottom-right region is out of reach.
TEST_F(MoxiColorManagerTest, CircleFillReachesTheFourPointsAround) {
    std::vector<std::string> picture(25, std::string(25, '.'));
    for (int row = 0; row < 25; ++row) picture[row][6] = picture[row][18] = '#';
    for (int col = 7; col < 18; ++col) picture[5][col] = '#';
    for (int col = 19; col < 25; ++col) picture[20][col] = '#';
    load(picture);
    colour().drawCircleColor({12.f, 12.f}, kBlue);

    std::vector<std::string> expected(25, "bbbbbb#bbbbbbbbbbb#bbbbbb");
    expected[5] = "bbbbbb#############bbbbbb";
    expected[20] = "bbbbbb#bbbbbbbbbbb#######";
    for (int row = 21; row < 25; ++row) expected[row] = "bbbbbb#bbbbbbbbbbb#......";
    EXPECT_EQ(rows(), expected);
}

TEST_F(MoxiColorManagerTest, SinglePixelFillAndMarkersRestore) {
    load({"r.", ".."});
    ASSERT_TRUE(colour().onClickColor(0, 1));
    colour().drawImage(0, 1, kBlue);
    colour().drawImage(1, 1, kBlue); // white, not the region colour
    colour().drawImage(5, 5, kBlue); // outside
    EXPECT_EQ(at(0, 1), kBlueMarked);
    EXPECT_EQ(at(1, 1), kWhite);
    colour().drawImage(0, 1, Color3B(255, 0, 0)); // marked: not filled twice
    EXPECT_EQ(at(0, 1), kBlueMarked);
    colour().drawImageEnd();
    EXPECT_EQ(at(0, 1), kBlueShown);
}

TEST_F(MoxiColorManagerTest, MissingPictureOrGoneSpriteDoNothing) {
    {
        engine::LogCapture log;
        colour().addColorImage(nullptr, "nothing.png");
        EXPECT_EQ(colour().getImage(), nullptr);
        EXPECT_TRUE(log.contains("nothing.png", engine::LogLevel::Error));
    }
    colour().drawColor({1.f, 1.f}, kBlue);
    colour().drawCircleColor({1.f, 1.f}, kBlue);
    colour().drawImage(0, 0, kBlue);
    colour().drawImageEnd();
    EXPECT_FALSE(colour().onClickColor(0, 0));

    load({"...", "..."});
    sprite->removeFromParent(); // the only owner: the sprite is gone once the frame ends
    frames(1);
    EXPECT_EQ(colour().getSprite(), nullptr);
    colour().drawColor({1.f, 1.f}, kBlue);
    EXPECT_EQ(rows(), (std::vector<std::string>{"...", "..."}));
}

} // namespace

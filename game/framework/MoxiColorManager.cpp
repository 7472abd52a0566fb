/*
 * Flood-fills regions of a decoded picture in memory and hands the result to a sprite as a new
 * texture. A picture has to be loaded with addColorImage first; drawColor and drawCircleColor then
 * turn a world point into a pixel, take its colour as the region colour and spread outwards from
 * it. Painted pixels carry a mark in their alpha byte, which stays set until the fills of one call
 * are done and the texture has been made.
 */
#include "framework/MoxiColorManager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"

#include <cmath>

namespace {

constexpr const char* kTag = "MoxiColor";
constexpr uint8_t kFilledMark = 254;

bool isBlack(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

/// Colours and marks the pixel when it has the region colour and is not marked yet; true if it did.
bool paintIfRegion(uint8_t* p, const engine::Color3B& region, const engine::Color3B& colour) {
    // The mark, not the colour, ends the fill: when the new colour equals the region colour, a
    // painted pixel is refused only because its alpha is now 254. Translucent pixels stop the fill
    // too.
    if (p[3] != 255 || engine::Color3B(p[0], p[1], p[2]) != region) return false;
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = kFilledMark;
    return true;
}

} // namespace

MoxiColorManager& MoxiColorManager::getInstance() { return MoxiInstance<MoxiColorManager>::get(); }

void MoxiColorManager::addColorImage(engine::Sprite* sprite, const std::string& fileName) {
    image_.reset();
    sprite_ = sprite;
    auto bytes = engine::FileUtils::getInstance().getData(fileName);
    if (bytes) image_ = engine::Image::decodePng(*bytes);
    if (!image_ || image_->empty()) {
        image_.reset();
        FC_LOGE(kTag, "picture \"%s\" cannot be loaded; nothing will be coloured", fileName.c_str());
    }
}

uint8_t* MoxiColorManager::pixelAt(int x, int y) const {
    if (!image_) return nullptr;
    const int64_t w = image_->width();
    const int64_t h = image_->height();
    if (x < 0 || y < 0 || x >= w || y >= h) return nullptr;
    // Image rows run top down, so y is flipped: in a 50 x 100 picture, pixel (3, 0) is in row 99,
    // at byte (3 + 99 * 50) * 4 = 19812.
    return image_->data() + (static_cast<size_t>(x) + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)) * 4;
}

bool MoxiColorManager::onClickColor(int x, int y) {
    const uint8_t* p = pixelAt(x, y);
    if (!p || isBlack(p)) return false;
    regionColor_ = engine::Color3B(p[0], p[1], p[2]);
    return true;
}

void MoxiColorManager::drawImage(int x, int y, const engine::Color3B& colour) {
    if (uint8_t* p = pixelAt(x, y)) paintIfRegion(p, regionColor_, colour);
}

void MoxiColorManager::pushNeighbours(int x, int y) {
    // Neighbours outside the picture are skipped, never wrapped into the next row.
    const int64_t w = image_->width();
    const int64_t h = image_->height();
    if (x > 0) next_.push_back({x - 1, y});
    if (x + 1 < w) next_.push_back({x + 1, y});
    if (y > 0) next_.push_back({x, y - 1});
    if (y + 1 < h) next_.push_back({x, y + 1});
}

void MoxiColorManager::fillFrom(int x, int y, const engine::Color3B& colour) {
    next_.clear();
    pushNeighbours(x, y);
    while (!next_.empty()) {
        // Each round handles one wave of pixels. New neighbours go into next_, so the vector being
        // iterated never grows; a pixel queued twice is refused the second time by its mark.
        frontier_.swap(next_);
        next_.clear();
        for (const DRAWCOLOR& c : frontier_) {
            if (paintIfRegion(pixelAt(c.x, c.y), regionColor_, colour)) pushNeighbours(c.x, c.y);
        }
    }
    frontier_.clear();
}

bool MoxiColorManager::fillAtLocal(const engine::Vec2& local, const engine::Color3B& colour) {
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    const double fx = std::floor(static_cast<double>(local.x));
    const double fy = std::floor(static_cast<double>(local.y));
    // Checked as doubles, because converting an out-of-range value to int is undefined. Flooring
    // first turns -0.5 into -1, which is refused here; truncation would have made it column 0.
    if (fx < 0.0 || fy < 0.0 || fx >= image_->width() || fy >= image_->height()) return false;
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    if (!onClickColor(x, y)) return false;
    fillFrom(x, y, colour);
    return true;
}

void MoxiColorManager::showAndUnmark() {
    if (engine::Sprite* sprite = sprite_.get()) sprite->setTexture(engine::Texture2D::create(*image_));
    drawImageEnd();
}

void MoxiColorManager::drawColor(const engine::Vec2& worldPoint, const engine::Color3B& colour) {
    engine::Sprite* sprite = sprite_.get();
    if (!sprite || !image_) return;
    if (fillAtLocal(sprite->convertToNodeSpace(worldPoint), colour)) showAndUnmark();
}

void MoxiColorManager::drawCircleColor(const engine::Vec2& worldPoint, const engine::Color3B& colour) {
    engine::Sprite* sprite = sprite_.get();
    if (!sprite || !image_) return;
    const engine::Vec2 local = sprite->convertToNodeSpace(worldPoint);
    const engine::Vec2 offsets[] = {{0.f, 0.f}, {-10.f, 0.f}, {0.f, 10.f}, {10.f, 0.f}, {0.f, -10.f}};
    bool filled = false;
    // The fill stands before the || so that it runs for every offset, even after an earlier one
    // has succeeded.
    for (const engine::Vec2& o : offsets) filled = fillAtLocal(local + o, colour) || filled;
    if (filled) showAndUnmark();
}

void MoxiColorManager::drawImageEnd() {
    if (!image_) return;
    uint8_t* p = image_->data();
    const size_t bytes = image_->byteSize();
    // Starts at the first alpha byte and steps one four-byte pixel at a time; lower alphas keep
    // their value.
    for (size_t i = 3; i < bytes; i += 4)
        if (p[i] >= kFilledMark) p[i] = 255;
}

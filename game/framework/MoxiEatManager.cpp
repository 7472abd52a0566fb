/*
 * Erases a disc from a decoded picture and shows the result. onClick converts the touch to sprite
 * coordinates, tests the pixels around it and passes those inside the disc to onChangeRGB, then
 * builds a new texture from the whole picture. The erased pixels stay erased in image_, so
 * successive clicks add up.
 */
#include "framework/MoxiEatManager.h"

#include "engine/event/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

MoxiEatManager& MoxiEatManager::getInstance() { return MoxiInstance<MoxiEatManager>::get(); }

// The manager takes ownership of the image but only watches the sprite, so onClick does nothing
// once the sprite is gone.
void MoxiEatManager::setTargetForTesting(engine::Sprite* sprite, std::unique_ptr<engine::Image> image) {
    MoxiEatManager& m = getInstance();
    m.sprite_ = sprite;
    m.image_ = std::move(image);
}

void MoxiEatManager::onChangeRGB(int x, int y) {
    if (!image_) return;
    const int64_t w = image_->width();
    const int64_t h = image_->height();
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    // Rows are stored top first, four bytes a pixel: in a 100 x 50 picture (3, 0) lies at byte (3
    // + 49 * 100) * 4 = 19612.
    uint8_t* p = image_->data() + (static_cast<size_t>(x) + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)) * 4;
    std::memset(p, 0, 4);
}

void MoxiEatManager::onClick(const engine::Touch* touch, int radius) {
    engine::Sprite* sprite = sprite_.get();
    if (!touch || !sprite || !image_ || image_->empty()) return;
    const engine::Vec2 local = sprite->convertTouchToNodeSpace(touch);
    const double tx = local.x;
    const double ty = local.y;
    const double r = radius;
    const double r2 = r * r;
    const double w = image_->width();
    const double h = image_->height();
    // Only the rows and columns within the radius can qualify.
    const double x0 = std::max(0.0, std::floor(tx - std::fabs(r)));
    const double x1 = std::min(w - 1.0, std::ceil(tx + std::fabs(r)));
    const double y0 = std::max(0.0, std::floor(ty - std::fabs(r)));
    const double y1 = std::min(h - 1.0, std::ceil(ty + std::fabs(r)));
    // A NaN would pass through the clamps as the full picture and scan it for nothing, so the
    // point is tested as well.
    if (std::isfinite(tx) && std::isfinite(ty) && x0 <= x1 && y0 <= y1) {
        for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y) {
            const double dy = y - ty;
            for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
                const double dx = x - tx;
                // With radius 2 around (10, 10), (11, 11) goes because 2 < 4, while (12, 10) stays
                // because 4 is not below 4. Radius 0 erases nothing.
                if (dx * dx + dy * dy < r2) onChangeRGB(x, y);
            }
        }
    }
    sprite->setTexture(engine::Texture2D::create(*image_));
}

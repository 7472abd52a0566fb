#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/base/RefPtr.h"
#include "engine/image/Image.h"

#include <memory>

namespace engine {
class Sprite;
class Touch;
} // namespace engine

/// Bite-out eraser: makes a disc of a decoded picture transparent and shows the result on the
/// sprite that displays the picture. Coordinates are the sprite's (origin bottom left, y upwards,
/// one unit per pixel). Without a picture and a sprite it does nothing. Main thread only.
class MoxiEatManager {
public:
    static MoxiEatManager& getInstance();
    /// Test-only: the picture to erase and the sprite showing it.
    static void setTargetForTesting(engine::Sprite* sprite, std::unique_ptr<engine::Image> image);

    /// Every pixel strictly closer than `radius` to the touch becomes transparent; then the
    /// sprite gets a new texture.
    void onClick(const engine::Touch* touch, int radius);
    /// Pixel (x, y) becomes transparent; outside the picture nothing happens.
    void onChangeRGB(int x, int y);

    const engine::Image* getImage() const { return image_.get(); }

private:
    friend class MoxiInstance<MoxiEatManager>;
    MoxiEatManager() = default;

    std::unique_ptr<engine::Image> image_;
    engine::WeakPtr<engine::Sprite> sprite_;
};

#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/base/RefPtr.h"
#include "engine/image/Image.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
} // namespace engine

/// A pixel waiting in the fill's frontier (sprite coordinates).
struct DRAWCOLOR {
    int x = 0;
    int y = 0;
};

/// Paint-bucket colouring of a decoded picture shown by a sprite: a region of one colour, bounded
/// by other colours (black outlines), takes a new colour.
///
/// Coordinates are the sprite's (origin bottom left, y upwards, one unit per pixel). A filled
/// pixel gets alpha 254 as a marker so that it is not filled twice; the markers go back to 255
/// once the fill has been shown. Main thread only.
class MoxiColorManager {
public:
    static MoxiColorManager& getInstance();

    /// Decodes `fileName` as the picture to colour (the previous one is dropped; a file that
    /// fails leaves no picture) and remembers the sprite that shows it.
    void addColorImage(engine::Sprite* sprite, const std::string& fileName);
    /// Takes the colour of pixel (x, y) as the region colour; false when the pixel is outside the
    /// picture or black.
    bool onClickColor(int x, int y);
    /// Fills the region under a world point with `colour`, then shows the picture.
    void drawColor(const engine::Vec2& worldPoint, const engine::Color3B& colour);
    /// The same for the point and the points 10 px to its left, above, to its right and below.
    void drawCircleColor(const engine::Vec2& worldPoint, const engine::Color3B& colour);
    /// Colours pixel (x, y) if it has the region colour and is not marked yet.
    void drawImage(int x, int y, const engine::Color3B& colour);
    /// Turns every alpha of 254 or more back to 255.
    void drawImageEnd();

    const engine::Image* getImage() const { return image_.get(); }
    engine::Sprite* getSprite() const { return sprite_.get(); }
    const engine::Color3B& getRegionColor() const { return regionColor_; }

private:
    friend class MoxiInstance<MoxiColorManager>;
    MoxiColorManager() = default;

    /// The four bytes of pixel (x, y), or null outside the picture.
    uint8_t* pixelAt(int x, int y) const;
    /// Fills from the sprite-space point if its pixel exists and is not black; true if it did.
    bool fillAtLocal(const engine::Vec2& local, const engine::Color3B& colour);
    void fillFrom(int x, int y, const engine::Color3B& colour);
    void pushNeighbours(int x, int y);
    void showAndUnmark();

    std::unique_ptr<engine::Image> image_;
    engine::WeakPtr<engine::Sprite> sprite_;
    engine::Color3B regionColor_{0, 0, 0};
    std::vector<DRAWCOLOR> frontier_;
    std::vector<DRAWCOLOR> next_;
};

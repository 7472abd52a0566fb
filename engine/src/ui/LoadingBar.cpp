/*
 * Draws a slice of one texture whose width follows a percentage. The factories build an
 * initialised, autoreleased bar and then set its texture and percentage; draw works out the slice
 * afresh from the current state. The content size stays that of the whole texture, so it does not
 * change as the bar fills.
 */
#include "engine/ui/LoadingBar.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <cmath>

namespace engine {

namespace {
constexpr const char* kTag = "LoadingBar";
}

LoadingBar::LoadingBar() { setAnchorPoint({0.5f, 0.5f}); }

LoadingBar* LoadingBar::create() {
    auto* bar = new LoadingBar();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

LoadingBar* LoadingBar::create(const std::string& fileName, float percent) {
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(fileName);
    bar->setPercent(percent);
    return bar;
}

LoadingBar* LoadingBar::createWithTexture(Texture2D* texture, float percent) {
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(texture);
    bar->setPercent(percent);
    return bar;
}

void LoadingBar::loadTexture(const std::string& fileName) {
    Texture2D* texture = fileName.empty() ? nullptr : TextureCache::getInstance().addImage(fileName);
    // A failure still goes on to the overload with null, which drops the old texture and sets an
    // empty size.
    if (!texture) FC_LOGE(kTag, "bar picture '%s' cannot be loaded; the bar stays empty", fileName.c_str());
    loadTexture(texture);
}

void LoadingBar::loadTexture(Texture2D* texture) {
    texture_ = texture;
    setContentSize(texture ? texture->getContentSize() : Size{});
}

void LoadingBar::setPercent(float percent) {
    // NaN is caught first because std::clamp would let it through; infinities clamp to 0 or 100.
    if (std::isnan(percent)) {
        FC_LOGE(kTag, "percent is not a number; using 0");
        percent = 0.f;
    }
    percent_ = std::clamp(percent, 0.f, 100.f);
}

int LoadingBar::getDrawnWidth() const {
    if (!texture_) return 0;
    // Rounds to whole pixels: 200 wide at 33.3 percent gives 67, and 100 wide at 0.4 percent gives
    // 0, which draw skips.
    return static_cast<int>(std::lround(static_cast<float>(texture_->getPixelsWide()) * percent_ / 100.f));
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_ || texture_->empty()) return;
    const int width = getDrawnWidth();
    if (width <= 0) return;
    const int full = texture_->getPixelsWide();
    // In the other direction the slice keeps the right edge: 200 wide with 50 drawn starts at 150.
    PixelRect part{direction_ == Direction::Left ? 0 : full - width, 0, width, texture_->getPixelsHigh()};
    // The part is drawn at its own place inside the content rectangle.
    const AffineTransform at = AffineTransform::translation(static_cast<float>(part.x), 0.f).then(world);
    QuadStyle style;
    style.opacity = getDisplayedOpacity();
    style.tint = getDisplayedColor();
    renderer.drawTexture(*texture_, &part, at, style);
}

} // namespace engine

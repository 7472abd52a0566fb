#pragma once

#include "engine/image/Image.h"
#include "engine/math/Vec2.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// How a move blends the source picture into the working picture.
enum DRAWTYPE {
    DRAWTYPE_COPY = 0,  ///< the working pixel becomes the source pixel
    DRAWTYPE_COVER = 1, ///< soft brush: full strength at the stamp's centre, none at the radius
    DRAWTYPE_CLEAR = 2, ///< 40 % of the way toward the source per stamp
};

/// One brush stamp: an inclusive pixel box (bounds truncated toward zero) and its centre.
/// A circle stamp paints the disc of the brush radius around the centre, clipped to the box;
/// otherwise the whole box (one step of a stroke).
struct DrawRect {
    int xMin = 0;
    int xMax = 0;
    int yMin = 0;
    int yMax = 0;
    int cx = 0;
    int cy = 0;
    bool isCircle = false;
};

/// A decoded picture kept under the file name it came from. The picture is null when the file
/// could not be decoded.
struct DrawImageIcon {
    std::string fileName;
    std::shared_ptr<engine::Image> picture;
};

/// The state shared by the painting passes: the stamps of the current move, the two picture
/// caches and the brush settings.
///
/// Pixel (x, y) here is in the coordinates of the sprite showing the picture (origin bottom left,
/// y upwards), so it lives in image row H - 1 - y. The passes only ever touch pixels inside both
/// pictures, and only when the two have the same size.
class MoxiDrawImageManager {
public:
    virtual std::shared_ptr<engine::Image> getInitImage() const { return initImage_; }
    virtual void setInitImage(std::shared_ptr<engine::Image> image) { initImage_ = std::move(image); }
    virtual std::shared_ptr<engine::Image> getDrawImage() const { return drawImage_; }
    virtual void setDrawImage(std::shared_ptr<engine::Image> image) { drawImage_ = std::move(image); }
    virtual bool getIsAuto() const { return isAuto_; }
    virtual void setIsAuto(bool isAuto) { isAuto_ = isAuto; }
    virtual int getRadius() const { return radius_; }
    virtual void setRadius(int radius) { radius_ = radius; }
    virtual DRAWTYPE getDrawType() const { return drawType_; }
    virtual void setDrawType(DRAWTYPE type) { drawType_ = type; }

    /// The working picture decoded from `fileName`, decoded and cached on first use; null when
    /// the file cannot be decoded (that failure is cached too, so it is logged once).
    std::shared_ptr<engine::Image> getInitImageIcon(const std::string& fileName);
    /// The same for source pictures, from a cache of their own.
    std::shared_ptr<engine::Image> getDrawImageIcon(const std::string& fileName);

    const std::vector<DrawRect>& getStamps() const { return stamps_; }
    const std::vector<DrawImageIcon>& getWorkingCache() const { return workingCache_; }
    const std::vector<DrawImageIcon>& getSourceCache() const { return sourceCache_; }
    /// Whether the last pass visited at least one pixel.
    bool hasChanged() const { return changed_; }

protected:
    MoxiDrawImageManager() = default;
    ~MoxiDrawImageManager() = default;
    MoxiDrawImageManager(const MoxiDrawImageManager&) = default;
    MoxiDrawImageManager& operator=(const MoxiDrawImageManager&) = default;

    /// True when both pictures exist, are not empty and have the same size: the only case in
    /// which a pass may run.
    bool picturesMatch() const;

    /// Calls `span(y, x0, x1, row)` for every row of pixels that `stamp` covers inside the working
    /// picture: x0..x1 inclusive, `row` the byte offset of pixel (x0, y) in both pictures.
    /// A circle stamp keeps only the pixels strictly closer than the radius to its centre.
    /// Requires `picturesMatch()`.
    template <class Span>
    void forEachStampSpan(const DrawRect& stamp, Span&& span) const;

    /// One painting pass: clears `changed_`, then, when the pictures match, calls
    /// `blend(stamp, y, x0, x1, work, source)` for every span of every current stamp in order,
    /// `work` and `source` pointing at pixel (x0, y) of each picture, and sets `changed_`.
    template <class Blend>
    void runPass(Blend&& blend);

    /// Decodes `fileName` through the search paths; null (logged) on failure.
    static std::shared_ptr<engine::Image> decodePicture(const std::string& fileName);

    std::vector<DrawRect> stamps_;
    std::vector<DrawImageIcon> workingCache_;
    std::vector<DrawImageIcon> sourceCache_;
    bool changed_ = false;
    std::shared_ptr<engine::Image> initImage_;
    std::shared_ptr<engine::Image> drawImage_;
    bool isAuto_ = false;
    int radius_ = 0;
    DRAWTYPE drawType_ = DRAWTYPE_COPY;
    engine::Vec2 lastPoint_;

private:
    static std::shared_ptr<engine::Image> lookUp(std::vector<DrawImageIcon>& cache, const std::string& fileName);
};

namespace moxidraw {

/// Largest integer whose square is at most `value` (0 for negative values).
int64_t isqrt(int64_t value);

} // namespace moxidraw

template <class Span>
void MoxiDrawImageManager::forEachStampSpan(const DrawRect& stamp, Span&& span) const {
    const int64_t w = initImage_->width();
    const int64_t h = initImage_->height();
    const int64_t x0 = std::max<int64_t>(stamp.xMin, 0);
    const int64_t x1 = std::min<int64_t>(stamp.xMax, w - 1);
    const int64_t y0 = std::max<int64_t>(stamp.yMin, 0);
    const int64_t y1 = std::min<int64_t>(stamp.yMax, h - 1);
    if (x0 > x1 || y0 > y1) return;
    const int64_t r2 = static_cast<int64_t>(radius_) * radius_;
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t from = x0;
        int64_t to = x1;
        if (stamp.isCircle) {
            const int64_t dy = y - stamp.cy;
            const int64_t rest = r2 - dy * dy;
            if (rest <= 0) continue;
            // Largest e with e * e < rest.
            const int64_t e = moxidraw::isqrt(rest - 1);
            from = std::max<int64_t>(from, stamp.cx - e);
            to = std::min<int64_t>(to, stamp.cx + e);
            if (from > to) continue;
        }
        const size_t row = (static_cast<size_t>(from) + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)) * 4;
        span(static_cast<int>(y), static_cast<int>(from), static_cast<int>(to), row);
    }
}

template <class Blend>
void MoxiDrawImageManager::runPass(Blend&& blend) {
    changed_ = false;
    if (!picturesMatch()) return;
    uint8_t* work = initImage_->data();
    const uint8_t* source = drawImage_->data();
    for (const DrawRect& stamp : stamps_) {
        forEachStampSpan(stamp, [&](int y, int x0, int x1, size_t row) {
            blend(stamp, y, x0, x1, work + row, source + row);
            changed_ = true;
        });
    }
}

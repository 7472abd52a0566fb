/*
 * Turns finger moves into brush stamps, runs the pass for the chosen draw type over them and shows
 * the result on the sprite. onDrawBegan fixes the start point; onDrawImage then sets the brush
 * state and pictures, converts both stroke ends to sprite coordinates, fills stamps_ through
 * addStrokeStamps, runs the pass and calls showWorking if changed_ is set. stamps_ serves both the
 * pass and the texture update, so it is cleared only after both. lastPoint_ links one move to the
 * next, while shownImage_ and shown_ link one texture to the next.
 */
#include "framework/MoxiDrawManager.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kTag = "MoxiDraw";

// Bounds this far out are outside every picture; clamping keeps the int conversion defined.
constexpr double kFar = 1.0e9;

int truncToInt(double v) {
    if (v >= kFar) return static_cast<int>(kFar);
    if (v <= -kFar) return -static_cast<int>(kFar);
    return static_cast<int>(v); // toward zero
}

// A NaN slips past both clamps of truncToInt, whose cast has no defined result for it, so stroke
// points are screened with this first.
bool finite(const engine::Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

MoxiDrawManager& MoxiDrawManager::getInstance() { return MoxiInstance<MoxiDrawManager>::get(); }

// Records the point without painting, so a touch leaves no mark until the first onDrawImage.
void MoxiDrawManager::onDrawBegan(const engine::Vec2& worldPoint) { lastPoint_ = worldPoint; }

void MoxiDrawManager::addStrokeStamps(const engine::Vec2& a, const engine::Vec2& b, int width, int height) {
    if (!finite(a) || !finite(b)) return;
    const double r = radius_;
    const double bx = b.x;
    const double by = b.y;
    // The disc at b goes in first and is the one stamp flagged true. With b at (10.5, 20) and
    // radius 3 it spans x 7 to 13 and y 17 to 23 around (10, 20).
    stamps_.push_back(DrawRect{truncToInt(bx - r), truncToInt(bx + r), truncToInt(by - r), truncToInt(by + r),
                               truncToInt(bx), truncToInt(by), true});
    if (!isAuto_) return;

    // Half-length of a bar along u: at u = 20 a copy bar covers 15 to 25, while the other passes
    // get a bar one pixel thick.
    const double h = drawType_ == DRAWTYPE_COPY ? 5.0 : 0.0;
    const double dx = bx - a.x;
    const double dy = by - a.y;
    const double n = std::fabs(std::trunc(dx));
    const double m = std::fabs(std::trunc(dy));
    // The stroke steps one pixel at a time along its longer axis u; the other axis v follows the
    // slope. Mostly horizontal strokes lay vertical bars, mostly vertical ones horizontal bars.
    const bool alongX = n > m;
    const double steps = alongX ? n : m;
    const double au = alongX ? a.x : a.y;
    const double av = alongX ? a.y : a.x;
    const double du = alongX ? dx : dy;
    const double dv = alongX ? dy : dx;
    const double s = du > 0 ? 1.0 : -1.0;
    const double sizeU = alongX ? width : height;
    const double sizeV = alongX ? height : width;

    // Steps whose bar can reach the picture, a little generously; each bar is checked exactly below.
    double lo = 0.0;
    double hi = steps;
    // Narrows lo..hi. The ends arrive swapped when the stroke runs backwards or slopes down, hence
    // min and max. A stroke from u = -100 to 300 over 200 pixels with h = 5 has 400 steps, and the
    // first call cuts them to 92..307.
    auto keep = [&](double first, double last) {
        lo = std::max(lo, std::floor(std::min(first, last)) - 1.0);
        hi = std::min(hi, std::ceil(std::max(first, last)) + 1.0);
    };
    const double uLo = -h - 2.0, uHi = sizeU + h + 1.0;
    keep(s * (uLo - au), s * (uHi - au));
    const double vLo = -r - 2.0, vHi = sizeV + r + 1.0;
    // Below one step du may be zero and there is no slope to divide by; the single bar at a is
    // left to the check in the loop.
    if (steps >= 1.0) {
        const double slope = s * dv / du; // v gained per step
        if (slope == 0.0) {
            // A stroke parallel to u keeps its v, so if that is out of range no bar can touch the
            // picture; hi = -1 makes the range empty.
            if (av < vLo || av > vHi) hi = -1.0;
        } else {
            keep((vLo - av) / slope, (vHi - av) / slope);
        }
    }
    // Past 2^53 whole steps are no longer distinct doubles; no real stroke gets there.
    if (lo > hi || hi > 9.0e15) return;

    for (auto i = static_cast<int64_t>(lo); i <= static_cast<int64_t>(hi); ++i) {
        const double step = s * static_cast<double>(i);
        const double pu = au + step;
        // v = av + step * dv / du, divided last so that whole-pixel results stay exact.
        const double pv = i == 0 ? av : av + (step * dv) / du;
        const int uMin = truncToInt(pu - h), uMax = truncToInt(pu + h);
        const int vMin = truncToInt(pv - r), vMax = truncToInt(pv + r);
        const DrawRect bar = alongX ? DrawRect{uMin, uMax, vMin, vMax, truncToInt(pu), truncToInt(pv), false}
                                    : DrawRect{vMin, vMax, uMin, uMax, truncToInt(pv), truncToInt(pu), false};
        // Also drops inverted bars, which a negative radius would give.
        if (bar.xMax < 0 || bar.yMax < 0 || bar.xMin >= width || bar.yMin >= height || bar.xMin > bar.xMax ||
            bar.yMin > bar.yMax)
            continue;
        stamps_.push_back(bar);
    }
}

void MoxiDrawManager::onDrawImage(engine::Sprite* sprite, const engine::Vec2& worldPoint, const std::string& initFile,
                                  const std::string& drawFile, DRAWTYPE type, int radius, bool isAuto) {
    if (!sprite) return;
    // addStrokeStamps reads the auto flag, radius and pass from members, so these are set before
    // it runs.
    setIsAuto(isAuto);
    setRadius(radius);
    setDrawType(type);
    setInitImage(getInitImageIcon(initFile));
    setDrawImage(getDrawImageIcon(drawFile));
    stamps_.clear();

    // lastPoint_ is stored in world coordinates and converted here, so both ends use the sprite's
    // present transform.
    const engine::Vec2 a = sprite->convertToNodeSpace(lastPoint_);
    const engine::Vec2 b = sprite->convertToNodeSpace(worldPoint);
    if (picturesMatch()) {
        addStrokeStamps(a, b, static_cast<int>(initImage_->width()), static_cast<int>(initImage_->height()));
    } else if (initImage_ && drawImage_) {
        FC_LOGW(kTag, "\"%s\" and \"%s\" differ in size; nothing painted", initFile.c_str(), drawFile.c_str());
    }
    lastPoint_ = worldPoint;

    // With missing or mismatched pictures the pass still runs, but without stamps. An unknown type
    // clears changed_ here, so a value left by an earlier move cannot trigger a new texture.
    switch (drawType_) {
    case DRAWTYPE_COPY: drawCopy(); break;
    case DRAWTYPE_COVER: drawCover(); break;
    case DRAWTYPE_CLEAR: drawClear(); break;
    default: changed_ = false; break;
    }
    if (changed_) showWorking(sprite);
    stamps_.clear();
}

void MoxiDrawManager::showWorking(engine::Sprite* sprite) {
    const engine::Image& image = *initImage_;
    const int w = static_cast<int>(image.width());
    const int h = static_cast<int>(image.height());
    // The kept copy can be patched only if it came from this very picture at this size; otherwise
    // the whole picture is converted.
    if (shownImage_ != &image || shown_.width() != w || shown_.height() != h) {
        shown_ = engine::Picture::fromImage(image);
        shownImage_ = &image;
    } else {
        // The box of every stamp, clipped to the picture, in sprite coordinates.
        int x0 = w, x1 = -1, y0 = h, y1 = -1;
        // The box starts inverted and stays so when there are no stamps, which skips the copying
        // below.
        for (const DrawRect& s : stamps_) {
            x0 = std::min(x0, std::max(s.xMin, 0));
            x1 = std::max(x1, std::min(s.xMax, w - 1));
            y0 = std::min(y0, std::max(s.yMin, 0));
            y1 = std::max(y1, std::min(s.yMax, h - 1));
        }
        if (x0 <= x1 && y0 <= y1) {
            // Sprite y runs upwards, image rows downwards: with h = 100, y 10 to 19 are rows 80 to
            // 89.
            const int top = h - 1 - y1; // first image row
            const int rows = y1 - y0 + 1;
            const int cols = x1 - x0 + 1;
            const size_t offset = static_cast<size_t>(top) * image.stride() + static_cast<size_t>(x0) * 4;
            const engine::Picture part = engine::Picture::fromRgba(image.data() + offset, cols, rows, image.stride());
            uint32_t* out = shown_.mutableData();
            for (int r = 0; r < rows; ++r)
                std::memcpy(out + static_cast<size_t>(top + r) * static_cast<size_t>(w) + static_cast<size_t>(x0),
                            part.data() + static_cast<size_t>(r) * static_cast<size_t>(cols),
                            static_cast<size_t>(cols) * sizeof(uint32_t));
        }
    }
    // The texture gets a clone, so shown_ remains as the base for the next move.
    sprite->setTexture(engine::Texture2D::create(shown_.clone()));
}

void MoxiDrawManager::reloadWorking(const std::string& fileName, const std::string& fromFile) {
    for (DrawImageIcon& icon : workingCache_) {
        if (icon.fileName != fileName) continue;
        std::shared_ptr<engine::Image> fresh = decodePicture(fromFile);
        if (!fresh) continue; // logged; the painted picture stays rather than vanishing
        // The reset below keeps the picture's address, so showWorking could take its old copy for
        // current; forgetting it forces a full conversion.
        if (icon.picture.get() == shownImage_) shownImage_ = nullptr;
        if (icon.picture) {
            // In place, so that every holder of the picture sees the reset.
            *icon.picture = std::move(*fresh);
        } else {
            icon.picture = std::move(fresh);
        }
    }
}

// No sprite is touched here: the reset becomes visible with the next texture made from the
// picture.
void MoxiDrawManager::onClearDrawImage(const std::string& fileName) { reloadWorking(fileName, fileName); }

void MoxiDrawManager::onDrawImageAll(const std::string& fileName, const std::string& otherFile) {
    reloadWorking(fileName, otherFile);
}

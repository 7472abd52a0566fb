#pragma once

#include "framework/MoxiSingleton.h"

#include "framework/MoxiDrawCopyManager.h"

#include "engine/math/Vec2.h"
#include "engine/render/Picture.h"

#include <string>

namespace engine {
class Sprite;
} // namespace engine

/// Paints on pictures in software: each move of a finger becomes brush stamps, one pass blends
/// the source picture into the working picture inside them, and the sprite showing the working
/// picture gets a new texture.
///
/// Pictures are decoded once per file and kept for the whole run, so painting lasts until
/// `onClearDrawImage` reloads the working picture. The working pictures are changed only through
/// this manager (its moves and reloads): the texture of a move reuses what the previous move
/// showed outside the stamped area. Main thread only.
class MoxiDrawManager : public MoxiDrawCopyManager {
public:
    /// The one manager, created on first use (never freed).
    static MoxiDrawManager& getInstance();
    virtual ~MoxiDrawManager() = default;

    /// Starts a stroke at a world point.
    void onDrawBegan(const engine::Vec2& worldPoint);
    /// Paints one move of the stroke, from where the previous move ended to `worldPoint`, onto
    /// `sprite`, which must show the working picture at its natural size. The working and the
    /// source picture come from their caches; when either is missing or their sizes differ the
    /// move paints nothing. A null sprite ends the move at once.
    void onDrawImage(engine::Sprite* sprite, const engine::Vec2& worldPoint, const std::string& initFile,
                     const std::string& drawFile, DRAWTYPE type, int radius, bool isAuto);
    /// Reloads every cached working picture of that name from its file (an unknown name does
    /// nothing; a file that fails to decode keeps the painted picture).
    void onClearDrawImage(const std::string& fileName);
    /// Reloads every cached working picture named `fileName` from the file `otherFile`.
    void onDrawImageAll(const std::string& fileName, const std::string& otherFile);
    void onDrawEnd() {}

    /// Appends the stamps of a stroke from `a` to `b` (sprite coordinates) with the current
    /// radius, pass and auto flag: the disc at `b`, then, when the stroke is filled, one bar per
    /// pixel of the stroke's longer axis starting at `a`. Bars that cannot touch a picture of
    /// `width` x `height` pixels are left out, so a far-off point costs nothing.
    void addStrokeStamps(const engine::Vec2& a, const engine::Vec2& b, int width, int height);

    const engine::Vec2& getLastPoint() const { return lastPoint_; }

private:
    friend class MoxiInstance<MoxiDrawManager>;
    MoxiDrawManager() = default;

    void reloadWorking(const std::string& fileName, const std::string& fromFile);
    /// Gives the sprite a new texture of the whole working picture. Only the rows and columns the
    /// current stamps cover are converted again; the rest comes from the copy kept since the
    /// last move on the same picture.
    void showWorking(engine::Sprite* sprite);

    // Premultiplied copy of `shownImage_` as of the end of the last move that showed it.
    const engine::Image* shownImage_ = nullptr;
    engine::Picture shown_;
};

#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderTypes.h"

#include <string>

namespace engine {

class Image;

/// A picture ready for drawing: premultiplied pixels plus the sampling filter to draw it with.
///
/// Textures are shared by reference count: the texture cache holds one reference, every sprite
/// that shows the texture another. The pixels may be replaced in place (`updateWithImage`), and
/// every sprite showing the texture then draws the new pixels.
class Texture2D : public Ref {
public:
    /// An autoreleased texture holding a copy of `image`; an empty image gives an empty texture.
    static Texture2D* create(const Image& image);
    /// An autoreleased texture taking over `picture`.
    static Texture2D* create(Picture&& picture);

    /// Replaces the pixels (the size may change); sprites keep their texture rectangle.
    void updateWithImage(const Image& image);
    void updateWithPicture(Picture&& picture);

    int getPixelsWide() const { return picture_.width(); }
    int getPixelsHigh() const { return picture_.height(); }
    /// Size in points, which are pixels in this engine.
    Size getContentSize() const {
        return {static_cast<float>(picture_.width()), static_cast<float>(picture_.height())};
    }
    bool empty() const { return picture_.empty(); }

    const Picture& picture() const { return picture_; }
    /// Pixels to draw into (render textures); writing drops the opaque hint.
    Picture& mutablePicture() { return picture_; }

    /// Bilinear by default; nearest keeps hard pixel edges when scaled.
    void setFilter(Filter filter) { filter_ = filter; }
    Filter getFilter() const { return filter_; }
    void setAntiAliasTexParameters() { filter_ = Filter::Bilinear; }
    void setAliasTexParameters() { filter_ = Filter::Nearest; }

    /// The full path this texture was loaded from, or the key it was added under; may be empty.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

private:
    explicit Texture2D(Picture&& picture) : picture_(std::move(picture)) {}

    Picture picture_;
    Filter filter_ = Filter::Bilinear;
    std::string path_;
};

} // namespace engine

/*
 * Lets a node tree be drawn into a texture instead of the screen. The texture owns the pixels, a
 * canvas draws into its picture, and a private renderer drives that canvas. Drawing subtrees
 * belongs between begin and end, which hold a canvas batch open and are tracked by drawing_.
 * Whatever reads the pixels flushes the canvas first, so it also sees draws that are still queued.
 */
#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr int kMaxSide = 16384;
}

RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;

// Returns null when the size is out of range or a setup step fails. The object is deleted directly
// on failure because it has not yet been given to the autorelease pool; after success the caller
// must retain it to keep it.
RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        FC_LOGE("render", "render texture of %dx%d pixels refused", width, height);
        return nullptr;
    }
    auto* rt = new RenderTexture();
    if (!rt->init() || !rt->initWithSize(width, height)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

bool RenderTexture::initWithSize(int width, int height) {
    texture_ = Texture2D::create(Picture(width, height));
    if (texture_->empty()) {
        FC_LOGE("render", "no memory for a %dx%d render texture", width, height);
        return false;
    }
    // The order matters: the canvas needs the texture's picture, and the renderer keeps a pointer
    // to the canvas.
    canvas_ = std::make_unique<Canvas>(texture_->mutablePicture());
    renderer_ = std::make_unique<Renderer>(*canvas_);
    setContentSize(texture_->getContentSize());
    return true;
}

int RenderTexture::getPixelsWide() const { return texture_->getPixelsWide(); }
int RenderTexture::getPixelsHigh() const { return texture_->getPixelsHigh(); }

// Passes do not nest. A second begin only warns, so one end closes the pass and the canvas batches
// stay paired.
void RenderTexture::begin() {
    if (drawing_) {
        FC_LOGW("render", "render texture begun twice");
        return;
    }
    drawing_ = true;
    canvas_->beginBatch();
}

void RenderTexture::beginWithClear(const Color4B& colour) {
    begin();
    clear(colour);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(Color4F{r, g, b, a}.toColor4B());
}

// Does not look at drawing_, so it also works outside a pass.
void RenderTexture::clear(const Color4B& colour) { renderer_->clear(colour); }

void RenderTexture::visitSubtree(Node* node) { visitSubtree(node, AffineTransform::identity()); }

// The transform given here takes the place of the node's parent, so the identity version places
// the node by its own transform alone.
void RenderTexture::visitSubtree(Node* node, const AffineTransform& parentWorld) {
    if (!node) return;
    if (!drawing_) {
        FC_LOGW("render", "render texture drawn into outside begin / end; ignored");
        return;
    }
    renderer_->visit(node, parentWorld);
}

void RenderTexture::end() {
    if (!drawing_) {
        FC_LOGW("render", "render texture ended without begin");
        return;
    }
    drawing_ = false;
    canvas_->endBatch();
    // Clips that were pushed and not popped are removed here; otherwise they would cut off the
    // drawing of the next pass.
    while (renderer_->clipDepth() > 0) {
        FC_LOGW("render", "clip left pushed at the end of a render texture pass");
        renderer_->popClip();
    }
}

// Can be called during an open pass; the result is a separate copy with straight alpha.
std::unique_ptr<Image> RenderTexture::newImage() const {
    canvas_->flush();
    return std::make_unique<Image>(texture_->picture().toImage());
}

bool RenderTexture::saveToFile(const std::string& fullPath) const {
    if (fullPath.empty()) {
        FC_LOGE("render", "render texture saved without a path");
        return false;
    }
    canvas_->flush();
    return texture_->picture().toImage().savePng(fullPath);
}

// Draws the whole texture as a quad with this node's displayed opacity and colour. The early
// return applies only to its own renderer during an open pass; another renderer may draw the
// texture at that time.
void RenderTexture::draw(Renderer& renderer, const AffineTransform& world) {
    // Reading the picture while drawing into it would smear it.
    if (drawing_ && &renderer == renderer_.get()) return;
    canvas_->flush(); // shows what an open pass has drawn so far
    QuadStyle style;
    style.opacity = getDisplayedOpacity();
    style.tint = getDisplayedColor();
    renderer.drawTexture(*texture_, nullptr, world, style);
}

} // namespace engine

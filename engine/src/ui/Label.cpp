#include "engine/ui/Label.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Picture.h"
#include "engine/render/Renderer.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRenderer.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {
constexpr const char* kTag = "Label";

int toPixelSize(float size) {
    if (!std::isfinite(size) || size < 1.f) {
        FC_LOGE(kTag, "font size %g is not usable; using 1", static_cast<double>(size));
        return 1;
    }
    return static_cast<int>(std::lround(std::min(size, 4096.f)));
}
} // namespace

Label::Label() : fonts_(&FontLibrary::shared()) { setAnchorPoint({0.5f, 0.5f}); }

Label* Label::create(const std::string& text, const std::string& fontFamily, float fontSize) {
    auto* label = new Label();
    label->style_.family = fontFamily;
    label->style_.fontSize = toPixelSize(fontSize);
    label->text_ = text;
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    label->relayout();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& family, float fontSize) {
    return create(text, family, fontSize);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    // A file the search paths know is opened by its full path; otherwise the name goes to the
    // font library as given, which logs and falls back when it cannot open it.
    std::string full = FileUtils::getInstance().fullPathForFilename(fontFile);
    return create(text, full.empty() ? fontFile : full, fontSize);
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontSize(float size) {
    int px = toPixelSize(size);
    if (px == style_.fontSize) return;
    style_.fontSize = px;
    relayout();
}

void Label::setFontName(const std::string& family) {
    if (family == style_.family) return;
    style_.family = family;
    relayout();
}

void Label::setAreaWidth(float width) {
    if (!std::isfinite(width) || width < 0.f) width = 0.f;
    if (width == style_.areaWidth) return;
    style_.areaWidth = width;
    relayout();
}

void Label::setHorizontalAlignment(TextAlign align) {
    if (align == style_.align) return;
    style_.align = align;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    textureDirty_ = true;
}

void Label::setFontLibrary(FontLibrary* fonts) {
    fonts_ = fonts ? fonts : &FontLibrary::shared();
    relayout();
}

void Label::relayout() {
    layout_ = layoutText(*fonts_, text_, style_);
    textureDirty_ = true;
    texture_.reset();
    // Whole pixels, matching the picture the text is drawn from.
    const float width = std::ceil(layout_.boxWidth);
    setContentSize({width, layout_.size.height});
}

Texture2D* Label::getTexture() {
    if (!textureDirty_) return texture_.get();
    textureDirty_ = false;
    texture_.reset();
    if (layout_.lines.empty()) return nullptr;
    // The label keeps only the texture: its picture is the one copy of the text's pixels.
    Picture picture = TextRenderer::renderPicture(*fonts_, layout_, textColor_);
    if (picture.empty()) return nullptr;
    texture_ = Texture2D::create(std::move(picture));
    return texture_.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
    Texture2D* texture = getTexture();
    if (!texture || texture->empty()) return;
    QuadStyle style;
    style.opacity = getDisplayedOpacity();
    style.tint = getDisplayedColor();
    // The picture's rows run from the top line down; the renderer places part (0,0)-(size) at
    // the content rectangle, whose top edge is the first line.
    const Size& size = getContentSize();
    const float dy = size.height - static_cast<float>(texture->getPixelsHigh());
    renderer.drawTexture(*texture, nullptr, AffineTransform::translation(0.f, dy).then(world), style);
}

} // namespace engine

#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLayout.h"

#include <string>

namespace engine {

class FontLibrary;

/// A node showing UTF-8 text in one font, size and colour.
///
/// The content size is the rendered size: the width of the box the lines are aligned in (the
/// area width when wrapping, else the widest line) by the line count times the line height; an
/// empty text has no height. Every change lays the text out again at once, so the size is always
/// current; the picture of the text is only made when it is drawn or asked for, and kept until
/// the next change. Measuring depends only on the text, the style and the fonts.
class Label : public Node {
public:
    /// A new label; an empty family means the font library's default family.
    static Label* create(const std::string& text = "", const std::string& fontFamily = "", float fontSize = 24.f);
    /// A label in a font found through fontconfig by family name.
    static Label* createWithSystemFont(const std::string& text, const std::string& family, float fontSize);
    /// A label in a font file (found through the search paths, else opened as given).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    /// Pixel size; values below 1 (or not finite) are logged and become 1.
    void setFontSize(float size);
    float getFontSize() const { return static_cast<float>(style_.fontSize); }
    void setFontName(const std::string& family);
    const std::string& getFontName() const { return style_.family; }

    /// Wrapping width in pixels; 0 (or less) turns wrapping off.
    void setAreaWidth(float width);
    float getAreaWidth() const { return style_.areaWidth; }
    void setHorizontalAlignment(TextAlign align);
    TextAlign getHorizontalAlignment() const { return style_.align; }

    /// Colour of the glyphs; the node's own colour and opacity tint it further when drawn.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    /// Size of the inked text: widest line by the lines' height (narrower than the content size
    /// when a wrapped or aligned box is wider than its lines).
    Size getTextSize() const { return layout_.size; }
    size_t getLineCount() const { return layout_.lines.size(); }
    const TextLayout& getLayout() const { return layout_; }

    /// The text's picture, made now when out of date; null for a text without any pixels.
    Texture2D* getTexture();

    /// Uses another font library (tests); the shared library by default.
    void setFontLibrary(FontLibrary* fonts);

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    Label();
    void relayout();

private:
    FontLibrary* fonts_;
    std::string text_;
    TextStyle style_;
    Color4B textColor_{255, 255, 255, 255};
    TextLayout layout_;
    RefPtr<Texture2D> texture_;
    bool textureDirty_ = true;
};

} // namespace engine

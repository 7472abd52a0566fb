/*
 * Draws a list of PNG files as a grid of thumbnails and saves the grid as one PNG. A first pass
 * loads the pictures and finds the tallest thumbnail, which sets the row height; only then can the
 * sheet be sized and drawn in a second pass. A file that cannot be read keeps its cell as a grey
 * box, so the others stay in their expected places.
 */
#include "desktop/ContactSheet.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/Picture.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace desktop {

namespace {
const engine::Color4B kBackground{40, 40, 48, 255};
const engine::Color4B kMissing{128, 128, 128, 255};
} // namespace

bool writeContactSheet(const std::vector<std::string>& files, const std::string& out, const ContactSheetLayout& layout,
                       std::string& error) {
    if (files.empty()) {
        error = "no screenshots to put on the contact sheet";
        return false;
    }
    // Clamped because columns is a divisor below and a thumbnail needs at least one pixel of
    // width.
    int columns = std::max(1, layout.columns);
    int thumbW = std::max(1, layout.thumbWidth);
    int gap = std::max(0, layout.gap);

    std::vector<std::optional<engine::Picture>> pictures;
    int cellH = 1;
    for (const std::string& file : files) {
        auto image = engine::Image::loadPngFile(file);
        if (!image || image->empty()) {
            FC_LOGW("runner", "the contact sheet leaves out %s: not a readable picture", file.c_str());
            // An empty entry keeps the indexes of `pictures` and `files` in step.
            pictures.emplace_back();
            continue;
        }
        pictures.emplace_back(engine::Picture::fromImage(*image));
        // Height at thumbnail width with the proportions kept: at width 200 a 1080x1920 picture
        // needs 356 pixels.
        cellH = std::max(cellH, int(std::lround(double(thumbW) * image->height() / image->width())));
    }
    int count = int(files.size());
    // Division rounded up: 7 files in 3 columns give (7 + 2) / 3 = 3 rows.
    int rows = (count + columns - 1) / columns;
    int usedColumns = std::min(columns, count);
    // A gap precedes each column and one closes the row: 3 thumbnails of 200 with gaps of 10 make
    // 10 + 3 * 210 = 640.
    int width = gap + usedColumns * (thumbW + gap);
    int height = gap + rows * (cellH + gap);

    engine::Renderer renderer(width, height);
    renderer.clear(kBackground);
    engine::QuadStyle style;
    style.filter = engine::Filter::Bilinear;
    for (int i = 0; i < count; ++i) {
        // World space has y up, so rows count down from the top edge.
        float left = float(gap + (i % columns) * (thumbW + gap));
        float top = float(height - gap - (i / columns) * (cellH + gap));
        if (!pictures[size_t(i)]) {
            renderer.fillRect(engine::Size{float(thumbW), float(cellH)},
                              engine::AffineTransform::translation(left, top - float(cellH)), kMissing);
            continue;
        }
        const engine::Picture& p = *pictures[size_t(i)];
        float scale = float(thumbW) / float(p.width());
        float h = float(p.height()) * scale;
        // The transform places the picture's bottom left corner, so its height is taken off the
        // top edge. Shorter pictures thus line up at the top of their row.
        engine::AffineTransform world{scale, 0.f, 0.f, scale, left, top - h};
        renderer.drawPicture(p, nullptr, world, style);
    }
    std::error_code ec;
    std::filesystem::path target(out);
    // A failure to create the folder is not checked here; it shows up when savePng cannot write.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (!renderer.picture().toImage().savePng(out)) {
        error = "cannot write the contact sheet " + out;
        return false;
    }
    return true;
}

} // namespace desktop

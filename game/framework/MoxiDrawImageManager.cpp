/*
 * Loads and caches the pictures that the painting passes blend, and supplies the size check and
 * integer square root those passes rely on. Both getters go through lookUp, which decodes a file
 * only when its name is not in the given cache yet.
 */
#include "framework/MoxiDrawImageManager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cmath>

namespace {
constexpr const char* kTag = "MoxiDraw";
} // namespace

namespace moxidraw {

int64_t isqrt(int64_t value) {
    if (value <= 0) return 0;
    // For 10 the estimate 3.16 is cut to 3, and neither correction applies, as 9 <= 10 < 16.
    auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(value)));
    // The double estimate can be one off either way for large values.
    while (root > 0 && root * root > value) --root;
    while ((root + 1) * (root + 1) <= value) ++root;
    return root;
}

} // namespace moxidraw

std::shared_ptr<engine::Image> MoxiDrawImageManager::decodePicture(const std::string& fileName) {
    auto bytes = engine::FileUtils::getInstance().getData(fileName);
    if (!bytes) {
        FC_LOGE(kTag, "picture \"%s\" is missing; nothing is painted with it", fileName.c_str());
        return nullptr;
    }
    std::unique_ptr<engine::Image> image = engine::Image::decodePng(*bytes);
    if (!image || image->empty()) {
        FC_LOGE(kTag, "picture \"%s\" cannot be decoded; nothing is painted with it", fileName.c_str());
        return nullptr;
    }
    return std::shared_ptr<engine::Image>(std::move(image));
}

std::shared_ptr<engine::Image> MoxiDrawImageManager::lookUp(std::vector<DrawImageIcon>& cache,
                                                             const std::string& fileName) {
    for (const DrawImageIcon& icon : cache)
        if (icon.fileName == fileName) return icon.picture;
    // Callers share the cached picture, so paint applied to a working picture is still there at
    // the next lookup. A source of the same name is a separate decode and stays unpainted.
    cache.push_back(DrawImageIcon{fileName, decodePicture(fileName)});
    return cache.back().picture;
}

std::shared_ptr<engine::Image> MoxiDrawImageManager::getInitImageIcon(const std::string& fileName) {
    return lookUp(workingCache_, fileName);
}

std::shared_ptr<engine::Image> MoxiDrawImageManager::getDrawImageIcon(const std::string& fileName) {
    return lookUp(sourceCache_, fileName);
}

bool MoxiDrawImageManager::picturesMatch() const {
    // One byte offset serves both pictures in a pass, so sizes must agree and hold exactly four
    // bytes per pixel.
    return initImage_ && drawImage_ && !initImage_->empty() && initImage_->width() == drawImage_->width() &&
           initImage_->height() == drawImage_->height() && initImage_->byteSize() == drawImage_->byteSize() &&
           initImage_->byteSize() == static_cast<size_t>(initImage_->width()) * initImage_->height() * 4;
}

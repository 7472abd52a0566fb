#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

#include <filesystem>

namespace engine {

namespace {

/// Full path of a file as a cache key: "a//b/./c.png" and "a/b/c.png" are one texture.
std::string resolve(const std::string& name) {
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty()) return full;
    return std::filesystem::path(full).lexically_normal().string();
}

} // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() {
    // The director is created first, so it outlives the cache and the hook can be removed safely.
    purgeHook_ = Director::getInstance().addPurgeHook([this] { removeUnusedTextures(); });
}

TextureCache::~TextureCache() { Director::getInstance().removePurgeHook(purgeHook_); }

std::string TextureCache::keyFor(const std::string& fileNameOrKey) const {
    if (textures_.count(fileNameOrKey)) return fileNameOrKey;
    std::string full = resolve(fileNameOrKey);
    return full.empty() ? fileNameOrKey : full;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) {
        FC_LOGE("texture", "picture requested with an empty file name");
        return nullptr;
    }
    if (auto it = textures_.find(fileName); it != textures_.end()) return it->second.get();
    std::string full = resolve(fileName);
    if (full.empty()) {
        FC_LOGE("texture", "picture file not found: %s", fileName.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
    auto bytes = FileUtils::readFile(full);
    if (!bytes) {
        FC_LOGE("texture", "could not read picture file %s", full.c_str());
        return nullptr;
    }
    auto image = Image::decodePng(*bytes);
    if (!image || image->empty()) {
        FC_LOGE("texture", "could not decode picture file %s", full.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::create(*image);
    texture->setPath(full);
    textures_[full] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    Texture2D* texture = Texture2D::create(image);
    texture->setPath(key);
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileNameOrKey) const {
    auto it = textures_.find(keyFor(fileNameOrKey));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = it->second.get() == texture ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& fileNameOrKey) { textures_.erase(keyFor(fileNameOrKey)); }

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = it->second->getReferenceCount() == 1 ? textures_.erase(it) : std::next(it);
    }
}

} // namespace engine

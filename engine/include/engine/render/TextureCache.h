#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <map>
#include <string>

namespace engine {

class Image;

/// Textures loaded from picture files, shared by every sprite that names the same file.
///
/// A file name is looked up through the search paths (FileUtils) and the texture is kept under
/// the resulting full path, so two names of one file share a texture. A texture that only the
/// cache still holds (reference count 1) is unused; `removeUnusedTextures` drops those, and
/// the director's purge of cached data runs it.
class TextureCache {
public:
    static TextureCache& getInstance();

    /// The texture of a picture file, loaded on first use; null when the file is missing or is not
    /// a readable picture (logged). The cache keeps its own reference.
    Texture2D* addImage(const std::string& fileName);
    /// Adds a texture made from `image` under `key` (replacing any texture under that key).
    Texture2D* addImage(const Image& image, const std::string& key);
    /// The cached texture for a file name or key, or null; never loads.
    Texture2D* getTextureForKey(const std::string& fileNameOrKey) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileNameOrKey);
    void removeAllTextures();
    /// Drops every texture no sprite or other owner still holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return textures_.size(); }

    ~TextureCache();

private:
    TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    std::string keyFor(const std::string& fileNameOrKey) const;

    std::map<std::string, RefPtr<Texture2D>> textures_;
    int purgeHook_ = 0;
};

} // namespace engine

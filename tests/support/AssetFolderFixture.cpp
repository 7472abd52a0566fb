/*
 * Points the shared FileUtils at the fixture's temporary folder for one test and puts the saved
 * search settings back afterwards.
 */
#include "support/AssetFolderFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace fctest {

void AssetFolderFixture::SetUp() {
    engine::Director::getInstance().reset();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    savedRoot_ = files.getSearchRoot();
    savedPaths_ = files.getSearchPaths();
    files.setSearchRoot(dir_.str() + "/");
    files.setSearchPaths(searchPaths_);
}

void AssetFolderFixture::TearDown() {
    engine::Director::getInstance().reset();
    // Drained after the director's reset and before the cache is emptied, so that autoreleased
    // objects are let go before the textures they may use.
    engine::AutoreleasePool::current().drain();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::FileUtils::getInstance().setSearchRoot(savedRoot_);
    engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
}

} // namespace fctest

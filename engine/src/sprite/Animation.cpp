/*
 * Plays a list of textures on a sprite as a timed action. Starting remembers the sprite's texture
 * and rectangle, each update turns progress into a frame index, and stopping puts the remembered
 * picture back if the animation asks for it. On a target that is not a sprite the action runs
 * without showing anything.
 */
#include "engine/sprite/Animation.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/Sprite.h"

#include <cmath>

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) {
        FC_LOGE("Animation", "frame picture \"%s\" could not be loaded; frame left out", fileName.c_str());
        return;
    }
    frames_.emplace_back(texture);
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture) {
    if (!texture) {
        FC_LOGE("Animation", "null frame texture left out");
        return;
    }
    frames_.emplace_back(texture);
}

// Four frames with a delay of 0.1 and 3 loops last 1.2; without frames the result is 0.
float Animation::getDuration() const {
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

// A null animation is replaced by an empty one, because the constructor and the other methods use
// it unchecked.
Animate* Animate::create(Animation* animation) {
    if (!animation) FC_LOGE("Animate", "no animation given; playing nothing");
    auto* a = new Animate(animation ? animation : Animation::create());
    a->autorelease();
    return a;
}

// The duration is fixed here. Frames added to the animation later are shown, but within the same
// time.
Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), animation_(animation) {}

// The clone shares this Animation object and takes over no playing state.
Animate* Animate::clone() const { return create(animation_.get()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame index is -1, so the first update sets a texture even for frame 0.
    shown_ = -1;
    hadOriginal_ = false;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        originalTexture_ = sprite->getTexture();
        originalRect_ = sprite->getTextureRect();
        hadOriginal_ = true;
    }
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    const size_t count = animation_->getFrameCount();
    if (!sprite || count == 0) return;
    // With 3 frames and 2 loops the total is 6, and t = 0.5 gives index 3, the first frame of the
    // second loop. The small addend keeps a product that rounded just under a whole number from
    // showing the previous frame.
    const long total = static_cast<long>(count) * static_cast<long>(animation_->getLoops());
    // Frame k is shown from k/total of the way; the last one stays up to the end.
    long index = static_cast<long>(std::floor(static_cast<double>(t) * static_cast<double>(total) + 1e-6));
    // At t = 1 the index equals the total and is pulled back to the last frame. This clamp must
    // come first: a total of 0 gives -1 here, which the next line lifts to 0.
    if (index >= total) index = total - 1;
    if (index < 0) index = 0;
    if (index == shown_) return;
    shown_ = index;
    sprite->setTexture(animation_->getFrame(static_cast<size_t>(index) % count));
}

void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && hadOriginal_) {
        if (auto* sprite = dynamic_cast<Sprite*>(getTarget())) {
            sprite->setTexture(originalTexture_.get());
            // Setting the texture resets the rectangle to the whole picture, so the saved one has
            // to be applied afterwards.
            if (originalTexture_) sprite->setTextureRect(originalRect_);
        }
    }
    originalTexture_ = nullptr;
    // A second stop without a new start then restores nothing.
    hadOriginal_ = false;
    ActionInterval::stop();
}

} // namespace engine

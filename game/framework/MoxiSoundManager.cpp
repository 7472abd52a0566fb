/*
 * Passes the game's sound requests to the engine's audio object, and keeps the on/off switch and a
 * list of the loops that were started. Loops are appended as they start, so a search from the
 * front meets the oldest one first, and stopping a single loop begins with a search of that list.
 * New effects are dropped while the switch is off, but preloads go through either way.
 */
#include "framework/MoxiSoundManager.h"

#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cstdlib>

namespace {

engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }

} // namespace

MoxiSoundManager& MoxiSoundManager::getInstance() { return MoxiInstance<MoxiSoundManager>::get(); }

void MoxiSoundManager::onPlayEffect(const std::string& file) {
    if (!enabled_) return;
    audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void MoxiSoundManager::onPlayLoopEffect(const std::string& file) {
    if (!enabled_) return;
    // The engine stops an effect by channel while callers mostly know only the file name, so the
    // entry holds both. Starting the same file twice gives two entries with separate channels.
    const engine::EffectId channel = audio().playEffect(file, true, 1.0f, 0.0f, 1.0f);
    loopEffects_.push_back(LOOPEFFECT{file, channel});
}

void MoxiSoundManager::onStopLoopEffect(const std::string& file) {
    auto oldest = std::find_if(loopEffects_.begin(), loopEffects_.end(),
                               [&file](const LOOPEFFECT& e) { return e.name == file; });
    if (oldest == loopEffects_.end()) return;
    // The channel is read before the erase, which invalidates the iterator.
    audio().stopEffect(oldest->channel);
    loopEffects_.erase(oldest);
}

void MoxiSoundManager::stopLoopChannel(engine::EffectId channel) {
    auto entry = std::find_if(loopEffects_.begin(), loopEffects_.end(),
                              [channel](const LOOPEFFECT& e) { return e.channel == channel; });
    if (entry == loopEffects_.end()) return;
    audio().stopEffect(entry->channel);
    loopEffects_.erase(entry);
}

bool MoxiSoundManager::isLoopListed(engine::EffectId channel) const {
    return std::any_of(loopEffects_.begin(), loopEffects_.end(),
                       [channel](const LOOPEFFECT& e) { return e.channel == channel; });
}

void MoxiSoundManager::onStopAllEffect() { audio().stopAllEffects(); }

void MoxiSoundManager::onStopAllLoopEffect() {
    for (const LOOPEFFECT& e : loopEffects_) audio().stopEffect(e.channel);
    loopEffects_.clear();
}

void MoxiSoundManager::onPreloadEffect(const std::string& file) { audio().preloadEffect(file); }

void MoxiSoundManager::onPlayBgSound(const std::string& file) {
    audio().playBackgroundMusic(file, true);
    if (!enabled_) audio().stopBackgroundMusic(false);
}

void MoxiSoundManager::onPreloaderBgSound(const std::string& file) { audio().preloadBackgroundMusic(file); }

void MoxiSoundManager::onStopSound() {
    enabled_ = false;
    audio().stopAllEffects();
    // Loops are effects too, so the call above has already silenced them and the list can be
    // emptied without stopping each channel.
    loopEffects_.clear();
    audio().pauseBackgroundMusic();
}

void MoxiSoundManager::onPlaySound() {
    enabled_ = true;
    audio().resumeBackgroundMusic();
}

void MoxiSoundManager::onPlayBgSoundAD() {
    // Without this check, the end of an advertisement would bring back music that had been
    // switched off.
    if (enabled_) audio().resumeBackgroundMusic();
}

void MoxiSoundManager::onStopBgSoundAD() {
    if (enabled_) audio().pauseBackgroundMusic();
}

void MoxiSoundManager::onRandomEffect() {
    // A first draw of 5 leaves 2 and goes on; a second draw of 7 then gives 7 % 4 + 1 = 4, so
    // "tool4.mp3" plays.
    if (std::rand() % 3 != 2) return;
    const int n = std::rand() % 4 + 1;
    onPlayEffect("tool" + std::to_string(n) + ".mp3");
}

/*
 * Passes each audio call to a recorder and then to a real player, so that sound is heard and
 * logged alike. Callers get the player's answers and effect ids; toRecorded_ maps those ids to the
 * recorder's own, which stopEffect needs.
 */
#include "desktop/TeeAudioBackend.h"

namespace desktop {

using engine::EffectId;
using engine::SoundFile;

// Takes ownership of the player, which must not be null: the calls below use it unchecked.
TeeAudioBackend::TeeAudioBackend(std::unique_ptr<engine::AudioBackend> player,
                                 engine::RecordingAudioBackend::Clock clock)
    : player_(std::move(player)), recording_(std::move(clock)) {}

void TeeAudioBackend::playMusic(const SoundFile& file, bool loop) {
    recording_.playMusic(file, loop);
    player_->playMusic(file, loop);
}
void TeeAudioBackend::stopMusic(bool releaseData) {
    recording_.stopMusic(releaseData);
    player_->stopMusic(releaseData);
}
void TeeAudioBackend::pauseMusic() {
    recording_.pauseMusic();
    player_->pauseMusic();
}
void TeeAudioBackend::resumeMusic() {
    recording_.resumeMusic();
    player_->resumeMusic();
}
void TeeAudioBackend::preloadMusic(const SoundFile& file) {
    recording_.preloadMusic(file);
    player_->preloadMusic(file);
}
bool TeeAudioBackend::isMusicPlaying() {
    // Called only for the record; the answer comes from the player.
    recording_.isMusicPlaying();
    return player_->isMusicPlaying();
}
EffectId TeeAudioBackend::playEffect(const SoundFile& file, const engine::EffectParams& params) {
    EffectId recorded = recording_.playEffect(file, params);
    EffectId played = player_->playEffect(file, params);
    // If the player returns 7 and the recorder 3, the map holds 7 -> 3, and stopEffect(7) stops 3
    // in the recording. An effect the player could not start gets no entry.
    if (played != engine::kNoEffect) toRecorded_[played] = recorded;
    return played;
}
void TeeAudioBackend::stopEffect(EffectId id) {
    auto it = toRecorded_.find(id);
    recording_.stopEffect(it == toRecorded_.end() ? engine::kNoEffect : it->second);
    if (it != toRecorded_.end()) toRecorded_.erase(it);
    player_->stopEffect(id);
}
void TeeAudioBackend::stopAllEffects() {
    recording_.stopAllEffects();
    player_->stopAllEffects();
    // A later stop with an older id then reaches the recorder as kNoEffect.
    toRecorded_.clear();
}
void TeeAudioBackend::pauseAllEffects() {
    recording_.pauseAllEffects();
    player_->pauseAllEffects();
}
void TeeAudioBackend::resumeAllEffects() {
    recording_.resumeAllEffects();
    player_->resumeAllEffects();
}
void TeeAudioBackend::preloadEffect(const SoundFile& file) {
    recording_.preloadEffect(file);
    player_->preloadEffect(file);
}
void TeeAudioBackend::unloadEffect(const SoundFile& file) {
    recording_.unloadEffect(file);
    player_->unloadEffect(file);
}

} // namespace desktop

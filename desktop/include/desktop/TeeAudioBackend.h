#pragma once

#include "engine/audio/RecordingAudioBackend.h"

#include <map>
#include <memory>

namespace desktop {

/// Plays through one backend and records every call in a `RecordingAudioBackend`, so a
/// windowed run is heard and still has its sound log. Answers come from the playing backend;
/// effect ids are translated so the log's stop calls name the right effects.
class TeeAudioBackend : public engine::AudioBackend {
public:
    TeeAudioBackend(std::unique_ptr<engine::AudioBackend> player, engine::RecordingAudioBackend::Clock clock);

    const engine::RecordingAudioBackend& recording() const { return recording_; }

    void playMusic(const engine::SoundFile& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void preloadMusic(const engine::SoundFile& file) override;
    bool isMusicPlaying() override;
    engine::EffectId playEffect(const engine::SoundFile& file, const engine::EffectParams& params) override;
    void stopEffect(engine::EffectId id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const engine::SoundFile& file) override;
    void unloadEffect(const engine::SoundFile& file) override;

private:
    std::unique_ptr<engine::AudioBackend> player_;
    engine::RecordingAudioBackend recording_;
    std::map<engine::EffectId, engine::EffectId> toRecorded_; // player's id -> recording's id
};

} // namespace desktop

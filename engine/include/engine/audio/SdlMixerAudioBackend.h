#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>

namespace engine {

/// Plays through SDL2_mixer. The audio device is opened on the first call that needs it; if it
/// cannot be opened (or the engine was built without SDL2_mixer) the failure is logged once and
/// every call plays nothing. Pitch is not supported by the mixer and is ignored.
/// Set SDL_AUDIODRIVER=dummy to run without a sound card.
class SdlMixerAudioBackend : public AudioBackend {
public:
    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    /// Whether the engine was built with SDL2_mixer.
    static bool compiledIn();
    /// Opens the device now if not yet tried; true when it is open.
    bool open();
    /// True while the given effect is still sounding (finished, stopped or unknown: false).
    bool isEffectPlaying(EffectId id);

    void playMusic(const SoundFile& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void preloadMusic(const SoundFile& file) override;
    bool isMusicPlaying() override;

    EffectId playEffect(const SoundFile& file, const EffectParams& params) override;
    void stopEffect(EffectId id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const SoundFile& file) override;
    void unloadEffect(const SoundFile& file) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

#pragma once

#include <string>

namespace engine {

/// Identifies one started sound effect; 0 means "nothing was started".
using EffectId = unsigned int;
inline constexpr EffectId kNoEffect = 0;

/// A sound file as the game named it and where it was found; `path` is empty when missing.
struct SoundFile {
    std::string name;
    std::string path;
    bool found() const { return !path.empty(); }
};

/// How an effect is played. Pitch 1 is unchanged, pan -1 left .. 1 right, gain 0 .. 1.
struct EffectParams {
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
};

/// What actually makes (or records) sound behind `AudioEngine`.
///
/// The facade resolves file names before calling; a backend given a file that was not found
/// plays nothing and answers kNoEffect / false. Effect ids are unique for the backend's life.
/// All calls come from the engine's main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void playMusic(const SoundFile& file, bool loop) = 0;
    /// Stops the music; with `releaseData` the decoded track is dropped as well.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void preloadMusic(const SoundFile& file) = 0;
    /// True while music is started and neither stopped, paused nor finished.
    virtual bool isMusicPlaying() = 0;

    virtual EffectId playEffect(const SoundFile& file, const EffectParams& params) = 0;
    /// Unknown or finished ids are ignored.
    virtual void stopEffect(EffectId id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void preloadEffect(const SoundFile& file) = 0;
    /// Stops the file's playing effects and drops its decoded data.
    virtual void unloadEffect(const SoundFile& file) = 0;
};

} // namespace engine

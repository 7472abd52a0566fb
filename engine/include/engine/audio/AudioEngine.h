#pragma once

#include "engine/audio/AudioBackend.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace engine {

/// The engine's simple audio player: one background-music track and any number of effects.
///
/// File names resolve through `FileUtils::fullPathForFilename` (or the resolver set for tests).
/// A missing file logs one warning per name and plays nothing; its effect id is kNoEffect (0).
/// The work is done by a pluggable backend; the default is a silent `RecordingAudioBackend`,
/// so headless runs make no noise. Main thread only.
class AudioEngine {
public:
    using PathResolver = std::function<std::string(const std::string& name)>;

    static AudioEngine& getInstance();

    /// Installs a backend (the old one is destroyed first); returns the installed one.
    /// Passing null installs a fresh silent recording backend.
    AudioBackend& setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    /// Replaces the file lookup; null restores `FileUtils`.
    void setPathResolver(PathResolver resolver);

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void preloadBackgroundMusic(const std::string& file);
    bool isBackgroundMusicPlaying();

    EffectId playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(EffectId id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

private:
    AudioEngine();
    SoundFile resolve(const std::string& name);

    std::unique_ptr<AudioBackend> backend_;
    PathResolver resolver_;
    std::set<std::string> reportedMissing_;
};

} // namespace engine

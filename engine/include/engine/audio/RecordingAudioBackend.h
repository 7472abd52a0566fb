#pragma once

#include "engine/audio/AudioBackend.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Which backend operation a recorded call was.
enum class AudioOp {
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    PreloadMusic,
    IsMusicPlaying,
    PlayEffect,
    StopEffect,
    StopAllEffects,
    PauseAllEffects,
    ResumeAllEffects,
    PreloadEffect,
    UnloadEffect,
};

const char* audioOpName(AudioOp op);

/// One call as the recording backend saw it, with its answer.
struct AudioCall {
    double time = 0.0;
    AudioOp op = AudioOp::PlayMusic;
    SoundFile file;          ///< play / preload / unload
    EffectParams params;     ///< PlayEffect; `loop` also for PlayMusic
    bool releaseData = false; ///< StopMusic
    EffectId effect = kNoEffect; ///< StopEffect's argument, PlayEffect's answer
    bool playing = false;     ///< IsMusicPlaying's answer
};

/// A silent backend that records every call with the time from its clock and what it answered.
///
/// It keeps the state a player would have: music playing/paused, the set of live effect ids.
/// Music never finishes by itself and effects end only when stopped. Ids start at 1 and are
/// never reused; a missing file answers kNoEffect and starts nothing.
class RecordingAudioBackend : public AudioBackend {
public:
    using Clock = std::function<double()>;

    /// Default clock: seconds since construction (steady clock).
    RecordingAudioBackend();
    explicit RecordingAudioBackend(Clock clock);

    void setClock(Clock clock);

    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<AudioCall> callsOf(AudioOp op) const;
    void clearCalls() { calls_.clear(); }

    /// Effects started and not stopped (nor unloaded).
    const std::vector<EffectId>& liveEffects() const { return live_; }
    bool effectsPaused() const { return effectsPaused_; }
    /// Name of the current music file; empty when none was started or it was stopped.
    const std::string& musicName() const { return musicName_; }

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
    AudioCall& record(AudioOp op);

    Clock clock_;
    std::vector<AudioCall> calls_;
    std::vector<EffectId> live_;
    std::vector<std::string> liveNames_; // parallel to live_
    EffectId nextId_ = 1;
    bool effectsPaused_ = false;
    std::string musicName_;
    bool musicPlaying_ = false;
};

} // namespace engine

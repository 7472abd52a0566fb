#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/audio/AudioBackend.h"

#include <string>
#include <vector>

/// A looping effect that was started and not yet stopped by name.
struct LOOPEFFECT {
    std::string name;
    engine::EffectId channel = engine::kNoEffect;
};

/// The one way the game plays sound: background music, one-shot effects and named looping
/// effects, all under one on/off switch (on at every start, never saved). Plays through the
/// engine's `AudioEngine`. Main thread only.
class MoxiSoundManager {
public:
    /// The one manager, created on first use with the switch on and no loop effects.
    static MoxiSoundManager& getInstance();

    /// Plays the effect once when the switch is on.
    void onPlayEffect(const std::string& file);
    /// Starts the effect looping when the switch is on and remembers it under its name.
    void onPlayLoopEffect(const std::string& file);
    /// Stops the oldest loop effect of that name and forgets it, one entry per call (an entry
    /// left over from an earlier scene, already quiet, counts like any other); an unknown name is
    /// ignored.
    void onStopLoopEffect(const std::string& file);
    /// Stops the loop effect on that channel and forgets it, if it is still listed.
    void stopLoopChannel(engine::EffectId channel);
    bool isLoopListed(engine::EffectId channel) const;
    /// Stops every effect; the loop list stays as it is. The scene switch calls it.
    void onStopAllEffect();
    /// Stops every loop effect's channel and forgets them all.
    void onStopAllLoopEffect();
    void onPreloadEffect(const std::string& file);

    /// Starts the music looping; with the switch off it is stopped again at once (kept loaded).
    void onPlayBgSound(const std::string& file);
    void onPreloaderBgSound(const std::string& file);

    /// Switch off: no effects, loop entries dropped, music paused.
    void onStopSound();
    /// Switch on: music resumes; loop effects stopped by the switch do not come back.
    void onPlaySound();
    /// Resume / pause the music around a full-screen advertisement, only while the switch is on.
    void onPlayBgSoundAD();
    void onStopBgSoundAD();

    /// With one chance in three plays "tool1.mp3" to "tool4.mp3" (rand decides), like onPlayEffect.
    void onRandomEffect();

    bool isEnabled() const { return enabled_; }
    const std::vector<LOOPEFFECT>& getLoopEffects() const { return loopEffects_; }

private:
    friend class MoxiInstance<MoxiSoundManager>;
    MoxiSoundManager() = default;

    bool enabled_ = true;
    std::vector<LOOPEFFECT> loopEffects_;
};

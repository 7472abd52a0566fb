/*
 * An audio backend that plays nothing: it logs each call with a time and keeps just enough state
 * to answer as a player would. Music is a name and a playing flag, and effects are two parallel
 * lists of ids and names. An effect never ends by itself here; it stays live until it is stopped
 * or its file is unloaded.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <chrono>

namespace engine {

// The switch has no default, so a compiler can warn when a new AudioOp lacks a name; a value
// outside the enum gives "?".
const char* audioOpName(AudioOp op) {
    switch (op) {
    case AudioOp::PlayMusic: return "playMusic";
    case AudioOp::StopMusic: return "stopMusic";
    case AudioOp::PauseMusic: return "pauseMusic";
    case AudioOp::ResumeMusic: return "resumeMusic";
    case AudioOp::PreloadMusic: return "preloadMusic";
    case AudioOp::IsMusicPlaying: return "isMusicPlaying";
    case AudioOp::PlayEffect: return "playEffect";
    case AudioOp::StopEffect: return "stopEffect";
    case AudioOp::StopAllEffects: return "stopAllEffects";
    case AudioOp::PauseAllEffects: return "pauseAllEffects";
    case AudioOp::ResumeAllEffects: return "resumeAllEffects";
    case AudioOp::PreloadEffect: return "preloadEffect";
    case AudioOp::UnloadEffect: return "unloadEffect";
    }
    return "?";
}

namespace {
RecordingAudioBackend::Clock steadyClock() {
    // Captured by value, so times are seconds since this clock was made.
    auto start = std::chrono::steady_clock::now();
    return [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}
} // namespace

RecordingAudioBackend::RecordingAudioBackend() : clock_(steadyClock()) {}

RecordingAudioBackend::RecordingAudioBackend(Clock clock) : clock_(clock ? std::move(clock) : steadyClock()) {}

// An empty clock brings back a steady one that starts from zero; calls already recorded keep their
// old times.
void RecordingAudioBackend::setClock(Clock clock) { clock_ = clock ? std::move(clock) : steadyClock(); }

// The reference points into calls_ and is good only until the next record, as growth may move the
// calls. Callers fill in the remaining fields at once.
AudioCall& RecordingAudioBackend::record(AudioOp op) {
    AudioCall call;
    call.time = clock_();
    call.op = op;
    calls_.push_back(std::move(call));
    return calls_.back();
}

// Returns copies in the order of the calls, unaffected by later recording.
std::vector<AudioCall> RecordingAudioBackend::callsOf(AudioOp op) const {
    std::vector<AudioCall> out;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out), [op](const AudioCall& c) { return c.op == op; });
    return out;
}

void RecordingAudioBackend::playMusic(const SoundFile& file, bool loop) {
    AudioCall& call = record(AudioOp::PlayMusic);
    call.file = file;
    call.params.loop = loop;
    // A missing file also clears the name, so a later resume does not bring back the music before
    // it.
    musicName_ = file.found() ? file.name : std::string();
    musicPlaying_ = file.found();
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
    record(AudioOp::StopMusic).releaseData = releaseData;
    musicPlaying_ = false;
    musicName_.clear();
}

void RecordingAudioBackend::pauseMusic() {
    record(AudioOp::PauseMusic);
    // The name stays, which is what lets resumeMusic continue.
    musicPlaying_ = false;
}

void RecordingAudioBackend::resumeMusic() {
    record(AudioOp::ResumeMusic);
    // Resuming only continues music that was started and not stopped.
    musicPlaying_ = !musicName_.empty();
}

void RecordingAudioBackend::preloadMusic(const SoundFile& file) { record(AudioOp::PreloadMusic).file = file; }

bool RecordingAudioBackend::isMusicPlaying() {
    // Asking is itself recorded, together with the answer given.
    record(AudioOp::IsMusicPlaying).playing = musicPlaying_;
    return musicPlaying_;
}

EffectId RecordingAudioBackend::playEffect(const SoundFile& file, const EffectParams& params) {
    AudioCall& call = record(AudioOp::PlayEffect);
    call.file = file;
    call.params = params;
    // The call is already recorded at this point, but a missing file uses up no id and does not
    // become live.
    if (!file.found()) return kNoEffect;
    call.effect = nextId_++;
    // live_ and liveNames_ must change together: the same position in both describes one effect.
    live_.push_back(call.effect);
    liveNames_.push_back(file.name);
    return call.effect;
}

void RecordingAudioBackend::stopEffect(EffectId id) {
    record(AudioOp::StopEffect).effect = id;
    auto it = std::find(live_.begin(), live_.end(), id);
    // An unknown or already stopped id leaves only its record.
    if (it == live_.end()) return;
    // The name goes first because its position is computed from it, which the erase on live_
    // invalidates.
    liveNames_.erase(liveNames_.begin() + (it - live_.begin()));
    live_.erase(it);
}

void RecordingAudioBackend::stopAllEffects() {
    record(AudioOp::StopAllEffects);
    live_.clear();
    liveNames_.clear();
}

void RecordingAudioBackend::pauseAllEffects() {
    record(AudioOp::PauseAllEffects);
    // Only the flag changes; paused effects remain live and can still be stopped.
    effectsPaused_ = true;
}

void RecordingAudioBackend::resumeAllEffects() {
    record(AudioOp::ResumeAllEffects);
    effectsPaused_ = false;
}

void RecordingAudioBackend::preloadEffect(const SoundFile& file) { record(AudioOp::PreloadEffect).file = file; }

void RecordingAudioBackend::unloadEffect(const SoundFile& file) {
    record(AudioOp::UnloadEffect).file = file;
    // Runs backwards because erasing shifts later items down: after removing position 1 of 3, the
    // old position 2 moves to 1 but has been checked already.
    for (size_t i = live_.size(); i-- > 0;) {
        if (liveNames_[i] == file.name) {
            live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(i));
            liveNames_.erase(liveNames_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

} // namespace engine

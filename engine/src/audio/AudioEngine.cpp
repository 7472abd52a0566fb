/*
 * A single entry point for music and sound effects that turns file names into paths and hands the
 * work to an exchangeable backend. Calls that name a file go through resolve first; the others are
 * passed straight on. There is always a backend between calls, because the constructor and
 * setBackend both fall back to the recording one.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
constexpr const char* kTag = "audio";
}

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

AudioBackend& AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend closes its device before the new one may open it.
    backend_.reset();
    // Null selects the recording backend, so the reference returned is valid; it lasts until the
    // next setBackend.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    return *backend_;
}

void AudioEngine::setPathResolver(PathResolver resolver) {
    resolver_ = std::move(resolver);
    // A new resolver may find other files, so names still missing are reported once more.
    reportedMissing_.clear();
}

// A missing file still yields a SoundFile with its name and no path, and the backend decides what
// to do with it.
SoundFile AudioEngine::resolve(const std::string& name) {
    SoundFile file{name, {}};
    if (name.empty()) {
        FC_LOGW(kTag, "empty sound file name");
        return file;
    }
    file.path = resolver_ ? resolver_(name) : FileUtils::getInstance().fullPathForFilename(name);
    // The insert succeeds only the first time, so a missing sound played every frame logs one
    // warning.
    if (!file.found() && reportedMissing_.insert(name).second) {
        FC_LOGW(kTag, "sound file not found: %s", name.c_str());
    }
    return file;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) { backend_->playMusic(resolve(file), loop); }

void AudioEngine::stopBackgroundMusic(bool releaseData) { backend_->stopMusic(releaseData); }

void AudioEngine::pauseBackgroundMusic() { backend_->pauseMusic(); }

void AudioEngine::resumeBackgroundMusic() { backend_->resumeMusic(); }

void AudioEngine::preloadBackgroundMusic(const std::string& file) { backend_->preloadMusic(resolve(file)); }

bool AudioEngine::isBackgroundMusicPlaying() { return backend_->isMusicPlaying(); }

EffectId AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    EffectParams params{loop, pitch, pan, gain};
    return backend_->playEffect(resolve(file), params);
}

void AudioEngine::stopEffect(EffectId id) { backend_->stopEffect(id); }

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::pauseAllEffects() { backend_->pauseAllEffects(); }

void AudioEngine::resumeAllEffects() { backend_->resumeAllEffects(); }

void AudioEngine::preloadEffect(const std::string& file) { backend_->preloadEffect(resolve(file)); }

void AudioEngine::unloadEffect(const std::string& file) { backend_->unloadEffect(resolve(file)); }

} // namespace engine

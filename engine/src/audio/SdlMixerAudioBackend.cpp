/*
 * Plays sound through SDL2_mixer, or does nothing but warn once when built without it. The device
 * opens on the first call that needs it, and calls that only stop, pause or ask leave it closed.
 * Decoded files are cached by path until they are released or the backend dies. Effects get
 * increasing ids that are mapped to mixer channels, so an old id cannot stop a newer sound on the
 * same channel.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include "engine/base/Log.h"

#include <string>
#include <unordered_map>
#include <vector>

#if FC_HAVE_SDL_MIXER
#include <SDL.h>
#include <SDL_mixer.h>
#endif

namespace engine {

namespace {
constexpr const char* kTag = "audio";
}

#if FC_HAVE_SDL_MIXER

namespace {
constexpr int kInitialChannels = 16;
// Growth doubles the channels, so 16 reaches this limit after four steps.
constexpr int kMaxChannels = 256;

int toVolume(float gain) {
    // Written as a negation so that NaN also ends up silent instead of reaching the int
    // conversion.
    if (!(gain > 0.0f)) return 0;
    if (gain >= 1.0f) return MIX_MAX_VOLUME;
    // Adding 0.5 rounds to the nearest step: with a maximum of 128, gain 0.5 gives 64.
    return static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f);
}

Uint8 sideLevel(float away) {
    // `away` is how far the pan points to the other side, 0 .. 1.
    if (!(away > 0.0f)) return 255;
    if (away >= 1.0f) return 0;
    // Half way to the other side gives 128 out of 255.
    return static_cast<Uint8>(255.0f * (1.0f - away) + 0.5f);
}
} // namespace

struct SdlMixerAudioBackend::Impl {
    // Set by the first attempt, so a missing device is reported once and not retried for every
    // sound.
    bool tried = false;
    bool isOpen = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::unordered_map<std::string, Mix_Music*> musics;
    // Borrowed from musics, which owns it; it must be cleared whenever that entry is freed.
    Mix_Music* currentMusic = nullptr;
    std::vector<EffectId> owners;                // effect id now on each channel
    std::unordered_map<EffectId, int> channelOf; // live ids only
    EffectId nextId = 1;

    bool open() {
        if (tried) return isOpen;
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            FC_LOGE(kTag, "cannot start SDL audio: %s", SDL_GetError());
            return false;
        }
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG); // missing decoders only limit the formats
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            FC_LOGE(kTag, "cannot open the audio device: %s", Mix_GetError());
            // Undoes the steps above in reverse, since close() does nothing unless isOpen is set.
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // Uses the count the mixer really granted, so owners has one slot per channel.
        owners.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), kNoEffect);
        isOpen = true;
        return true;
    }

    // Playback halts before the data is freed, and the data is freed while the mixer is still
    // open. tried stays set, so open() returns false afterwards.
    void close() {
        if (!isOpen) return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& entry : chunks) Mix_FreeChunk(entry.second);
        for (auto& entry : musics) Mix_FreeMusic(entry.second);
        chunks.clear();
        musics.clear();
        currentMusic = nullptr;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        isOpen = false;
    }

    // Returns a pointer that the cache owns. A failed load is not cached, so the next play tries
    // the file again.
    Mix_Chunk* chunk(const SoundFile& file) {
        auto it = chunks.find(file.path);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* loaded = Mix_LoadWAV(file.path.c_str());
        if (!loaded) {
            FC_LOGW(kTag, "cannot decode sound %s: %s", file.name.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks.emplace(file.path, loaded);
        return loaded;
    }

    Mix_Music* music(const SoundFile& file) {
        auto it = musics.find(file.path);
        if (it != musics.end()) return it->second;
        Mix_Music* loaded = Mix_LoadMUS(file.path.c_str());
        if (!loaded) {
            // The name's ending picks the decoder; a file whose content is another format
            // (a WAV saved as ".mp3") is found by looking at its content instead.
            std::string byName = Mix_GetError();
            // The first error was copied above because this attempt may overwrite it. The argument
            // 1 makes the mixer close rw itself, even on failure.
            if (SDL_RWops* rw = SDL_RWFromFile(file.path.c_str(), "rb")) loaded = Mix_LoadMUS_RW(rw, 1);
            if (!loaded) FC_LOGW(kTag, "cannot decode music %s: %s", file.name.c_str(), byName.c_str());
        }
        if (!loaded) return nullptr;
        musics.emplace(file.path, loaded);
        return loaded;
    }

    int startOnChannel(Mix_Chunk* sound, bool loop) {
        // Channel -1 picks the first free one. The last argument counts repeats after the first
        // play: 0 plays once and -1 loops without end.
        int channel = Mix_PlayChannel(-1, sound, loop ? -1 : 0);
        if (channel >= 0) return channel;
        // A count of -1 changes nothing and just returns how many channels there are.
        int count = Mix_AllocateChannels(-1);
        if (count >= kMaxChannels) return -1;
        // Every channel is busy: grow instead of cutting a sound short.
        owners.resize(static_cast<size_t>(Mix_AllocateChannels(count * 2)), kNoEffect);
        return Mix_PlayChannel(-1, sound, loop ? -1 : 0);
    }

    // Gives the channel a new id and forgets the one before it. If id 3 ended on channel 0 and a
    // new sound starts there, 3 leaves channelOf and the new id takes the slot.
    EffectId claim(int channel) {
        if (static_cast<size_t>(channel) >= owners.size()) owners.resize(static_cast<size_t>(channel) + 1, kNoEffect);
        EffectId previous = owners[static_cast<size_t>(channel)];
        if (previous != kNoEffect) channelOf.erase(previous);
        EffectId id = nextId++;
        owners[static_cast<size_t>(channel)] = id;
        channelOf[id] = channel;
        return id;
    }

    // Finds the channel an id still owns, or -1. A sound that has finished keeps its channel until
    // another claims it, so this alone does not tell whether it is audible.
    int liveChannel(EffectId id) const {
        auto it = channelOf.find(id);
        if (it == channelOf.end()) return -1;
        return owners[static_cast<size_t>(it->second)] == id ? it->second : -1;
    }
};

SdlMixerAudioBackend::SdlMixerAudioBackend() : impl_(std::make_unique<Impl>()) {}

SdlMixerAudioBackend::~SdlMixerAudioBackend() { impl_->close(); }

bool SdlMixerAudioBackend::compiledIn() { return true; }

bool SdlMixerAudioBackend::open() { return impl_->open(); }

bool SdlMixerAudioBackend::isEffectPlaying(EffectId id) {
    if (!impl_->isOpen) return false;
    int channel = impl_->liveChannel(id);
    // The mixer is asked as well, because a finished sound still owns its channel.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudioBackend::playMusic(const SoundFile& file, bool loop) {
    if (!impl_->open()) return;
    // The old music stops even if the new file is missing or cannot be decoded.
    Mix_HaltMusic();
    impl_->currentMusic = nullptr;
    if (!file.found()) return;
    Mix_Music* track = impl_->music(file);
    if (!track) return;
    // For music the number is the count of plays, so 1 means once, unlike the 0 used for channels.
    if (Mix_PlayMusic(track, loop ? -1 : 1) != 0) {
        FC_LOGW(kTag, "cannot play music %s: %s", file.name.c_str(), Mix_GetError());
        return;
    }
    impl_->currentMusic = track;
}

void SdlMixerAudioBackend::stopMusic(bool releaseData) {
    if (!impl_->isOpen) return;
    Mix_HaltMusic();
    // Without releaseData the track stays cached and current, so a later stop that asks for
    // release can still free it.
    if (releaseData && impl_->currentMusic) {
        for (auto it = impl_->musics.begin(); it != impl_->musics.end(); ++it) {
            if (it->second == impl_->currentMusic) {
                Mix_FreeMusic(it->second);
                impl_->musics.erase(it);
                break;
            }
        }
        impl_->currentMusic = nullptr;
    }
}

void SdlMixerAudioBackend::pauseMusic() {
    if (impl_->isOpen) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (impl_->isOpen) Mix_ResumeMusic();
}

void SdlMixerAudioBackend::preloadMusic(const SoundFile& file) {
    if (file.found() && impl_->open()) impl_->music(file);
}

bool SdlMixerAudioBackend::isMusicPlaying() {
    // The mixer counts paused music as playing, so the pause is checked separately.
    return impl_->isOpen && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

EffectId SdlMixerAudioBackend::playEffect(const SoundFile& file, const EffectParams& params) {
    // The file is checked first, so a missing one does not open the device.
    if (!file.found() || !impl_->open()) return kNoEffect;
    Mix_Chunk* sound = impl_->chunk(file);
    if (!sound) return kNoEffect;
    int channel = impl_->startOnChannel(sound, params.loop);
    if (channel < 0) {
        FC_LOGW(kTag, "no free channel for %s: %s", file.name.c_str(), Mix_GetError());
        return kNoEffect;
    }
    // Set for every sound, because a channel keeps the volume of the one it played before.
    Mix_Volume(channel, toVolume(params.gain));
    // Left then right: pan 0.5 gives 128 and 255, which moves the sound to the right.
    Mix_SetPanning(channel, sideLevel(params.pan), sideLevel(-params.pan));
    return impl_->claim(channel);
}

void SdlMixerAudioBackend::stopEffect(EffectId id) {
    if (!impl_->isOpen) return;
    int channel = impl_->liveChannel(id);
    // The id keeps its slot until the channel is reused, so stopping it again just halts a silent
    // channel.
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerAudioBackend::stopAllEffects() {
    // -1 addresses all effect channels; music is played apart from them and goes on.
    if (impl_->isOpen) Mix_HaltChannel(-1);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    if (impl_->isOpen) Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    if (impl_->isOpen) Mix_Resume(-1);
}

void SdlMixerAudioBackend::preloadEffect(const SoundFile& file) {
    if (file.found() && impl_->open()) impl_->chunk(file);
}

void SdlMixerAudioBackend::unloadEffect(const SoundFile& file) {
    if (!impl_->isOpen) return;
    auto it = impl_->chunks.find(file.path);
    if (it == impl_->chunks.end()) return;
    // The mixer halts every channel still playing the chunk before freeing it.
    Mix_FreeChunk(it->second);
    // Erased right after freeing, so the next play loads the file anew instead of using a dead
    // pointer.
    impl_->chunks.erase(it);
}

#else // without SDL2_mixer: every call plays nothing

// Holds only the flag that keeps the warning to one per backend.
struct SdlMixerAudioBackend::Impl {
    bool reported = false;
    void report() {
        if (reported) return;
        reported = true;
        FC_LOGW(kTag, "built without SDL2_mixer: sound is off");
    }
};

SdlMixerAudioBackend::SdlMixerAudioBackend() : impl_(std::make_unique<Impl>()) {}
SdlMixerAudioBackend::~SdlMixerAudioBackend() = default;
bool SdlMixerAudioBackend::compiledIn() { return false; }
bool SdlMixerAudioBackend::open() {
    impl_->report();
    return false;
}
bool SdlMixerAudioBackend::isEffectPlaying(EffectId) { return false; }
// Calls that should make sound report that it is off; preloading, stopping and pausing stay
// silent.
void SdlMixerAudioBackend::playMusic(const SoundFile&, bool) { impl_->report(); }
void SdlMixerAudioBackend::stopMusic(bool) {}
void SdlMixerAudioBackend::pauseMusic() {}
void SdlMixerAudioBackend::resumeMusic() {}
void SdlMixerAudioBackend::preloadMusic(const SoundFile&) {}
bool SdlMixerAudioBackend::isMusicPlaying() { return false; }
EffectId SdlMixerAudioBackend::playEffect(const SoundFile&, const EffectParams&) {
    impl_->report();
    // The same answer as a failed play, so callers need no special case for this build.
    return kNoEffect;
}
void SdlMixerAudioBackend::stopEffect(EffectId) {}
void SdlMixerAudioBackend::stopAllEffects() {}
void SdlMixerAudioBackend::pauseAllEffects() {}
void SdlMixerAudioBackend::resumeAllEffects() {}
void SdlMixerAudioBackend::preloadEffect(const SoundFile&) {}
void SdlMixerAudioBackend::unloadEffect(const SoundFile&) {}

#endif

} // namespace engine

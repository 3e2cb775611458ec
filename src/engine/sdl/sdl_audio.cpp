// The sound device through SDL_mixer: one chunk per clip, one channel per playing sound.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/sdl/sdl_internal.h"

namespace engine::sdl {
namespace {

class MixerDevice : public audio::AudioDevice {
  public:
    MixerDevice(int freq, Uint16 format, int channels) : freq_(freq), format_(format), channels_(channels) {
        // The channel count caps how many sounds play at once: with all 64 busy, Mix_PlayChannel
        // finds no free one and Play returns -1.
        Mix_AllocateChannels(64);
    }
    ~MixerDevice() override {
        // Playback stops before the chunks are freed, since a running channel still reads its
        // chunk. The pcm buffers outlive this body and go with the map afterwards.
        Mix_HaltChannel(-1);
        for (auto& [id, c] : chunks_) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int Play(const AudioClip& clip, float gain, float pan, bool loop, float pitch) override {
        Mix_Chunk* c = Chunk(clip);
        if (!c) return -1;
        int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0) return -1;
        // The returned handle is the mixer channel itself. A channel keeps the volume of its
        // previous sound, so gain and pan are set straight after the start.
        Update(ch, gain, pan);
        return ch;
    }
    void Update(int h, float gain, float pan) override {
        if (h < 0) return;
        // Gain 0.5 gives volume 64 of 128. Pan only lowers the far side: pan 0.5 gives left 127
        // and right 255.
        Mix_Volume(h, static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
        float l = pan > 0 ? 1 - pan : 1, r = pan < 0 ? 1 + pan : 1;
        Mix_SetPanning(h, static_cast<Uint8>(l * 255), static_cast<Uint8>(r * 255));
    }
    void Stop(int h) override {
        if (h >= 0) Mix_HaltChannel(h);
    }
    void Pause(int h, bool paused) override {
        if (h < 0) return;
        paused ? Mix_Pause(h) : Mix_Resume(h);
    }
    bool IsPlaying(int h) override { return h >= 0 && Mix_Playing(h); }
    float Length(const AudioClip& clip) override {
        Mix_Chunk* c = Chunk(clip);
        if (!c) return 0;
        // With 16-bit stereo a frame takes 4 bytes, so a chunk of 176400 bytes at 44100 Hz lasts
        // one second.
        int bytesPerFrame = (SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
        return bytesPerFrame > 0 ? static_cast<float>(c->alen) / bytesPerFrame / freq_ : 0;
    }

  private:
    struct Entry {
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> pcm;  // owned samples of generated clips
    };
    // Decodes a clip on first use and keeps the result under its id. A failed clip is kept as a
    // null chunk too, so it is neither tried nor warned about again.
    Mix_Chunk* Chunk(const AudioClip& clip) {
        auto it = chunks_.find(clip.id());
        if (it != chunks_.end()) return it->second.chunk;
        Entry e;
        if (!clip.fileBytes.empty()) {
            SDL_RWops* rw = SDL_RWFromConstMem(clip.fileBytes.data(), static_cast<int>(clip.fileBytes.size()));
            e.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
            if (!e.chunk) Log::Warning("Sound " + clip.name + " could not be read: " + Mix_GetError());
        } else if (!clip.samples.empty()) {
            // Generated tones: resample to the device rate as 16-bit frames.
            int frames = static_cast<int>(static_cast<double>(clip.samples.size()) * freq_ / clip.frequency);
            // Two bytes per sample and channel: 22050 samples at 22050 Hz become 44100 stereo
            // frames at 44100 Hz, or 176400 bytes.
            e.pcm.resize(static_cast<std::size_t>(frames) * channels_ * 2);
            auto* out = reinterpret_cast<int16_t*>(e.pcm.data());
            for (int i = 0; i < frames; ++i) {
                // Takes the sample at or just before the frame's time, without blending: from
                // 22050 to 44100 Hz, frame 3 maps to 1.5 and reads sample 1.
                std::size_t src = static_cast<std::size_t>(static_cast<double>(i) * clip.frequency / freq_);
                float v = src < clip.samples.size() ? clip.samples[src] : 0.f;
                auto s = static_cast<int16_t>(std::clamp(v, -1.f, 1.f) * 32767);
                for (int k = 0; k < channels_; ++k) out[i * channels_ + k] = s;
            }
            if (format_ == AUDIO_S16SYS) e.chunk = Mix_QuickLoad_RAW(e.pcm.data(), static_cast<Uint32>(e.pcm.size()));
        }
        Mix_Chunk* c = e.chunk;
        // The chunk points into pcm without owning it. Moving the vector keeps its heap buffer in
        // place, so that pointer stays good inside the map.
        chunks_.emplace(clip.id(), std::move(e));
        return c;
    }
    int freq_;
    Uint16 format_;
    int channels_;
    std::map<uint64_t, Entry> chunks_;
};
}  // namespace

std::shared_ptr<audio::AudioDevice> MakeMixerDevice() {
    // The game's own quit signals stay in place (see the window's set-up).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound device: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("The sound device could not be opened: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int freq = 44100, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    // The device may have opened with another rate or channel count than asked for, and both
    // resampling and Length depend on the real values.
    Mix_QuerySpec(&freq, &format, &channels);
    return std::make_shared<MixerDevice>(freq, format, channels);
}

}  // namespace engine::sdl

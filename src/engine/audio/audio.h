#pragma once
// Sound: clips by resource path ("Sounds/…", files when present, else short generated tones so that
// every sound is audible and distinct), audio sources with one-shot positional playback, volume,
// spatial blend and range against the listener, and mixers whose groups have exposed volume
// parameters in decibels. Without a sound device (headless) everything works the same, silently.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class AudioClip {
  public:
    std::string name;
    /// Generated tone samples (mono floats) or the file's bytes.
    std::vector<float> samples;
    int frequency = 22050;
    std::vector<uint8_t> fileBytes;
    bool generated = false;
    float length = 0;  // seconds
    uint64_t id() const { return id_; }
    AudioClip();

  private:
    uint64_t id_;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClips {
  public:
    /// The clip of a resource path: assets/<path>.wav, .ogg or .mp3 when present, else a tone whose
    /// pitch follows from the path. The same path gives the same clip.
    static AudioClipPtr Load(std::string_view path);
    static AudioClipPtr Tone(std::string_view name, float seconds = 0.25f);
    static void ClearCache();
};

/// Decibels to linear gain; -80 dB and below are silent.
float DecibelToGain(float dB);
float GainToDecibel(float gain);

class AudioMixer;

class AudioMixerGroup {
  public:
    std::string name;
    AudioMixer* audioMixer = nullptr;
};
using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
  public:
    static std::shared_ptr<AudioMixer> Create(std::string name);
    /// The game's mixer: groups "UI", "Employees", "Music", "Office" and "UIOpenClose" with the
    /// exposed volumes "Volume_UI", "Volume_Employee", "Volume_Music", "Volume_Office" and
    /// "Volume_OpenClose" (0 dB each). One per process.
    static std::shared_ptr<AudioMixer> Game();

    std::string name;
    AudioMixerGroupPtr AddGroup(const std::string& groupName);
    std::vector<AudioMixerGroupPtr> FindMatchingGroups(std::string_view subPath) const;
    AudioMixerGroupPtr Group(std::string_view groupName) const;
    /// Makes a group's volume settable by name, in decibels.
    void ExposeParameter(const std::string& parameter, const AudioMixerGroupPtr& group, float dB = 0);
    /// False when no such parameter is exposed.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    bool ClearFloat(std::string_view parameter);
    /// The linear gain of a group (product of its exposed volumes).
    float GroupGain(const AudioMixerGroup* group) const;

  private:
    struct Param {
        AudioMixerGroupPtr group;
        float dB = 0, defaultDb = 0;
    };
    std::vector<AudioMixerGroupPtr> groups_;
    std::map<std::string, Param, std::less<>> params_;
};

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioListener : public Component {
  public:
    AudioListener();
    ~AudioListener() override;
    /// Master volume (0..1).
    static float volume;
    /// Pauses and resumes every sound.
    static bool pause();
    static void set_pause(bool paused);
    /// The enabled listener (none: sounds are heard from the origin).
    static AudioListener* current();
};

class AudioSource : public Component {
  public:
    AudioSource();
    ~AudioSource() override;
    AudioClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    /// 0: not positional, 1: fully positional.
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Linear;
    AudioMixerGroupPtr outputAudioMixerGroup;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Plays a clip over whatever the source plays (several at once).
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    bool isPlaying() const;
    /// Gain the source's sounds play at now (mixer, distance, volume).
    float CurrentGain() const;
    float CurrentPan() const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume = 1);
};

namespace audio {

/// The sound device (SDL_mixer in the window backend).
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    /// Starts a clip; returns a handle (negative when it could not play).
    virtual int Play(const AudioClip& clip, float gain, float pan, bool loop, float pitch) = 0;
    virtual void Update(int handle, float gain, float pan) = 0;
    virtual void Stop(int handle) = 0;
    virtual void Pause(int handle, bool paused) = 0;
    virtual bool IsPlaying(int handle) = 0;
    /// Decoded length of a clip from a file (0 when unknown).
    virtual float Length(const AudioClip& clip) { return 0; }
};

/// A sound that plays now.
struct Voice {
    uint64_t id = 0;
    AudioClipPtr clip;
    const AudioSource* source = nullptr;
    float volumeScale = 1;
    bool loop = false;
    bool paused = false;
    bool oneShot = false;
    double startedAt = 0;  // unscaled seconds
    double pausedFor = 0;
    double pauseStart = 0;
    int handle = -1;
    float gain = 0, pan = 0;  // as last applied
};

class AudioSystem {
  public:
    static void SetDevice(std::shared_ptr<AudioDevice> device);
    static AudioDevice* device();
    /// The sounds playing now (tests read gains from here).
    static const std::vector<Voice>& voices();
    /// Recomputes gains (mixer changes, moving sources) and drops finished sounds.
    static void Update();
    static void StopAll();
    // Used by AudioSource.
    static void Start(const AudioSource* source, const AudioClipPtr& clip, float volumeScale, bool oneShot);
    static void StopSource(const AudioSource* source, bool oneShotsToo);
    static void PauseSource(const AudioSource* source, bool paused);
    static bool SourcePlaying(const AudioSource* source);
};

}  // namespace audio
}  // namespace engine

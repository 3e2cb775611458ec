#pragma once
// Every sound effect of the game: one-shot positional sounds on five mixer groups, one audio source
// per clip kept for reuse, sound and music switched on and off through the mixer's volumes, the
// open and close sounds of every popup and the click sound of short button taps.
//
// A component of the game scene with static access (not a registered service). Its creation step
// applies the player's mute settings, so it is made once the profile is loaded.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/object.h"

namespace game {

enum class MixerGroups : int { UISounds = 0, Employees = 1, Music = 2, Office = 3, UIOpenClose = 4 };

class IPopup;
class IPopupModule;

struct SoundSourceInstance {
    float TimeToUnloadSound = 10;
    engine::Ref<engine::AudioSource> Source;
    engine::AudioClipPtr Clip;
    bool Loop = false;
};

class SoundSystem : public engine::Component {
  public:
    static constexpr float kOnDb = -5, kOpenCloseOnDb = -15, kMusicOnDb = -8, kOffDb = -80;

    struct MixerLink {
        MixerGroups group;
        engine::AudioMixerGroupPtr mixerGroup;
    };
    /// The player's mute choices as the profile holds them.
    struct MuteSettings {
        bool MuteSound = false;
        bool MuteMusic = false;
    };

    // Scene settings.
    engine::AudioClipPtr ButtonSound = engine::AudioClips::Load("Sounds/UI/button");
    engine::AudioClipPtr UIOpenSound = engine::AudioClips::Load("Sounds/UI/popup_open");
    engine::AudioClipPtr UICloseSound = engine::AudioClips::Load("Sounds/UI/popup_close");
    engine::AudioClipPtr ShopBuyClip = engine::AudioClips::Load("Sounds/UI/shop_buy");
    /// Group value to mixer group; empty: the five groups of the game's mixer.
    std::vector<MixerLink> MixerLinks;
    /// Cloned for every new clip (none: a plain positional source).
    engine::Ref<engine::AudioSource> AudioSourceTemplate;

    /// Where the creation step reads the profile's mute settings (the user service's profile once it
    /// carries them; unset: nothing muted).
    static inline std::function<MuteSettings()> ProfileMuteSettings;

    static SoundSystem* Instance() { return instance_.get(); }

    static void PlaySound(const engine::AudioClipPtr& clip, engine::Vector3 position, float range, MixerGroups group,
                          float volume);
    static void PlayBuySound();
    static void PlayButtonSound();
    static void PlayUIOpenSound();
    static void PlayUICloseSound();
    static void MuteSound(bool mute);
    static void MuteMusic(bool mute);
    static engine::AudioSource* InitializeAudioSource(const engine::AudioClipPtr& clip, bool loop);
    /// Lowers the unload timers once a second and drops sources unused for 10 s (not run by the game).
    static void CheckSoundResTimer();

    /// The mixer group of a group value; raises std::out_of_range for a group without a link.
    static engine::AudioMixerGroupPtr MixerGroup(MixerGroups group);
    /// The cached source of a clip, or null.
    static engine::AudioSource* CachedSource(const engine::AudioClipPtr& clip);
    static std::size_t CachedSourceCount();
    /// Subscribes the open and close sounds to a popup module (the creation step does this for the
    /// registered one).
    void ListenTo(IPopupModule* popups);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    void OnPopupOpened(IPopup*) { PlayUIOpenSound(); }
    void OnPopupClosed(IPopup*) { PlayUICloseSound(); }
    static engine::Vector3 CameraPosition();

    static inline engine::Ref<SoundSystem> instance_;
    static inline std::map<const engine::AudioClip*, SoundSourceInstance> AudioClipUsages;
    static inline std::map<MixerGroups, engine::AudioMixerGroupPtr> audioMixer_;
    static inline engine::Ref<engine::Transform> CameraTransform;
    float checkSoundResTimer_ = 0;
    IPopupModule* listened_ = nullptr;
};

}  // namespace game

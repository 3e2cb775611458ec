/*
 * Plays one-shot clips through audio sources cached in a static map, one entry per clip pointer,
 * so a repeated sound reuses its source. Awake comes first: it publishes the instance that new
 * sources hang under, fills the table from group to mixer group, subscribes to the popup module
 * and applies the stored mute settings. PlaySound then gets or makes the source, sets it up afresh
 * for this play and fires it. Muting works apart from the sources, by writing decibel values to
 * parameters of the mixer.
 */
#include "framework/feedback/sound_system.h"

#include <stdexcept>
#include <string>

#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "framework/helpers/touch_timer.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"

namespace game {

namespace {

// The parameter names can't be built from the enum or group names: Employees maps to
// "Volume_Employee" and UIOpenClose to "Volume_OpenClose".
const char* VolumeParameter(MixerGroups group) {
    switch (group) {
        case MixerGroups::Office:
            return "Volume_Office";
        case MixerGroups::Employees:
            return "Volume_Employee";
        case MixerGroups::UISounds:
            return "Volume_UI";
        case MixerGroups::UIOpenClose:
            return "Volume_OpenClose";
        case MixerGroups::Music:
            return "Volume_Music";
    }
    return "";
}

// A group linked to a null mixer group is skipped, but a group with no link at all raises
// std::out_of_range from MixerGroup.
void SetVolume(MixerGroups group, float dB) {
    engine::AudioMixerGroupPtr g = SoundSystem::MixerGroup(group);
    if (g && g->audioMixer) g->audioMixer->SetFloat(VolumeParameter(group), dB);
}

}  // namespace

void SoundSystem::Awake() {
    instance_ = this;
    AudioClipUsages.clear();
    audioMixer_.clear();
    // Links set in the scene replace the default table as a whole, so a partial list leaves the
    // other groups unlinked, and MixerGroup throws for those.
    if (MixerLinks.empty()) {
        auto mixer = engine::AudioMixer::Game();
        MixerLinks = {{MixerGroups::UISounds, mixer->Group("UI")},
                      {MixerGroups::Employees, mixer->Group("Employees")},
                      {MixerGroups::Music, mixer->Group("Music")},
                      {MixerGroups::Office, mixer->Group("Office")},
                      {MixerGroups::UIOpenClose, mixer->Group("UIOpenClose")}};
    }
    // When a group is listed twice, the later link wins.
    for (const MixerLink& link : MixerLinks) audioMixer_[link.group] = link.mixerGroup;
    if (engine::Camera* cam = engine::Camera::main()) CameraTransform = cam->transform();
    ListenTo(ModuleManager::GetModule<IPopupModule>());
    MuteSettings mute = ProfileMuteSettings ? ProfileMuteSettings() : MuteSettings{};
    // Both calls look up mixer groups, so they must come after audioMixer_ has been filled.
    MuteMusic(mute.MuteMusic);
    MuteSound(mute.MuteSound);
}

// Moves the subscription from the previous module to the given one; null only detaches. The
// previous module is held as a raw pointer and is called here, so it must still exist.
void SoundSystem::ListenTo(IPopupModule* popups) {
    if (listened_) {
        listened_->EventPopupOpened().Remove(this, &SoundSystem::OnPopupOpened);
        listened_->EventPopupClosed().Remove(this, &SoundSystem::OnPopupClosed);
    }
    listened_ = popups;
    if (!popups) return;
    popups->EventPopupOpened().RemoveThenAdd(this, &SoundSystem::OnPopupOpened);
    popups->EventPopupClosed().RemoveThenAdd(this, &SoundSystem::OnPopupClosed);
}

void SoundSystem::OnDestroy() {
    // The cache is shared by all instances. If a newer one has already taken over in Awake, the
    // old one must not clear its state.
    if (instance_.get() != this) return;
    instance_.reset();
    AudioClipUsages.clear();
}

engine::AudioMixerGroupPtr SoundSystem::MixerGroup(MixerGroups group) {
    auto it = audioMixer_.find(group);
    if (it == audioMixer_.end())
        throw std::out_of_range("The given key was not present in the dictionary: mixer group " +
                                std::to_string(static_cast<int>(group)));
    return it->second;
}

engine::AudioSource* SoundSystem::CachedSource(const engine::AudioClipPtr& clip) {
    auto it = clip ? AudioClipUsages.find(clip.get()) : AudioClipUsages.end();
    return it == AudioClipUsages.end() ? nullptr : it->second.Source.get();
}

std::size_t SoundSystem::CachedSourceCount() { return AudioClipUsages.size(); }

// Returns the clip's live source, or makes one and caches it; the clip must not be null. On a
// cache hit the loop argument is ignored and the unload countdown goes back to 10. An entry whose
// source is gone is replaced by a new one.
engine::AudioSource* SoundSystem::InitializeAudioSource(const engine::AudioClipPtr& clip, bool loop) {
    auto it = AudioClipUsages.find(clip.get());
    if (it != AudioClipUsages.end() && it->second.Source) {
        it->second.TimeToUnloadSound = 10;
        return it->second.Source.get();
    }
    SoundSystem* self = instance_.get();
    if (!self) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("Sound_" + clip->name, self->transform());
    auto* source = go->AddComponent<engine::AudioSource>();
    // PlaySound later overwrites volume, blend, maximum distance and mixer group, so for its
    // sounds only the template's minimum distance and rolloff mode last.
    if (engine::AudioSource* tpl = self->AudioSourceTemplate.get()) {
        source->volume = tpl->volume;
        source->spatialBlend = tpl->spatialBlend;
        source->minDistance = tpl->minDistance;
        source->maxDistance = tpl->maxDistance;
        source->rolloffMode = tpl->rolloffMode;
        source->outputAudioMixerGroup = tpl->outputAudioMixerGroup;
    }
    source->loop = loop;
    SoundSourceInstance entry;
    entry.Source = source;
    entry.Clip = clip;
    entry.Loop = loop;
    AudioClipUsages[clip.get()] = std::move(entry);
    return source;
}

void SoundSystem::PlaySound(const engine::AudioClipPtr& clip, engine::Vector3 position, float range, MixerGroups group,
                            float volume) {
    if (!clip) return;
    engine::AudioSource* source = InitializeAudioSource(clip, false);
    if (!source) return;
    // The source is shared by every play of this clip, so all per-play values are set again here;
    // otherwise those of the last caller would remain.
    source->transform()->set_position(position);
    source->clip = clip;
    source->loop = false;
    source->maxDistance = range;
    source->volume = volume;
    source->spatialBlend = 1;
    source->outputAudioMixerGroup = MixerGroup(group);
    source->PlayOneShot(clip);
}

engine::Vector3 SoundSystem::CameraPosition() {
    // The camera found in Awake may be gone or may not have existed yet, so an empty reference is
    // looked up again. With no camera the position is the origin.
    if (!CameraTransform)
        if (engine::Camera* cam = engine::Camera::main()) CameraTransform = cam->transform();
    return CameraTransform ? CameraTransform->position() : engine::Vector3{};
}

void SoundSystem::PlayBuySound() {
    if (auto* s = instance_.get()) PlaySound(s->ShopBuyClip, CameraPosition(), 25, MixerGroups::UISounds, 1);
}
void SoundSystem::PlayButtonSound() {
    if (auto* s = instance_.get()) PlaySound(s->ButtonSound, CameraPosition(), 25, MixerGroups::UISounds, 1);
}
void SoundSystem::PlayUIOpenSound() {
    if (auto* s = instance_.get()) PlaySound(s->UIOpenSound, CameraPosition(), 25, MixerGroups::UIOpenClose, 1);
}
void SoundSystem::PlayUICloseSound() {
    if (auto* s = instance_.get()) PlaySound(s->UICloseSound, CameraPosition(), 25, MixerGroups::UIOpenClose, 1);
}

// Covers the four effect groups and leaves music alone. Open and close sounds come back at -15 dB,
// 10 dB below the others at -5.
void SoundSystem::MuteSound(bool mute) {
    SetVolume(MixerGroups::Office, mute ? kOffDb : kOnDb);
    SetVolume(MixerGroups::Employees, mute ? kOffDb : kOnDb);
    SetVolume(MixerGroups::UISounds, mute ? kOffDb : kOnDb);
    SetVolume(MixerGroups::UIOpenClose, mute ? kOffDb : kOpenCloseOnDb);
}

void SoundSystem::MuteMusic(bool mute) { SetVolume(MixerGroups::Music, mute ? kOffDb : kMusicOnDb); }

void SoundSystem::Update() {
    if (!engine::Input::GetMouseButtonUp(0)) return;
    engine::ui::EventSystem* es = engine::ui::EventSystem::current();
    engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    // Only short taps click: a release with the timer at 0.08 s plays the sound, one at 0.1 s or
    // more doesn't.
    if (!selected || TouchTimer::Seconds >= 0.1f) return;
    if (selected->GetComponentInChildren<engine::ui::Button>(true)) PlayButtonSound();
}

void SoundSystem::OnApplicationPause(bool paused) {
    for (auto& [clip, entry] : AudioClipUsages) {
        engine::AudioSource* s = entry.Source.get();
        if (!s) continue;
        if (paused)
            s->Pause();
        else
            s->UnPause();
    }
}

void SoundSystem::CheckSoundResTimer() {
    SoundSystem* self = instance_.get();
    if (!self) return;
    self->checkSoundResTimer_ += engine::Time::deltaTime();
    // The remainder is dropped at each tick, so a single frame of 2.5 s still counts as one tick.
    // A one-shot entry at 10 reaches 0 on the tenth tick after its last use; looping entries don't
    // count down.
    if (self->checkSoundResTimer_ < 1) return;
    self->checkSoundResTimer_ = 0;
    for (auto it = AudioClipUsages.begin(); it != AudioClipUsages.end();) {
        SoundSourceInstance& e = it->second;
        if (!e.Loop) e.TimeToUnloadSound -= 1;
        if (!e.Loop && e.TimeToUnloadSound <= 0) {
            if (engine::AudioSource* s = e.Source.get()) engine::Object::Destroy(s->gameObject());
            // Erasing yields the next valid iterator, which is why only the other branch advances.
            it = AudioClipUsages.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace game

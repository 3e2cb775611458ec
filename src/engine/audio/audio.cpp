/*
 * Keeps a list of playing voices and lets an optional device make them heard. Sources add voices
 * through AudioSystem::Start, and a PostUpdate callback drops the ones whose time is up and sends
 * fresh gain and pan for the rest. The end of a voice is worked out from World's realtime and the
 * clip length, not asked of the device, so the list behaves the same without one. Each voice holds
 * a plain pointer to its source, which is why a source removes its voices before it goes away.
 * Clips come from a cache by path, and mixers supply one factor of the gain.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"

namespace engine {
namespace {
uint64_t nextClipId = 1;

// The transparent comparison lets Load look up a string_view without first building a string.
std::map<std::string, AudioClipPtr, std::less<>>& ClipCache() {
    static std::map<std::string, AudioClipPtr, std::less<>> c;
    return c;
}

// 32-bit FNV-1a. The result depends on the bytes alone, so a name keeps its pitch from run to run,
// and the unsigned multiplication wraps by rule.
uint32_t Fnv(std::string_view s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Plain pointers, added by the listener's constructor and erased by its destructor. They stay in
// order of creation, which decides the one current() picks.
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> l;
    return l;
}
bool paused = false;

struct AudioState {
    std::shared_ptr<audio::AudioDevice> device;
    std::vector<audio::Voice> voices;
    // Starts at 1, so the default id 0 of a Voice never belongs to a started one.
    uint64_t nextVoice = 1;
};
AudioState& A() {
    static AudioState s;
    return s;
}

// Registers the callbacks once per process, however many sources are made. A second registration
// would run Update twice a frame.
void EnsureSystem() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameSystems::Add(FramePhase::PostUpdate, [] { audio::AudioSystem::Update(); });
    World::Resetting().Add([] { audio::AudioSystem::StopAll(); });
}
}  // namespace

AudioClip::AudioClip() : id_(nextClipId++) {}

// Makes a new clip on each call; only Load caches. The samples are computed here, so the length is
// known without a device.
AudioClipPtr AudioClips::Tone(std::string_view name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->generated = true;
    clip->frequency = 22050;
    // The remainder counts semitones above 220 Hz: 12 gives 440 Hz, and the highest, 30, gives
    // about 1245 Hz.
    uint32_t h = Fnv(name);
    // A pitch between 220 and 1320 Hz on a semitone grid, so that different names sound apart.
    float freq = 220.f * std::pow(2.f, static_cast<float>(h % 31) / 12.f);
    // The fraction is cut off: 0.25 s at 22050 Hz is 5512.5, so 5512 samples.
    int n = static_cast<int>(seconds * clip->frequency);
    clip->samples.resize(n);
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / clip->frequency;
        // Rises from zero over the first 5 ms, then falls in a straight line to zero at the end,
        // so the tone neither starts nor stops with a click. Halfway through, the factor is 0.5.
        float env = std::min(1.f, t * 200.f) * std::max(0.f, 1.f - t / seconds);
        clip->samples[i] = 0.4f * env * std::sin(2.f * mathf::PI * freq * t);
    }
    clip->length = seconds;
    return clip;
}

// Tries the extensions in order and takes the first file that can be read, else a tone. Either
// result is cached, so a file added later is not noticed until ClearCache.
AudioClipPtr AudioClips::Load(std::string_view path) {
    auto& cache = ClipCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    AudioClipPtr clip;
    std::string error;
    // An empty path or one that fails the check never reaches the disk and goes straight to the
    // tone.
    if (!path.empty() && files::CheckRelativePath(path, &error)) {
        auto root = Resources::AssetsRoot();
        for (const char* ext : {".wav", ".ogg", ".mp3"}) {
            if (root.empty()) break;
            auto file = root / (std::string(path) + ext);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            // A sound that does not fit in memory is that sound's failure: it gets its stand-in tone.
            constexpr std::uintmax_t kMostSoundFileBytes = 64u << 20;
            // The size is asked before reading, so a huge file costs no memory. Exactly 64 MiB
            // still passes, and if the size cannot be told, the read is tried anyway.
            if (const std::uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > kMostSoundFileBytes) {
                Log::Warning("Sound " + file.string() + " could not be read: the file holds " + std::to_string(size) +
                             " bytes, more than a sound may");
                continue;
            }
            try {
                auto bytes = files::ReadBytes(file);
                if (!bytes) continue;
                clip = std::make_shared<AudioClip>();
                clip->fileBytes = std::move(*bytes);
                clip->name = file.stem().string();
                auto* dev = audio::AudioSystem::device();
                // Update ends a voice by this length, and zero would end it on the next frame.
                // Without a device, or when the device does not know, one second is assumed.
                clip->length = dev ? dev->Length(*clip) : 0;
                if (clip->length <= 0) clip->length = 1.f;
            } catch (const std::bad_alloc&) {
                Log::Warning("Sound " + file.string() + " could not be read: not enough memory");
                // The clip may already exist when memory runs out; left set, it would keep the
                // tone below from being made.
                clip.reset();
                continue;
            }
            break;
        }
    }
    // The pitch comes from the whole path but the name only from its last part: "a/click" and
    // "b/click" are both named "click", yet are hashed separately.
    if (!clip) {
        std::string_view shortName = path;
        if (auto s = shortName.rfind('/'); s != std::string_view::npos) shortName = shortName.substr(s + 1);
        clip = Tone(path);
        clip->name = std::string(shortName);
    }
    cache.emplace(std::string(path), clip);
    return clip;
}

// Sources and voices that hold a clip keep it alive. The next Load of the same path makes a new
// clip with a new id.
void AudioClips::ClearCache() { ClipCache().clear(); }

// Every 20 dB is a factor of ten: -20 dB gives 0.1 and 20 dB gives 10.
float DecibelToGain(float dB) { return dB <= -80.f ? 0.f : std::pow(10.f, dB / 20.f); }
// The lower bound is the gain of -80 dB and keeps zero and negative gains away from the logarithm.
float GainToDecibel(float gain) { return gain <= 0.0001f ? -80.f : 20.f * std::log10(gain); }

// ---------------------------------------------------------------- Mixer
std::shared_ptr<AudioMixer> AudioMixer::Create(std::string n) {
    auto m = std::make_shared<AudioMixer>();
    m->name = std::move(n);
    m->AddGroup("Master");
    return m;
}

// Built on the first call and held by the static for the rest of the process, so the groups' plain
// pointers to it stay valid.
std::shared_ptr<AudioMixer> AudioMixer::Game() {
    static std::shared_ptr<AudioMixer> game = [] {
        auto m = Create("GameMixer");
        const std::pair<const char*, const char*> groups[] = {{"UI", "Volume_UI"},
                                                              {"Employees", "Volume_Employee"},
                                                              {"Music", "Volume_Music"},
                                                              {"Office", "Volume_Office"},
                                                              {"UIOpenClose", "Volume_OpenClose"}};
        for (auto [g, p] : groups) m->ExposeParameter(p, m->AddGroup(g), 0);
        return m;
    }();
    return game;
}

// The mixer owns the group, and the group points back without owning, which avoids a cycle. The
// mixer must outlive any use of that pointer, which CurrentGain follows. Names are not checked for
// duplicates; Group returns the first one added.
AudioMixerGroupPtr AudioMixer::AddGroup(const std::string& groupName) {
    auto g = std::make_shared<AudioMixerGroup>();
    g->name = groupName;
    g->audioMixer = this;
    groups_.push_back(g);
    return g;
}

AudioMixerGroupPtr AudioMixer::Group(std::string_view n) const {
    for (auto& g : groups_)
        if (g->name == n) return g;
    return nullptr;
}

// Matches the text anywhere in the name: in the game's mixer "UI" finds both "UI" and
// "UIOpenClose". Empty text finds every group.
std::vector<AudioMixerGroupPtr> AudioMixer::FindMatchingGroups(std::string_view sub) const {
    std::vector<AudioMixerGroupPtr> out;
    for (auto& g : groups_)
        if (sub.empty() || g->name.find(sub) != std::string::npos) out.push_back(g);
    return out;
}

// Exposing a name again replaces its group, its level and the default that ClearFloat goes back
// to.
void AudioMixer::ExposeParameter(const std::string& parameter, const AudioMixerGroupPtr& group, float dB) {
    params_[parameter] = Param{group, dB, dB};
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    auto it = params_.find(parameter);
    if (it == params_.end()) return false;
    it->second.dB = std::clamp(value, -80.f, 20.f);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    auto it = params_.find(parameter);
    if (it == params_.end()) return false;
    value = it->second.dB;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    auto it = params_.find(parameter);
    if (it == params_.end()) return false;
    it->second.dB = it->second.defaultDb;
    return true;
}

// Several parameters on one group multiply, which adds their decibels: two at -20 dB give 0.01. A
// group without parameters has gain 1, and no other group's level, "Master" included, takes part.
float AudioMixer::GroupGain(const AudioMixerGroup* group) const {
    float g = 1;
    for (auto& [n, p] : params_)
        if (p.group.get() == group) g *= DecibelToGain(p.dB);
    return g;
}

// ---------------------------------------------------------------- Listener
float AudioListener::volume = 1;
AudioListener::AudioListener() { Listeners().push_back(this); }
AudioListener::~AudioListener() { std::erase(Listeners(), this); }
bool AudioListener::pause() { return paused; }
void AudioListener::set_pause(bool p) {
    if (paused == p) return;
    paused = p;
    auto& a = A();
    for (auto& v : a.voices) {
        // A voice paused through its own source stays paused when the global pause ends.
        if (a.device && v.handle >= 0) a.device->Pause(v.handle, p || v.paused);
    }
    double now = World::Get().realtime();
    // Voices paused on their own are skipped because their pause is already being timed. For the
    // others, a pause from second 10 to 13 adds 3 to pausedFor, so Update does not count it as
    // playing time.
    for (auto& v : a.voices) {
        if (v.paused) continue;
        if (p)
            v.pauseStart = now;
        else
            v.pausedFor += now - v.pauseStart;
    }
}
AudioListener* AudioListener::current() {
    for (AudioListener* l : Listeners())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

// ---------------------------------------------------------------- Source
AudioSource::AudioSource() { EnsureSystem(); }
// Voices point at this source and Update reads its gain through that pointer, so none may remain.
AudioSource::~AudioSource() { audio::AudioSystem::StopSource(this, true); }
void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}
void AudioSource::OnDisable() { audio::AudioSystem::StopSource(this, true); }
void AudioSource::OnDestroy() { audio::AudioSystem::StopSource(this, true); }

// Restarts the source's main sound: the earlier voice is stopped first, while one-shots play on.
void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    audio::AudioSystem::StopSource(this, false);
    audio::AudioSystem::Start(this, clip, 1, false);
}
void AudioSource::Stop() { audio::AudioSystem::StopSource(this, true); }
void AudioSource::Pause() { audio::AudioSystem::PauseSource(this, true); }
void AudioSource::UnPause() { audio::AudioSystem::PauseSource(this, false); }
// Stops nothing beforehand, so repeated calls overlap, each with a voice of its own.
void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c || !isActiveAndEnabled()) return;
    audio::AudioSystem::Start(this, c, volumeScale, true);
}
bool AudioSource::isPlaying() const { return audio::AudioSystem::SourcePlaying(this); }

// Multiplies source volume, master volume, mixer gain and distance. Without a listener, distance
// is measured from the origin.
float AudioSource::CurrentGain() const {
    if (mute) return 0;
    float g = volume * AudioListener::volume;
    if (outputAudioMixerGroup && outputAudioMixerGroup->audioMixer)
        g *= outputAudioMixerGroup->audioMixer->GroupGain(outputAudioMixerGroup.get());
    if (spatialBlend > 0) {
        AudioListener* l = AudioListener::current();
        Vector3 lp = l ? l->transform()->position() : Vector3{};
        float d = (transform()->position() - lp).magnitude();
        float att;
        // Keeps 0 < mn <= mx. When both are equal, any distance past mn is also past mx, so the
        // linear branch never divides by zero.
        float mn = std::max(0.0001f, minDistance), mx = std::max(mn, maxDistance);
        // With the default range of 1 to 500, a distance of 250.5 gives 0.5 in linear mode. The
        // other mode follows mn / d and beyond mx stays at mn / mx, here 0.002, instead of going
        // silent.
        if (d <= mn)
            att = 1;
        else if (rolloffMode == AudioRolloffMode::Linear)
            att = d >= mx ? 0 : 1 - (d - mn) / (mx - mn);
        else
            att = d >= mx ? mn / mx : mn / d;
        // Blends between no distance effect and the full one: attenuation 0.5 at blend 0.5 gives
        // 0.75.
        g *= 1 + (att - 1) * mathf::Clamp01(spatialBlend);
    }
    return std::max(0.f, g);
}

// Uses only the offset along the world's x axis; the listener's rotation plays no part. An offset
// of 250 with maxDistance 500 gives 0.5 at full blend.
float AudioSource::CurrentPan() const {
    if (spatialBlend <= 0) return 0;
    AudioListener* l = AudioListener::current();
    Vector3 lp = l ? l->transform()->position() : Vector3{};
    float dx = transform()->position().x - lp.x;
    return mathf::Clamp(dx / std::max(1.f, maxDistance), -1.f, 1.f) * mathf::Clamp01(spatialBlend);
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& c, Vector3 position, float vol) {
    if (!c) return;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->set_position(position);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = c;
    src->spatialBlend = 1;
    src->volume = vol;
    src->Play();
    // Destroying the object stops its voice, so it outlives the clip a little: a 2 s clip gets
    // 2.15 s.
    Object::Destroy(go, c->length * 1.05f + 0.05f);
}

// ---------------------------------------------------------------- System
namespace audio {

// Handles mean something only to the device that gave them out, so the voices are stopped while
// the old device is still set.
void AudioSystem::SetDevice(std::shared_ptr<AudioDevice> device) {
    StopAll();
    A().device = std::move(device);
}
AudioDevice* AudioSystem::device() { return A().device.get(); }
const std::vector<Voice>& AudioSystem::voices() { return A().voices; }

void AudioSystem::StopAll() {
    auto& a = A();
    if (a.device)
        for (auto& v : a.voices)
            if (v.handle >= 0) a.device->Stop(v.handle);
    a.voices.clear();
}

namespace {
// Voices of one clip share one voice's loudness: a crowd of employees that start the same sound
// in one frame adds up in phase, and their sum may never go past what one of them plays at.
int VoicesOf(const std::vector<Voice>& voices, const AudioClipPtr& clip) {
    int n = 0;
    for (const Voice& v : voices) n += v.clip == clip;
    return n;
}

// A voice without a source keeps the gain and pan it last had.
void ApplyGain(AudioDevice* device, Voice& v, int sharing) {
    if (!v.source) return;
    v.gain = v.source->CurrentGain() * v.volumeScale / static_cast<float>(std::max(1, sharing));
    v.pan = v.source->CurrentPan();
    if (device && v.handle >= 0) device->Update(v.handle, v.gain, v.pan);
}
}  // namespace

// Needs a source and a clip that are not null; Play and PlayOneShot check the clip.
void AudioSystem::Start(const AudioSource* source, const AudioClipPtr& clip, float volumeScale, bool oneShot) {
    EnsureSystem();
    auto& a = A();
    // The new voice is not in the list yet, hence the one added. If two voices of the clip play,
    // both drop to a third before the new one starts at a third.
    const int sharing = VoicesOf(a.voices, clip) + 1;
    for (Voice& other : a.voices)
        if (other.clip == clip) ApplyGain(a.device.get(), other, sharing);
    Voice v;
    v.id = a.nextVoice++;
    v.clip = clip;
    v.source = source;
    v.volumeScale = volumeScale;
    // Copied at the start: changing the source's loop later does not affect this voice.
    v.loop = !oneShot && source->loop;
    v.oneShot = oneShot;
    v.startedAt = World::Get().realtime();
    v.gain = source->CurrentGain() * volumeScale / static_cast<float>(sharing);
    v.pan = source->CurrentPan();
    if (a.device) {
        v.handle = a.device->Play(*clip, v.gain, v.pan, v.loop, source->pitch);
        if (paused) a.device->Pause(v.handle, true);
    }
    // Started during the global pause, the voice has its pause begin at once, so no playing time
    // passes until the resume.
    if (paused) v.pauseStart = v.startedAt;
    a.voices.push_back(std::move(v));
}

void AudioSystem::StopSource(const AudioSource* source, bool oneShotsToo) {
    auto& a = A();
    std::erase_if(a.voices, [&](Voice& v) {
        if (v.source != source || (v.oneShot && !oneShotsToo)) return false;
        if (a.device && v.handle >= 0) a.device->Stop(v.handle);
        return true;
    });
}

// Acts on the source's one-shots too. Voices already in the wanted state are skipped, since
// pausing again would move pauseStart.
void AudioSystem::PauseSource(const AudioSource* source, bool p) {
    auto& a = A();
    double now = World::Get().realtime();
    for (auto& v : a.voices) {
        if (v.source != source || v.paused == p) continue;
        v.paused = p;
        if (p)
            v.pauseStart = now;
        else
            v.pausedFor += now - v.pauseStart;
        // Resuming a source during the global pause leaves the device's voice paused.
        if (a.device && v.handle >= 0) a.device->Pause(v.handle, p || paused);
    }
}

// One-shots do not count. The global pause is not looked at, so a source held by it still counts
// as playing.
bool AudioSystem::SourcePlaying(const AudioSource* source) {
    for (auto& v : A().voices)
        if (v.source == source && !v.oneShot && !v.paused) return true;
    return false;
}

// Finished voices go first, so those left of the same clip grow louder in the same frame.
void AudioSystem::Update() {
    auto& a = A();
    double now = World::Get().realtime();
    std::erase_if(a.voices, [&](Voice& v) {
        if (v.loop) return false;
        // While paused, the clock stands at pauseStart. Started at 10, paused from 11 to 13 and
        // looked at in second 14, a voice has played 2 s; at pitch 0.5 that uses up 1 s of the
        // clip.
        double played = (v.paused || paused ? v.pauseStart : now) - v.startedAt - v.pausedFor;
        // A negative pitch counts by its size, and the floor lets a voice at pitch zero still end,
        // after a hundred times the clip's length.
        float pitch = v.source ? std::max(0.01f, std::fabs(v.source->pitch)) : 1.f;
        bool over = played * pitch >= v.clip->length;
        if (a.device && v.handle >= 0 && over) a.device->Stop(v.handle);
        return over;
    });
    std::unordered_map<const AudioClip*, int> sharing;
    for (const Voice& v : a.voices) ++sharing[v.clip.get()];
    for (auto& v : a.voices) ApplyGain(a.device.get(), v, sharing[v.clip.get()]);
}

}  // namespace audio
}  // namespace engine

#pragma once
// Stand-in for 2D skeletal animation: skeleton data with skins and named animations (length), an
// animation state with tracks (track 0 is the one the game uses), time scales, start, end and
// completion events with the finished animation, and a skeleton with skin, tint colour, alpha, flip
// and setup pose. Drawn as a simple figure whose colours follow the skin and which bobs as it plays.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"

namespace engine::spine {

struct Animation {
    std::string name;
    float duration = 1;
};

class SkeletonData {
  public:
    std::string name;
    std::vector<std::string> skins;
    std::vector<Animation> animations;
    /// Data with these skins and animations ("walk:1.2" gives a length; plain names last 1 s).
    static std::shared_ptr<SkeletonData> Create(std::string name, std::vector<std::string> skins,
                                                std::vector<std::string> animations);
    const Animation* FindAnimation(std::string_view n) const;
    bool HasSkin(std::string_view n) const;
};
using SkeletonDataPtr = std::shared_ptr<SkeletonData>;

class TrackEntry {
  public:
    const Animation* animation() const { return animation_; }
    /// The animation's name, kept by the skeleton data (empty when none).
    const std::string& animationName() const {
        static const std::string none;
        return animation_ ? animation_->name : none;
    }
    int trackIndex() const { return track_; }
    bool loop = false;
    float timeScale = 1;
    float trackTime = 0;
    float delay = 0;
    float animationEnd() const { return animation_ ? animation_->duration : 0; }
    bool isComplete() const { return completed_ > 0; }
    Event<TrackEntry*> Start, End, Complete;

  private:
    friend class AnimationState;
    const Animation* animation_ = nullptr;
    int track_ = 0;
    int completed_ = 0;
    bool started_ = false;
    // Whole cycles at cycleTime_ of a cycle cycleEnd_ long (a looping entry's last update).
    int cycles_ = 0;
    float cycleTime_ = -1;
    float cycleEnd_ = 0;
};

class AnimationState {
  public:
    explicit AnimationState(SkeletonDataPtr data = nullptr) : data_(std::move(data)) {}
    void SetData(SkeletonDataPtr data) { data_ = std::move(data); }
    /// New data and empty tracks, without events.
    void Reset(SkeletonDataPtr data) {
        data_ = std::move(data);
        tracks_.clear();
    }
    /// Starts an animation at once on a track. Unknown names throw std::invalid_argument.
    TrackEntry* SetAnimation(int track, std::string_view animationName, bool loop);
    /// Queues an animation after the current one (delay seconds after it completes).
    TrackEntry* AddAnimation(int track, std::string_view animationName, bool loop, float delay = 0);
    TrackEntry* GetCurrent(int track) {
        return track >= 0 && track < static_cast<int>(tracks_.size()) ? tracks_[track].current.get() : nullptr;
    }
    void ClearTrack(int track);
    void ClearTracks();
    float timeScale = 1;
    /// Raised for every track entry (after the entry's own event).
    Event<TrackEntry*> Start, End, Complete;
    void Update(float dt);
    /// Poses are only drawn; kept for the familiar call order.
    void Apply(class Skeleton&) {}
    std::string ToString() const;

  private:
    friend struct SkeletonPlayback;
    /// Update's work, inlined where the frame steps the skeletons.
    inline void Advance(float dt);
    void AdvanceTracks(float dt);
    /// Plays a started entry on by dt; returns its new completions and the length it counted.
    inline int StepEntry(TrackEntry* e, float dt, float& end);
    /// Starts an entry's play (false when a handler replaced it).
    bool StartEntry(std::size_t track, TrackEntry* e);
    /// What follows an entry's completions and the end of its delay.
    void Settle(std::size_t track, TrackEntry* e, int newCompletions, float end);
    const Animation* Find(std::string_view n) const;
    struct Track {
        std::unique_ptr<TrackEntry> current;
        std::vector<std::unique_ptr<TrackEntry>> queue;
    };
    std::vector<Track> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> retired_;  // ended entries stay valid for a frame
    SkeletonDataPtr data_;
};

class Skeleton {
  public:
    explicit Skeleton(SkeletonDataPtr data = nullptr) : data_(std::move(data)) {}
    void SetData(SkeletonDataPtr data) { data_ = std::move(data); }
    /// Unknown skins throw std::invalid_argument ("Skin not found: name").
    void SetSkin(std::string_view skinName);
    const std::string& skinName() const { return skin_; }
    void SetToSetupPose() { SetBonesToSetupPose(), SetSlotsToSetupPose(); }
    void SetBonesToSetupPose() { ++setupPoses_; }
    void SetSlotsToSetupPose() { ++setupPoses_; }
    int setupPoseCount() const { return setupPoses_; }
    float r = 1, g = 1, b = 1, a = 1;
    float ScaleX = 1, ScaleY = 1;
    Color color() const { return {r, g, b, a}; }
    void SetColor(Color c) { r = c.r, g = c.g, b = c.b, a = c.a; }
    SkeletonDataPtr data() const { return data_; }

  private:
    SkeletonDataPtr data_;
    std::string skin_ = "default";
    int setupPoses_ = 0;
};

/// The figure of a skin: outfit and face colours (stable per skin name).
void SkinColors(std::string_view skin, Color& body, Color& head);

/// What a figure wears, read from its skin's name ("BasisProgrammer_2", "ArtistSound_0",
/// "investor_1" ...): the role's outfit colour, the variant's hair and skin tone and the role's
/// mark (glasses, beret, cap ...), so that roles and sub-types tell apart at a glance.
enum class FigureMark { None, Glasses, Beret, Scarf, Cap, Tie, Badge, HardHat, Headband, Headset, TopHat, Headphones };
struct FigureLook {
    Color outfit, trousers, skin, hair;
    FigureMark mark = FigureMark::None;
};
FigureLook LookOfSkin(std::string_view skin);

/// The pose a figure takes for an animation's name (unknown names stand).
enum class FigurePose {
    Stand,
    Walk,
    Type,
    Paint,
    Phone,
    Repair,
    Clean,
    Exercise,
    Beating,
    Beaten,
    Exhausted,
    Hide,
    Jump,
    Parachute,
    Use,
    Cheer,
    Golf,
    Archery,
    Row,
    Throw,
    Hang
};
FigurePose PoseOfAnimation(std::string_view animation);

/// A skeleton in the world.
/// The skeleton, its animation state and the figure's bob, shared by the world and UI forms.
struct SkeletonPlayback {
    Skeleton skeleton;
    spine::AnimationState state;
    bool initialized = false;
    float bob = 0;
    void Initialize(const SkeletonDataPtr& data, const std::string& skin, bool overwrite);
    void Step(const SkeletonDataPtr& data, const std::string& skin, float dt, float timeScale);
    /// Step's work, inlined where the frame steps the skeletons.
    inline void Advance(const SkeletonDataPtr& data, const std::string& skin, float dt, float timeScale);
};

class SkeletonAnimation : public Renderer {
  public:
    SkeletonAnimation();
    ~SkeletonAnimation() override;
    SkeletonDataPtr skeletonDataAsset;
    std::string initialSkinName = "default";
    /// Size of the figure in world units. A change counts as a change of the figure's pose for
    /// whoever watches its transform (a figure's on-screen check).
    Vector2 figureSize() const { return figureSize_; }
    void set_figureSize(Vector2 size);
    bool unscaledTime = false;
    /// Scales every track's time.
    float timeScale = 1;
    Skeleton& skeleton() { return play_.skeleton; }
    spine::AnimationState& state() { return play_.state; }
    spine::AnimationState& animationState() { return play_.state; }
    /// The animation of track 0 (setting it starts it, looping per `loop`).
    std::string AnimationName() const;
    void SetAnimationName(std::string_view name);
    bool loop = true;
    /// Builds skeleton and state from the data (again when overwrite).
    void Initialize(bool overwrite = false) {
        if (overwrite || !play_.initialized) play_.Initialize(skeletonDataAsset, initialSkinName, overwrite);
    }
    bool valid() const { return play_.initialized; }
    /// A skeleton of a thing rather than a person: drawn as the picture of its current animation
    /// (PoseSprites by animation name, SetupSprite otherwise), which squashes a little while a
    /// one-shot animation plays.
    SpritePtr SetupSprite;
    std::map<std::string, SpritePtr, std::less<>> PoseSprites;
    /// The picture drawn now (none: a figure is drawn).
    SpritePtr CurrentPoseSprite() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Render(gfx::Painter& painter, const Camera& camera) override;
    void Step(float dt);
    /// Steps every world skeleton that is on, on game or unscaled time (once a frame, after Update).
    static void StepWorld();

  private:
    SkeletonPlayback play_;
    Vector2 figureSize_{0.6f, 1.2f};
    uint64_t stepSeq_;  // creation order, the order skeletons step in
};

/// A skeleton shown in the user interface.
class SkeletonGraphic : public ui::Graphic {
  public:
    SkeletonGraphic();
    ~SkeletonGraphic() override;
    SkeletonDataPtr skeletonDataAsset;
    std::string initialSkinName = "default";
    bool unscaledTime = false;
    float timeScale = 1;
    Skeleton& skeleton() { return play_.skeleton; }
    spine::AnimationState& state() { return play_.state; }
    spine::AnimationState& animationState() { return play_.state; }
    void Initialize(bool overwrite = false);
    void Awake() override;
    void Draw(ui::UiDrawContext& ctx) override;
    void Step(float dt);

  private:
    SkeletonPlayback play_;
};

}  // namespace engine::spine

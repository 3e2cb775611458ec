#pragma once
// The minigames' templates, built in code: the two endless backgrounds, the two games and their
// parts (characters, office tiles, stapler, signs, bird, effects), with their art, poses and
// sounds. Registered once per process (RegisterOlympiaTemplates is safe to call again).
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/object.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"

namespace game {

inline constexpr const char* kOlympiaOverSoundPath = "Sounds/Olympia/olympia_over";
inline constexpr const char* kRowStartSoundPath = "Sounds/Olympia/row_start";
inline constexpr const char* kStaplerHitSoundPath = "Sounds/Olympia/stapler_hit";
inline constexpr const char* kBirdHitSoundPath = "Sounds/Olympia/bird_hit";

/// Registers every template of the minigames (and the tower's, whose desks and shaft they use).
void RegisterOlympiaTemplates();

/// The skeleton of the minigames' characters: every skin "artist_0" ... "trainer_3" and the
/// animations the games play ("olympia_tackerweitwurf" lasts 1 s).
engine::spine::SkeletonDataPtr OlympiaSkeletonData();
/// A picture scaled to a height in world units, with its pivot.
engine::SpritePtr OlympiaSprite(const std::string& path, float height, engine::Vector2 pivot = {0.5f, 0.5f});
/// A balloon's picture, hanging from the bottom of its string.
engine::SpritePtr OlympiaBalloonSprite(const std::string& path);

/// A background that never ends: each layer's picture repeated around the main camera's x. A
/// layer with a follow share of 1 stays with the camera, one of 0 stands in the world.
class InfiniteBackground : public engine::Component {
  public:
    struct Layer {
        engine::SpritePtr sprite;
        float y = 0, z = 0;
        int order = 0;
        float follow = 0;
        std::vector<engine::Ref<engine::SpriteRenderer>> tiles;
    };
    std::vector<Layer> Layers;
    /// Adds a layer (its tiles are made at once).
    void AddLayer(const std::string& name, engine::SpritePtr sprite, float y, float z, int order, float follow);
    void LateUpdate() override;
};

/// A small effect: drifts, spins, pulses and fades, and goes after its lifetime (0: stays).
class OlympiaEffect : public engine::Component {
  public:
    engine::Vector3 velocity{};
    float spin = 0;
    float lifetime = 0;
    float pulse = 0;
    engine::Ref<engine::SpriteRenderer> look;
    void Update() override;

  private:
    float age_ = 0;
};

}  // namespace game

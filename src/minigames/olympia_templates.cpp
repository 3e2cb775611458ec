/*
 * Builds the object trees of both minigames in code and registers each builder under a template
 * path, so the rest of the game can ask for a part by its string. The game roots do not hold their
 * parts as children but load them by path while being built, which works only once
 * RegisterOlympiaTemplates has run. World sprites pass through a cache that scales them to a
 * height in world units, so layout numbers here are independent of the art's pixel size. At run
 * time two small components do the work: one moves background tiles with the camera, the other
 * animates short-lived or pulsing sprites and removes them when their time is up.
 */
#include "minigames/olympia_templates.h"

#include <cmath>
#include <map>

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "framework/enum_names.h"
#include "framework/types/olympia_types.h"
#include "minigames/olympia_row_game.h"
#include "minigames/olympia_service.h"
#include "minigames/olympia_throw_stapler.h"
#include "minigames/ui_olympia_skills.h"
#include "simulation/tower/tower_templates.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::SpritePtr;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Names are appended directly to this prefix, so the closing slash has to stay.
constexpr const char* kArt = "Graphics/Olympia/";

// Template paths of the games' parts.
constexpr const char* kBeachPath = "Prefabs/Enviroments/Infinite/InfiniteBeach";
constexpr const char* kHillsPath = "Prefabs/Enviroments/Infinite/InfiniteHills";
constexpr const char* kRowerPath = "Prefabs/Olympia/OlympiaRower";
constexpr const char* kThrowerPath = "Prefabs/Olympia/OlympiaThrower";
constexpr const char* kOfficePath = "Prefabs/Olympia/OlympiaOffice";
constexpr const char* kStaplerPath = "Prefabs/Olympia/Stapler";
constexpr const char* kSignPath = "Prefabs/Olympia/OlympiaSign";
constexpr const char* kWindPath = "Prefabs/Olympia/Wind";
constexpr const char* kBirdPath = "Prefabs/Olympia/DeadBird";
constexpr const char* kFeathersPath = "Prefabs/Olympia/Feathers";
constexpr const char* kFanPath = "Prefabs/Olympia/Fan";
constexpr const char* kGlowPath = "Prefabs/Olympia/EnergyGlow";

// Geometry in world units.
constexpr float kTileHeight = 1.5f;
/// The top of the beach, where the stapler lands.
constexpr float kBeachTop = -0.2f;
/// The floor under the rowing game's lowest row (the game stands at y -3).
constexpr float kHillsGround = -3.75f;

// Gives the sprite a height in world units; its width follows from the picture's proportions. The
// pivot is the point that sits on the object's position: centre by default, {0.5, 0} for things
// that stand on the ground, {0.5, 1} for ground that hangs below its upper edge.
SpritePtr Art(const std::string& name, float height, Vector2 pivot = {0.5f, 0.5f}) {
    return OlympiaSprite(kArt + name, height, pivot);
}

GameObject* Child(const std::string& name, Transform* parent, Vector3 local = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(local);
    return go;
}

// Higher orders are drawn over lower ones. Backgrounds use -40 to -20, rooms 0, the glow 2 and
// figures 3, so the glow shows behind a rower. Fan, wind and bird lie at 4 and 5, stapler and
// feathers at 6, the sign at 7 and its text at 8. A new part has to fit into this one scale.
engine::SpriteRenderer* AddSprite(GameObject* go, SpritePtr sprite, int order) {
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = order;
    return renderer;
}

// Rowers and throwers use the same skeleton data, so a skin name valid for one is valid for the
// other. The skin set here is only a starting value in the "name_variant" form that
// OlympiaSkeletonData generates.
engine::spine::SkeletonAnimation* AddFigure(GameObject* go, int order) {
    auto* skeleton = go->AddComponent<engine::spine::SkeletonAnimation>();
    skeleton->skeletonDataAsset = OlympiaSkeletonData();
    skeleton->initialSkinName = "programmer_0";
    skeleton->set_figureSize({0.6f, 1.2f});
    skeleton->sortingOrder = order;
    return skeleton;
}

// ---- characters ---------------------------------------------------------------------------------

/// A rower: pushed along the floor, no gravity, slowed by its drag.
GameObject* BuildRower(Transform* parent) {
    GameObject* root = Child("Player", parent);
    AddFigure(root, 3);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->mass = 1;
    // With gravity off and no collider added here, drag is what brings a rower to rest after a
    // push. Changing it alters how far one push carries.
    body->drag = 0.7f;
    body->set_useGravity(false);
    body->freezeRotation = true;
    return root;
}

/// The thrower and the balloon riders: moved by their velocity only, so they float.
GameObject* BuildThrower(Transform* parent) {
    GameObject* root = Child("Player", parent);
    AddFigure(root, 3);
    auto* body = root->AddComponent<engine::Rigidbody>();
    // A kinematic body ignores forces, so a push that works on a rower has no effect on this
    // figure.
    body->set_isKinematic(true);
    body->set_useGravity(false);
    body->freezeRotation = true;
    return root;
}

// ---- the rowing game ----------------------------------------------------------------------------

GameObject* BuildOffice(Transform* parent) {
    GameObject* root = Child("OlympiaOffice", parent);
    auto* office = root->AddComponent<OlympiaOffice>();
    office->spriteRenderer = AddSprite(root, Art("office_0", kTileHeight), 0);
    // Three places 1.6 apart. The room is 1.5 high around its centre, so its lower edge is at
    // -0.75 and the places lie 0.03 above it. The small negative z puts them just in front of the
    // wall.
    for (float x : {-1.45f, 0.15f, 1.75f})
        office->DeskSpace.emplace_back(Child("DeskSpace", root->transform(), {x, -0.72f, -0.01f})->transform());
    return root;
}

GameObject* BuildGlow(Transform* parent) {
    GameObject* root = Child("EnergyGlow", parent);
    auto* effect = root->AddComponent<OlympiaEffect>();
    effect->look = AddSprite(root, Art("glow", 0.5f), 2);
    // The alpha swings between 0.3 and 1 once in 2π / 4, about 1.6 seconds. No lifetime is given
    // here, as the glow is meant to be switched on and off rather than to expire.
    effect->pulse = 4;
    return root;
}

GameObject* BuildFan(Transform* parent) {
    GameObject* root = Child("Fan", parent, {1.1f, 0.45f, 0.02f});
    AddSprite(root, Art("fan", 0.9f), 4);
    // The blades are a child of their own so that turning them leaves the housing still.
    GameObject* blades = Child("Blades", root->transform(), {0, 0.12f, -0.01f});
    auto* spin = blades->AddComponent<OlympiaEffect>();
    spin->look = AddSprite(blades, Art("fan_blades", 0.55f), 5);
    spin->spin = -900;
    GameObject* breeze = Child("Breeze", root->transform(), {-0.8f, 0.1f, 0});
    auto* wind = breeze->AddComponent<OlympiaEffect>();
    wind->look = AddSprite(breeze, Art("wind", 0.5f), 4);
    wind->pulse = 6;
    return root;
}

GameObject* BuildRowGame(Transform* parent) {
    GameObject* root = Child("OlympiaGameRow", parent);
    GameObject* glow = BuildGlow(root->transform());
    // This glow belongs to the game root and starts hidden. EnergyGlowPrefab below is the separate
    // template from which further glows can be made.
    glow->SetActive(false);
    auto* game = root->AddComponent<OlympiaRowGame>();
    game->OfficePrefab = engine::Templates::Load(kOfficePath);
    // All room pictures share the tile height, so exchanging one for another on an office keeps
    // floor and ceiling in line.
    for (int i = 0; i < 3; ++i) game->OfficeSprite.push_back(Art("office_" + std::to_string(i), kTileHeight));
    game->PlayroomSprite = {Art("playroom", kTileHeight)};
    game->OtherEndSprite = {Art("office_end", kTileHeight)};
    game->FanPrefab = engine::Templates::Load(kFanPath);
    game->EnergyGlow = glow;
    game->EnergyGlowPrefab = engine::Templates::Load(kGlowPath);
    game->StairsSprite = Art("stairs", kTileHeight);
    // Icons are loaded directly instead of through Art: they keep their own pixels per unit, since
    // no world height applies to them.
    game->SkillIconOne = engine::Sprites::Load(std::string(kArt) + "icon_energy_drink");
    game->SkillIconOneGray = engine::Sprites::Load(std::string(kArt) + "icon_energy_drink_grey");
    game->SkillIconTwo = engine::Sprites::Load(std::string(kArt) + "icon_fan");
    game->SkillIconTwoGray = engine::Sprites::Load(std::string(kArt) + "icon_fan_grey");
    game->PlayerPrefab = engine::Templates::Load(kRowerPath);
    game->GameStartClip = engine::AudioClips::Load(kRowStartSoundPath);
    return root;
}

// ---- the stapler throw --------------------------------------------------------------------------

GameObject* BuildStapler(Transform* parent) {
    GameObject* root = Child("Stapler", parent);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->mass = 0.3f;
    body->drag = 0.05f;
    body->freezeRotation = true;
    auto* collider = root->AddComponent<engine::SphereCollider>();
    // Resting on the beach, the stapler's centre is one radius above the top: -0.2 + 0.2 = 0 in
    // the game root's coordinates. A changed radius shifts that resting height.
    collider->set_radius(0.2f);
    collider->set_friction(0.5f);
    // The visible spin happens on this child, while the root's body has its rotation frozen. The
    // picture can tumble without turning the collider or disturbing the flight.
    GameObject* spinning = Child("Rotation", root->transform());
    auto* look = spinning->AddComponent<engine::spine::SkeletonAnimation>();
    look->skeletonDataAsset = engine::spine::SkeletonData::Create("stapler", {"default"}, {"aufklapp:0.3"});
    look->SetupSprite = Art("stapler", 0.45f);
    // The key is the animation's name without the ":0.3" that follows it in the skeleton's list.
    // The open picture is taller than the closed one, hence its own height.
    look->PoseSprites["aufklapp"] = Art("stapler_open", 0.7f);
    look->sortingOrder = 6;
    auto* stapler = root->AddComponent<StaplerBehaviour>();
    stapler->rb = body;
    stapler->collider = collider;
    stapler->Skeleton = look;
    stapler->RotationTransform = spinning->transform();
    stapler->RotationSpeed = -540;
    stapler->StaplerHitFloor = engine::AudioClips::Load(kStaplerHitSoundPath);
    return root;
}

GameObject* BuildSign(Transform* parent) {
    GameObject* root = Child("OlympiaSign", parent);
    auto* sign = root->AddComponent<OlympiaSignBehaviour>();
    auto* look = root->AddComponent<engine::spine::SkeletonAnimation>();
    look->skeletonDataAsset = engine::spine::SkeletonData::Create("sign", {"default"}, {"sign:0.4"});
    // The pivot at the bottom centre makes the root's position the foot of the sign, so it can be
    // placed at ground height and the text's y of 1.62 counts up from there.
    look->SetupSprite = Art("sign", 2.0f, {0.5f, 0});
    look->sortingOrder = 7;
    sign->Skeleton = look;
    // The board's text: a world-space canvas in front of the board.
    engine::ui::Canvas* canvas = engine::ui::NewCanvas("SignCanvas", engine::ui::RenderMode::WorldSpace);
    GameObject* canvasGo = canvas->gameObject();
    // Passing false keeps the canvas's local values instead of its world position, so it follows
    // the sign wherever that is placed.
    canvasGo->transform()->SetParent(root->transform(), false);
    canvas->sortingOrder = 8;
    canvas->rectTransform()->set_sizeDelta({100, 40});
    // Scales the 100 x 40 canvas to 1 x 0.4 world units. Laying it out in larger units lets the
    // text use ordinary font sizes: 26 becomes about 0.26 units high.
    canvasGo->transform()->set_localScale({0.01f, 0.01f, 1});
    canvasGo->transform()->set_localPosition({0, 1.62f, -0.05f});
    // The text starts empty and with alpha 0, so setting a string alone shows nothing; the
    // colour's alpha has to be raised as well.
    engine::ui::Text* text = engine::ui::NewText("Text", canvasGo->transform(), "", 26, Color{0, 0, 0, 0});
    text->fontStyle = engine::FontStyle::Bold;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    text->resizeTextMaxSize = 26;
    text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    auto* rect = text->rectTransform();
    // Anchors in opposite corners with a size delta of zero stretch the text over exactly the
    // canvas area, which is the space the best-fit sizing between 10 and 26 works with.
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_sizeDelta({0, 0});
    sign->Text = text;
    return root;
}

GameObject* BuildWind(Transform* parent) {
    GameObject* root = Child("Wind", parent, {-0.5f, -0.3f, 0.01f});
    auto* effect = root->AddComponent<OlympiaEffect>();
    effect->look = AddSprite(root, Art("wind", 0.8f), 5);
    effect->lifetime = 1.2f;
    // Over its 1.2 seconds the gust drifts 0.6 x 1.2 = 0.72 units to the left while fading, then
    // removes itself.
    effect->velocity = {-0.6f, 0, 0};
    return root;
}

GameObject* BuildFeathers(Transform* parent) {
    GameObject* root = Child("Feathers", parent);
    for (int i = 0; i < 6; ++i) {
        GameObject* feather = Child("Feather", root->transform(), {0, 0.1f, -0.02f});
        auto* effect = feather->AddComponent<OlympiaEffect>();
        effect->look = AddSprite(feather, Art("feather", 0.28f), 6);
        // Spreads the six feathers in an upward fan at 30, 54, 78, 102, 126 and 150 degrees. The
        // first gets about (1.13, 0.8) and the last its mirror image (-1.13, 0.8). Another feather
        // count needs another step than 24 to stay symmetrical.
        const float angle = (30.f + 24.f * static_cast<float>(i)) * 3.14159265f / 180.f;
        effect->velocity = {std::cos(angle) * 1.3f, std::sin(angle) * 1.6f, 0};
        effect->spin = i % 2 ? 160.f : -200.f;
        effect->lifetime = 2.5f;
    }
    return root;
}

GameObject* BuildBird(Transform* parent) {
    GameObject* root = Child("DeadBird", parent);
    AddSprite(root, Art("bird", 0.45f), 5);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->mass = 0.4f;
    body->drag = 0.2f;
    auto* collider = root->AddComponent<engine::SphereCollider>();
    collider->set_radius(0.18f);
    collider->set_friction(0.8f);
    auto* dead = root->AddComponent<DeadBirdBehaviour>();
    // The bird only keeps the feathers' template; building a bird does not place any feathers in
    // the scene.
    dead->DeadBirdFeatherPrefab = engine::Templates::Load(kFeathersPath);
    return root;
}

GameObject* BuildThrowGame(Transform* parent) {
    GameObject* root = Child("OlympiaGameThrow", parent);
    // The beach's ground: a long, flat box whose top the stapler lands on.
    GameObject* hitbox = Child("Hitbox", root->transform());
    hitbox->set_tag("Hitbox");
    auto* ground = hitbox->AddComponent<engine::BoxCollider>();
    ground->set_size({4000, 2, 1});
    // The centre is half the width minus 10, so the box reaches from x -10, a little behind the
    // start, to 3990. Vertically it is 2 thick around -1.2, which puts its top at kBeachTop. Size
    // and centre have to be changed together.
    ground->set_center({1990, kBeachTop - 1, 0});
    ground->set_friction(0.6f);
    auto* game = root->AddComponent<OlympiaThrowStapler>();
    game->PlayerPrefab = engine::Templates::Load(kThrowerPath);
    game->StaplerPrefab = engine::Templates::Load(kStaplerPath);
    game->Hitbox = hitbox;
    game->SignPrefab = engine::Templates::Load(kSignPath);
    game->WindPrefab = engine::Templates::Load(kWindPath);
    game->SkillIconOne = engine::Sprites::Load(std::string(kArt) + "icon_wind");
    game->SkillIconOneGray = engine::Sprites::Load(std::string(kArt) + "icon_wind_grey");
    game->SkillIconTwo = engine::Sprites::Load(std::string(kArt) + "icon_fire");
    game->SkillIconTwoGray = engine::Sprites::Load(std::string(kArt) + "icon_fire_grey");
    game->BirdPrefab = engine::Templates::Load(kBirdPath);
    game->BirdHitSound = engine::AudioClips::Load(kBirdHitSoundPath);
    return root;
}

// ---- backgrounds --------------------------------------------------------------------------------

GameObject* BuildBeach(Transform* parent) {
    GameObject* root = Child("InfiniteBeach", parent);
    auto* background = root->AddComponent<InfiniteBackground>();
    // The last argument is the share of the camera's movement a layer follows: the sky at 1 seems
    // infinitely far, the island at 0.7 slides past at 30 percent of the speed, and the sand at 0
    // stays fixed to the world.
    background->AddLayer("Sky", Art("beach_sky", 16, {0.5f, 0}), kBeachTop - 2, 40, -40, 1);
    background->AddLayer("Island", Art("beach_island", 2.4f, {0.5f, 0}), kBeachTop + 0.55f, 30, -35, 0.7f);
    // The sand hangs from its upper edge, 0.9 above the landing height, so the stapler comes down
    // within the drawn sand and not on its rim.
    background->AddLayer("Sand", Art("beach_sand", 8, {0.5f, 1}), kBeachTop + 0.9f, 10, -20, 0);
    return root;
}

GameObject* BuildHills(Transform* parent) {
    GameObject* root = Child("InfiniteHills", parent);
    auto* background = root->AddComponent<InfiniteBackground>();
    // kHillsGround follows from the game's y of -3 minus half a tile: -3 - 0.75 = -3.75. The
    // layers are placed relative to it, so they move along if the game's height changes.
    background->AddLayer("Sky", Art("hills_sky", 16, {0.5f, 0}), kHillsGround - 2, 40, -40, 1);
    background->AddLayer("FarHills", Art("hills_far", 5, {0.5f, 0}), kHillsGround + 2.5f, 30, -35, 0.7f);
    background->AddLayer("NearHills", Art("hills_near", 4, {0.5f, 0}), kHillsGround + 2, 20, -30, 0.4f);
    background->AddLayer("Ground", Art("hills_ground", 6, {0.5f, 1}), kHillsGround + 0.05f, 10, -20, 0);
    return root;
}

}  // namespace

// ---- shared pieces ------------------------------------------------------------------------------

SpritePtr OlympiaSprite(const std::string& path, float height, Vector2 pivot) {
    // Kept for the whole run and keyed by path, height and pivot: the same picture at two heights
    // gives two sprites. Callers with equal arguments share one object, so changing a returned
    // sprite changes it for all of them.
    static std::map<std::tuple<std::string, float, float, float>, SpritePtr> cache;
    auto& slot = cache[{path, height, pivot.x, pivot.y}];
    if (!slot) {
        SpritePtr source = engine::Sprites::Load(path);
        // A picture 300 pixels high asked for at 1.5 units gets 200 pixels per unit. A height of 0
        // or less keeps the source's own scale and avoids the division.
        const float ppu = height > 0 ? source->rect().height / height : source->pixelsPerUnit();
        slot = engine::Sprite::Create(source->texture(), source->rect(), pivot, ppu);
        slot->name = source->name;
        slot->isPlaceholder = source->isPlaceholder;
    }
    return slot;
}

// With the pivot at the bottom centre, a balloon is positioned by its lower end.
SpritePtr OlympiaBalloonSprite(const std::string& path) { return OlympiaSprite(path, 1.1f, {0.5f, 0}); }

engine::spine::SkeletonDataPtr OlympiaSkeletonData() {
    // Built on the first call and shared by the figures from then on.
    static const engine::spine::SkeletonDataPtr data = [] {
        std::vector<std::string> skins;
        // Makes four skins per employee entry, numbered from 0, such as designer_0 to designer_3.
        // Code that composes a skin name has to keep to this range and to the underscore.
        for (const auto& entry : EnumInfo<AllEmployeeSkins>::entries)
            for (int variant = 0; variant < 4; ++variant)
                skins.push_back(std::string(entry.name) + "_" + std::to_string(variant));
        return engine::spine::SkeletonData::Create(
            "olympia", skins,
            {"idle", "olympia_buerostuhlrudern:0.8", "olympia_tackerweitwurf:1.0", "olympia_balloonflyer:2.4",
             "work_designer-programmer"});
    }();
    return data;
}

// Adds four tiles side by side, the number LateUpdate needs to cover the view. They start on top
// of one another at x 0.
void InfiniteBackground::AddLayer(const std::string& name, SpritePtr sprite, float y, float z, int order,
                                  float follow) {
    Layer layer;
    layer.sprite = std::move(sprite);
    layer.y = y, layer.z = z, layer.order = order, layer.follow = follow;
    for (int i = 0; i < 4; ++i) {
        GameObject* tile = Child(name, transform(), {0, y, z});
        layer.tiles.emplace_back(AddSprite(tile, layer.sprite, order));
    }
    Layers.push_back(std::move(layer));
    // The layer is already in the list here, so its tiles are spread out at once and do not wait
    // for the next frame.
    LateUpdate();
}

// Works out the tile positions afresh from the camera's x instead of adding up movement, so a
// camera jump leaves no gap or drift. Without a main camera it takes x 0.
void InfiniteBackground::LateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    const float cameraX = camera ? camera->transform()->position().x : 0.f;
    const float originX = transform()->position().x;
    for (Layer& layer : Layers) {
        const float width = layer.sprite ? layer.sprite->worldSize().x : 0.f;
        // A layer without a sprite has no width to divide by; its tiles stay where they are.
        if (width <= 0) continue;
        // The layer moves with the camera by its follow share; its tiles repeat around the view.
        const float shift = (cameraX - originX) * layer.follow;
        // Finds the tile under the camera and starts one further left. With the camera 10 from the
        // origin, follow 0.7 and width 4, shift is 7 and first is floor(3 / 4) - 1 = -1, so the
        // centres are 5, 9, 13 and 17 and cover 3 to 19. In general one to two widths are covered
        // to the left and two to three to the right, so half the view must not exceed one tile
        // width.
        const float first = std::floor((cameraX - originX - shift) / width) - 1;
        for (std::size_t i = 0; i < layer.tiles.size(); ++i)
            if (auto* tile = layer.tiles[i].get())
                tile->transform()->set_localPosition(
                    {shift + (first + static_cast<float>(i)) * width + width * 0.5f, layer.y, layer.z});
    }
}

// A value of 0 switches off the matching part, so one component serves as a spinner, a pulse or a
// fading particle. A lifetime of 0 means the object stays until something else removes it.
void OlympiaEffect::Update() {
    const float dt = engine::Time::deltaTime();
    age_ += dt;
    if (velocity.x != 0 || velocity.y != 0)
        transform()->set_localPosition(transform()->localPosition() + velocity * dt);
    if (spin != 0) transform()->Rotate(spin * dt);
    if (auto* renderer = look.get()) {
        float alpha = 1;
        if (pulse > 0) alpha = 0.65f + 0.35f * std::sin(age_ * pulse);
        // Fades in a straight line: at 0.9 of 1.2 seconds a quarter is left. The clamp covers the
        // last frame, in which the age can run past the lifetime. Pulse and fade multiply, so both
        // can be used together.
        if (lifetime > 0) alpha *= std::max(0.f, 1 - age_ / lifetime);
        // Only the alpha is overwritten, so a tint survives, but an alpha set from outside lasts
        // no longer than the next update.
        renderer->color.a = alpha;
    }
    // Removes the whole object, not just this component, so anything attached below it goes too.
    if (lifetime > 0 && age_ >= lifetime) engine::Object::Destroy(gameObject());
}

void RegisterOlympiaTemplates() {
    // The static makes the registration run once; later calls return without doing anything, so
    // any user of these templates may call this first.
    static const bool once = [] {
        RegisterTowerTemplates();
        // Parts come before the templates that load them: feathers before the bird, and all parts
        // before the two games. A new part should keep that order.
        engine::Templates::Register(kBeachPath, BuildBeach);
        engine::Templates::Register(kHillsPath, BuildHills);
        engine::Templates::Register(kRowerPath, BuildRower);
        engine::Templates::Register(kThrowerPath, BuildThrower);
        engine::Templates::Register(kOfficePath, BuildOffice);
        engine::Templates::Register(kGlowPath, BuildGlow);
        engine::Templates::Register(kFanPath, BuildFan);
        engine::Templates::Register(kStaplerPath, BuildStapler);
        engine::Templates::Register(kSignPath, BuildSign);
        engine::Templates::Register(kWindPath, BuildWind);
        engine::Templates::Register(kFeathersPath, BuildFeathers);
        engine::Templates::Register(kBirdPath, BuildBird);
        engine::Templates::Register(OlympiaService::kRowGamePath, BuildRowGame);
        engine::Templates::Register(OlympiaService::kThrowGamePath, BuildThrowGame);
        // The menu the bars open by its path: without it they would get a plain popup, no way out.
        UIOlympiaSkills::LoadTemplate();
        return true;
    }();
    (void)once;
}

}  // namespace game

#include "ui/ambience/ambience_templates.h"

#include <cmath>

#include "engine/core/templates.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphic.h"
#include "framework/popup/popup_style.h"
#include "framework/resources/resources_helper.h"
#include "simulation/tower/factory_behaviour.h"
#include "ui/ambience/background_time_controller.h"
#include "ui/ambience/happyness_visualizer.h"
#include "ui/ambience/infinite_background_scroll.h"

namespace game {

namespace {

using engine::GameObject;
using engine::SpritePtr;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

/// Every ambience picture is drawn at 160 px to the world unit.
constexpr float kPixelsPerUnit = 160.f;
/// Where the street meets the ground floor's foot.
constexpr float kStreetTop = FactoryBehaviour::groundLevelYOffset - FactoryBehaviour::kFloorHeight * 0.5f;
/// The middle of the view's columns (the camera's x in the tower's scene).
constexpr float kViewX = -1.f;
/// The moon's picture beside the marker, over the side rooms' column.
constexpr float kMoonX = 1.75f;
/// The stars around the camera (its view is 7.4 units wide and at most some 16 high).
struct StarPlace {
    float x, y;
    bool big;
};
constexpr StarPlace kStars[] = {
    {-3.3f, 7.1f, false}, {-1.9f, 6.2f, true},   {-0.4f, 7.5f, false},  {1.2f, 6.6f, false},   {2.9f, 7.3f, true},
    {-2.8f, 4.9f, false}, {0.6f, 5.2f, false},   {3.2f, 4.4f, false},   {-3.5f, 3.1f, true},   {-1.2f, 3.6f, false},
    {2.2f, 2.9f, false},  {-2.4f, 1.4f, false},  {0.2f, 1.9f, true},    {3.4f, 1.1f, false},   {-3.1f, -0.6f, false},
    {1.6f, -0.2f, false}, {-0.9f, -1.8f, false}, {2.8f, -2.4f, true},   {-3.4f, -3.2f, false}, {0.9f, -3.9f, false},
    {-2.0f, -5.1f, true}, {3.1f, -5.6f, false},  {-0.3f, -6.4f, false}, {1.9f, -7.2f, false},  {-3.2f, -7.6f, false},
};

// Drawing order, back to front (the sky's colour is the camera's): stars, sun, clouds, moon, skyline (its
// shadow above it), the skyline's night lights, the street (and its shadow), then the scrolling rows.
constexpr int kStarsOrder = -14, kSunOrder = -13, kCloudOrder = -12, kMoonOrder = -11, kSkylineOrder = -10,
              kLightsOrder = -8, kStreetOrder = -6;

SpritePtr Picture(const std::string& path, Vector2 pivot) {
    SpritePtr source = engine::Sprites::Load(path);
    if (!source) return nullptr;
    SpritePtr sprite = engine::Sprite::Create(source->texture(), source->rect(), pivot, kPixelsPerUnit);
    sprite->name = source->name;
    sprite->isPlaceholder = source->isPlaceholder;
    return sprite;
}

engine::SpriteRenderer* SpriteObject(const std::string& name, Transform* parent, Vector3 local, const std::string& path,
                                     Vector2 pivot, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(local);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = Picture(path, pivot);
    r->sortingOrder = order;
    return r;
}

GameObject* BuildCloud(Transform* parent, const std::string& name, const std::string& path) {
    return SpriteObject(name, parent, {}, path, {0.5f, 0.5f}, kCloudOrder)->gameObject();
}

GameObject* BuildMoon(Transform* parent) {
    GameObject* root = GameObject::Create("Moon", parent);
    // The picture hangs under the marker, so that it shows under the top bar at the highest view,
    // and to the right, clear of the goody boxes over the tower.
    SpriteObject("MoonSprite", root->transform(), {kMoonX, -1.85f, 0}, "Graphics/Ambience/moon", {0.5f, 0.5f},
                 kMoonOrder);
    engine::ui::Canvas* canvas = engine::ui::NewCanvas("MoonCanvas", engine::ui::RenderMode::WorldSpace);
    GameObject* sign = canvas->gameObject();
    sign->transform()->SetParent(root->transform(), false);
    sign->transform()->set_localPosition({kMoonX, -2.75f, -0.01f});
    sign->transform()->set_localScale({0.01f, 0.01f, 1});
    canvas->sortingOrder = kMoonOrder;
    auto* box = engine::ui::NewRect("Panel", sign->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40});
    engine::ui::Text* text = StyleLabel(engine::ui::NewText("Text", box, ""), 24, engine::FontStyle::Bold,
                                        engine::Color{0.96f, 0.95f, 0.86f, 1});
    auto* rect = text->rectTransform();
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_sizeDelta({0, 0});
    return root;
}

GameObject* BuildTown(Transform* parent, const std::string& town) {
    GameObject* root = GameObject::Create(town, parent);
    Transform* t = root->transform();
    auto* day = root->AddComponent<BackgroundTimeController>();

    // The sky that stays in view, around the camera: the night's stars, which fade with the day,
    // and the sun's path, which starts and ends out of view so that the sun rises in from the left
    // and sets on the right. The sky's own colour is the camera's (SkyTint).
    GameObject* sky = GameObject::Create("Sky", t);
    sky->AddComponent<FollowCamera>();
    std::vector<engine::Ref<engine::SpriteRenderer>> night;
    for (const StarPlace& star : kStars)
        night.emplace_back(SpriteObject("Star", sky->transform(), {star.x, star.y, 30},
                                        star.big ? "Graphics/Ambience/star_big" : "Graphics/Ambience/star",
                                        {0.5f, 0.5f}, kStarsOrder));
    GameObject* sun = GameObject::Create("Sun", sky->transform());
    sun->transform()->set_localPosition({0, 0, 29});
    SpriteObject("SunPicture", sun->transform(), {}, "Graphics/Ambience/sun", {0.5f, 0.5f}, kSunOrder)
        ->gameObject()
        ->AddComponent<PixelSnap>();
    day->Sun = engine::Ref<Transform>(sun->transform());
    day->StartPosition = {-4.6f, 1.2f, 29};
    day->HelpVector = {0, 4.6f, 29};
    day->EndPosition = {4.6f, 1.2f, 29};

    // The town behind the tower, standing on the street.
    engine::SpriteRenderer* skyline =
        SpriteObject("Skyline", t, {kViewX, kStreetTop, 20}, "Graphics/Enviroments/" + town, {0.5f, 0}, kSkylineOrder);
    engine::SpriteRenderer* lights = SpriteObject("Lights", t, {kViewX, kStreetTop, 19.9f},
                                                  "Graphics/Enviroments/Night/" + town, {0.5f, 0}, kLightsOrder);
    engine::SpriteRenderer* street =
        SpriteObject("Street", t, {kViewX, kStreetTop, 2}, "Graphics/Tower/street", {0.5f, 1}, kStreetOrder);
    day->BackgroundElements = {engine::Ref<engine::SpriteRenderer>(skyline),
                               engine::Ref<engine::SpriteRenderer>(street)};
    night.emplace_back(lights);
    day->NightSprites = night;
    root->AddComponent<SkyTint>()->Backdrop = engine::Ref<BackgroundTimeController>(day);

    // Trees behind the tower and hedges at the kerb, repeated sideways, with clouds over them.
    GameObject* rows = GameObject::Create("Scroll", t);
    rows->AddComponent<HoldHeight>()->Height = 0;
    auto* scroll = rows->AddComponent<InfiniteBackgroundScroll>();
    scroll->Foreground = Picture("Graphics/Ambience/hedge_row", {0.5f, 0});
    scroll->Background = Picture("Graphics/Ambience/tree_row", {0.5f, 0});
    scroll->FarBackground = Picture("Graphics/Ambience/park_strip", {0.5f, 0});
    scroll->ForegroundYPosition = kStreetTop - 1.45f;
    scroll->BackgroundYPosition = kStreetTop;
    scroll->FarBackgroundYPosition = kStreetTop;
    for (const std::string& path : CloudTemplatePaths()) scroll->Clouds.push_back(engine::Templates::Load(path));

    // The happiness weather is there, but nothing fills it or starts it.
    root->AddComponent<HappynessVisualizer>();
    return root;
}

}  // namespace

const std::vector<std::string>& AmbienceTowns() {
    static const std::vector<std::string> towns = {"SmallCity", "Backyard", "Beach", "Alps", "City"};
    return towns;
}

const std::vector<std::string>& CloudTemplatePaths() {
    static const std::vector<std::string> paths = {"Prefabs/Ambience/Cloud1", "Prefabs/Ambience/Cloud2",
                                                   "Prefabs/Ambience/Cloud3"};
    return paths;
}

const std::vector<std::string>& DarkCloudTemplatePaths() {
    static const std::vector<std::string> paths = {"Prefabs/Ambience/DarkCloud1", "Prefabs/Ambience/DarkCloud2"};
    return paths;
}

void FollowCamera::LateUpdate() {
    if (engine::Camera* camera = engine::Camera::main()) {
        const Vector3 c = camera->transform()->position();
        const Vector3 p = transform()->position();
        transform()->set_position({c.x, c.y, p.z});
    }
}

engine::Color SkyTint::ColorAt(float dayFraction) const {
    const BackgroundTimeController* backdrop = Backdrop.get();
    return engine::Color::Lerp(DayColor, NightColor, backdrop ? backdrop->NightShareAt(dayFraction) : 0.f);
}

void SkyTint::LateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    const BackgroundTimeController* backdrop = Backdrop.get();
    if (!camera || !backdrop) return;
    camera->backgroundColor = ColorAt(DayFraction(backdrop->timeService));
}

void PixelSnap::LateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    Transform* parent = transform()->parent();
    if (!camera || !parent) return;
    const float unit = camera->unitsPerPixel();
    if (!(unit > 0)) return;
    const Vector3 c = camera->transform()->position();
    const Vector3 p = parent->position();
    const float x = c.x + std::round((p.x - c.x) / unit) * unit;
    const float y = c.y + std::round((p.y - c.y) / unit) * unit;
    // Close numbers subtract exactly, so the parent's place plus this offset gives the snapped
    // place to the bit, frame after frame.
    transform()->set_localPosition({x - p.x, y - p.y, 0});
}

void HoldHeight::LateUpdate() {
    const Vector3 p = transform()->position();
    if (p.y != Height) transform()->set_position({p.x, Height, p.z});
}

void RegisterAmbienceTemplates() {
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Templates;
    for (std::size_t i = 0; i < CloudTemplatePaths().size(); ++i) {
        const std::string name = "Cloud" + std::to_string(i + 1);
        const std::string picture = "Graphics/Ambience/cloud_" + std::to_string(i + 1);
        Templates::Register(CloudTemplatePaths()[i],
                            [name, picture](Transform* p) { return BuildCloud(p, name, picture); });
    }
    for (std::size_t i = 0; i < DarkCloudTemplatePaths().size(); ++i) {
        const std::string name = "DarkCloud" + std::to_string(i + 1);
        const std::string picture = "Graphics/Ambience/cloud_dark_" + std::to_string(i + 1);
        Templates::Register(DarkCloudTemplatePaths()[i],
                            [name, picture](Transform* p) { return BuildCloud(p, name, picture); });
    }
    Templates::Register(ResourcesHelper::MoonPrefab, BuildMoon);
    for (const std::string& town : AmbienceTowns())
        Templates::Register("Prefabs/Enviroments/" + town, [town](Transform* p) { return BuildTown(p, town); });
}

}  // namespace game

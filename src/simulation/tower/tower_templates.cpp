/*
 * Builds the tower's objects in code and registers each builder under the prefab path by which the
 * template is requested. A builder creates a root under the given parent, adds the behaviours, and
 * then wires sprites, colliders, effects and waypoints into them, so the behaviours find their
 * references set without searching. Small helpers carry the shared steps, and the room constants
 * keep pictures, tap areas and walking lines aligned. RegisterTowerTemplates is the single entry
 * point and does its work once; it also brings in the transport, employee and pillar templates.
 */
#include "simulation/tower/tower_templates.h"

#include <map>
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/templates.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/physics/physics.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphic.h"
#include "framework/resources/resources_helper.h"
#include "simulation/employees/employee_templates.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/pillars/new_pillar_script.h"
#include "simulation/pillars/pillar_spawn.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/preview_behaviour.h"
#include "simulation/tower/room_upgrade.h"
#include "simulation/tower/shaft_upgrade_canvas.h"
#include "simulation/tower/upgrade_need_room.h"
#include "simulation/transport/transport_templates.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using Status = game::ConnectionStatus;

// Room geometry in world units. A main room stands with its pivot at x 0 (need rooms at -0.625)
// and reaches from the shaft's right edge (x -2.375) to the side room's left edge (x 1.25).
constexpr float kRoomHeight = FactoryBehaviour::kFloorHeight;
// Centred on kRoomCentreX, this width runs from -2.375 to 1.25, so changing either constant alone
// opens a gap or an overlap at the shaft or the side room.
constexpr float kOfficeWidth = 3.625f;
// Around the same centre this spans -1.75 to 0.625 locally; with the pivot at -0.625 that is
// -2.375 to 0 in the tower. The 1.25 left over is exactly kSideRoomWidth, which is where the side
// slot fits.
constexpr float kNeedRoomWidth = 2.375f;
constexpr float kRoomCentreX = -0.5625f;
constexpr float kShaftWidth = 1.25f;
constexpr float kSideRoomWidth = 1.25f;
/// Height of the walking line above a room's centre (negative: below it).
constexpr float kWalkY = -0.6f;

/// A sprite of a picture scaled so that it is `height` world units high.
engine::SpritePtr SpriteOfHeight(const std::string& path, float height) {
    // One sprite is kept per pair of path and height for the life of the program, so repeated
    // builds share it. A change made to a returned sprite would therefore show on every object
    // using that pair.
    static std::map<std::pair<std::string, float>, engine::SpritePtr> cache;
    auto& slot = cache[{path, height}];
    if (!slot) {
        engine::SpritePtr source = engine::Sprites::Load(path);
        // Pixels per unit follow from the wanted height: a picture 256 pixels high shown 0.5 units
        // high needs 512.
        float ppu = source->rect().height / height;
        slot = engine::Sprite::Create(source->texture(), source->rect(), {0.5f, 0.5f}, ppu);
        // The new sprite starts without the source's name and placeholder mark, so both are
        // carried over for code that asks about them.
        slot->name = source->name;
        slot->isPlaceholder = source->isPlaceholder;
    }
    return slot;
}

// The position is local to the parent, so a builder can lay out its parts without knowing where
// the room will stand.
GameObject* Child(const std::string& name, Transform* parent, Vector3 local = {}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(local);
    return go;
}

engine::SpriteRenderer* AddSprite(GameObject* go, const std::string& path, Vector2 size, Color tint, int order = 0) {
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    // Only the height sets the sprite's scale. The full size is given separately below, which lets
    // a caller choose a width that differs from the picture's own proportions.
    sr->sprite = SpriteOfHeight(path, size.y);
    sr->drawMode = engine::SpriteDrawMode::Sliced;
    sr->size = size;
    sr->color = tint;
    sr->sortingOrder = order;
    return sr;
}

// Sides default to closed, so callers name just the ones they want open, and an empty initialiser
// gives a point closed all round.
struct Sides {
    bool left = false, right = false, up = false, down = false;
};

// The side flags mark where a room can be entered or left; the points within a room are joined by
// Chain instead. That is why desk anchors are closed on all sides and still belong to the walking
// line.
WaypointScript* AddWaypoint(Transform* parent, const std::string& name, Vector3 local, Sides open,
                            bool autowalk = false) {
    GameObject* go = Child(name, parent, local);
    auto* w = go->AddComponent<WaypointScript>();
    w->Left = open.left ? Status::Open : Status::Closed;
    w->Right = open.right ? Status::Open : Status::Closed;
    w->Up = open.up ? Status::Open : Status::Closed;
    w->Down = open.down ? Status::Open : Status::Closed;
    w->Autowalk = autowalk;
    return w;
}

void Chain(const std::vector<WaypointScript*>& points) {
    // Neighbours are linked in list order, so the list must run along the walking line. Three
    // points give two links; an empty list or a single point gives none.
    for (std::size_t i = 1; i < points.size(); ++i) WaypointScript::Link(points[i - 1], points[i]);
}

engine::spine::SkeletonAnimation* AddDust(Transform* parent, const std::string& name, float x) {
    // The dust sits at y -0.4, a little above the walking line at -0.6.
    GameObject* go = Child(name, parent, {x, kWalkY + 0.2f, -0.1f});
    auto* dust = go->AddComponent<engine::spine::SkeletonAnimation>();
    dust->skeletonDataAsset = engine::spine::SkeletonData::Create("dust", {"default"}, {"animation"});
    dust->set_figureSize({0.8f, 0.5f});
    // The animation does not repeat, so each puff has to be started anew.
    dust->loop = false;
    return dust;
}

void AddCollider(GameObject* go, Vector2 offset, Vector2 size) {
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->set_offset(offset);
    box->set_size(size);
}

WaypointRoom* AddWaypointRoom(GameObject* root, RoomBehaviour* room) {
    auto* set = root->AddComponent<WaypointRoom>();
    // Room and waypoint set refer to each other, so either can be reached from the other; both
    // references must be set together.
    set->RoomBehaviour = engine::Ref<RoomBehaviour>(room);
    room->WaypointRoom = engine::Ref<WaypointRoom>(set);
    return set;
}

// ---- Main rooms -------------------------------------------------------------------------------

GameObject* BuildOffice(Transform* parent) {
    GameObject* root = Child("DefaultOfficeRoom", parent);
    // The office tap comes first: it must see the game mode the tap was made in, before the
    // room's own tap (the sale of the floor) switches it back.
    auto* tap = root->AddComponent<RoomUpgrade>();
    // The tap component already exists here, so its reference to the office is assigned by hand on
    // the next line.
    auto* office = root->AddComponent<OfficeRoomBehaviour>();
    tap->Office = engine::Ref<OfficeRoomBehaviour>(office);
    root->AddComponent<PillarSpawn>();
    office->Type = RoomType::Office;
    office->Size = {3, 1};
    AddWaypointRoom(root, office);
    // The tap area matches the picture drawn below it: same centre, same width and height.
    AddCollider(root, {kRoomCentreX, 0}, {kOfficeWidth, kRoomHeight});
    office->CurrentOfficeSprite =
        AddSprite(Child("OfficeSprite", root->transform(), {kRoomCentreX, 0, 0.01f}), "Graphics/Rooms/Default/office_0",
                  {kOfficeWidth, kRoomHeight}, Color{0.93f, 0.86f, 0.72f, 1});
    GameObject* buttons = Child("UpgradeButtonGroup", root->transform(), {kRoomCentreX, 0.55f, -0.1f});
    // The group starts hidden, and its reference goes to the tap component so that it can still be
    // reached while inactive.
    buttons->SetActive(false);
    tap->ButtonGroup = engine::Ref<GameObject>(buttons);
    office->DustLeft = AddDust(root->transform(), "DustLeft", -2.2f);
    office->DustRight = AddDust(root->transform(), "DustRight", 1.1f);

    // Collects the walking line from left to right: the left door, the four desk anchors and the
    // right door, six points joined by five links.
    std::vector<WaypointScript*> walk;
    walk.push_back(AddWaypoint(root->transform(), "DoorLeft", {-2.2f, kWalkY, 0}, {.left = true}));
    // Anchors stand 0.75 apart, which leaves room for desks 0.6 wide.
    const float deskX[4] = {-1.8f, -1.05f, -0.3f, 0.45f};
    for (int i = 0; i < 4; ++i) {
        WaypointScript* anchor =
            AddWaypoint(root->transform(), "DeskAnchor" + std::to_string(i), {deskX[i], kWalkY, 0}, {});
        // The position in this list is the desk's index, so the anchors must be added in desk
        // order. The count of four equals the default AmountDesks of OfficeRoomData.
        office->WaypointDesks.emplace_back(anchor->transform());
        walk.push_back(anchor);
    }
    // Door points share their x with the dust effects, so -2.2 and 1.1 here and above should
    // change together.
    walk.push_back(AddWaypoint(root->transform(), "DoorRight", {1.1f, kWalkY, 0}, {.right = true}));
    Chain(walk);
    return root;
}

struct NeedRoomLook {
    const char* name;
    RoomType type;
    const char* sprite;
    Color tint;
    int upgradeBuffId;  // the premium shop buff that upgrades the room
};

/// The occupancy bar above a need room's door: a world-space canvas with a filled image that does
/// not catch the pointer.
engine::ui::Image* AddFillBar(Transform* room) {
    engine::ui::Canvas* canvas = engine::ui::NewCanvas("FillBarCanvas", engine::ui::RenderMode::WorldSpace);
    GameObject* go = canvas->gameObject();
    // Passing false keeps the canvas's local values instead of its world placement; scale and
    // position are then set relative to the room.
    go->transform()->SetParent(room, false);
    canvas->rectTransform()->set_sizeDelta({100, 12});
    // The canvas is laid out in its own units and shrunk: 100 by 12 at 0.006 becomes 0.6 by 0.072
    // world units.
    go->transform()->set_localScale({0.006f, 0.006f, 1});
    go->transform()->set_localPosition({kRoomCentreX, kRoomHeight / 2 - 0.12f, -0.12f});
    engine::ui::Image* back = engine::ui::NewImage("FillBarBack", go->transform(), Color{0.15f, 0.15f, 0.18f, 0.6f});
    back->raycastTarget = false;
    engine::ui::Image* bar = engine::ui::NewImage("FillBar", go->transform(), Color{0.35f, 0.80f, 0.40f, 1});
    bar->raycastTarget = false;
    bar->type = engine::ui::Image::Type::Filled;
    bar->fillMethod = engine::ui::Image::FillMethod::Horizontal;
    // The bar starts empty; the returned image is what the room keeps to show its occupancy.
    bar->fillAmount = 0;
    // Anchors at opposite corners with no extra size stretch both images over the whole canvas, so
    // resizing the canvas alone resizes the bar and its background.
    for (engine::ui::Image* image : {back, bar}) {
        auto* rect = dynamic_cast<engine::ui::RectTransform*>(image->transform());
        rect->set_anchorMin({0, 0});
        rect->set_anchorMax({1, 1});
        rect->set_sizeDelta({0, 0});
    }
    return bar;
}

/// The particles rising in a need room; they emit only while visitors are inside.
engine::ParticleSystem* AddNeedParticles(Transform* room, Color tint) {
    GameObject* go = Child("Particles", room, {kRoomCentreX, kWalkY + 0.3f, -0.11f});
    auto* particles = go->AddComponent<engine::ParticleSystem>();
    // Two particles a second, each living 1.2 seconds, keep two or three alive at a time, far
    // below the cap of 60. Each travels about 0.48 units at this speed.
    particles->emissionRate = 2;
    particles->startLifetime = 1.2f;
    particles->startSpeed = 0.4f;
    particles->startSize = 0.08f;
    // The tint is the room's own, with its alpha replaced so that the particles stay slightly
    // see-through.
    particles->startColor = Color{tint.r, tint.g, tint.b, 0.9f};
    particles->maxParticles = 60;
    particles->sortingOrder = 4;
    return particles;
}

// One builder serves kitchen, toilet and fun zone; whatever differs between them comes from look.
// The room behaviour is created first because the side slot and the upgrade tap are handed a
// reference to it.
GameObject* BuildNeedRoom(Transform* parent, const NeedRoomLook& look) {
    GameObject* root = Child(look.name, parent);
    auto* room = root->AddComponent<NeedRoomBehaviour>();
    room->Type = look.type;
    room->Size = {3, 1};
    AddWaypointRoom(root, room);
    AddCollider(root, {kRoomCentreX, 0}, {kNeedRoomWidth, kRoomHeight});
    room->SpriteRenderer = AddSprite(Child("RoomSprite", root->transform(), {kRoomCentreX, 0, 0.01f}), look.sprite,
                                     {kNeedRoomWidth, kRoomHeight}, look.tint);
    // The same id is given to the room's preview in RegisterTowerTemplates, so the two follow one
    // buff.
    room->UpgradeBuffId = look.upgradeBuffId;
    room->FillBar = AddFillBar(root->transform());
    room->Particles = AddNeedParticles(root->transform(), look.tint);
    root->AddComponent<PillarSpawn>();
    // The side slot right of the room: a pillar, or the add-room button once investors come.
    auto* slot = root->AddComponent<NewPillarScript>();
    slot->ConnectedRoom = engine::Ref<NeedRoomBehaviour>(room);
    room->DustLeft = AddDust(root->transform(), "DustLeft", -1.6f);
    room->DustRight = AddDust(root->transform(), "DustRight", 0.5f);
    auto* tap = root->AddComponent<UpgradeNeedRoom>();
    tap->Room = engine::Ref<NeedRoomBehaviour>(room);

    // Both outer points open outwards, to the shaft on the left and to the side slot on the right.
    // The middle one is closed and reached only through the chain.
    WaypointScript* door = AddWaypoint(root->transform(), "DoorLeft", {-1.6f, kWalkY, 0}, {.left = true});
    WaypointScript* inside = AddWaypoint(root->transform(), "NeedWaypoint", {-0.55f, kWalkY, 0}, {});
    WaypointScript* right = AddWaypoint(root->transform(), "DoorRight", {0.5f, kWalkY, 0}, {.right = true});
    Chain({door, inside, right});
    // Visitors' target inside the room is kept apart from the doors, so it must be the middle
    // point of the chain.
    room->NeedWaypoint = engine::Ref<WaypointScript>(inside);
    return root;
}

/// A see-through copy of a room. A need room's preview (buffId not -1) shows the upgraded look
/// while the buff runs and a pillar in the side slot.
GameObject* BuildPreview(Transform* parent, const std::string& name, const std::string& sprite, float width,
                         float offsetX, int buffId) {
    GameObject* root = Child(name, parent);
    auto* preview = root->AddComponent<PreviewBehaviour>();
    // Order 5 is the highest sorting order used among these templates, which puts the
    // half-transparent preview over rooms, desks and particles.
    preview->SpriteRenderer = AddSprite(Child("PreviewSprite", root->transform(), {offsetX, 0, -0.2f}), sprite,
                                        {width, kRoomHeight}, Color{1, 1, 1, 0.5f}, 5);
    preview->BuffId = buffId;
    // The Preview flag sets this pillar script apart from the one in a real need room, which gets
    // a ConnectedRoom instead.
    if (buffId != -1) root->AddComponent<NewPillarScript>()->Preview = true;
    return root;
}

// ---- Desks ------------------------------------------------------------------------------------

GameObject* BuildDesk(Transform* parent, const std::string& name, Color tint) {
    GameObject* root = Child(name, parent);
    auto* desk = root->AddComponent<DeskBehaviour>();
    // The name serves as object name and picture name alike, so it has to match a picture under
    // Graphics/Desks.
    AddSprite(root, "Graphics/Desks/" + name, {0.6f, 0.5f}, tint, 1);
    AddCollider(root, {0, 0}, {0.6f, 0.5f});
    GameObject* broken = Child("Broken", root->transform(), {0, 0.12f, -0.01f});
    AddSprite(broken, "Graphics/Desks/broken_computer", {0.3f, 0.25f}, Color{0.85f, 0.15f, 0.1f, 1}, 2);
    // The broken overlay is built along with the desk but hidden; the desk holds the reference
    // needed to show it.
    broken->SetActive(false);
    desk->Broken = engine::Ref<GameObject>(broken);
    return root;
}

struct DeskLook {
    const char* name;
    Color tint;
};

// Each name becomes both the end of the template path and the picture name, so renaming an entry
// affects the callers that load the desk as well as its picture.
const DeskLook kDesks[] = {
    {"DefaultDesk", {0.70f, 0.70f, 0.70f, 1}},     {"DeskArtist", {0.95f, 0.55f, 0.65f, 1}},
    {"DeskSoundArtist", {0.85f, 0.45f, 0.75f, 1}}, {"DeskDesigner", {0.55f, 0.75f, 0.95f, 1}},
    {"DeskLevelDesign", {0.45f, 0.65f, 0.90f, 1}}, {"DeskJanitor", {0.60f, 0.80f, 0.45f, 1}},
    {"DeskLead", {0.95f, 0.80f, 0.30f, 1}},        {"DeskMarketing", {0.95f, 0.60f, 0.30f, 1}},
    {"DeskSocialMedia", {0.90f, 0.50f, 0.25f, 1}}, {"DeskProgrammer", {0.35f, 0.55f, 0.85f, 1}},
    {"DeskTechnician", {0.55f, 0.55f, 0.60f, 1}},  {"DeskTrainer", {0.70f, 0.45f, 0.90f, 1}},
    {"DeskSupport", {0.40f, 0.80f, 0.75f, 1}},
};

// ---- Shaft ------------------------------------------------------------------------------------

GameObject* BuildShaftRoom(Transform* parent, const std::string& name, bool stairs, bool autowalk) {
    GameObject* root = Child(name, parent);
    auto* room = root->AddComponent<StairsBehaviour>();
    room->Type = RoomType::Elevator;
    room->Size = {1, 1};
    AddWaypointRoom(root, room);
    // Without stairs the room has no picture and consists of its waypoint alone.
    if (stairs)
        AddSprite(Child("StairsSprite", root->transform(), {0, 0, -0.001f}), "Graphics/Elevators/stairs",
                  {kShaftWidth * 0.9f, kRoomHeight * 0.95f}, Color{0.62f, 0.45f, 0.30f, 1}, 1);
    // A single point open on all four sides lets the shaft join the rooms beside it and the floors
    // above and below. No chain is needed inside the room.
    AddWaypoint(root->transform(), "ShaftPoint", {0, kWalkY, 0},
                {.left = true, .right = true, .up = true, .down = true}, autowalk);
    return root;
}

GameObject* BuildShaftSprite(Transform* parent, const std::string& name, float height, Color tint) {
    GameObject* root = Child(name, parent);
    // Here too the name selects the picture, so it must be that of a file under
    // Graphics/Elevators.
    AddSprite(root, "Graphics/Elevators/" + name, {kShaftWidth, height}, tint, 0);
    return root;
}

// ---- Side rooms -------------------------------------------------------------------------------

GameObject* BuildVendingRoom(Transform* parent) {
    GameObject* root = Child("VendingMachineRoom", parent);
    auto* room = root->AddComponent<VendingMachineRoomBehaviour>();
    room->Type = RoomType::VendingMachine;
    room->Size = {1, 1};
    root->AddComponent<PillarSpawn>();
    AddWaypointRoom(root, room);
    // Side rooms are centred on their pivot, unlike the main rooms, so collider and sprites sit at
    // x 0.
    AddCollider(root, {0, 0}, {kSideRoomWidth, kRoomHeight});
    AddSprite(Child("RoomSprite", root->transform(), {0, 0, 0.01f}), "Graphics/SpecialAdditions/Rooms/vending_room",
              {kSideRoomWidth, kRoomHeight}, Color{0.75f, 0.90f, 0.95f, 1});
    AddSprite(Child("Machine", root->transform(), {0, -0.2f, -0.01f}), "Graphics/SpecialAdditions/automat",
              {0.5f, 0.9f}, Color{0.30f, 0.60f, 0.85f, 1}, 1);
    // Only the left side is open, towards the main room; nothing can be reached on the right.
    AddWaypoint(root->transform(), "MachinePoint", {0, kWalkY, 0}, {.left = true});
    return root;
}

GameObject* BuildInvestorRoom(Transform* parent) {
    GameObject* root = Child("InvestorRoom", parent);
    auto* room = root->AddComponent<InvestorRoomBehaviour>();
    room->Type = RoomType::Investor;
    room->Size = {1, 1};
    root->AddComponent<PillarSpawn>();
    AddWaypointRoom(root, room);
    AddCollider(root, {0, 0}, {kSideRoomWidth, kRoomHeight});
    // The room keeps this renderer, so the picture set here is a starting look that can be
    // exchanged later.
    room->PlaygroundSprite = AddSprite(Child("PlaygroundSprite", root->transform(), {0, 0, 0.01f}),
                                       "Graphics/SpecialAdditions/Rooms/playground_investor_0",
                                       {kSideRoomWidth, kRoomHeight}, Color{0.60f, 0.85f, 0.50f, 1});
    AddWaypoint(root->transform(), "PlaygroundPoint", {0, kWalkY, 0}, {.left = true});
    return root;
}

// ---- Dirt -------------------------------------------------------------------------------------

GameObject* BuildDirt(Transform* parent) {
    GameObject* root = Child("Dirt", parent);
    auto* skeleton = root->AddComponent<engine::spine::SkeletonAnimation>();
    skeleton->skeletonDataAsset = engine::spine::SkeletonData::Create("dirt", {"default"}, {"animation"});
    skeleton->set_figureSize({0.35f, 0.12f});
    // Order 3 draws dirt over desks and their broken overlay but under the need rooms' particles.
    skeleton->sortingOrder = 3;
    root->AddComponent<DirtBehaviour>();
    return root;
}

// ---- The tower --------------------------------------------------------------------------------

void BuildShaftCanvas(GameObject* tower) {
    engine::ui::Canvas* canvas = engine::ui::NewCanvas("ShaftCanvas", engine::ui::RenderMode::WorldSpace);
    GameObject* go = canvas->gameObject();
    go->transform()->SetParent(tower->transform(), false);
    auto* rect = canvas->rectTransform();
    // With the pivot at the bottom edge, a greater height extends the canvas upwards only and its
    // foot stays on the ground floor.
    rect->set_pivot({0.5f, 0});
    // This is the size ShaftSizeChanged gives for level 0, so the area is usable before the first
    // size event.
    rect->set_sizeDelta({400, 900});
    // 400 canvas units span the shaft's width.
    const float scale = kShaftWidth / 400.f;
    go->transform()->set_localScale({scale, scale, 1});
    // The ground floor's centre less half a room height gives its lower edge, where the canvas's
    // bottom pivot is placed.
    go->transform()->set_localPosition(
        {FactoryBehaviour::kShaftX, FactoryBehaviour::groundLevelYOffset - kRoomHeight / 2, -0.01f});
    // The button has no label and an alpha of 0, so it takes clicks without covering the shaft's
    // picture.
    engine::ui::Button* button = engine::ui::NewButton("ShaftButton", go->transform(), "", Color{1, 1, 1, 0});
    // The shaft's tap area lies over the tower, not over the interface: drags and slides of the
    // camera go on over it.
    button->gameObject()->set_tag("ignore");
    auto* area = dynamic_cast<engine::ui::RectTransform*>(button->transform());
    // The button is stretched over the canvas, so ShaftUpgradeCanvas has to resize only the canvas
    // for the tap area to follow.
    area->set_anchorMin({0, 0});
    area->set_anchorMax({1, 1});
    area->set_sizeDelta({0, 0});
    area->set_anchoredPosition({0, 0});
    // This component looks through its parents for the tower when it wakes, so the canvas must
    // already hang under the tower at this point.
    auto* shaft = go->AddComponent<ShaftUpgradeCanvas>();
    shaft->CanvasSize = engine::Ref<engine::ui::RectTransform>(rect);
    button->onClick.Add(shaft, &ShaftUpgradeCanvas::OnShaftClicked);
}

GameObject* BuildFactory(Transform* parent) {
    GameObject* root = Child("Factory", parent);
    auto* factory = root->AddComponent<FactoryBehaviour>();
    // The street lies on the ground floor's walking line, so employees coming from either home
    // enter level with the ground floor's doors.
    const float streetY = FactoryBehaviour::groundLevelYOffset + kWalkY;
    // Each home opens towards the tower: the left one to the right, the right one to the left.
    factory->LeftHome = AddWaypoint(root->transform(), "LeftHome", {-5.5f, streetY, 0}, {.right = true});
    factory->RightHome = AddWaypoint(root->transform(), "RightHome", {4.0f, streetY, 0}, {.left = true});
    // Both lines are bare objects at the tower's origin, serving as positions to be moved.
    factory->maxLevelLine = Child("MaxLevelLine", root->transform());
    factory->maxPossibleLevelLine = Child("MaxPossibleLevelLine", root->transform());
    factory->BuildRoom = engine::AudioClips::Load("Sounds/Factory/build_room");
    factory->DemolishRoom = engine::AudioClips::Load("Sounds/Factory/demolish_room");
    factory->HireEmployee = engine::AudioClips::Load("Sounds/Factory/hire_employee");
    // The canvas comes after the FactoryBehaviour has been added, since its component searches the
    // parents for one.
    BuildShaftCanvas(root);
    return root;
}

}  // namespace

void RegisterTowerTemplates() {
    static bool done = false;
    if (done) return;
    // The flag is set before any registration, so a nested call made during this one returns at
    // once.
    done = true;
    // What the tower instantiates besides its own templates: the transports and the employees.
    RegisterTransportTemplates();
    // One known employee template stands for the whole set: if it loads, the employees are taken
    // as registered and are not registered again.
    if (!engine::Templates::Load("Prefabs/Factory/Employees/Employee_Programmer")) RegisterEmployeeTemplates();
    using engine::Templates;
    Templates::Register(FactoryBehaviour::kTemplatePath, BuildFactory);

    Templates::Register("Prefabs/Factory/Rooms/DefaultOfficeRoom", BuildOffice);
    // The order matters, because the preview table below picks the buff ids out of this array by
    // index.
    const NeedRoomLook needRooms[] = {
        {"BaseKitchen", RoomType::Diner, "Graphics/Rooms/Default/kitchen_0", {0.98f, 0.78f, 0.55f, 1}, 13},
        {"BaseToilet", RoomType::Toilet, "Graphics/Rooms/Default/bathroom_0", {0.70f, 0.85f, 0.98f, 1}, 12},
        {"BaseFunzone", RoomType::Funzone, "Graphics/Rooms/Default/funzone_0", {0.85f, 0.72f, 0.98f, 1}, 14},
    };
    // Each builder captures its own copy of look, as the array is local and gone by the time a
    // template may be built.
    for (const NeedRoomLook& look : needRooms)
        Templates::Register(std::string("Prefabs/Factory/Rooms/") + look.name,
                            [look](Transform* parent) { return BuildNeedRoom(parent, look); });

    struct PreviewLook {
        const char* name;
        const char* sprite;
        int buffId;  // as the need room it previews; -1 for the office
    };
    // Taking the ids from needRooms keeps preview and room in step: KitchenPreview gets 13 from
    // the BaseKitchen entry.
    const PreviewLook previews[] = {
        {"OfficePreview", "Graphics/Rooms/Default/office_0", -1},
        {"KitchenPreview", "Graphics/Rooms/Default/kitchen_0", needRooms[0].upgradeBuffId},
        {"ToiletPreview", "Graphics/Rooms/Default/bathroom_0", needRooms[1].upgradeBuffId},
        {"FunzonePreview", "Graphics/Rooms/Default/funzone_0", needRooms[2].upgradeBuffId},
    };
    for (const PreviewLook& p : previews) {
        // The strings are copied so that the builder owns them and does not depend on this local
        // table.
        std::string n = p.name, s = p.sprite;
        const int buffId = p.buffId;
        // The id also decides the width: -1 gives the office's 3.625, any other id the need room's
        // 2.375.
        const bool office = buffId == -1;
        Templates::Register("Prefabs/Factory/Previews/" + n, [n, s, office, buffId](Transform* parent) {
            return BuildPreview(parent, n, s, office ? kOfficeWidth : kNeedRoomWidth, kRoomCentreX, buffId);
        });
    }
    // The stairs stay out of the table because -1 there would mean the office's width and offset.
    // They need the shaft's width and an offset of 0, and get no pillar.
    Templates::Register("Prefabs/Factory/Previews/StairsPreview", [](Transform* parent) {
        return BuildPreview(parent, "StairsPreview", "Graphics/Elevators/stairs", kShaftWidth, 0, -1);
    });

    for (const DeskLook& look : kDesks) {
        DeskLook copy = look;
        Templates::Register(std::string("Prefabs/Factory/Desks/") + look.name,
                            [copy](Transform* parent) { return BuildDesk(parent, copy.name, copy.tint); });
    }

    // Desk previews of the purchase flow, one per role and sub-type: a see-through desk.
    for (const auto& [key, path] : ResourcesHelper::PreviewDesks()) {
        // Keeps what follows the last slash, so "a/b/Desk" becomes "Desk". Without a slash, rfind
        // gives npos, adding 1 wraps to 0 and the whole text is kept.
        std::string name = path.path.substr(path.path.rfind('/') + 1);
        // The picture of the desk the role will sit at.
        const auto desk = ResourcesHelper::EmployeeDesk().find(key);
        // A role with no desk entry falls back to DefaultDesk, which has no slash and so passes
        // through the cut below unchanged.
        const std::string deskPath = desk != ResourcesHelper::EmployeeDesk().end() ? desk->second.path : "DefaultDesk";
        const std::string picture = "Graphics/Desks/" + deskPath.substr(deskPath.rfind('/') + 1);
        Templates::Register(path.path, [name, picture](Transform* parent) {
            GameObject* root = Child(name, parent);
            // Size matches the real desk of BuildDesk, so the preview covers the space the desk
            // will take; it has no DeskBehaviour and no collider.
            AddSprite(root, picture, {0.6f, 0.5f}, Color{1, 1, 1, 0.5f}, 5);
            return root;
        });
    }

    // Stairs are drawn and have autowalk off, while the two waypoint rooms after them are
    // invisible and have it on; those two differ only in name and path.
    Templates::Register("Prefabs/Factory/Elevators/Stairs",
                        [](Transform* parent) { return BuildShaftRoom(parent, "Stairs", true, false); });
    Templates::Register("Prefabs/Factory/Elevators/InvisibleWayPoint",
                        [](Transform* parent) { return BuildShaftRoom(parent, "InvisibleWayPoint", false, true); });
    Templates::Register("Prefabs/Factory/Elevators/HypertubeWaypoints",
                        [](Transform* parent) { return BuildShaftRoom(parent, "HypertubeWaypoints", false, true); });
    const Color shaft{0.45f, 0.47f, 0.52f, 1};
    // Bottom, centre and top pieces are each one floor high and share a tint, so they can be
    // stacked floor by floor as one shaft.
    Templates::Register("Prefabs/Factory/Elevators/shaft_bottom", [shaft](Transform* parent) {
        return BuildShaftSprite(parent, "shaft_bottom", kRoomHeight, shaft);
    });
    Templates::Register("Prefabs/Factory/Elevators/shaft_center", [shaft](Transform* parent) {
        return BuildShaftSprite(parent, "shaft_center", kRoomHeight, shaft);
    });
    Templates::Register("Prefabs/Factory/Elevators/shaft_top", [shaft](Transform* parent) {
        return BuildShaftSprite(parent, "shaft_top", kRoomHeight, shaft);
    });

    // These paths come from the behaviours themselves, so the code that loads a template and this
    // registration cannot drift apart.
    Templates::Register(VendingMachineRoomBehaviour::kTemplatePath, BuildVendingRoom);
    Templates::Register(InvestorRoomBehaviour::kTemplatePath, BuildInvestorRoom);
    Templates::Register(DirtBehaviour::kTemplatePath, BuildDirt);
    RegisterPillarTemplates();
}

}  // namespace game

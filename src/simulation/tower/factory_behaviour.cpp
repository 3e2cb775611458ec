/*
 * Builds the tower floor by floor and keeps its lists of rooms, elevators, employees and investors
 * in step with the scene. Placing, hiring and selling work on shared state: AllRooms and RoomMap
 * hold the rooms, BuildingLevel is the number of finished floors, and the factory service keeps
 * its own count for the limits. PlaceRoom does not raise BuildingLevel; the caller does so after
 * it, because the height and the elevator of the new floor are worked out from the old value.
 * LoadFactory replays a saved run through the same placing and hiring methods, with restoring_ set
 * so that limits which would refuse a new purchase let saved floors and employees through.
 */
#include "simulation/tower/factory_behaviour.h"

#include <algorithm>
#include <limits>
#include <set>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "framework/feedback/sound_system.h"
#include "framework/helpers/list_extensions.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_data.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/factory_service.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/pathfinding_service.h"
#include "simulation/progress_effects.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/save/save_data.h"
#include "simulation/save/save_part.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/tower/tower_templates.h"
#include "simulation/transport/base_lift_controller.h"
#include "simulation/transport/lift_controller.h"
#include "simulation/tutorial_gates.h"
#include "simulation/user_service.h"

namespace game {

namespace {

constexpr const char* kShaftBottomPath = "Prefabs/Factory/Elevators/shaft_bottom";
constexpr const char* kShaftCenterPath = "Prefabs/Factory/Elevators/shaft_center";
constexpr const char* kShaftTopPath = "Prefabs/Factory/Elevators/shaft_top";
constexpr float kShaftSpriteZ = -0.005f;
constexpr float kShaftRoomZ = -0.002f;

/// Height in world units of the first sprite of an object (its sprite's pixel height over its
/// pixels per unit); one floor when it has none.
float SpriteHeight(engine::GameObject* go) {
    auto* sr = go ? go->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
    if (!sr || !sr->sprite) return FactoryBehaviour::kFloorHeight;
    return sr->sprite->worldSize().y;
}

// Drops empty references as well as objects whose destruction is already requested, so that the
// caller can use what is left without testing each entry.
template <class T>
void DropGone(std::vector<engine::Ref<T>>& list) {
    std::erase_if(list, [](const engine::Ref<T>& r) { return !r || r->IsPendingDestroy(); });
}

// Matches by address and removes the list entry alone; destroying the object is left to the
// caller.
template <class T>
void EraseItem(std::vector<engine::Ref<T>>& list, const T* item) {
    std::erase_if(list, [item](const engine::Ref<T>& r) { return r.get() == item; });
}

struct RoomTemplates {
    const char* room;
    const char* preview;
};

// The default covers offices and any type without a case of its own, so an unexpected type gets
// the office templates rather than null paths.
RoomTemplates TemplatesFor(RoomType type) {
    switch (type) {
        case RoomType::Diner:
            return {"Prefabs/Factory/Rooms/BaseKitchen", "Prefabs/Factory/Previews/KitchenPreview"};
        case RoomType::Toilet:
            return {"Prefabs/Factory/Rooms/BaseToilet", "Prefabs/Factory/Previews/ToiletPreview"};
        case RoomType::Funzone:
            return {"Prefabs/Factory/Rooms/BaseFunzone", "Prefabs/Factory/Previews/FunzonePreview"};
        default:
            return {"Prefabs/Factory/Rooms/DefaultOfficeRoom", "Prefabs/Factory/Previews/OfficePreview"};
    }
}

// The three strings are translation keys, not finished text. Without a popup module the message is
// dropped silently, so callers must not rely on the player having seen it.
void OpenMessage(IPopupModule* popupModule, const std::string& head, const std::string& body,
                 const std::string& button) {
    if (!popupModule) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = TranslationManager::GetTranslation(head);
    data->BodyText = TranslationManager::GetTranslation(body);
    data->ButtonText = TranslationManager::GetTranslation(button);
    popupModule->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker);
}

}  // namespace

// One list shared by every tower of the process. Awake empties it, so that a new tower does not
// start with the investors of the previous one.
std::vector<engine::Ref<EmployeeBehaviour>>& FactoryBehaviour::AllInvestors() {
    static std::vector<engine::Ref<EmployeeBehaviour>> list;
    return list;
}

// The value is stored before the event, so listeners read the new level. The event also fires when
// the level is unchanged, and SellLevel makes it fire twice for one sale.
void FactoryBehaviour::SetBuildingLevel(int level) {
    _BuildingLevel = level;
    EventBuildingLevelChanged.Invoke();
}

// ---- Creation ---------------------------------------------------------------------------------

void FactoryBehaviour::Awake() {
    RegisterTowerTemplates();
    AllInvestors() = {};
    popupModule = ModuleManager::GetModule<IPopupModule>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    if (factoryService) factoryService->CurrentFactory = engine::Ref<FactoryBehaviour>(this);
    pathfindingService = ServiceManager::TryGetService<PathfindingService>();
    bossService = ServiceManager::TryGetService<BossShopBonuses>();
    userService = ServiceManager::TryGetService<UserService>();

    // The saved run comes back first; a new run after the tutorial gets a random town.
    const bool restored = userService && userService->LoadFactoryOnly();
    if (!restored && TutorialGates::Done && factoryService)
        factoryService->Setting = LoadPartsOfConfig::GetRandomEnviromentSetting();

    if (factoryService) {
        // The town's chances hold before the restore below plans the day.
        ChanceDirt = factoryService->Setting.GetSettingValue(SettingAttribute::DirtChance);
        ChanceBrokenComputer = factoryService->Setting.GetSettingValue(SettingAttribute::BreakChance);
        // Read after the random pick above, so the background matches the town in play. The
        // positive and the negative effect together choose the path.
        const EnviromentSetting& setting = factoryService->Setting;
        const std::string backgroundPath =
            LoadPartsOfConfig::GetGameSettingBackgroundPath(setting.PositiveEffect, setting.NegativeEffect);
        if (engine::TemplateRef background = engine::Templates::Load(backgroundPath)) {
            if (engine::GameObject* go = background->Instantiate(transform())) {
                // A world position, not a local one: the background sits at the world origin even
                // when the tower itself is moved.
                go->transform()->set_position({0, 0, 0});
                Background = engine::Ref<engine::GameObject>(go);
            }
        }
    }
    // The load runs before the handlers below are attached, so the level changes of a
    // floor-by-floor restore do not call the two line updates once per floor.
    if (LoadFactoryFromSave && userService) userService->LoadFactory();

    if (factoryService) {
        // Removing before adding keeps a single subscription per handler if Awake should run again
        // on the same tower.
        EventBuildingLevelChanged.RemoveThenAdd(this, &FactoryBehaviour::MaxLevelLineUpdate);
        EventBuildingLevelChanged.RemoveThenAdd(this, &FactoryBehaviour::UpdateMaxPossibleLevelLine);
        factoryService->EventMaxLevelsChanged.RemoveThenAdd(this, &FactoryBehaviour::MaxLevelLineUpdate);
        factoryService->EventMaxLevelsChanged.RemoveThenAdd(this, &FactoryBehaviour::UpdateMaxPossibleLevelLine);
    }
}

void FactoryBehaviour::RemoveEvents() {
    EventBuildingLevelChanged.Remove(this, &FactoryBehaviour::MaxLevelLineUpdate);
    EventBuildingLevelChanged.Remove(this, &FactoryBehaviour::UpdateMaxPossibleLevelLine);
    // Asked again: the registry may have let the service go before the tower (shut-down).
    factoryService = ServiceManager::TryGetService<FactoryService>();
    // The service can outlive the tower, and its event would then still call handlers on a
    // destroyed object. If the service is already gone, its event went with it and there is
    // nothing to detach.
    if (factoryService) {
        factoryService->EventMaxLevelsChanged.Remove(this, &FactoryBehaviour::MaxLevelLineUpdate);
        factoryService->EventMaxLevelsChanged.Remove(this, &FactoryBehaviour::UpdateMaxPossibleLevelLine);
    }
}

void FactoryBehaviour::OnDestroy() {
    RemoveEvents();
    // Cleared only while it still names this tower; another tower that has registered itself in
    // its own Awake in the meantime keeps its place.
    if (factoryService && factoryService->CurrentFactory.get() == this) factoryService->CurrentFactory.reset();
}

// ---- Placement --------------------------------------------------------------------------------

void FactoryBehaviour::LinkToStreet(RoomBehaviour* room) {
    // Joins a ground-floor room to both ends of the street, where employees and investors start.
    // The callers use it for row 0 only; higher floors are reached through the elevator rooms.
    if (!room || !room->WaypointRoom) return;
    room->WaypointRoom->SetSingleNeighbor(LeftHome.get(), NeighborDirection::Left);
    room->WaypointRoom->SetSingleNeighbor(RightHome.get(), NeighborDirection::Right);
}

engine::GameObject* FactoryBehaviour::PlaceRoom(RoomDataPtr roomData, Vector2Int position, bool preview, bool loaded) {
    if (!roomData) return nullptr;
    // The service's count is raised inside PlaceRoom and BuildingLevel afterwards by the caller,
    // so the two can differ for a moment. Without a service only BuildingLevel is known, and the
    // floor limit below does not apply.
    const int levels = factoryService ? factoryService->CurrentLevels() : BuildingLevel();
    // Floors placed before the tower knew its service count too: no tower grows past the highest.
    const bool atMoon = std::max(levels, BuildingLevel()) >= LoadPartsOfConfig::GeneralFactory.MaxLevelMoon &&
                        LoadPartsOfConfig::GeneralFactory.MaxLevelMoon > 0;
    // With 10 floors and a limit of 10 a purchase gets the message and null, while a restore logs
    // a warning and goes on, unless the highest tower is reached too.
    const bool atLimit = factoryService && levels >= factoryService->MaxLevels();
    // A saved floor above the floor limit comes back; none comes back above the highest tower.
    if (restoring_ && !preview && atLimit && !atMoon) {
        engine::Log::Warning("Saved floor " + std::to_string(position.y) + " lies above the floor limit; restored");
    } else if (atMoon) {
        // Refused without a popup, for previews and restores alike. A MaxLevelMoon of zero or less
        // switches this check off.
        return nullptr;
    } else if (atLimit) {
        OpenMessage(popupModule, TranslationKeys::NotEnoughFloorsUnlockedHead, TranslationKeys::NotEnoughFloorsUnlocked,
                    TranslationKeys::OK);
        return nullptr;
    }

    RegisterTowerTemplates();
    RoomTemplates paths = TemplatesFor(roomData->Type);
    engine::GameObject* go = engine::Templates::Instantiate(preview ? paths.preview : paths.room, transform());
    if (!go) {
        engine::Log::Error(std::string("No room template at ") + (preview ? paths.preview : paths.room));
        return nullptr;
    }
    // The height comes from BuildingLevel, not from position.y, so the caller must pass the next
    // free floor as the row. With three finished floors, rows 0 to 2, the new room is row 3 and
    // stands three sprite heights above the ground offset.
    const float y = groundLevelYOffset + SpriteHeight(go) * static_cast<float>(BuildingLevel());
    if (preview) LookAt(y);
    go->transform()->set_localPosition({roomData->Type == RoomType::Office ? 0.f : kNeedRoomShiftX, y, 0});
    // A preview leaves before any bookkeeping: it is not counted, holds no cell of the map and
    // raises no event, so the caller can simply destroy it.
    if (preview) return go;

    if (factoryService) factoryService->set_CurrentLevels(factoryService->CurrentLevels() + 1);
    auto* room = go->GetComponent<RoomBehaviour>();
    if (!room) {
        engine::Log::Error("The room template has no room component");
        return go;
    }
    room->SetupRoom(roomData, this);
    room->SetPosition(position);
    // Data->Rooms receives the main rooms placed here. Elevator and side rooms are entered in
    // AllRooms without an entry in this list.
    Data->Rooms.push_back(roomData);
    AllRooms.emplace_back(room);
    UpdateRoomMap(room);

    if (position.y != 0) {
        // A single floor needs no elevator. The second floor, row 1, therefore brings two elevator
        // rooms, one for row 0 and one for itself, and each later floor brings one. The flag stops
        // row 0 from getting a second one; SellLevel clears it when the tower is back to one
        // floor.
        if (position.y == 1 && !setLowestLevelBefore) {
            AddElevator({kShaftColumn, 0});
            setLowestLevelBefore = true;
        }
        AddElevator({kShaftColumn, BuildingLevel()});
    } else {
        LinkToStreet(room);
    }
    room->HeigthLevel = BuildingLevel();
    EventRoomPlaced.Invoke(roomData->Type);
    // A restored floor is placed silently; otherwise loading a tall tower would play the building
    // sound once for each floor.
    if (!loaded) {
        engine::Camera* camera = engine::Camera::main();
        SoundSystem::PlaySound(BuildRoom, camera ? camera->transform()->position() : engine::Vector3{}, 25,
                               MixerGroups::Office, 1);
    }
    return go;
}

// Uses the Stairs template whatever CurrentElevator says. The height follows BuildingLevel, while
// position decides the grid cell and whether the room is linked to the street. A preview is
// returned before it enters AllRooms or the map.
engine::GameObject* FactoryBehaviour::PlaceElevator(RoomDataPtr roomData, Vector2Int position, bool preview) {
    RegisterTowerTemplates();
    engine::Transform* parent = transform()->parent();
    engine::GameObject* go = engine::Templates::Instantiate(
        preview ? "Prefabs/Factory/Previews/StairsPreview" : "Prefabs/Factory/Elevators/Stairs", parent);
    if (!go) return nullptr;
    go->transform()->set_localPosition(
        {kShaftX, groundLevelYOffset + SpriteHeight(go) * static_cast<float>(BuildingLevel()), -0.05f});
    if (preview) return go;
    auto* room = go->GetComponent<RoomBehaviour>();
    if (!room) return go;
    room->SetPosition(position);
    // A caller without data still gets a valid elevator record, so SetupRoom is not handed a null
    // one.
    room->SetupRoom(roomData ? roomData : std::make_shared<ElevatorData>(RoomType::Elevator), this);
    room->Type = RoomType::Elevator;
    AllRooms.emplace_back(room);
    UpdateRoomMap(room);
    if (position.y == 0) LinkToStreet(room);
    return go;
}

// Adds the elevator room of one floor. The moving transports are split in two: a single controller
// for the whole tower, kept in ElevatorObject, and one piece per floor made from a waypoint
// template. Stairs have no controller, and their template stands on each floor.
void FactoryBehaviour::AddElevator(Vector2Int position) {
    RegisterTowerTemplates();
    auto data = std::make_shared<ElevatorData>(RoomType::Elevator);
    const char* roomTemplate = "Prefabs/Factory/Elevators/Stairs";
    const char* controllerTemplate = nullptr;
    engine::Vector3 controllerAt{};
    switch (CurrentElevator) {
        case ElevatorType::Paternoster:
            controllerTemplate = "Prefabs/Factory/Elevators/Paternoster";
            controllerAt = {-2.9f, -2.65f, -0.002f};
            roomTemplate = "Prefabs/Factory/Elevators/InvisibleWayPoint";
            break;
        case ElevatorType::Lift:
            controllerTemplate = "Prefabs/Factory/Elevators/Lift";
            controllerAt = {-2.95f, -2.65f, -0.002f};
            roomTemplate = "Prefabs/Factory/Elevators/InvisibleWayPoint";
            break;
        case ElevatorType::Hypertube:
            controllerTemplate = "Prefabs/Factory/Elevators/HypertubeController";
            controllerAt = {-3.f, -2.65f, 0};
            roomTemplate = "Prefabs/Factory/Elevators/HypertubeWaypoints";
            break;
        // Any other type keeps the Stairs template set above and leaves controllerTemplate null,
        // so the controller block below is skipped.
        default:
            break;
    }
    if (controllerTemplate) {
        // Created with the first elevator room and shared by the later ones. UpgradeElevator
        // resets the reference so that the next call builds the controller of the new type.
        if (!ElevatorObject) {
            engine::GameObject* controller = engine::Templates::Instantiate(controllerTemplate, transform());
            if (controller) {
                controller->transform()->set_localPosition(controllerAt);
                ElevatorObject = engine::Ref<engine::GameObject>(controller);
            } else {
                engine::Log::Error(std::string("No transport template at ") + controllerTemplate);
            }
        }
        // The size is the row of the top floor served, not the number of floors. Adding rows 0, 1
        // and 2 in turn calls SetSize with 0, 1 and finally 2 for a three-floor tower, the same
        // value SellLevel passes as BuildingLevel minus one.
        if (ElevatorObject)
            if (auto* lift = ElevatorObject->GetComponent<BaseLiftController>()) lift->SetSize(position.y);
    }

    engine::GameObject* go = engine::Templates::Instantiate(roomTemplate, transform());
    if (!go) return;
    go->transform()->set_localPosition({kShaftX, FloorY(position.y), kShaftRoomZ});
    auto* room = go->GetComponent<RoomBehaviour>();
    if (!room) return;
    room->SetPosition(position);
    room->SetupRoom(data, this);
    room->Type = RoomType::Elevator;
    room->HeigthLevel = position.y;
    AllRooms.emplace_back(room);
    UpdateRoomMap(room);
    if (position.y == 0) LinkToStreet(room);
    allElevators.emplace_back(room);
    // While PlaceRoom adds a floor, BuildingLevel is not raised yet and so equals the row of the
    // new top floor, which is what UpdateShaft expects. UpgradeElevator calls this with the full
    // count and therefore sets the shaft again when it is done.
    UpdateShaft(BuildingLevel());
}

// The level is the row of the top floor, so a three-floor tower passes 2. Zero or less means there
// is no second floor and takes the shaft down.
void FactoryBehaviour::UpdateShaft(int level) {
    if (level <= 0) {
        for (auto* part : {&elevatorShaftBottom, &elevatorShaftMid, &elevatorShaftTop}) {
            if (*part) engine::Object::Destroy((*part)->gameObject());
            // Emptied at once, so that the next call with a positive level builds the part anew
            // instead of moving one that is being destroyed.
            part->reset();
        }
        return;
    }
    RegisterTowerTemplates();
    const engine::Vector3 start{kShaftX, groundLevelYOffset, kShaftSpriteZ};
    // Creates a part only when it is missing; repeated calls for a growing or shrinking tower
    // merely move and stretch the three existing sprites.
    auto make = [&](engine::Ref<engine::SpriteRenderer>& part, const char* path) {
        if (part) return;
        engine::GameObject* go = engine::Templates::Instantiate(path, transform());
        if (!go) return;
        go->transform()->set_position(start);
        part = engine::Ref<engine::SpriteRenderer>(go->GetComponentInChildren<engine::SpriteRenderer>(true));
    };
    make(elevatorShaftBottom, kShaftBottomPath);
    make(elevatorShaftMid, kShaftCenterPath);
    make(elevatorShaftTop, kShaftTopPath);
    const float topY = FloorY(level);
    if (elevatorShaftTop) elevatorShaftTop->transform()->set_position({kShaftX, topY, kShaftSpriteZ});
    if (elevatorShaftBottom) elevatorShaftBottom->transform()->set_position(start);
    if (elevatorShaftMid) {
        // The middle part is placed halfway between ground and top and stretched over the floors:
        // level 4 gives a height of four floors. At level 1 its height is zero and just the bottom
        // and top pieces are left to fill the shaft.
        elevatorShaftMid->transform()->set_position({kShaftX, (topY + groundLevelYOffset) / 2, kShaftSpriteZ});
        elevatorShaftMid->size = {1.25f, level >= 2 ? kFloorHeight * static_cast<float>(level) : 0.f};
    }
    EventShaftSizeChanged.Invoke(level);
}

// Only a lift takes cabins. NumberOfCabins rises after a cabin was really requested from the
// controller, so calls made with another transport do not falsify the count.
void FactoryBehaviour::AddCabin() {
    if (!ElevatorObject || CurrentElevator != ElevatorType::Lift) return;
    auto* lift = ElevatorObject->GetComponent<LiftController>();
    if (!lift) return;
    lift->AddCabin();
    ++NumberOfCabins;
}

void FactoryBehaviour::UpgradeElevator(ElevatorType targetType) {
    // Stored before the early return: a tower with a single floor has no elevator yet, but its
    // first AddElevator call will then build the chosen type.
    CurrentElevator = targetType;
    if (BuildingLevel() < 2) return;
    if (pathfindingService) {
        std::vector<EmployeeBehaviour*> employees;
        for (auto& e : AllEmployees)
            if (e) employees.push_back(e.get());
        // Employees and investors must be off the old elevators first, because the rooms they
        // stand in or walk through, waypoints included, are destroyed just below.
        pathfindingService->SetAwayFromStairs(employees, targetType);
        pathfindingService->SetInvestorsAway();
    }
    for (auto& shaft : allElevators) {
        if (!shaft) continue;
        // Each old piece is taken out of the grid and out of AllRooms before it is destroyed, so
        // that searches over the rooms do not find it while its replacement is being built.
        shaft->RemoveFromGrid();
        EraseItem(AllRooms, shaft.get());
        engine::Object::Destroy(shaft->gameObject());
    }
    allElevators.clear();
    if (ElevatorObject) engine::Object::Destroy(ElevatorObject.get());
    // AddElevator tests this reference to decide whether a controller is needed; left set, it
    // would resize the old one instead of creating the new type.
    ElevatorObject.reset();
    for (int f = 0; f < BuildingLevel(); ++f) AddElevator({kShaftColumn, f});
    // The loop above drew the shaft for BuildingLevel, one row too high since all floors are
    // already counted. With four floors it was 4 and is corrected here to 3, the row of the top
    // floor.
    UpdateShaft(BuildingLevel() - 1);
}

// Enters a room under each cell it covers, counting right and up from its position: a room of size
// 2 by 1 at column 0, row 3 fills (0, 3) and (1, 3).
void FactoryBehaviour::UpdateRoomMap(RoomBehaviour* room) {
    if (!room) return;
    const Vector2Int p = room->Position();
    for (int i = 0; i < room->Size.x; ++i)
        for (int j = 0; j < room->Size.y; ++j) {
            Vector2Int cell{p.x + i, p.y + j};
            auto it = RoomMap.find(cell);
            // A cell held by another living room keeps that room, and only this cell is skipped;
            // the remaining cells are still entered. An empty reference counts as free, so the
            // place of a destroyed room can be used again.
            if (it != RoomMap.end() && it->second && it->second.get() != room) {
                engine::Log::Error("The cell " + ToString(cell) + " is taken already");
                continue;
            }
            RoomMap[cell] = engine::Ref<RoomBehaviour>(room);
        }
}

// A vending machine room and an investor room compete for the same place beside a floor. One that
// is already being destroyed no longer blocks it.
bool FactoryBehaviour::HasSideRoom(int floor) const {
    for (const auto& r : AllRooms)
        if (r && !r->IsPendingDestroy() && r->Position().y == floor &&
            (r->Type == RoomType::VendingMachine || r->Type == RoomType::Investor))
            return true;
    return false;
}

VendingMachineRoomBehaviour* FactoryBehaviour::PlaceVendingRoom(Vector2Int position, VendingMachineType machineType,
                                                                bool loaded) {
    engine::Log::Info("Position: " + ToString(position));
    // One side room per floor: a second would stand on the first, and a save keeps only one.
    if (HasSideRoom(position.y)) {
        engine::Log::Warning("Floor " + std::to_string(position.y) + " has a side room already");
        return nullptr;
    }
    RegisterTowerTemplates();
    engine::GameObject* go = engine::Templates::Instantiate(VendingMachineRoomBehaviour::kTemplatePath, transform());
    if (!go) return nullptr;
    go->transform()->set_localPosition({kSideRoomX, FloorY(position.y), 0});
    auto* room = go->GetComponent<VendingMachineRoomBehaviour>();
    if (!room) return nullptr;
    room->SetupRoom(std::make_shared<VendingMachineRoomData>(machineType, RoomType::VendingMachine), this);
    room->SetPosition(position);
    AllRooms.emplace_back(room);
    room->HeigthLevel = position.y;
    // The view moves to a newly bought room but stays put during a restore, which would otherwise
    // jump from floor to floor.
    if (!loaded) LookAt(go->transform()->position().y);
    EventRoomPlaced.Invoke(RoomType::VendingMachine);
    return room;
}

InvestorRoomBehaviour* FactoryBehaviour::PlaceInvestorRoom(Vector2Int position, InvestorType type, bool loaded) {
    if (HasSideRoom(position.y)) {
        engine::Log::Warning("Floor " + std::to_string(position.y) + " has a side room already");
        return nullptr;
    }
    RegisterTowerTemplates();
    engine::GameObject* go = engine::Templates::Instantiate(InvestorRoomBehaviour::kTemplatePath, transform());
    if (!go) return nullptr;
    go->transform()->set_localPosition({kSideRoomX, FloorY(position.y), 0});
    auto* room = go->GetComponent<InvestorRoomBehaviour>();
    if (!room) return nullptr;
    room->SetupRoom(std::make_shared<InvestorRoomData>(RoomType::Investor, type), this);
    room->SetPosition(position);
    AllRooms.emplace_back(room);
    room->HeigthLevel = position.y;
    if (!loaded) LookAt(go->transform()->position().y);
    // GetRandomFreePlayground chooses from this list, so an investor room missing here would never
    // be offered by it.
    allPlaygrounds.emplace_back(room);
    UserData* user = userService ? userService->User() : nullptr;
    // A reference to whichever flag applies: the one in the user data when there is a user, else
    // the tower's own. Setting it through the reference changes the original, so the first
    // investor room brings its investor once and later rooms bring none.
    bool& first = user ? user->FirstInvestor : firstInvestorHired_;
    if (!first) {
        first = true;
        HireInvestor();
    }
    return room;
}

// Puts one investor at a random end of the street with one of two skins. Without a finished floor
// there is nowhere to go, and nothing is created.
void FactoryBehaviour::HireInvestor() {
    if (BuildingLevel() == 0) return;
    engine::TemplateRef investorTemplate = ResourcesHelper::InvestorObject();
    engine::GameObject* go = investorTemplate ? investorTemplate->Instantiate(transform()) : nullptr;
    if (!go) return;
    auto* investor = go->GetComponent<EmployeeBehaviour>();
    WaypointScript* home = engine::Random::Range(0.f, 1.f) > 0.5f ? LeftHome.get() : RightHome.get();
    const bool firstSkin = engine::Random::Range(0.f, 1.f) > 0.5f;
    if (!investor) {
        engine::Log::Warning("The investor template has no employee component");
        engine::Object::Destroy(go);
        return;
    }
    investor->HomeWaypoint = engine::Ref<WaypointScript>(home);
    investor->currentWaypoint = engine::Ref<WaypointScript>(home);
    if (home) go->transform()->set_position(home->transform()->position());
    if (investor->SkeletonController && investor->SkeletonController->Animator) {
        // A skin that cannot be set costs only the look: the error is logged and the investor
        // still joins the list below.
        try {
            investor->SkeletonController->Animator->skeleton().SetSkin(firstSkin ? "investor_0" : "investor_1");
        } catch (const std::exception& e) {
            engine::Log::Warning(e.what());
        }
    }
    AllInvestors().emplace_back(investor);
}

// ---- Hiring, selling and queries ----------------------------------------------------------------

engine::GameObject* FactoryBehaviour::HireWorker(const EmployeeData& data, bool preview, DeskBehaviour* desk,
                                                 bool loaded, bool ignoreWarning) {
    // Without a given desk the first free one in room order is used. A tower with no free desk
    // returns null quietly, before any of the popups below.
    if (!desk) desk = NextFreeDesk(nullptr);
    if (!desk) return nullptr;
    // A taken desk keeps its employee: replacing the desk would destroy the one seated there.
    if (EmployeeBehaviour* seated = desk->Worker.get(); seated && !seated->IsPendingDestroy()) {
        engine::Log::Warning("The desk " + std::to_string(desk->PositionInRoom) + " is taken; nobody hired there");
        return nullptr;
    }
    UserData* user = userService ? userService->User() : nullptr;
    // Without a boss service nothing is locked. Loaded employees also pass while the user's
    // tutorial is not done, which lets the staff of BuildTutorialOffice in.
    const bool unlocked = !bossService || bossService->IsEmployeeUnlocked(data.SubType) ||
                          (loaded && user && !TutorialGates::IsDone(*user));
    // Being loaded is not enough to override a limit: BuildTutorialOffice also passes loaded, but
    // only LoadFactory sets restoring_. Previews never count as restored.
    const bool restoring = restoring_ && loaded && !preview;
    if (!unlocked && restoring) {
        engine::Log::Warning("Saved employee of locked sub-type " + EnumToString(data.SubType) + " restored");
    } else if (!unlocked) {
        // This flag silences the popup, not the refusal: the employee is turned away in either
        // case.
        if (ignoreWarning) return nullptr;
        if (popupModule) popupModule->CloseCurrentPopup();
        OpenMessage(popupModule, "not_unlocked_yet", "not_unlocked_employee_text", TranslationKeys::OK);
        return nullptr;
    }
    // Previews skip the slot check, so the player can look at a desk before a slot is free; the
    // check then applies to the real hire.
    if (!preview && factoryService && !factoryService->CanBuyEmployee()) {
        if (restoring) {
            engine::Log::Warning("Saved employee beyond the employee slots restored");
        } else if (!ignoreWarning) {
            if (popupModule) popupModule->CloseCurrentPopup();
            if (popupModule) {
                // Put together here instead of through OpenMessage because this message opens
                // without a blocker.
                auto message = std::make_shared<UIBasicPopupData>();
                message->HeadText = TranslationManager::GetTranslation("not_possible");
                message->BodyText = TranslationManager::GetTranslation("additional_employee_science_description");
                message->ButtonText = TranslationManager::GetTranslation(TranslationKeys::OK);
                popupModule->OpenPopup(UIBasicPopup::LoadTemplate(), message, popup_layer::kMessage, kKeepOthers,
                                       kNoBlocker);
            }
        }
        // The purchase flow's desk preview stays where it is; nothing is hired.
        if (!restoring) return nullptr;
    }
    const EmployeeKeyStruct key{data.Type, data.SubType};
    // The preview is only laid over the desk at the same local position. The desk, the employee
    // list and the counters stay as they are, and null comes back when the type has no preview.
    if (preview) {
        LookAt(desk->transform()->position().y);
        auto it = ResourcesHelper::PreviewDesks().find(key);
        engine::TemplateRef t = it != ResourcesHelper::PreviewDesks().end() ? it->second.get() : nullptr;
        engine::GameObject* go = t ? t->Instantiate(desk->transform()->parent()) : nullptr;
        if (go) go->transform()->set_localPosition(desk->transform()->localPosition());
        return go;
    }
    auto deskIt = ResourcesHelper::EmployeeDesk().find(key);
    auto employeeIt = ResourcesHelper::EmployeeTemplate().find(key);
    if (deskIt == ResourcesHelper::EmployeeDesk().end() || employeeIt == ResourcesHelper::EmployeeTemplate().end()) {
        engine::Log::Error("No desk or employee template for " + EnumToString(data.Type) + " " +
                           EnumToString(data.SubType));
        return nullptr;
    }
    RegisterTowerTemplates();
    engine::TemplateRef deskTemplate = deskIt->second.get();
    engine::TemplateRef employeeTemplate = employeeIt->second.get();
    // The new desk and the new employee are both created and checked before the old desk is
    // touched. If either fails, what was made is destroyed again and the office keeps its free
    // desk.
    engine::GameObject* deskGo = deskTemplate ? deskTemplate->Instantiate(desk->transform()->parent()) : nullptr;
    auto* newDesk = deskGo ? deskGo->GetComponent<DeskBehaviour>() : nullptr;
    if (!newDesk) {
        if (deskGo) engine::Object::Destroy(deskGo);
        return nullptr;
    }
    engine::GameObject* employeeGo = employeeTemplate ? employeeTemplate->Instantiate(nullptr) : nullptr;
    auto* employee = employeeGo ? employeeGo->GetComponent<EmployeeBehaviour>() : nullptr;
    if (!employee) {
        engine::Object::Destroy(deskGo);
        if (employeeGo) engine::Object::Destroy(employeeGo);
        return nullptr;
    }
    // The new desk takes over everything that ties the old one to its office: place, rotation,
    // number, room and waypoint. This must be copied before the old desk is destroyed below.
    deskGo->transform()->set_localPosition(desk->transform()->localPosition());
    deskGo->transform()->set_localEulerAngles(desk->transform()->localEulerAngles());
    newDesk->PositionInRoom = desk->PositionInRoom;
    newDesk->HomeRoom = desk->HomeRoom;
    newDesk->HomeWaypoint = desk->HomeWaypoint;
    if (OfficeRoomBehaviour* office = desk->Office()) {
        // The conversion to an unsigned type turns a negative place number into a huge one, so the
        // single comparison below rejects it along with numbers past the end.
        auto pos = static_cast<std::size_t>(desk->PositionInRoom);
        if (pos < office->Desks.size()) office->Desks[pos] = engine::Ref<DeskBehaviour>(newDesk);
    }
    engine::Object::Destroy(desk->gameObject());
    // From here on the name means the new desk. A pointer to the old desk kept by the caller must
    // not be used after this call; LoadFactory reads the office's list afresh for each hire.
    desk = newDesk;

    WaypointScript* home = engine::Random::Range(0.f, 1.f) > 0.5f ? LeftHome.get() : RightHome.get();
    employee->HomeWaypoint = engine::Ref<WaypointScript>(home);
    employee->currentWaypoint = engine::Ref<WaypointScript>(home);
    employee->Desk = engine::Ref<DeskBehaviour>(desk);
    // The employee becomes a child of its desk, which is why a taken desk must not be replaced.
    // The world position is then set to the street, so the employee starts there and not at the
    // desk.
    employeeGo->transform()->SetParent(deskGo->transform(), true);
    if (home) employeeGo->transform()->set_position(home->transform()->position());
    // The count would repeat a living employee's id after a dismissal.
    int nextId = 0;
    // One more than the highest living id. With ids 0, 1 and 3 the count would give 3 a second
    // time; this gives 4. An empty tower starts at 0.
    for (auto& e : AllEmployees)
        if (e) nextId = std::max(nextId, e->Id + 1);
    employee->Id = nextId;
    employee->SubType = data.SubType;
    if (employee->SkeletonController) employee->SkeletonController->SetRandomSkin();
    employee->SetUpgradeEvents();
    employee->Go();
    // Fired before the employee is entered in AllEmployees and before the desk is marked as taken,
    // so a listener that reads either still finds the state without the new hire.
    EventEmployeeHired.Invoke(data.Type, data.SubType);
    desk->Worker = engine::Ref<EmployeeBehaviour>(employee);
    // NextFreeDesk goes by this flag alone, so it must be cleared along with setting Worker.
    desk->Free = false;
    desk->SetType(data.Type);
    AllEmployees.emplace_back(employee);
    employee->OfficeLevelChanged();
    if (factoryService) factoryService->set_CurrentEmployees(static_cast<int>(AllEmployees.size()));
    // A loaded employee arrives without the hiring sound and with its animator switched off.
    if (loaded) {
        if (employee->SkeletonController && employee->SkeletonController->Animator)
            employee->SkeletonController->Animator->set_enabled(false);
    } else {
        engine::Camera* camera = engine::Camera::main();
        SoundSystem::PlaySound(HireEmployee, camera ? camera->transform()->position() : engine::Vector3{}, 25,
                               MixerGroups::Office, 1);
    }
    return deskGo;
}

// Looks through the offices in the order they were placed, and through the desks of each in turn.
// With fromDesk the search begins at that place, itself included, and does not wrap around:
// starting at a taken place 2 it tries place 3, then the next office. A fromDesk that is not found
// gives null.
DeskBehaviour* FactoryBehaviour::NextFreeDesk(DeskBehaviour* fromDesk) {
    bool searching = fromDesk == nullptr;
    for (auto& r : AllRooms) {
        auto* office = dynamic_cast<OfficeRoomBehaviour*>(r.get());
        if (!office || office->Type != RoomType::Office) continue;
        for (auto& d : office->Desks) {
            DeskBehaviour* desk = d.get();
            if (!desk) continue;
            // Compared by room and place number, not by address, because hiring swaps the desk
            // object while its place in the office remains.
            if (!searching && fromDesk && desk->HomeRoom.get() == fromDesk->HomeRoom.get() &&
                desk->PositionInRoom == fromDesk->PositionInRoom)
                searching = true;
            if (searching && desk->Free) return desk;
        }
    }
    return nullptr;
}

// Takes the employee out of the list before destroying it, so that loops over AllEmployees no
// longer meet it. The desk's Worker and Free are not changed here.
void FactoryBehaviour::KillEmployee(EmployeeBehaviour* employee) {
    if (!employee) return;
    EraseItem(AllEmployees, employee);
    engine::Object::Destroy(employee->gameObject());
}

// The column test leaves out the side room that may share the floor; a floor without a main room
// gives null.
RoomBehaviour* FactoryBehaviour::MainRoomOnFloor(int floor) const {
    for (auto& r : AllRooms)
        if (r && r->Position().y == floor && r->Type != RoomType::Elevator && r->Position().x == kMainColumn)
            return r.get();
    return nullptr;
}

// Only the top floor can go, and an office only when it has no staff. With four floors that is row
// 3, since 3 + 1 equals BuildingLevel; a floor that has nothing but an elevator room, or no room,
// cannot be sold.
bool FactoryBehaviour::CanSellLevel(int level) {
    RoomBehaviour* room = nullptr;
    for (auto& r : AllRooms)
        if (r && r->Position().y == level && r->Type != RoomType::Elevator) {
            room = r.get();
            break;
        }
    if (!room) return false;
    if (auto* office = dynamic_cast<OfficeRoomBehaviour*>(room); office && office->HasStaff()) return false;
    engine::Log::Info("Level: " + std::to_string(level) + " Building Level: " + std::to_string(BuildingLevel()));
    return level + 1 == BuildingLevel();
}

void FactoryBehaviour::SellLevel(int level) {
    // Selling a floor that may not be sold (a lower floor, or an office with staff) would strand
    // employees and the rooms above: keep it.
    if (!CanSellLevel(level)) {
        engine::Log::Warning("Floor " + std::to_string(level) + " cannot be sold");
        return;
    }
    // Collected first and removed later: erasing from AllRooms inside this loop would invalidate
    // the iteration.
    std::vector<RoomBehaviour*> rooms;
    std::set<const WaypointScript*> waypoints;
    for (auto& r : AllRooms) {
        if (!r || r->Position().y != level) continue;
        rooms.push_back(r.get());
        if (r->WaypointRoom)
            for (WaypointScript* w : r->WaypointRoom->GetAllWaypoints()) waypoints.insert(w);
    }
    // Employees standing on the floor or walking to it are sent back to their basic state while
    // its waypoints still exist; the rooms, and the waypoints with them, are destroyed afterwards.
    for (auto& e : AllEmployees) {
        EmployeeBehaviour* employee = e.get();
        if (!employee) continue;
        bool reset = false;
        if (auto* walk = dynamic_cast<Task_WalkTo*>(employee->currentTask.get());
            walk && waypoints.count(walk->TargetWaypoint.get())) {
            walk->Finished = true;
            reset = true;
        }
        if (reset || waypoints.count(employee->currentWaypoint.get())) employee->ResetToBasis();
    }
    for (RoomBehaviour* room : rooms) {
        // Elevator and side rooms were not added to Data->Rooms, so for them nothing matches and
        // the list stays as it is.
        if (RoomDataPtr data = room->Data())
            Data->Rooms.erase(std::remove(Data->Rooms.begin(), Data->Rooms.end(), data), Data->Rooms.end());
        room->RemoveFromGrid();
        EraseItem(AllRooms, room);
        if (room->Type == RoomType::Elevator) EraseItem(allElevators, room);
        engine::Object::Destroy(room->gameObject());
    }
    // Goes down by two and up by one so that the level briefly equals the row of the new top
    // floor, the value the shaft needs. Selling one of four floors gives 2, draws the shaft to row
    // 2, then ends at 3. From two floors it passes through 0, which removes the shaft, and ends at
    // 1.
    SetBuildingLevel(BuildingLevel() - 2);
    UpdateShaft(BuildingLevel());
    SetBuildingLevel(BuildingLevel() + 1);
    if (BuildingLevel() > 1 && ElevatorObject)
        if (auto* lift = ElevatorObject->GetComponent<BaseLiftController>()) lift->SetSize(BuildingLevel() - 1);
    if (BuildingLevel() <= 1) {
        // A single floor needs no elevator, so the one left on row 0 goes too. Counting down keeps
        // the remaining indices valid while entries are erased.
        for (auto i = AllRooms.size(); i-- > 0;) {
            RoomBehaviour* room = AllRooms[i].get();
            if (!room || room->Type != RoomType::Elevator) continue;
            room->RemoveFromGrid();
            engine::Object::Destroy(room->gameObject());
            AllRooms.erase(AllRooms.begin() + static_cast<std::ptrdiff_t>(i));
            EraseItem(allElevators, room);
        }
        // Lets the next PlaceRoom on row 1 add the elevator room of row 0 again.
        setLowestLevelBefore = false;
    }
    // Brings the service's count, which PlaceRoom checks against the floor limit, back in line
    // with the tower.
    if (factoryService) factoryService->set_CurrentLevels(BuildingLevel());
}

// Picks the nearest room of the type with space, by straight distance and not by walking route. Of
// two equally near rooms the one placed first wins; without an employee the distance is measured
// from the origin, and null means that no room is free.
NeedRoomBehaviour* FactoryBehaviour::GetNextFreeNeedRoom(RoomType type, EmployeeBehaviour* employee) {
    NeedRoomBehaviour* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    const engine::Vector3 from = employee ? employee->transform()->position() : engine::Vector3{};
    for (auto& r : AllRooms) {
        auto* room = dynamic_cast<NeedRoomBehaviour*>(r.get());
        if (!room || room->Type != type || !room->FreeSpace()) continue;
        float d = engine::Vector3::Distance(from, room->transform()->position());
        if (d < bestDistance) {
            bestDistance = d;
            best = room;
        }
    }
    return best;
}

void FactoryBehaviour::RegisterToRoom(NeedRoomBehaviour* room, EmployeeBehaviour* employee) {
    if (room) room->RegisterEmployee(employee);
}

InvestorRoomBehaviour* FactoryBehaviour::GetRandomFreePlayground() {
    // SellLevel does not itself take investor rooms out of this list, so destroyed ones are
    // dropped here. The loop below relies on that and uses the entries without a test.
    DropGone(allPlaygrounds);
    std::vector<InvestorRoomBehaviour*> ready;
    for (auto& p : allPlaygrounds)
        if (p->Status == InvestorRoomStatus::Ready) ready.push_back(p.get());
    if (ready.empty()) return nullptr;
    return ListExtensions::GetRandom(ready);
}

void FactoryBehaviour::RemovePlaygroundFromList(InvestorRoomBehaviour* playground) {
    EraseItem(allPlaygrounds, playground);
}

void FactoryBehaviour::ForceNewDayOnEmployees() {
    for (auto& e : AllEmployees) {
        if (!e) continue;
        e->currentTask.reset();
        e->ResetToBasis();
        e->ClearTasks();
    }
    // The exact type is compared, so classes derived from NeedRoomBehaviour are left out; a
    // dynamic_cast would have cleared them as well.
    for (auto& r : AllRooms)
        if (RoomBehaviour* room = r.get(); room && typeid(*room) == typeid(NeedRoomBehaviour))
            static_cast<NeedRoomBehaviour*>(room)->ClearRoomFully();
}

// ---- Restore ----------------------------------------------------------------------------------

void FactoryBehaviour::LoadFactory(const SaveData& save) {
    // While set, PlaceRoom and HireWorker let saved floors and employees pass limits that would
    // stop a purchase. The guard object below clears it on every way out, exceptions included, so
    // that the limits hold again for later purchases.
    restoring_ = true;
    struct RestoreEnd {
        bool& flag;
        ~RestoreEnd() { flag = false; }
    } restoreEnd{restoring_};
    // Side rooms by floor; a second entry for a floor (never written) is ignored.
    std::map<int, const SaveVendingData*> machines;
    std::map<int, const SaveInvestorData*> playgrounds;
    // The maps hold pointers into the save and are used only within this call. Since emplace does
    // not overwrite, the first entry for a floor is the one that counts.
    for (const SaveVendingData& m : save.BuildMachines) machines.emplace(m.RoomLevel, &m);
    for (const SaveInvestorData& i : save.BuildInvestors) playgrounds.emplace(i.RoomLevel, &i);
    // Reads past the end yield the fallback, so employee lists shorter than the saved offices need
    // leave desks empty instead of failing.
    auto at = [](const std::vector<std::int32_t>& list, std::size_t i, std::int32_t fallback) {
        return i < list.size() ? list[i] : fallback;
    };

    // Index into the flat employee lists, which hold four entries per office and none for other
    // rooms. For office, diner, office the second office reads entries 4 to 7, so each office must
    // advance it by four even when it could not be placed.
    std::size_t p = 0;
    for (const SaveRoomData& entry : save.BuildLevels) {
        // The row is taken from the tower built so far, not from the save, so a skipped entry
        // leaves no gap between floors.
        const Vector2Int cell{kMainColumn, BuildingLevel()};
        if (entry.RoomType == static_cast<int>(RoomType::Office)) {
            engine::GameObject* go = PlaceRoom(std::make_shared<OfficeRoomData>(RoomType::Office), cell, false, true);
            auto* office = go ? go->GetComponent<OfficeRoomBehaviour>() : nullptr;
            if (!office) {
                p += 4;  // the floor limit: the office goes with its employees
                continue;
            }
            // Raised only now, because PlaceRoom needed the old value, and before the next entry,
            // which would otherwise be placed on this same floor.
            SetBuildingLevel(BuildingLevel() + 1);
            for (std::size_t i = 0; i < 4; ++i) {
                const int role = at(save.Employees, p + i, 0);
                // Role 0 stands for an empty desk; the place still uses up its entry in the lists.
                if (role == 0 || i >= office->Desks.size()) continue;
                EmployeeData data(static_cast<Employee>(role),
                                  static_cast<EmployeeSubType>(at(save.SubEmployees, p + i, 999)));
                data.WalkingSpeed = 1;
                HireWorker(data, false, office->Desks[i].get(), true, false);
            }
            p += 4;
            office->UpgradeRoom(static_cast<OfficeType>(entry.OfficeType), entry.RoomLevel);
        } else if (entry.RoomType >= static_cast<int>(RoomType::Diner) &&
                   entry.RoomType <= static_cast<int>(RoomType::Funzone)) {
            const auto type = static_cast<RoomType>(entry.RoomType);
            engine::GameObject* go = PlaceRoom(std::make_shared<NeedRoomData>(type), cell, false, true);
            auto* need = go ? go->GetComponent<NeedRoomBehaviour>() : nullptr;
            if (!need) continue;
            need->SetNeedRoomLevel(entry.RoomLevel);
            SetBuildingLevel(BuildingLevel() + 1);
        } else if (entry.RoomType == static_cast<int>(RoomType::Elevator)) {
            continue;  // the shaft is rebuilt for the whole tower below
        } else {
            // Not a record this game writes: skip it rather than lose the rest of the tower.
            engine::Log::Error("Saved floor of unknown room type " + std::to_string(entry.RoomType) + " skipped");
            continue;
        }
        // Reached only when a floor was really built, as every other branch continues. The row of
        // that floor is one less than the new count. A vending machine takes precedence if the
        // save names both kinds of side room for it.
        const int floor = BuildingLevel() - 1;
        if (auto m = machines.find(floor); m != machines.end()) {
            if (auto* room =
                    PlaceVendingRoom({kSideColumn, floor}, static_cast<VendingMachineType>(m->second->RoomType), true))
                room->SetCharges(m->second->Charges);
        } else if (auto i = playgrounds.find(floor); i != playgrounds.end()) {
            auto* room = PlaceInvestorRoom({kSideColumn, floor}, static_cast<InvestorType>(i->second->RoomType), true);
            if (room && i->second->Broken) room->BreakRoom();
        }
    }

    if (BuildingLevel() > 1) {
        // Replaces the elevator rooms that PlaceRoom added along the way with those of the saved
        // type. The cabins come after it because AddCabin needs the new lift controller to exist.
        UpgradeElevator(save.ElevatorType);
        if (save.ElevatorType == ElevatorType::Lift)
            for (int i = 0; i < save.CabinCount; ++i) AddCabin();
    } else {
        CurrentElevator = save.ElevatorType;
    }
    if (factoryService && save.Setting) factoryService->Setting = *save.Setting;
    // Restored employees start at work, not in the street.
    for (auto& e : AllEmployees) {
        // HireWorker has put everyone at an end of the street. Both the waypoint and the position
        // are moved, so that path-finding and the picture agree on where the employee is.
        if (!e || !e->Desk || !e->Desk->HomeWaypoint) continue;
        e->currentWaypoint = e->Desk->HomeWaypoint;
        e->transform()->set_position(e->Desk->HomeWaypoint->transform()->position());
    }
    // The saved parts of this stage are read once the rooms, elevators and employees exist, and
    // the event follows last, so its listeners see the finished tower.
    ReadSaveParts(save, SavePart::Stage::TowerBuilt);
    EventLoadedFactory.Invoke();
}

void FactoryBehaviour::BuildTutorialOffice() {
    // Builds five offices and fills the lowest three with four programmers each, twelve in all
    // when every hire succeeds. Passing loaded keeps it silent and lets the programmers in while
    // the tutorial runs, but floor and employee limits still apply.
    for (int i = 0; i < 5; ++i) {
        engine::GameObject* go =
            PlaceRoom(std::make_shared<OfficeRoomData>(RoomType::Office), {kMainColumn, BuildingLevel()}, false, true);
        if (go && i < 3) {
            for (int d = 0; d < 4; ++d) {
                EmployeeData data(Employee::Programmer, EmployeeSubType::Basis_Programmer);
                auto* office = go->GetComponent<OfficeRoomBehaviour>();
                DeskBehaviour* desk =
                    office && d < static_cast<int>(office->Desks.size()) ? office->Desks[d].get() : nullptr;
                // An office with fewer than four desks passes null here, and HireWorker then falls
                // back on the first free desk of the tower.
                HireWorker(data, false, desk, true, false);
            }
        }
        SetBuildingLevel(BuildingLevel() + 1);
    }
}

}  // namespace game

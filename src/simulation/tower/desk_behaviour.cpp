/*
 * Takes a desk through breakdown and repair, and through the sale of the employee who works there.
 * BreakDesk marks the desk and lets CallForRepair choose a waiting technician; RegisterRepair
 * notes that help is coming and watches that it still is, and RepairDesk makes the desk whole. In
 * sell mode a tap stores the desk in GameModeManager::ChosenDeskSell and asks for confirmation,
 * after which CheckSellLastSelected sells the stored desk. The factory's BreakableDesks list, from
 * which the clock draws its breakdowns, has to be kept in step whenever a desk comes or goes.
 */
#include "simulation/tower/desk_behaviour.h"

#include <algorithm>

#include "config/load_parts_of_config.h"
#include "engine/core/templates.h"
#include "engine/ui/event_system.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/technician_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task_technician_work.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/tower_popup_request.h"
#include "simulation/tower/tower_templates.h"

namespace game {

namespace {

// The tasks are compared as live objects, not as addresses: the errand's tasks die with a cleared
// queue (a new day), and the next walk the technician is given may well be placed where the old
// one was; taken for the errand, it would keep the desk waiting for a repair nobody brings.
engine::Routine RepairWatch(DeskBehaviour* desk, engine::Ref<EmployeeBehaviour> technician,
                            std::weak_ptr<const Task> walkTask, std::weak_ptr<const Task> repairTask) {
    while (true) {
        // Waiting first leaves the technician one interval to take up the errand before the first
        // check.
        co_await engine::WaitForSeconds(DeskBehaviour::kRepairWatchSeconds);
        // A technician who no longer exists counts as having no task, which ends the watch.
        const Task* current = technician ? technician->currentTask.get() : nullptr;
        auto is = [current](const std::weak_ptr<const Task>& task) {
            const std::shared_ptr<const Task> live = task.lock();
            return live && live.get() == current;
        };
        // Any Task_TechnicianWork counts as being on the job, not just one belonging to this
        // errand.
        const bool onTheJob =
            current && (is(walkTask) || is(repairTask) || dynamic_cast<const Task_TechnicianWork*>(current) != nullptr);
        if (!onTheJob) break;
    }
    // Reached after a finished repair as well as an abandoned one; in the second case the desk is
    // still broken and open to another technician.
    desk->repairOnTheWay = false;
}

}  // namespace

IPopup*& DeskBehaviour::confirmSalePopup() {
    // One slot shared by all desks, handed out by reference so that the popup can be stored in it
    // from outside.
    static IPopup* popup = nullptr;
    return popup;
}

void DeskBehaviour::Awake() {
    factoryService = ServiceManager::TryGetService<FactoryService>();
    happinessService = ServiceManager::TryGetService<HappinessService>();
}

void DeskBehaviour::OnDestroy() {
    if (HomeRoom && HomeRoom->Factory) {
        auto& list = HomeRoom->Factory->BreakableDesks;
        // Also sweeps out entries whose desk is already gone.
        std::erase_if(list, [this](const engine::Ref<DeskBehaviour>& d) { return !d || d.get() == this; });
    }
    if (GameModeManager::ChosenDeskSell.get() == this) GameModeManager::ChosenDeskSell.reset();
}

OfficeRoomBehaviour* DeskBehaviour::Office() const {
    return engine::detail::ComponentAs<OfficeRoomBehaviour>(HomeRoom.get());
}

void DeskBehaviour::SetType(Employee type) {
    Type = type;
    // HomeRoom has to be set before the type, or the desk is not listed and the daily plan passes
    // it over. Technicians' desks are not added here.
    if (type == Employee::Technician || !HomeRoom || !HomeRoom->Factory) return;
    auto& list = HomeRoom->Factory->BreakableDesks;
    if (std::none_of(list.begin(), list.end(), [this](const engine::Ref<DeskBehaviour>& d) { return d.get() == this; }))
        list.emplace_back(this);
}

// ---- Breakdown and repair ---------------------------------------------------------------------

void DeskBehaviour::BreakDesk() {
    // A desk already broken is left alone, so a second breakdown costs no happiness and calls
    // nobody.
    if (State != DeskState::Ok || !Broken) return;
    Broken->SetActive(true);
    State = DeskState::Broken;
    repairOnTheWay = false;
    if (Worker && happinessService)
        happinessService->ConsumeHappiness(Worker.get(), LoadPartsOfConfig::Happiness.DecreaseBrokenComputer);
    // Comes last, so that the technician called finds the desk marked broken with no repair on the
    // way.
    CallForRepair();
}

// Picks the nearest waiting technician in a straight line, but one whose own desk is in this room
// beats any from elsewhere. With an outsider at 3, then own technicians at 9 and 7, the choice
// moves from 3 to 9 to 7. If nobody is waiting, the desk just stays broken.
void DeskBehaviour::CallForRepair() {
    if (!HomeRoom) return;
    const engine::Vector3 at = transform()->position();
    TechnicianBehaviour* choice = nullptr;
    float choiceDistance = 0;
    bool sameOffice = false;
    for (TechnicianBehaviour* technician : TechnicianBehaviour::WaitingTechnicians.Members()) {
        const float d = engine::Vector3::Distance(technician->transform()->position(), at);
        const bool own = technician->Desk && technician->Desk->HomeRoom.get() == HomeRoom.get();
        if (own) {
            // The first technician of this room is taken whatever the distance; only later ones
            // have to be nearer.
            if (!sameOffice || d < choiceDistance) {
                choice = technician;
                choiceDistance = d;
            }
            sameOffice = true;
        } else if (!sameOffice && (!choice || d < choiceDistance)) {
            choice = technician;
            choiceDistance = d;
        }
    }
    if (choice) choice->GetCalled(this);
}

void DeskBehaviour::RegisterRepair(EmployeeBehaviour* employee, const std::shared_ptr<Task_WalkTo>& walkTask,
                                   const std::shared_ptr<Task_TechnicianRepair>& repairTask) {
    repairOnTheWay = true;
    // On an inactive desk the repair is noted but not watched, so the mark then stays until
    // RepairDesk clears it.
    if (!gameObject()->activeInHierarchy()) return;
    // Weak pointers, so that the watch doesn't keep tasks alive that the technician's queue has
    // dropped.
    StartRoutine(RepairWatch(this, engine::Ref<EmployeeBehaviour>(employee), std::weak_ptr<const Task>(walkTask),
                             std::weak_ptr<const Task>(repairTask)));
}

void DeskBehaviour::RepairDesk() {
    if (State != DeskState::Broken) return;
    if (Broken) Broken->SetActive(false);
    State = DeskState::Ok;
    repairOnTheWay = false;
}

// ---- Taps and firing --------------------------------------------------------------------------

void DeskBehaviour::OnTapped() {
    if (TowerTap::OverUi()) return;
    const GameMode mode = GameModeManager::CurrentMode;
    if (mode == GameMode::SellEmployees && !Free) {
        auto* events = engine::ui::EventSystem::current();
        if (events && events->IsPointerOverGameObject()) return;
        // An open confirmation for an earlier choice is closed first, as its answer would
        // otherwise apply to the desk chosen now.
        if (GameModeManager::ChosenDeskSell && confirmSalePopup()) {
            if (auto* module = ModuleManager::GetModule<IPopupModule>()) module->ClosePopup(confirmSalePopup());
        }
        GameModeManager::ChosenDeskSell = engine::Ref<DeskBehaviour>(this);
        OpenConfirmSalePopup();
        return;
    }
    if (mode == GameMode::RepositionEmployee && Free) GameModeManager::SetChosenDesk(this);
}

void DeskBehaviour::OpenConfirmSalePopup() {
    // The interface opens the confirmation (ui/rooms/tower_popup_opener) and sells on its answer.
    TowerPopupRequest::Wanted.Invoke({TowerPopupKind::DeskSale, this});
}

// Puts a fresh, free desk in this one's place, fires the worker and destroys this desk. The order
// matters: the replacement takes its position and room from this desk.
void DeskBehaviour::SellEmployee() {
    OfficeRoomBehaviour* office = Office();
    FactoryBehaviour* factory = HomeRoom ? HomeRoom->Factory.get() : nullptr;
    EmployeeBehaviour* worker = Worker.get();
    // Moved up to the office, since the desk's game object is destroyed at the end and the worker
    // must not go with it.
    if (worker && worker->transform()->parent() == transform() && office)
        worker->transform()->SetParent(office->transform(), true);

    // A negative position turns into a huge number in the cast and fails the test, so no
    // replacement is made for it.
    if (office && static_cast<std::size_t>(PositionInRoom) < office->WaypointDesks.size() &&
        office->WaypointDesks[PositionInRoom]) {
        RegisterTowerTemplates();
        engine::Transform* anchor = office->WaypointDesks[PositionInRoom].get();
        engine::GameObject* go = engine::Templates::Instantiate(OfficeRoomBehaviour::kDefaultDeskPath, anchor);
        if (auto* desk = go ? go->GetComponent<DeskBehaviour>() : nullptr) {
            if (static_cast<std::size_t>(PositionInRoom) < office->Desks.size())
                office->Desks[PositionInRoom] = engine::Ref<DeskBehaviour>(desk);
            desk->HomeRoom = engine::Ref<RoomBehaviour>(office);
            desk->PositionInRoom = PositionInRoom;
            desk->HomeWaypoint = engine::Ref<WaypointScript>(anchor->GetComponent<WaypointScript>());
            go->transform()->set_localPosition(
                {OfficeRoomBehaviour::kDeskX, OfficeRoomBehaviour::kDeskY, OfficeRoomBehaviour::kDeskZ});
            desk->Free = true;
            // Listed directly, as SetType is not called for the new desk. While it has no worker,
            // a breakdown entry for it is dropped by the clock without effect.
            if (factory) factory->BreakableDesks.emplace_back(desk);
        }
    }
    if (worker) worker->Fire();
    if (factory) {
        std::erase_if(factory->AllEmployees,
                      [worker](const engine::Ref<EmployeeBehaviour>& e) { return e.get() == worker; });
        // Set after the removal above, so the count no longer includes the worker.
        if (factoryService) factoryService->set_CurrentEmployees(static_cast<int>(factory->AllEmployees.size()));
        std::erase_if(factory->BreakableDesks, [this](const engine::Ref<DeskBehaviour>& d) { return d.get() == this; });
    }
    engine::Object::Destroy(gameObject());
    GameModeManager::ChosenDeskSell.reset();
}

void DeskBehaviour::CheckSellLastSelected() {
    // Does nothing if the chosen desk has been destroyed meanwhile, as OnDestroy clears the
    // choice.
    if (DeskBehaviour* chosen = GameModeManager::ChosenDeskSell.get()) chosen->SellEmployee();
}

void DeskBehaviour::ReEnableSellMode() { GameModeManager::CurrentMode = GameMode::SellEmployees; }

}  // namespace game

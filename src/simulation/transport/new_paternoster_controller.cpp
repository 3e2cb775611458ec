/*
 * Keeps one strip of cabins rising and one sinking, and feeds waiting employees into them. Update
 * moves the cabins, switches off those past the end of their strip, lets riders out and takes new
 * ones from the queues, then adds a pair of cabins per 1.5 of travel. Switched-off cabins go to
 * their strip's pool and are taken from there first. SetSize does the first fill and adapts the
 * strips to a changed height.
 */
#include "simulation/transport/new_paternoster_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/transport/transport_helpers.h"
#include "simulation/transport/transport_templates.h"

namespace game {

namespace {
constexpr float kUpLeaveMargin = 0.1f;
// Lies 0.1 below the -1.5 at which the first fill puts its lowest down cabin, so that cabin is not
// switched off before it has moved.
constexpr float kDownLeaveHeight = -1.6f;

/// A cabin from the pool (switched on again) or a new one from the template.
PaternosterCabinBehaviour* TakeCabin(std::vector<PaternosterCabinBehaviour*>& pool, const engine::TemplateRef& tmpl,
                                     engine::Transform* parent) {
    PaternosterCabinBehaviour* cabin = nullptr;
    if (!pool.empty()) {
        cabin = pool.front();
        pool.erase(pool.begin());
        cabin->gameObject()->SetActive(true);
    } else if (tmpl) {
        if (engine::GameObject* object = tmpl->Instantiate(parent))
            cabin = object->GetComponent<PaternosterCabinBehaviour>();
    }
    if (cabin) cabin->transform()->SetParent(parent, false);
    return cabin;
}

void SwitchOff(PaternosterCabinBehaviour* cabin, std::vector<PaternosterCabinBehaviour*>& strip,
               std::vector<PaternosterCabinBehaviour*>& pool) {
    std::erase(strip, cabin);
    pool.push_back(cabin);
    // Whoever is still aboard gets off at its exit now instead of riding into the pool.
    cabin->SetDownAtExit();
    cabin->gameObject()->SetActive(false);
}
}  // namespace

void NewPaternosterController::SetSize(int newSize) {
    engine::Log::Info("Set Size Paternoster!");
    if (init && newSize < Heigth) {
        RemoveCabin();
        BaseLiftController::SetSize(newSize);
        return;
    }
    BaseLiftController::SetSize(newSize);
    if (init) {
        // Growth needs another down cabin, 1.5 above the highest; the up cabins simply climb
        // further before they leave.
        AddCabin(counter, true);
        return;
    }
    auto* factory = ServiceManager::TryGetService<FactoryService>();
    // The first fill waits until the shaft reaches the tower's height. If Heigth is then 3, five
    // pairs put up cabins at 4.5, 3, 1.5, 0 and -1.5 and down cabins at -1.5 to 4.5; the extra
    // down cabin goes to 6.
    if (factory && factory->CurrentLevels() == newSize + 1) {
        for (int i = 0; i < newSize + 2; ++i) AddCabin(counter, false);
        init = true;
        AddCabin(counter, true);
    }
}

void NewPaternosterController::AddCabin(float, bool onlyRight) {
    if (!Left || !Right) {
        RegisterTransportTemplates();
        if (!Left) Left = engine::Templates::Load(kUpCabinTemplatePath);
        if (!Right) Right = engine::Templates::Load(kDownCabinTemplatePath);
    }
    const float floor = transport::kFloorHeight;
    if (!onlyRight) {
        if (PaternosterCabinBehaviour* up = TakeCabin(InactiveUpCabins, Left, transform())) {
            // Placing against the last cabin's present height keeps the spacing at 1.5 whatever
            // remainder counter holds. Without a last cabin the new one enters below floor 0, or
            // starts at the top floor in the first fill, which builds downwards.
            engine::Vector3 p = lastLeft ? lastLeft->transform()->localPosition() - engine::Vector3{0, floor, 0}
                                : init   ? engine::Vector3{kStripX, -floor, 0}
                                         : engine::Vector3{kStripX, static_cast<float>(Heigth) * floor, 0};
            up->transform()->set_localPosition(p);
            lastLeft = up;
            UpwardsCabins.push_back(up);
        }
    }
    if (PaternosterCabinBehaviour* down = TakeCabin(InactiveDownCabins, Right, transform())) {
        engine::Vector3 p = lastRight ? lastRight->transform()->localPosition() + engine::Vector3{0, floor, 0}
                            : init    ? engine::Vector3{kStripX, static_cast<float>(Heigth + 1) * floor, 0}
                                      : engine::Vector3{kStripX, -floor, 0};
        down->transform()->set_localPosition(p);
        lastRight = down;
        DownwardsCabins.push_back(down);
    }
}

void NewPaternosterController::RemoveCabin() {
    const float floor = transport::kFloorHeight;
    for (PaternosterCabinBehaviour* up : UpwardsCabins) up->SetHeight(up->Height() - floor);
    // After the shift by 1.5 the lowest up cabin is one floor too deep and goes to the pool. With
    // lastLeft cleared, the next one enters at -1.5 again.
    if (lastLeft) SwitchOff(lastLeft, UpwardsCabins, InactiveUpCabins);
    lastLeft = nullptr;
    for (PaternosterCabinBehaviour* down : DownwardsCabins) down->SetHeight(down->Height() + floor);
    if (lastRight) SwitchOff(lastRight, DownwardsCabins, InactiveDownCabins);
    lastRight = nullptr;
}

void NewPaternosterController::Checkpoint(PaternosterCabinBehaviour* cabin, int level, bool upwards) {
    if (!cabin || cabin->Taken) return;
    Queue& queue = (upwards ? WaitingForUp : WaitingForDown)[level];
    // Boards at most one employee per call. Popping comes first, so one that RegisterPassanger
    // turns away is not asked again, and the still free cabin tries the next at a later call.
    while (!queue.empty()) {
        engine::Ref<EmployeeBehaviour> next = queue.front();
        queue.pop_front();
        if (!next) continue;  // gone while waiting
        cabin->RegisterPassanger(next.get());
        return;
    }
}

void NewPaternosterController::Update() {
    if (gameObject()->IsPendingDestroy()) return;  // the transport is being replaced
    const float dt = engine::Time::deltaTime();
    const float floor = transport::kFloorHeight;
    counter += dt * Speed;

    // Runs backwards because SwitchOff erases from the list being walked.
    for (std::size_t i = UpwardsCabins.size(); i-- > 0;) {
        if (i >= UpwardsCabins.size()) continue;
        PaternosterCabinBehaviour* cabin = UpwardsCabins[i];
        cabin->SetHeight(cabin->Height() + dt * Speed);
        const float h = cabin->Height();
        if (h >= static_cast<float>(Heigth + 1) * floor + kUpLeaveMargin) {
            if (cabin == lastLeft) lastLeft = nullptr;
            SwitchOff(cabin, UpwardsCabins, InactiveUpCabins);
            continue;
        }
        for (int level = 0; level <= Heigth; ++level) {
            // An up cabin serves the floor at or below it: height 2 is level 1, from 1.5 to 3.
            // Exactly 1.5 matches levels 0 and 1.
            if (h < static_cast<float>(level) * floor || h > static_cast<float>(level + 1) * floor) continue;
            // Letting the rider out first frees the cabin, so the next one waiting can board in
            // the same frame.
            cabin->Checkpoint(level);
            Checkpoint(cabin, level, true);
        }
    }
    for (std::size_t i = DownwardsCabins.size(); i-- > 0;) {
        if (i >= DownwardsCabins.size()) continue;
        PaternosterCabinBehaviour* cabin = DownwardsCabins[i];
        cabin->SetHeight(cabin->Height() - dt * Speed);
        const float h = cabin->Height();
        if (h < kDownLeaveHeight) {
            if (cabin == lastRight) lastRight = nullptr;
            SwitchOff(cabin, DownwardsCabins, InactiveDownCabins);
            continue;
        }
        for (int level = Heigth; level >= 0; --level) {
            // A down cabin serves the floor at or above it: height 2 is level 2 here, and -0.5 is
            // still level 0.
            if (h < static_cast<float>(level - 1) * floor || h > static_cast<float>(level) * floor) continue;
            cabin->Checkpoint(level);
            Checkpoint(cabin, level, false);
        }
    }
    // Runs after the moves, as new cabins are placed against moved ones. A long frame can cover
    // several floors: a counter of 3.2 adds two pairs and keeps 0.2.
    while (counter >= floor) {
        counter -= floor;
        AddCabin(counter, false);
    }
}

}  // namespace game

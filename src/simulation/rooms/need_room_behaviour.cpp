/*
 * Admits employees to a need room up to its capacity and keeps the visitor list, the count, the
 * fill bar and the particle rate in step. The list lives in the room's record, while the count
 * lives in the component, so code that changes one must change the other. Admission also adds
 * happiness by room level and, when the amount is positive, shows it as a delayed text over the
 * visitor. An active shop buff raises the level to 1 and swaps the picture for one scaled to the
 * room's drawn height.
 */
#include "simulation/rooms/need_room_behaviour.h"

#include <algorithm>

#include "config/load_parts_of_config.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/io/culture.h"
#include "engine/ui/graphic.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/money_service.h"
#include "simulation/progress_effects.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

NeedRoomData::NeedRoomData(RoomType type)
    : RoomData(type), ticketService(ServiceManager::TryGetService<TowerBonuses>()) {}

int NeedRoomData::Capacity() const {
    // A record made before the services were registered asks for them now.
    const TowerBonuses* tickets = ticketService ? ticketService : ServiceManager::TryGetService<TowerBonuses>();
    // The ticket upgrades are added on each call, so a new upgrade counts at once: a configured 4
    // with 2 upgrades gives 6. Without the service only the configured number counts.
    return LoadPartsOfConfig::GetNeedRoomCapacity(Type) + (tickets ? tickets->GetNeedRoomUpgrades(Type) : 0);
}

void NeedRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
    // SetData yields null for a missing record or one of another type. An empty record of the
    // room's own type takes its place, since without one the capacity is 0 and nobody is admitted.
    if (!data) data = std::make_shared<NeedRoomData>(Type);
}

void NeedRoomBehaviour::Awake() {
    moneyService = ServiceManager::TryGetService<MoneyService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    buffService = ServiceManager::TryGetService<StaffBuffs>();
    floatingTextService = ServiceManager::TryGetService<FloatingTextService>();
    happinessService = ServiceManager::TryGetService<HappinessService>();
    // Covers a buff that is already running when the room is created.
    if (buffService && buffService->IsBuffActiveShopId(UpgradeBuffId)) UpgradeRoom();
    // With nobody inside yet, this stores the particles' own rate and then sets the emission to 0.
    UpdateParticles();
}

void NeedRoomBehaviour::Start() {
    RoomBehaviour::Start();
    // Brings the fill bar to its empty state as well; the visitor list in the record is not
    // touched.
    set_currentlyInside(0);
    // A room restored upgraded keeps its look after its buff has ended.
    if (needRoomLevel_ == 1) UpgradeRoom();
}

int NeedRoomBehaviour::GetMaxCapacity() const { return data ? data->Capacity() : 0; }

const std::vector<engine::Ref<EmployeeBehaviour>>& NeedRoomBehaviour::CurrentInhabitants() const {
    static const std::vector<engine::Ref<EmployeeBehaviour>> none;
    return data ? data->CurrentInhabitants : none;
}

void NeedRoomBehaviour::set_currentlyInside(int count) {
    if (auto* bar = FillBar.get()) {
        const int capacity = GetMaxCapacity();
        // A room without space shows full rather than dividing by nothing.
        bar->fillAmount = capacity > 0 ? static_cast<float>(count) / static_cast<float>(capacity) : 1.f;
    }
    _currentlyInside = count;
}

void NeedRoomBehaviour::UpdateParticles() {
    auto* particles = Particles.get();
    if (!particles) return;
    // A negative value means the rate has not been taken yet. It is read once because the next
    // line overwrites it: with a base of 5, three visitors give 15, and reading that back as the
    // base would multiply it again.
    if (particleBaseRate_ < 0) particleBaseRate_ = particles->emissionRate;
    particles->emissionRate = particleBaseRate_ * static_cast<float>(_currentlyInside);
}

bool NeedRoomBehaviour::RegisterEmployee(EmployeeBehaviour* employee) {
    if (!data) return false;
    // Refusal comes before any change, so a full room keeps its list, count and happiness as they
    // were.
    if (_currentlyInside >= GetMaxCapacity()) return false;
    data->CurrentInhabitants.emplace_back(employee);
    set_currentlyInside(_currentlyInside + 1);
    UpdateParticles();
    // Level 0 is asked for too; the service decides what a room without the upgrade yields, and an
    // amount of 0 shows no text.
    const float amount = moneyService ? moneyService->GetNeedRoomHappiness(needRoomLevel_) : 0.f;
    if (happinessService) happinessService->AddHappiness(amount);
    // The routine gets a Ref instead of the bare pointer, because the employee may be gone when
    // the delay ends.
    if (amount > 0) StartRoutine(ShowHappinessLater(engine::Ref<EmployeeBehaviour>(employee), amount));
    return true;
}

engine::Routine NeedRoomBehaviour::ShowHappinessLater(engine::Ref<EmployeeBehaviour> employee, float amount) {
    co_await engine::WaitForSeconds(kHappinessTextDelay);
    // A visitor dismissed meanwhile has nothing to show the text over.
    if (auto* e = employee.get(); e && floatingTextService)
        floatingTextService->ShowFloatingText(e->transform(), engine::Vector3{0, 0, 0},
                                              FloatingTextPresets::ArtistHappiness,
                                              engine::culture::FormatGeneral(amount));
}

void NeedRoomBehaviour::UnregisterEmployee(EmployeeBehaviour* employee) {
    if (!data) return;
    auto& list = data->CurrentInhabitants;
    auto it = std::find_if(list.begin(), list.end(),
                           [employee](const engine::Ref<EmployeeBehaviour>& v) { return v.get() == employee; });
    // Leaving twice, or leaving after ClearRoomFully, ends here, so the count drops only for a
    // visitor who was really listed.
    if (it == list.end()) return;
    list.erase(it);
    set_currentlyInside(std::max(0, _currentlyInside - 1));
    UpdateParticles();
}

void NeedRoomBehaviour::ClearRoomFully() {
    // The list goes with the count: a visitor leaving later must not take the count below zero.
    if (data) data->CurrentInhabitants.clear();
    set_currentlyInside(0);
    UpdateParticles();
}

void NeedRoomBehaviour::UpgradeRoom() {
    // The level is set before the picture is looked for, so a room without a renderer or an
    // upgraded sprite still counts as upgraded.
    needRoomLevel_ = 1;
    if (!SpriteRenderer) return;
    if (engine::SpritePtr sprite = UpgradedNeedRoomSprite(UpgradeBuffId, SpriteRenderer->size.y))
        SpriteRenderer->sprite = sprite;
}

engine::SpritePtr UpgradedNeedRoomSprite(int buffId, float height) {
    const auto& sprites = ResourcesHelper::NeedRoomUpgradeSprites();
    auto it = sprites.find(buffId);
    if (it == sprites.end()) return nullptr;
    // Scaled to the drawn height of the room, which also gives the height of its floor.
    if (height <= 0) height = FactoryBehaviour::kFloorHeight;
    engine::SpritePtr source = engine::Sprites::Load(it->second);
    // The last argument is pixels per unit: a picture 300 pixels high for a height of 3 gets 100,
    // and so is drawn exactly 3 units high. The pivot is the centre.
    auto sprite =
        engine::Sprite::Create(source->texture(), source->rect(), {0.5f, 0.5f}, source->rect().height / height);
    sprite->name = it->second;
    sprite->isPlaceholder = source->isPlaceholder;
    return sprite;
}

}  // namespace game

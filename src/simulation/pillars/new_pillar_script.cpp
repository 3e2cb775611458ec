/*
 * Puts one object into the slot, chosen by the investor flag and Preview, and swaps it when
 * investors unlock. Start calls Build, which makes either a pillar or the add-room button. Only a
 * locked, non-preview slot keeps this component alive: it subscribes to the unlock event, whose
 * handler destroys the pillar and calls Build again. In the other cases the component removes
 * itself and leaves the made object behind.
 */
#include "simulation/pillars/new_pillar_script.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "framework/registry/service_manager.h"
#include "simulation/pillars/pillar_spawn.h"
#include "simulation/pillars/ui_add_room_pillar.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/preview_behaviour.h"
#include "simulation/user_service.h"

namespace game {

int NewPillarScript::PillarLook(float worldHeight, int* parity) {
    // Truncated toward zero, the remainder keeping the sign of the dividend.
    const int p = static_cast<int>(worldHeight / 1.5f) % 2;
    if (parity) *parity = p;
    return p == 1 ? 1 : 2;
}

void NewPillarScript::Start() { Build(); }

void NewPillarScript::Build() {
    const bool unlocked = UserService::InvestorUnlocked;
    const engine::Vector3 at = transform()->position();
    int parity = 0;
    engine::GameObject* created = nullptr;
    if (!unlocked || Preview) {
        const int look = PillarLook(at.y, &parity);
        RegisterPillarTemplates();
        created = engine::Templates::Instantiate(std::string(PillarSpawn::kPillarTemplatePath) + std::to_string(look),
                                                 transform());
    } else {
        RegisterAddRoomPillarTemplate();
        created = engine::Templates::Instantiate(UIAddRoomPillar::kTemplatePath, transform());
        // The fields are filled in after instantiation, because the button's Start reads
        // ConnectedRoom to decide whether to wait for the slot to be filled.
        if (auto* button = created ? created->GetComponent<UIAddRoomPillar>() : nullptr) {
            auto* room = ConnectedRoom.get();
            button->YPosition = room ? room->HeigthLevel : -1;
            button->ConnectedRoom = ConnectedRoom;
        }
    }
    if (created) created->transform()->set_position({2, at.y, at.z});
    pillar = engine::Ref<engine::GameObject>(created);
    if (Preview)
        if (auto* preview = GetComponent<PreviewBehaviour>()) preview->PillarObject = pillar;

    if (unlocked || Preview) {
        // Destroys the component alone; the created object remains a child of this one.
        engine::Object::Destroy(this);
        return;
    }
    engine::Log::Info("Added Event for Level: " + std::to_string(parity));
    if (auto* users = ServiceManager::TryGetService<UserService>()) {
        // Build can run more than once on the same component, and removing first keeps a single
        // subscription.
        users->EventInvestorsUnlocked.RemoveThenAdd(this, &NewPillarScript::OnInvestorUnlocked);
        subscribed_ = true;
    }
}

void NewPillarScript::OnInvestorUnlocked() {
    if (auto* users = ServiceManager::TryGetService<UserService>())
        users->EventInvestorsUnlocked.Remove(this, &NewPillarScript::OnInvestorUnlocked);
    subscribed_ = false;
    if (auto* old = pillar.get()) engine::Object::Destroy(old);
    // Cleared before Build so that the reference does not name the destroyed pillar if nothing new
    // gets created.
    pillar.reset();
    Build();
}

void NewPillarScript::OnDestroy() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (auto* users = ServiceManager::TryGetService<UserService>())
        users->EventInvestorsUnlocked.Remove(this, &NewPillarScript::OnInvestorUnlocked);
}

}  // namespace game

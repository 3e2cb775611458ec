/*
 * Turns a TowerPopupRequest into an open popup bound to the object that asked for it. Requests
 * arrive through the static event TowerPopupRequest::Wanted, so InstallTowerPopupOpener has to run
 * before a request can have an effect here. A desk sale branches off early into its own
 * confirmation dialog. The other kinds share one path: find or load the template, open it without
 * data, then cast the shown component and the requesting object to the types that kind expects and
 * join them.
 */
#include "ui/rooms/tower_popup_opener.h"

#include <memory>

#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/pillars/ui_add_room_pillar.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/tower_popup_request.h"
#include "ui/menu/ui_sell_popup.h"
#include "ui/rooms/tower_popups.h"
#include "ui/rooms/ui_add_side_room.h"
#include "ui/rooms/ui_room_popup.h"
#include "ui/rooms/ui_side_room_popups.h"

namespace game {

namespace {

/// Asks before the desk's employee is fired; the confirmation sells and the firing mode goes on.
void OpenDeskSaleConfirmation(DeskBehaviour* desk) {
    auto* module = ModuleManager::GetModule<IPopupModule>();
    if (!module || !desk) return;
    auto data = std::make_shared<UIConfirmSalePopupData>();
    data->TitleText = TranslationManager::GetTranslation(TranslationKeys::Confirm);
    data->BodyText = TranslationManager::GetTranslation(TranslationKeys::GetEmployeeTranslation(desk->Type)) + " " +
                     TranslationManager::GetTranslation(TranslationKeys::FireEmployeeConfirm);
    data->SaleValue = -205;
    IPopup* popup = module->OpenPopup(UIConfirmSalePopup::LoadTemplate(), data, popup_layer::kOverScreen, kKeepOthers,
                                      kShowBlocker);
    // Stored before the cast below, so the shared slot holds this call's result even when that is
    // null.
    DeskBehaviour::confirmSalePopup() = popup;
    auto* confirm = dynamic_cast<UIConfirmSalePopup*>(popup);
    if (!confirm) return;
    confirm->ClickCloseEvent.RemoveThenAdd(confirm, &UIConfirmSalePopup::OnCloseAnimFinished);
    // The dialog can outlive the desk, so the handler keeps Refs that turn empty on destruction
    // instead of raw pointers.
    engine::Ref<DeskBehaviour> self(desk);
    engine::Ref<UIConfirmSalePopup> dialog(confirm);
    confirm->ConfirmEvent.Add([self, dialog] {
        if (DeskBehaviour* chosen = self.get()) chosen->SellEmployee();
        if (UIConfirmSalePopup* p = dialog.get()) p->OnCloseAnimFinished();
        // Tested afresh because the sale or the closing may have destroyed the desk; without one,
        // the firing mode is set directly.
        if (self)
            self->ReEnableSellMode();
        else
            GameModeManager::CurrentMode = GameMode::SellEmployees;
    });
}

}  // namespace

void OpenTowerPopup(const TowerPopupRequest& request) {
    if (request.kind == TowerPopupKind::DeskSale) {
        // A room that is not a desk casts to null, which the callee ignores. This kind returns
        // before the template check because it brings its own template.
        OpenDeskSaleConfirmation(dynamic_cast<DeskBehaviour*>(request.room));
        return;
    }
    if (!request.popupTemplate) return;
    // A reference, so a template loaded here is written back to the requester's slot and its next
    // request skips the load. A failed load leaves the slot empty and is tried again next time.
    engine::TemplateRef& popupTemplate = *request.popupTemplate;
    if (!popupTemplate) popupTemplate = LoadTowerPopupTemplate(request.path);
    auto* popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule || !popupTemplate) return;
    // The transport popups close the others on their layer.
    const bool closeOthers = request.kind == TowerPopupKind::Shaft ? kCloseOthers : kKeepOthers;
    IPopup* opened = popupModule->OpenPopup(popupTemplate, nullptr, popup_layer::kScreen, closeOthers, kShowBlocker);
    engine::Component* shown = opened ? opened->PopupComponent() : nullptr;
    if (!shown) return;
    switch (request.kind) {
        case TowerPopupKind::Office:
            // The cast is to the common base, so the basic and the advanced office popup are both
            // bound here.
            if (auto* popup = dynamic_cast<UIRoomPopup*>(shown))
                popup->SetRoom(dynamic_cast<OfficeRoomBehaviour*>(request.room));
            break;
        case TowerPopupKind::NeedRoom:
            if (auto* popup = dynamic_cast<UISpecialRoomPopup*>(shown))
                popup->SetRoom(dynamic_cast<NeedRoomBehaviour*>(request.room));
            break;
        case TowerPopupKind::VendingMachine:
            if (auto* popup = dynamic_cast<UIRefillMachine*>(shown))
                popup->SetMachineType(dynamic_cast<VendingMachineRoomBehaviour*>(request.room));
            break;
        case TowerPopupKind::Playground:
            if (auto* popup = dynamic_cast<UIRepairRoom*>(shown))
                popup->SetRoom(dynamic_cast<InvestorRoomBehaviour*>(request.room));
            break;
        // The shaft popup gets no object from here; a desk sale has already returned above.
        case TowerPopupKind::Shaft:
        case TowerPopupKind::DeskSale:
            break;
        case TowerPopupKind::SideRoomSlot: {
            auto* popup = dynamic_cast<UIAddSideRoom*>(shown);
            auto* slot = dynamic_cast<UIAddRoomPillar*>(request.room);
            if (!popup || !slot) break;
            // Tells the popup which floor it buys for, so it must be set anew at each opening.
            popup->lastOpenedHeight = slot->YPosition;
            // Only the button last clicked goes when the side room is bought.
            popup->EventRoomBought.Clear();
            popup->EventRoomBought.Add(slot, &UIAddRoomPillar::ReplaceWithAir);
            break;
        }
    }
}

void InstallTowerPopupOpener() {
    // The static's address serves as the subscriber's identity. It is the same on every call, so
    // RemoveThenAdd replaces the earlier subscription and one request does not open two popups.
    static int token = 0;
    TowerPopupRequest::Wanted.RemoveThenAdd(engine::EventToken{&token, 0}, &OpenTowerPopup);
}

}  // namespace game

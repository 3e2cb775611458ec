#include "ui/menu/game_menu.h"

#include <stdexcept>

#include "backend/backend_core_module.h"
#include "backend/payment_service.h"
#include "backend/payment_sub_module.h"
#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/io/datetime.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/no_connection_notice.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/popup/unlock_explenation_data.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/event_service.h"
#include "progression/purchase.h"
#include "progression/quest_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/pillars/plain_popup_template.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/tower/shaft_upgrade_canvas.h"
#include "simulation/tower/tower_templates.h"
#include "simulation/tutorial_gates.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "ui/ambience/ambience_templates.h"
#include "ui/camera_controller.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/menu/highlight_fade_controller.h"
#include "ui/menu/i_olympia_games.h"
#include "ui/menu/new_room_panel.h"
#include "ui/menu/ui_purchase_popup.h"
#include "ui/menu/ui_sell_popup.h"
#include "ui/message_popups.h"
#include "ui/rooms/tower_popups.h"
#include "ui/rooms/ui_stairs_upgrade.h"
#include "ui/shop/premium_plane_controller.h"
#include "ui/shop/ui_complete_shop_controller.h"
#include "ui/tower_view.h"

namespace game {

namespace {

constexpr engine::Color kOpaque{1, 1, 1, 1};
// Half alpha marks an entry that is still locked; the unlock methods put kOpaque back.
constexpr engine::Color kFaded{1, 1, 1, 0.5f};

std::string Tr(const std::string& key) { return TranslationManager::GetTranslation(key); }

// A destroyed object can still be reachable while its removal is pending. Counting it as gone
// keeps a preview from being removed twice, with its event raised twice.
bool Alive(const engine::Ref<engine::GameObject>& go) { return go && !go->IsPendingDestroy(); }

}  // namespace

// ---------------------------------------------------------------- start-up

void GameMenu::Awake() {
    // 1. The services, the popup module, the camera and a highlight already in the scene.
    eventService = ServiceManager::TryGetService<EventService>();
    userService = ServiceManager::TryGetService<UserService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    ticketService = ServiceManager::TryGetService<TicketService>();
    bossService = ServiceManager::TryGetService<BossPointService>();
    workTimeService = ServiceManager::TryGetService<WorkTimeService>();
    questService = ServiceManager::TryGetService<QuestService>();
    popupModule = ModuleManager::GetModule<IPopupModule>();
    PrepareTowerScene();
    // The tower makes its town's backdrop as it is created.
    RegisterAmbienceTemplates();
    cameraController = engine::Ref<CameraController>(CameraController::Main());
    if (auto* existing = engine::Object::FindObjectOfType<HighlightFadeController>())
        highlighter = engine::Ref<HighlightFadeController>(existing);
    if (!HighlighterPrefab) HighlighterPrefab = HighlightFadeController::LoadTemplate();
    if (!NewRoomPanelPrefab) NewRoomPanelPrefab = engine::Templates::Load(kNewRoomPanelPath);
    RegisterTowerPopupTemplates();
    if (!MaxLevelPanel) MaxLevelPanel = engine::Templates::Load(kMaxLevelPanelPath);
    if (!CompleteShopPrefab) CompleteShopPrefab = LoadPopupTemplateOrPlain(kCompleteShopPath);
    if (!ExplanationPopupPrefab) ExplanationPopupPrefab = LoadPopupTemplateOrPlain(kExplanationPath);
    if (!OlympiaUnlockedSprite) OlympiaUnlockedSprite = engine::Sprites::Load("Graphics/UI/Menu/event_Olympia");
    if (!OlympiaLockedSprite) OlympiaLockedSprite = engine::Sprites::Load("Graphics/UI/Menu/olympia_locked");
    if (!QuestsUnlockedSprite) QuestsUnlockedSprite = engine::Sprites::Load("Graphics/UI/Menu/project");
    if (!QuestsLockedSprite) QuestsLockedSprite = engine::Sprites::Load("Graphics/UI/Menu/project_locked");

    // 2. The bar, first child of the popups' canvas: every popup layer is drawn over it.
    engine::GameObject* popups = engine::GameObject::Find("POPUPS");
    engine::GameObject* barObject = UIMainBottom::LoadTemplate()->Instantiate(popups ? popups->transform() : nullptr);
    UIMainBottom* bar = barObject ? barObject->GetComponent<UIMainBottom>() : nullptr;
    if (!bar) throw std::logic_error("The bottom bar's template has no UIMainBottom");
    barObject->transform()->SetAsFirstSibling();
    uiMainBottom = engine::Ref<UIMainBottom>(bar);

    // 3. The fold-out buttons.
    bar->RoomsMenuClickEvent.RemoveThenAdd(this, &GameMenu::OnClickRoomsMenu);
    bar->ElevatorsMenuClickEvent.RemoveThenAdd(this, &GameMenu::OnClickElevatorsMenu);
    bar->EmployeesMenuClickEvent.RemoveThenAdd(this, &GameMenu::OnClickEmployeesMenu);
    bar->SellMenuClickEvent.RemoveThenAdd(this, &GameMenu::OnClickSellMenu);
    bar->QuestMenuClickEvent.RemoveThenAdd(this, &GameMenu::OnClickQuestButton);
    bar->VideoAdClickEvent.RemoveThenAdd(this, &GameMenu::OnClickVideoButton);
    bar->EventsMenuClickEvent.RemoveThenAdd(this, &GameMenu::OnClickEventsMenu);

    // 4. The tower: creating it makes it the current tower and restores the saved run.
    if (engine::GameObject* go = engine::Templates::Instantiate(FactoryBehaviour::kTemplatePath)) {
        go->transform()->set_position({0, 0, -0.1f});
        factory = engine::Ref<FactoryBehaviour>(go->GetComponent<FactoryBehaviour>());
    }
    if (FactoryBehaviour* tower = factory.get()) towerView = engine::Ref<TowerView>(AttachTowerView(tower));

    // 5. The items and the other buttons.
    bar->RoomsMenuItemEvent.RemoveThenAdd(this, &GameMenu::OnClickRoomsMenuItem);
    bar->EventMenuItemEvent.RemoveThenAdd(this, &GameMenu::OnClickEventsMenuItem);
    bar->ElevatorMenuItemEvent.RemoveThenAdd(this, &GameMenu::OnClickElevatorsMenuItem);
    bar->EmployeeMenuItemEvent.RemoveThenAdd(this, &GameMenu::OnClickEmployeesMenuItem);
    bar->SellMenuItemEvent.RemoveThenAdd(this, &GameMenu::OnClickSellMenuItem);
    bar->UpgradeClickEvent.RemoveThenAdd(this, &GameMenu::OnUpgradeButton);
    bar->LayerBlockerClickEvent.RemoveThenAdd(this, &GameMenu::CloseAllMenus);
    bar->ShopsMenuClickEvent.RemoveThenAdd(this, &GameMenu::OnClickShopMenu);
    bar->ShopMenuItemEvent.RemoveThenAdd(this, &GameMenu::OnClickShopMenuItem);
    if (eventService) eventService->EventCollectionReadyChanged.RemoveThenAdd(this, &GameMenu::OnRewardReady);
    // A reset makes the next run's tower: the menu and the view follow it.
    if (userService) userService->EventTowerReplaced.RemoveThenAdd(this, &GameMenu::SetFactory);

    // 6. The four fold-outs.
    menuAnimators = {bar->RoomsMenuAnimator, bar->ElevatorsMenuAnimator, bar->EmployeesMenuAnimator,
                     bar->SellMenuAnimator};

    // 7. The panels above the tower.
    if (NewRoomPanelPrefab)
        if (engine::GameObject* go = NewRoomPanelPrefab->Instantiate(nullptr)) {
            if (auto* panel = go->GetComponent<NewRoomPanel>()) {
                panel->EventRoomButtonClick.RemoveThenAdd(this, &GameMenu::OnClickRoomsMenuItem);
                panel->Menu = engine::Ref<GameMenu>(this);
                newRoomPanel = engine::Ref<NewRoomPanel>(panel);
            }
        }
    if (MaxLevelPanel) maxLevelPanel = engine::Ref<engine::GameObject>(MaxLevelPanel->Instantiate(nullptr));
    AddSceneHudStandIns();

    // 8. The running project's progress.
    if (questService) questService->QuestUpdateEvent.Add(this, &GameMenu::UpdateQuestProgress);

    // 9. The next hire preview shows the sub-type hired last.
    SetFactory(factory.get());

    // 10. The olympia entry.
    const UserData* user = userService ? userService->User() : nullptr;
    if (auto* icon = bar->OlympiaIcon.get()) {
        const bool unlocked = user && user->OlympiaUnlocked;
        icon->sprite = unlocked ? OlympiaUnlockedSprite : OlympiaLockedSprite;
        icon->color = unlocked ? kOpaque : kFaded;
        if (auto* text = bar->OlympiaUnlockText.get()) {
            text->gameObject()->SetActive(!unlocked);
            if (!unlocked)
                text->set_text(Tr(TranslationKeys::ShortLevel) + " " +
                               std::to_string(LoadPartsOfConfig::GetOlympiaUnlockLevel()));
        }
    }

    // 11. The project entry.
    if (user && user->QuestsUnlocked) {
        if (auto* image = bar->QuestImage.get()) image->color = kOpaque;
        if (auto* text = bar->QuestUnlockText.get()) text->gameObject()->SetActive(false);
        SetQuestStatus(user->RunningQuest && user->RunningQuest->State == QuestState::Running);
    } else {
        if (auto* image = bar->QuestImage.get()) {
            image->sprite = QuestsLockedSprite;
            image->color = kFaded;
        }
        if (auto* region = bar->QuestRunningRegion.get()) region->gameObject()->SetActive(false);
        if (auto* text = bar->QuestUnlockText.get()) {
            text->gameObject()->SetActive(true);
            text->set_text(Tr(TranslationKeys::ShortLevel) + " " +
                           std::to_string(LoadPartsOfConfig::GetQuestUnlockLevel()));
        }
    }

    // 12. The olympia marker, now and after every game.
    CheckOlympiaHighlight();
    if (auto* olympia = ServiceManager::TryGetService<IOlympiaGames>()) {
        olympia->GameDone().Add(this, &GameMenu::CheckOlympiaHighlight);
        olympiaSubscribed_ = true;
    }
    RefreshRoleIcons();
}

// The marker depends on today's date, which may have changed while the menu was disabled. Without
// a bar the call does nothing.
void GameMenu::OnEnable() { CheckOlympiaHighlight(); }

void GameMenu::OnDestroy() {
    // The services outlive the scene; what this menu added to them goes with it.
    if (auto* quests = ServiceManager::TryGetService<QuestService>(); quests && quests == questService)
        quests->QuestUpdateEvent.Remove(this, &GameMenu::UpdateQuestProgress);
    if (auto* events = ServiceManager::TryGetService<EventService>(); events && events == eventService)
        events->EventCollectionReadyChanged.Remove(this, &GameMenu::OnRewardReady);
    if (auto* users = ServiceManager::TryGetService<UserService>(); users && users == userService)
        users->EventTowerReplaced.Remove(this, &GameMenu::SetFactory);
    if (olympiaSubscribed_)
        if (auto* olympia = ServiceManager::TryGetService<IOlympiaGames>())
            olympia->GameDone().Remove(this, &GameMenu::CheckOlympiaHighlight);
    if (FactoryBehaviour* tower = subscribedFactory_ && factory ? factory.get() : nullptr)
        tower->EventEmployeeHired.Remove(this, &GameMenu::OverrideCurrentlySelected);
    GameModeManager::OnDeskChange.Remove(this, &GameMenu::OnHireTableSelect);
}

// ---------------------------------------------------------------- entries and markers

void GameMenu::UnlockOlympia() {
    // The icon is switched without looking at the user, but the marker is not:
    // CheckOlympiaHighlight reads OlympiaUnlocked. Set that flag on the user before calling this,
    // or the marker stays off until the next check.
    UIMainBottom* bar = uiMainBottom.get();
    if (!bar) return;
    if (auto* icon = bar->OlympiaIcon.get()) {
        icon->color = kOpaque;
        icon->sprite = OlympiaUnlockedSprite;
    }
    if (auto* text = bar->OlympiaUnlockText.get()) text->gameObject()->SetActive(false);
    CheckOlympiaHighlight();
}

// The user's QuestsUnlocked flag must be set before this call. SetQuestStatus reads it, and with
// the flag still false it would put the locked sprite back on an icon that has just been made
// opaque.
void GameMenu::UnlockQuests() {
    UIMainBottom* bar = uiMainBottom.get();
    if (!bar) return;
    if (auto* image = bar->QuestImage.get()) image->color = kOpaque;
    if (auto* text = bar->QuestUnlockText.get()) text->gameObject()->SetActive(false);
    SetQuestStatus(false);
}

// Makes newFactory the tower that purchases, previews and the view work on; null is accepted and
// leaves the menu without one. Calling it again with the same tower is harmless, since the handler
// is replaced and the view is not set again.
void GameMenu::SetFactory(FactoryBehaviour* newFactory) {
    // The hire event of the old tower goes with it: the next hire preview follows the new one.
    if (subscribedFactory_ && factory && factory.get() == subscribedFactory_ && factory.get() != newFactory)
        factory->EventEmployeeHired.Remove(this, &GameMenu::OverrideCurrentlySelected);
    factory = engine::Ref<FactoryBehaviour>(newFactory);
    subscribedFactory_ = newFactory;
    if (newFactory) newFactory->EventEmployeeHired.RemoveThenAdd(this, &GameMenu::OverrideCurrentlySelected);
    if (TowerView* view = towerView.get(); view && newFactory && view->Tower.get() != newFactory)
        view->SetTower(newFactory);
}

bool GameMenu::HasPreview() const { return Alive(currentPreview); }

// Takes the preview away gently: one with an "Out" trigger plays its exit animation, another is
// destroyed. Listeners are told in both cases. Does nothing without a preview, so callers need not
// check.
void GameMenu::RemoveCurrentPreview() {
    if (!HasPreview()) return;
    engine::GameObject* preview = currentPreview.get();
    auto* animator = preview->GetComponent<engine::Animator>();
    if (animator && animator->HasParameter("Out")) {
        // The object is not destroyed here and currentPreview still refers to it, so HasPreview
        // can stay true while the animation plays. Code that needs the place free at once has to
        // destroy it, as OnClickRoomsMenuItem and KillPreview do.
        animator->SetTrigger("Out");
    } else {
        // Without an animation of its own the preview goes at once.
        engine::Object::Destroy(preview);
    }
    if (!EventRemovePreview.empty()) EventRemovePreview.Invoke();
}

// The immediate counterpart of RemoveCurrentPreview: it skips the exit animation, so HasPreview is
// false as soon as it returns.
void GameMenu::KillPreview() {
    if (!HasPreview()) return;
    engine::Object::Destroy(currentPreview.get());
    if (!EventRemovePreview.empty()) {
        engine::Log::Info("Removing Preview!");
        EventRemovePreview.Invoke();
    }
}

void GameMenu::CheckOlympiaHighlight() {
    UIMainBottom* bar = uiMainBottom.get();
    if (!bar) return;
    const UserData* user = userService ? userService->User() : nullptr;
    // Calendar days are compared, not elapsed hours: after a game at 23:50 the marker is back at
    // 00:10, while a game at 00:10 keeps it off for the rest of that day.
    const bool show =
        user && user->OlympiaUnlocked && engine::DateTime::Now().Date() != user->LastDayOlympiaPlayed.Date();
    bar->ShowOlympiaMarker(show);
}

void GameMenu::OnRewardReady() {
    // The state is read from the service again, so the event needs no argument and the same
    // handler can switch the marker on or off.
    if (UIMainBottom* bar = uiMainBottom.get())
        bar->ShowAttentionMarker(eventService && eventService->CollectionReady());
}

// Shows the project entry as running or available. While projects are locked, active is ignored:
// the locked sprite is set and the progress region hidden, so a stray progress event cannot make a
// locked entry look open. Colour and level text are left to Awake and UnlockQuests.
void GameMenu::SetQuestStatus(bool active) {
    UIMainBottom* bar = uiMainBottom.get();
    if (!bar) return;
    const UserData* user = userService ? userService->User() : nullptr;
    auto* region = bar->QuestRunningRegion.get();
    auto* image = bar->QuestImage.get();
    if (user && user->QuestsUnlocked) {
        if (region) region->gameObject()->SetActive(active);
        if (image) image->sprite = active ? bar->QuestRunningImage : bar->QuestAvailableImage;
    } else {
        if (image) image->sprite = QuestsLockedSprite;
        if (region) region->gameObject()->SetActive(false);
    }
}

void GameMenu::UpdateQuestProgress(float progress) {
    // A negative value means that no project is running. Zero is a running project that has just
    // begun: -1 hides the region, 0 shows it with an empty bar, and 0.25 sets the fill to 0.25.
    if (progress < 0) {
        SetQuestStatus(false);
        return;
    }
    SetQuestStatus(true);
    if (UIMainBottom* bar = uiMainBottom.get())
        if (auto* fill = bar->QuestProgressBar.get()) fill->fillAmount = progress;
}

// The employee type is ignored, because a hire series keeps the type chosen in the menu. The
// sub-type goes into the next preview that OnHireTableSelect makes.
void GameMenu::OverrideCurrentlySelected(Employee, EmployeeSubType subType) { currentSubType = subType; }

void GameMenu::RefreshRoleIcons() {
    UIMainBottom* bar = uiMainBottom.get();
    if (!bar) return;
    const UserData* user = userService ? userService->User() : nullptr;
    auto sprite = [](const ResourcesHelper::PathTable<OfficeType>& table, Employee role) -> engine::SpritePtr {
        auto it = table.find(static_cast<OfficeType>(static_cast<int>(role)));
        return it != table.end() ? engine::Sprites::Load(it->second) : nullptr;
    };
    for (int i = 0; i < UIMainBottom::kRoles; ++i) {
        const Employee role = bar->EmployeeOrder[i];
        const bool unlocked = bossService && bossService->IsEmployeeUnlocked(role);
        if (auto* circle = bar->CircleImages[i].get())
            circle->sprite =
                sprite(unlocked ? ResourcesHelper::EmployeeCircles() : ResourcesHelper::EmployeeCirclesBW(), role);
        if (auto* head = bar->HeadImages[i].get())
            head->sprite = sprite(
                unlocked ? ResourcesHelper::EmployeeCircleFaces() : ResourcesHelper::EmployeeCircleFacesBW(), role);
        if (auto* buy = bar->BuyEmployeeImage[i].get())
            buy->gameObject()->SetActive(!unlocked && user && TutorialGates::IsDone(*user));
    }
}

// ---------------------------------------------------------------- fold-outs

bool GameMenu::IsOpen(engine::Animator* animator) const { return animator && animator->GetBool("Open"); }

void GameMenu::SetOpen(engine::Animator* animator, bool open) {
    if (animator) animator->SetBool("Open", open);
}

// An animator that is not among the four fold-outs changes nothing, so a wrong argument does not
// close the menu the player is using.
void GameMenu::CloseOtherMenus(engine::Animator* animator) {
    bool member = false;
    for (auto& a : menuAnimators) member = member || a.get() == animator;
    if (!member) return;
    for (auto& a : menuAnimators)
        if (a && a.get() != animator && IsOpen(a.get())) SetOpen(a.get(), false);
}

// Also the handler for a click on the layer blocker, so a click beside an open fold-out closes it.
// Popups and previews are left as they are.
void GameMenu::CloseAllMenus() {
    for (auto& a : menuAnimators)
        if (a && IsOpen(a.get())) SetOpen(a.get(), false);
}

// Finishes the sell and purchase popups without waiting for their animations; one that is already
// gone is skipped. The order is the caller's choice, and the employees menu is the one that asks
// for the purchase popup first.
void GameMenu::ClosePopupsAtOnce(bool purchaseFirst) {
    // Their close-finished step, without animation: it raises their close event once more,
    // which returns the game mode to Default.
    auto sell = [this] {
        if (UISellPopup* popup = uiSellPopup.get()) popup->OnCloseAnimFinished();
    };
    auto purchase = [this] {
        if (UIPurchasePopup* popup = uiPurchasePopup.get()) popup->OnCloseAnimFinished();
    };
    if (purchaseFirst) {
        purchase();
        sell();
    } else {
        sell();
        purchase();
    }
}

// The shared path of the fold-out buttons: popups and preview are cleared, the other fold-outs
// closed, then this one is toggled if asked. With rooms open, a click on elevators closes rooms
// and opens elevators; a second click on elevators closes it again.
void GameMenu::FoldOut(engine::Animator* animator, bool toggle, bool purchaseFirst) {
    ClosePopupsAtOnce(purchaseFirst);
    RemoveCurrentPreview();
    UIMainBottom* bar = uiMainBottom.get();
    // Tested before the toggle, while IsOpen still tells the state before the click. Open now
    // means that a toggle is about to close it, so the blocker has to go; when changing from one
    // fold-out to another it stays for the new one.
    if (bar && bar->LayerBlocker && bar->LayerBlocker->activeSelf() && IsOpen(animator))
        bar->LayerBlocker->SetActive(false);
    CloseOtherMenus(animator);
    if (toggle) SetOpen(animator, !IsOpen(animator));
}

void GameMenu::OnClickRoomsMenu() {
    if (UIMainBottom* bar = uiMainBottom.get()) FoldOut(bar->RoomsMenuAnimator.get(), true);
}

void GameMenu::OnClickElevatorsMenu() {
    if (UIMainBottom* bar = uiMainBottom.get()) FoldOut(bar->ElevatorsMenuAnimator.get(), true);
}

// Events and elevators share one fold-out, so both buttons toggle the same animator.
void GameMenu::OnClickEventsMenu() { OnClickElevatorsMenu(); }

void GameMenu::OnClickEmployeesMenu() {
    // Roles may have been unlocked since the last opening, so the icons are brought up to date
    // before the fold-out is shown.
    RefreshRoleIcons();
    if (UIMainBottom* bar = uiMainBottom.get()) FoldOut(bar->EmployeesMenuAnimator.get(), true, true);
}

void GameMenu::OnClickSellMenu() {
    UIMainBottom* bar = uiMainBottom.get();
    if (!bar) return;
    engine::Animator* sell = bar->SellMenuAnimator.get();
    // Closed first, so the toggle below always leaves it open, with the blocker shown.
    SetOpen(sell, false);
    ClosePopupsAtOnce();
    RemoveCurrentPreview();
    CloseOtherMenus(sell);
    SetOpen(sell, !IsOpen(sell));
}

void GameMenu::OnUpgradeButton() {
    if (UIMainBottom* bar = uiMainBottom.get()) SetOpen(bar->RoomsMenuAnimator.get(), false);
}

// ---------------------------------------------------------------- shops, events, project, video

IPopup* GameMenu::OpenByPath(const std::string& path, int layer, bool closeOthers) {
    // Looked up again because Awake may have run before the module was registered. If it is still
    // missing, the caller gets null and nothing opens.
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return nullptr;
    return popupModule->OpenPopup(LoadPopupTemplateOrPlain(path), nullptr, layer, closeOthers, kShowBlocker);
}

IPopup* GameMenu::OpenCompleteShop(int shop, int tab) {
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule || !CompleteShopPrefab) return nullptr;
    IPopup* popup =
        popupModule->OpenPopup(CompleteShopPrefab, nullptr, popup_layer::kOverScreen, kCloseOthers, kShowBlocker);
    // A negative shop opens the popup on whatever tab it starts with, as OnClickShopMenu does with
    // -1. The cast also covers a popup that did not open: a null pointer casts to null and the tab
    // is skipped.
    if (shop >= 0)
        if (auto* navigation = dynamic_cast<IShopNavigation*>(popup)) navigation->ShowShopTab(shop, tab);
    return popup;
}

void GameMenu::OnClickShopMenu() {
    // With toggle off, the other fold-outs, popups and the preview are cleared, but the sell
    // fold-out is not opened or closed by this click.
    if (UIMainBottom* bar = uiMainBottom.get()) FoldOut(bar->SellMenuAnimator.get(), false);
    OpenCompleteShop(-1, -1);
}

void GameMenu::OnClickShopMenuItem(ShopMenuType type) {
    const int value = static_cast<int>(type);
    // Checked before anything is closed, so a bad value leaves the screen unchanged. 0 to 2 are
    // accepted; 3 or -1 throws.
    if (value < 0 || value > 2) throw std::out_of_range("type");
    UIMainBottom* bar = uiMainBottom.get();
    if (bar) SetOpen(bar->SellMenuAnimator.get(), false);
    ClosePopupsAtOnce();
    RemoveCurrentPreview();
    if (bar) CloseOtherMenus(bar->SellMenuAnimator.get());
    switch (type) {
        case ShopMenuType::Boss:
            OpenByPath("Prefabs/Popups/UIBossShopNew", popup_layer::kScreen, kCloseOthers);
            break;
        case ShopMenuType::Ticket:
            OpenByPath("Prefabs/Popups/UIOfficeShop", popup_layer::kScreen, kCloseOthers);
            break;
        case ShopMenuType::Premium:
            // Without a store the premium shop's own tab says what this device lacks.
            if (!PaymentService::DeviceHasStore()) {
                OpenCompleteShop(UICompleteShopController::kPremiumShop, PremiumPlaneController::kPremiumTab);
                return;
            }
            // Offline first: the player learns why, also when the payment lists never arrived.
            if (BackendCoreModule::Offline) {
                // The notice is tried first; if it reports that it was not shown, a popup on the
                // connection layer takes its place. That popup keeps the others open, so the
                // player returns to the same screen.
                if (!NoConnectionNotice::Show() && popupModule)
                    popupModule->OpenPopup(NoConnectionPopup::LoadTemplate(), nullptr, popup_layer::kConnection,
                                           kKeepOthers, kShowBlocker);
                return;
            }
            // Without initialised payment the click ends here with no popup. The store and
            // connection checks above have already given the player the reasons that can be
            // explained.
            if (!PaymentSubModule::PaymentInitialized()) return;
            OpenByPath("Prefabs/Popups/UIPremiumShop", popup_layer::kScreen, kCloseOthers);
            break;
    }
}

void GameMenu::OnClickEventsMenuItem(EventMenuType type) {
    // Popups, preview and fold-out are cleared before the entry is looked at, so a click on an
    // entry with nothing to show still closes the menu.
    ClosePopupsAtOnce();
    RemoveCurrentPreview();
    if (UIMainBottom* bar = uiMainBottom.get()) SetOpen(bar->ElevatorsMenuAnimator.get(), false);
    const UserData* user = userService ? userService->User() : nullptr;
    switch (type) {
        case EventMenuType::Rewards:
            // Asked again at the click, since the marker on the bar may be older than the
            // service's present state.
            if (eventService && eventService->CollectionReady())
                OpenByPath("Prefabs/Popups/UICollectRewardNew", popup_layer::kScreen, kCloseOthers);
            break;
        case EventMenuType::Events:
            if (eventService && eventService->IsAnyEventRunning())
                OpenByPath("Prefabs/Popups/UIEventOverview", popup_layer::kScreen, kCloseOthers);
            break;
        case EventMenuType::Olympia: {
            if (user && user->OlympiaUnlocked) {
                OpenByPath("Prefabs/Popups/UIOlympiaSkills", popup_layer::kScreen, kCloseOthers);
                break;
            }
            if (!popupModule || !ExplanationPopupPrefab) break;
            auto data = std::make_shared<UnlockExplenationData>();
            // The body is the explanation, a blank line, then the unlock sentence with level and
            // full stop: level 20 gives the OlympiaUnlock text followed by " 20.".
            data->BodyText = Tr(TranslationKeys::OlympiaExplenationBody) + "\n\n" + Tr(TranslationKeys::OlympiaUnlock) +
                             " " + std::to_string(LoadPartsOfConfig::GetOlympiaUnlockLevel()) + ".";
            data->HeadText = Tr(TranslationKeys::OlympiaExplenationHead);
            data->ButtonText = Tr(TranslationKeys::Confirm);
            data->UnlockSprites = {
                engine::Sprites::Load("Graphics/Icons/Tickets/qoTel_ausbildung_Ausbilder_Trillerpfeife"),
                engine::Sprites::Load("Graphics/icon_olympiaGame_Tackerweitwurf"),
                ResourcesHelper::GetHeightGoalSprite(HeightUnlockId::tickets_01),
                ResourcesHelper::GetHeightGoalSprite(HeightUnlockId::unlock_olympia_row),
                ResourcesHelper::GetHeightGoalSprite(HeightUnlockId::olympia_full)};
            popupModule->OpenPopup(ExplanationPopupPrefab, data, popup_layer::kMessage, kCloseOthers, kShowBlocker);
            break;
        }
    }
}

void GameMenu::OnClickQuestButton() {
    if (questService) questService->OpenQuestMenuPopup();
}

void GameMenu::OnClickVideoButton() {
    if (workTimeService) workTimeService->VideoButtonClick();
}

// ---------------------------------------------------------------- purchases

PurchaseServices GameMenu::Purchases() const {
    return {userService, factoryService, bossService, ticketService, factory.get()};
}

// head and body are translation keys, not finished text. The last argument ends up where the other
// calls pass the blocker setting; popups already open are kept whatever its value.
void GameMenu::OpenMessage(const std::string& head, const std::string& body, bool closeOthers) {
    if (!popupModule) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = Tr(head);
    data->BodyText = Tr(body);
    data->ButtonText = Tr(TranslationKeys::OK);
    popupModule->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, closeOthers);
}

void GameMenu::OpenNotEnoughMoney() {
    if (!popupModule) return;
    // The current popup goes first, so the message does not appear on top of the offer that could
    // not be paid.
    popupModule->CloseCurrentPopup();
    auto data = std::make_shared<UIBasicPopupData>();
    data->BodyText = Tr(TranslationKeys::GetMoreCurrency_SC);
    data->ButtonText = Tr(TranslationKeys::OK);
    data->HeadText = Tr(TranslationKeys::NotEnoughCurrencyHead_SC);
    popupModule->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker);
}

// Offers a new floor: the rules are asked, a preview is placed and the purchase popup opened.
// Nothing is bought until BuyPurchasable runs. A lack of money is not handled here, so the player
// can still see the offer and its price.
void GameMenu::OnClickRoomsMenuItem(RoomType roomType) {
    const FloorPurchase floor(Purchases(), roomType);
    const PurchaseAnswer answer = floor.Query();
    // Handled before the fold-out is closed and before the tower is needed: a locked room leads
    // straight to the tab where it can be unlocked.
    if (answer.refusal == PurchaseRefusal::Locked) {
        OpenCompleteShop(kBossShop, kRoomUnlockTab);
        return;
    }
    if (UIMainBottom* bar = uiMainBottom.get()) SetOpen(bar->RoomsMenuAnimator.get(), false);
    FactoryBehaviour* tower = factory.get();
    if (!tower) return;
    // A preview still shown (a fold-out opened meanwhile) is replaced, never left behind.
    if (HasPreview()) engine::Object::Destroy(currentPreview.get());
    // Emptied before the refusals below, so their early returns leave no reference to the
    // destroyed preview.
    currentPreview.reset();
    // A floor the tower would refuse is not offered; at the top of the tower nothing is said.
    if (answer.refusal == PurchaseRefusal::FloorLimit) {
        OpenMessage(TranslationKeys::NotEnoughFloorsUnlockedHead, TranslationKeys::NotEnoughFloorsUnlocked, true);
        return;
    }
    if (answer.refusal == PurchaseRefusal::TowerTop || answer.refusal == PurchaseRefusal::NoTower) return;
    auto offer = std::make_shared<PurchasableRoom>();
    offer->Price = answer.price;
    offer->ActionName = Tr(TranslationKeys::ActionBuild);
    offer->Data = floor.Data();
    offer->PurchasableName = Tr(TranslationKeys::GetRoomTranslation(roomType));
    // Floors count from 0, so BuildingLevel() is the index of the first free one: with floors 0 to
    // 4 built it is 5, and the preview goes on top at 5. OnClickSellMenuItem takes the same number
    // minus one as the top floor.
    engine::GameObject* preview =
        tower->PlaceRoom(offer->Data, {FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, true, false);
    // Stored before the null check, so a placement that failed leaves currentPreview empty and no
    // popup opens without a preview.
    currentPreview = engine::Ref<engine::GameObject>(preview);
    if (!preview) return;
    auto record = std::make_shared<UIPurchasePopupData>();
    record->Purchasable = offer;
    OpenPurchasePopup(record, false);
}

// One entry for both kinds of transport purchase, since the lift cabin has rules of its own. With
// execute false it just asks; with true it buys, although the method is const: that covers the
// menu and not the tower or the user.
PurchaseAnswer GameMenu::TransportAnswer(ElevatorType type, bool execute) const {
    if (type == ElevatorType::LiftCabin) {
        CabinPurchase cabin(Purchases());
        return execute ? cabin.Execute() : cabin.Query();
    }
    TransportPurchase transport(Purchases(), type);
    return execute ? transport.Execute() : transport.Query();
}

bool GameMenu::TransportPossible(ElevatorType type) const {
    const PurchaseAnswer answer = TransportAnswer(type, false);
    // Too little money still counts as possible: the step is offered with its price, and the
    // refusal comes when the player presses buy. Other refusals lead to the shaft's popup.
    return answer.Allowed() || answer.refusal == PurchaseRefusal::NotEnoughCurrency;
}

void GameMenu::OpenShaftPopup() {
    FactoryBehaviour* tower = factory.get();
    // Searched from near to far: first inside the current tower, then in the whole scene. If
    // neither has a shaft canvas, a plain message names the present transport, or the stairs when
    // there is no tower.
    auto* shaft = tower ? tower->GetComponentInChildren<ShaftUpgradeCanvas>(true) : nullptr;
    if (!shaft) shaft = engine::Object::FindObjectOfType<ShaftUpgradeCanvas>(true);
    if (shaft) {
        shaft->OnShaftClicked();
        return;
    }
    if (!popupModule) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = Tr(TranslationKeys::HeadtextNotPossible);
    data->BodyText = Tr(TranslationKeys::GetElevatorTranslation(tower ? tower->CurrentElevator : ElevatorType::Stairs));
    data->ButtonText = Tr(TranslationKeys::OK);
    popupModule->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker);
}

void GameMenu::OnClickElevatorsMenuItem(ElevatorType type) {
    if (UIMainBottom* bar = uiMainBottom.get()) SetOpen(bar->ElevatorsMenuAnimator.get(), false);
    FactoryBehaviour* tower = factory.get();
    if (!tower) return;
    // What the tower would not do (a step not researched yet, the present or a lower transport, a
    // cabin without a lift) is not offered: the shaft's popup shows the way there instead.
    if (!TransportPossible(type)) {
        OpenShaftPopup();
        return;
    }
    auto offer = std::make_shared<PurchasableElevator>();
    offer->ElevatorType = type;
    // The price the shaft's popup shows for the same step.
    offer->Price = TransportAnswer(type, false).price;
    offer->ActionName = Tr(TranslationKeys::ActionBuild);
    offer->PurchasableName = Tr(TranslationKeys::GetElevatorTranslation(type));
    // The purchase itself reads ElevatorType alone; BuyPurchasable does not use this record.
    offer->Data = std::make_shared<ElevatorData>(RoomType::Elevator);
    auto record = std::make_shared<UIPurchasePopupData>();
    record->Purchasable = offer;
    OpenPurchasePopup(record, false);
}

HexavigesimalNumber GameMenu::GetEmployeePrice(Employee employee) const {
    // A query without a desk, used for its price; nobody is hired. BuyEmployee calls it after a
    // hire to get the price of the next one.
    return HirePurchase(Purchases(), EmployeeData(employee, EmployeeSubType::Default)).Query().price;
}

// Starts a hire series: it checks the role and the room for one more employee, opens the popup and
// hands the first free desk to GameModeManager. Too little money is not refused here, it shows up
// when the player buys.
void GameMenu::OnClickEmployeesMenuItem(Employee employee, EmployeeSubType subType) {
    if (UIMainBottom* bar = uiMainBottom.get()) SetOpen(bar->EmployeesMenuAnimator.get(), false);
    if (bossService && !bossService->IsEmployeeUnlocked(employee)) {
        OpenCompleteShop(kBossShop, kEmployeeUnlockTab);
        return;
    }
    FactoryBehaviour* tower = factory.get();
    if (!tower) return;
    const PurchaseAnswer answer = HirePurchase(Purchases(), EmployeeData(employee, subType)).Query();
    DeskBehaviour* free = tower->NextFreeDesk(nullptr);
    // The text follows the desk and not the refusal. If a desk is free, the employee limit is the
    // obstacle and the science text fits; if none is free, the player needs more space, even when
    // the limit is reached as well.
    if (answer.refusal == PurchaseRefusal::NoEmployeeSlot || answer.refusal == PurchaseRefusal::NoFreeDesk) {
        OpenMessage(TranslationKeys::HeadtextNotPossible,
                    free ? TranslationKeys::AdditionalEmployeeScienceDescription
                         : TranslationKeys::AdditionalEmployeeSpaceDescription,
                    true);
        return;
    }
    auto offer = std::make_shared<PurchasableEmployee>();
    offer->Price = answer.price;
    offer->ActionName = Tr(TranslationKeys::ActionHire);
    offer->PurchasableName = Tr(TranslationKeys::GetEmployeeTranslation(employee));
    offer->Data = EmployeeData(employee, subType);
    auto record = std::make_shared<UIPurchasePopupData>();
    record->Purchasable = offer;
    OpenPurchasePopup(record, true);
    // Selection and handler must be in place before the desk is handed over, and the popup must be
    // open. A desk change that came earlier would find an old selection, or no active popup, and
    // OnHireTableSelect would make no preview.
    currentEmployee = employee;
    currentSubType = subType;
    GameModeManager::OnDeskChange.RemoveThenAdd(this, &GameMenu::OnHireTableSelect);
    GameModeManager::SetRepositionEmployee(free);
}

// Moves the hire preview to the desk just chosen. The old preview goes first, also when no new one
// follows.
void GameMenu::OnHireTableSelect() {
    RemoveCurrentPreview();
    UIPurchasePopup* popup = uiPurchasePopup.get();
    FactoryBehaviour* tower = factory.get();
    // The handler stays registered after the popup is closed by hand, so a later desk change can
    // still arrive here. Without an active purchase popup it must not put a preview into the
    // tower.
    if (!popup || !popup->gameObject()->activeInHierarchy() || !tower) return;
    DeskBehaviour* desk = GameModeManager::ChosenDesk();
    if (!desk) return;
    EmployeeData data(currentEmployee, currentSubType);
    currentPreview = engine::Ref<engine::GameObject>(tower->HireWorker(data, true, desk, false, false));
}

UIPurchasePopup* GameMenu::OpenPurchasePopup(std::shared_ptr<UIPurchasePopupData> popupData, bool specialEmployee) {
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return nullptr;
    engine::TemplateRef tpl =
        specialEmployee ? UIPurchaseEmployeePopup::LoadTemplate() : UIPurchasePopup::LoadTemplate();
    auto* popup = dynamic_cast<UIPurchasePopup*>(
        popupModule->OpenPopup(tpl, popupData, popup_layer::kScreen, kCloseOthers, kShowBlocker));
    // Assigned even when the popup did not open or has another type. The reference is then empty,
    // and later calls do not act on an earlier popup.
    uiPurchasePopup = engine::Ref<UIPurchasePopup>(popup);
    if (!popup) return nullptr;
    // RemoveThenAdd keeps one handler of each kind should the module hand out the same popup
    // object again. A doubled purchase handler would otherwise run twice for one press.
    popup->ClickCloseEvent.RemoveThenAdd(popup, &UIPurchasePopup::OnCloseAnimFinished);
    popup->ClickCloseEvent.RemoveThenAdd(this, &GameMenu::RemoveCurrentPreview);
    popup->ClickPurchaseEvent.RemoveThenAdd(this, &GameMenu::BuyPurchasable);
    // Bound to the close event and not to the close button, so the game mode also returns to
    // Default when the popup is closed from code.
    popup->EventClose().RemoveThenAdd(this, &GameMenu::ResetGameMode);
    return popup;
}

// Carries out the offer of the purchase popup. The pointer is taken by value, so the offer stays
// alive while the popup that holds it is being closed.
void GameMenu::BuyPurchasable(std::shared_ptr<AbstractPurchasable> purchasable) {
    // A second press in the frame of a purchase (a double click) buys nothing more.
    if (engine::Time::frameCount() == lastPurchaseFrame_) return;
    RemoveCurrentPreview();
    // A room or transport offer is good for one purchase and is marked afterwards. An employee
    // offer is not marked, because one popup serves a whole hire series; there the frame check
    // above is what stops a double click.
    if (!purchasable || purchasable->Bought) return;
    // Set before the purchase is tried, so a refused attempt also uses up the frame.
    lastPurchaseFrame_ = engine::Time::frameCount();
    if (!factory.get()) return;
    UIPurchasePopup* popup = uiPurchasePopup.get();
    switch (purchasable->Type) {
        case PurchasableType::Employee:
            if (auto* offer = dynamic_cast<PurchasableEmployee*>(purchasable.get())) BuyEmployee(*offer);
            return;
        case PurchasableType::Elevator: {
            auto* offer = dynamic_cast<PurchasableElevator*>(purchasable.get());
            if (!offer) return;
            // The rules are applied again at this moment; the answer that led to the offer may be
            // out of date.
            const PurchaseAnswer answer = TransportAnswer(offer->ElevatorType, true);
            if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) {
                OpenNotEnoughMoney();
                return;
            }
            if (popup) popup->OnCloseAnimFinished();
            if (answer.Allowed()) {
                offer->Bought = true;
            } else if (answer.refusal != PurchaseRefusal::Failed) {
                // The tower changed since the offer (a step bought meanwhile): nothing is paid.
                OpenShaftPopup();
            }
            return;
        }
        case PurchasableType::Room: {
            auto* offer = dynamic_cast<PurchasableRoom*>(purchasable.get());
            if (!offer || !offer->Data) return;
            const PurchaseAnswer answer = FloorPurchase(Purchases(), offer->Data->Type).Execute();
            if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) {
                OpenNotEnoughMoney();
                return;
            }
            // Closed before a message is opened, so the message is not caught by the closing. The
            // case of too little money has returned above, since OpenNotEnoughMoney closes the
            // current popup itself.
            if (popup) popup->OnCloseAnimFinished();
            if (answer.refusal == PurchaseRefusal::FloorLimit)
                OpenMessage(TranslationKeys::NotEnoughFloorsUnlockedHead, TranslationKeys::NotEnoughFloorsUnlocked,
                            true);
            if (answer.Allowed()) offer->Bought = true;
            return;
        }
    }
}

// Hires for the offer at the chosen desk and prepares the next hire. The popup stays open as long
// as another desk is free. With two desks free, the first purchase moves on to the second desk
// with a new price, and the second purchase ends the series.
void GameMenu::BuyEmployee(PurchasableEmployee& offer) {
    FactoryBehaviour* tower = factory.get();
    UIPurchasePopup* popup = uiPurchasePopup.get();
    HirePurchase hire(Purchases(), offer.Data, GameModeManager::ChosenDesk());
    const PurchaseAnswer answer = hire.Execute();
    switch (answer.refusal) {
        case PurchaseRefusal::None:
            break;
        case PurchaseRefusal::NotEnoughCurrency:
            OpenNotEnoughMoney();
            return;
        case PurchaseRefusal::NoEmployeeSlot:
            if (popupModule) popupModule->CloseCurrentPopup();
            OpenMessage(TranslationKeys::HeadtextNotPossible, TranslationKeys::AdditionalEmployeeScienceDescription,
                        false);
            // If the popup is still active after CloseCurrentPopup, its closing is finished here
            // at once, so the player cannot press buy again behind the message.
            if (popup && popup->gameObject()->activeInHierarchy()) popup->OnCloseAnimFinished();
            return;
        case PurchaseRefusal::NoFreeDesk:
            engine::Log::Warning("The chosen desk is no longer free; nobody hired");
            // The desk was taken since it was chosen. The series moves to another free desk with
            // the same offer and price, and the player has to press again; with no desk left it
            // ends.
            if (DeskBehaviour* next = tower->NextFreeDesk(nullptr)) {
                GameModeManager::SetChosenDesk(next);
            } else {
                EndHireSeries();
            }
            return;
        case PurchaseRefusal::Locked:
            if (popupModule) popupModule->CloseCurrentPopup();
            OpenMessage("not_unlocked_yet", "not_unlocked_employee_text", true);
            return;
        // The remaining refusals leave popup and series as they are, so the player can try again
        // or close.
        default:
            return;
    }
    // Hired() can be null, and the search for the next desk then starts without a desk, as it does
    // for the first one.
    DeskBehaviour* newDesk = hire.Hired() ? hire.Hired()->GetComponent<DeskBehaviour>() : nullptr;
    DeskBehaviour* next = tower->NextFreeDesk(newDesk);
    if (next) {
        GameModeManager::SetChosenDesk(next);
        // The popup shows this same offer object, so the new price has to be written before
        // UpdateData reads it.
        offer.Price = GetEmployeePrice(offer.Data.Type);
        if (popup) popup->UpdateData();
        return;
    }
    EndHireSeries();
}

// Ends hiring for good: popup closed, mode back to Default, no more desk changes handled. The mode
// is set here as well, because the popup may already be gone and then raises no close event.
void GameMenu::EndHireSeries() {
    if (UIPurchasePopup* popup = uiPurchasePopup.get()) popup->OnCloseAnimFinished();
    GameModeManager::CurrentMode = GameMode::Default;
    // Clear drops every listener of this static event, not just the one of this menu. Other code
    // that wants desk changes has to register again for the next series.
    GameModeManager::OnDeskChange.Clear();
}

// ---------------------------------------------------------------- selling

void GameMenu::OnClickSellMenuItem(PurchasableType type) {
    if (UIMainBottom* bar = uiMainBottom.get()) SetOpen(bar->SellMenuAnimator.get(), false);
    FactoryBehaviour* tower = factory.get();
    switch (type) {
        case PurchasableType::Room: {
            if (!tower) return;
            // The top floor is the one that can be sold: with BuildingLevel() at 5 it is floor 4,
            // and the camera goes to 4 times the floor height. It moves before the check, so the
            // player also sees the floor that a refusal is about.
            const int top = tower->BuildingLevel() - 1;
            if (CameraController* camera = cameraController.get())
                camera->ForceToLookAt(static_cast<float>(top) * FactoryBehaviour::kFloorHeight);
            if (tower->CanSellLevel(top)) {
                OpenConfirmSalePopup();
            } else {
                ShowRoomNotSellable(top);
            }
            return;
        }
        case PurchasableType::Employee: {
            // The sell popup is only the notice for this mode, and closing it ends the mode. The
            // other popups are kept when it opens, so none of them is closed by it and resets the
            // mode just set.
            GameModeManager::CurrentMode = GameMode::SellEmployees;
            auto data = std::make_shared<UISellPopupData>();
            data->TitleText = Tr(TranslationKeys::FireEmployeeHead);
            data->BodyText = Tr(TranslationKeys::FireEmployeeDescription);
            if (UISellPopup* popup = OpenSellPopup(data))
                popup->EventClose().RemoveThenAdd(this, &GameMenu::ResetGameMode);
            return;
        }
        default:
            return;
    }
}

UISellPopup* GameMenu::OpenSellPopup(std::shared_ptr<UISellPopupData> popupData) {
    if (!popupModule) popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return nullptr;
    auto* popup = dynamic_cast<UISellPopup*>(popupModule->OpenPopup(UISellPopup::LoadTemplate(), std::move(popupData),
                                                                    popup_layer::kScreen, kKeepOthers, kNoBlocker));
    uiSellPopup = engine::Ref<UISellPopup>(popup);
    // Without this handler the close button would not finish the popup, and the reset to Default
    // that hangs on its close event would have to wait.
    if (popup) popup->ClickCloseEvent.RemoveThenAdd(popup, &UISellPopup::OnCloseAnimFinished);
    return popup;
}

void GameMenu::OpenConfirmSalePopup() {
    // Leaves a firing mode that may still be active, so clicks are not taken as dismissals while
    // the sale is being confirmed.
    GameModeManager::CurrentMode = GameMode::Default;
    auto data = std::make_shared<UIConfirmSalePopupData>();
    data->TitleText = Tr(TranslationKeys::SellRoomHead);
    // The question its confirm button answers (the sell notice's "tap the top floor" is done).
    data->BodyText = Tr(TranslationKeys::SellRoomConfirm);
    data->SaleValue = -205;
    auto* module = ModuleManager::GetModule<IPopupModule>();
    if (!module) return;
    auto* popup = dynamic_cast<UIConfirmSalePopup*>(module->OpenPopup(
        UIConfirmSalePopup::LoadTemplate(), data, popup_layer::kOverScreen, kKeepOthers, kShowBlocker));
    if (!popup) return;
    popup->ClickCloseEvent.RemoveThenAdd(popup, &UIConfirmSalePopup::OnCloseAnimFinished);
    // Registered before the popup's own closing, so the sale comes first and the popup is finished
    // afterwards. Both ways out hide the highlight: cancelling through CloseHighlighter,
    // confirming inside SellRoom.
    popup->ConfirmEvent.RemoveThenAdd(this, &GameMenu::SellRoom);
    popup->ConfirmEvent.RemoveThenAdd(popup, &UIConfirmSalePopup::OnCloseAnimFinished);
    popup->ClickCloseEvent.RemoveThenAdd(this, &GameMenu::CloseHighlighter);
    // Under the popup's own object, behind its panel: so the band is drawn over the layer's blocker.
    CheckHighlighter(popup->transform());
    if (HighlightFadeController* highlight = highlighter.get())
        if (FactoryBehaviour* tower = factory.get()) highlight->ShowHighlight(tower->BuildingLevel());
}

void GameMenu::ShowRoomNotSellable(int level) {
    auto* texts = ServiceManager::TryGetService<FloatingTextService>();
    if (!texts) return;
    // The height follows from the floor: for floor 4 it is 4 times the floor height, less 2.2. At
    // -0.2 the text lies beyond the -0.1 at which Awake places the tower.
    texts->ShowFloatingTextPosition({0, static_cast<float>(level) * FactoryBehaviour::kFloorHeight - 2.2f, -0.2f},
                                    FloatingTextPresets::BasicText, Tr(TranslationKeys::RoomNotSellableEmployees));
}

void GameMenu::CheckHighlighter(engine::Transform* parent) {
    // Creates the highlight on first need. One that still exists is used again and keeps its
    // parent; if it was destroyed along with its popup, the Ref is empty and a new one is made
    // under the given parent.
    if (highlighter || !HighlighterPrefab) return;
    engine::GameObject* go = HighlighterPrefab->Instantiate(parent);
    auto* controller = go ? go->GetComponent<HighlightFadeController>() : nullptr;
    if (!controller) return;
    if (go->transform()->parent() != parent) go->transform()->SetParent(parent, false);
    highlighter = engine::Ref<HighlightFadeController>(controller);
}

void GameMenu::CloseHighlighter() {
    if (HighlightFadeController* highlight = highlighter.get()) highlight->HideHightlight();
}

void GameMenu::SellRoom() {
    CloseHighlighter();
    // The top floor is worked out at the moment of confirming, not when the popup opened. At 5
    // floors this sells floor 4; at 0 the result -1 is raised to 0, so no negative floor reaches
    // the tower.
    if (FactoryBehaviour* tower = factory.get()) tower->SellLevel(std::max(tower->BuildingLevel() - 1, 0));
}

// The popup argument is there to fit the close event. The mode is static, so the same reset serves
// the purchase popup and the sell popup.
void GameMenu::ResetGameMode(IPopup*) { GameModeManager::CurrentMode = GameMode::Default; }

}  // namespace game

/*
 * Connects the services to the top bar's view in both directions: change events come in and become
 * texts and fill amounts, and button clicks go out as popups or calls on a service. Start looks up
 * the services, builds the view, subscribes and then pushes the present values through the same
 * handlers that the events use, so the bar is right before the first change arrives. Services may
 * be absent, and the view is held by a reference that can become empty, so handlers test what they
 * need and otherwise do nothing. The buff entries are matched by buff id against the full list
 * that the buff service publishes.
 */
#include "ui/hud/main_top.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "backend/backend_core_module.h"
#include "backend/payment_service.h"
#include "engine/core/log.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/no_connection_notice.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "progression/buff_service.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "progression/timed_offer_service.h"
#include "progression/timed_reward_service.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/time_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tutorial_gates.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "ui/hud/buff_items.h"
#include "ui/hud/ui_main_top_new.h"
#include "ui/kit/format.h"
#include "ui/popups/top_bar_popups.h"
#include "ui/popups/ui_reset.h"

namespace game {

// The view's and the buff entry's templates are registered before anything asks for them by path;
// loading the entry's path ahead of its registration would find nothing registered here. The four
// members get their defaults at construction, so a scene that assigns its own afterwards replaces
// them. The last two calls discard their result: the reset popup is fetched again by its path when
// its button is clicked.
MainTop::MainTop() {
    UIMainTopNew::RegisterTemplate();
    BuffItem::RegisterTemplate();
    BuffItemPrefab = engine::Templates::Load(BuffItem::kTemplatePath);
    InfoMenuPrefab = UIInfoPopup::LoadTemplate();
    OptionsPrefab = UIOptionMenu::LoadTemplate();
    PartyModePrefab = UIPartyMode::LoadTemplate();
    UIReset::LoadTemplate();
    UINewTownPopup::LoadTemplate();
}

void MainTop::Start() {
    popupModule_ = ModuleManager::GetModule<IPopupModule>();
    users_ = ServiceManager::TryGetService<UserService>();
    buffs_ = ServiceManager::TryGetService<BuffService>();
    happiness_ = ServiceManager::TryGetService<HappinessService>();
    workTime_ = ServiceManager::TryGetService<WorkTimeService>();
    miniQuests_ = ServiceManager::TryGetService<MiniQuestService>();
    timedReward_ = ServiceManager::TryGetService<TimedRewardService>();
    timedOffer_ = ServiceManager::TryGetService<TimedOfferService>();
    factory_ = ServiceManager::TryGetService<FactoryService>();

    // Without an object named "POPUPS" the bar is still created, just with no parent.
    engine::GameObject* popups = engine::GameObject::Find("POPUPS");
    engine::GameObject* go =
        engine::Templates::Instantiate(UIMainTopNew::kTemplatePath, popups ? popups->transform() : nullptr);
    UIMainTopNew* view = go ? go->GetComponent<UIMainTopNew>() : nullptr;
    // On failure currentUi stays empty and nothing is subscribed. The handlers that draw test
    // currentUi first, so the component stays idle instead of failing.
    if (!view) {
        engine::Log::Error("MainTop: the top bar's template did not build");
        return;
    }
    currentUi = view;
    go->transform()->SetSiblingIndex(0);

    view->EventResetClick.RemoveThenAdd(this, &MainTop::OnResetClick);
    view->EventVideoButtonClick.RemoveThenAdd(this, &MainTop::OnVideoButtonClick);
    view->EventInfoButtonClick.RemoveThenAdd(this, &MainTop::ClickOnInfos);
    view->EventOptionsButtonClick.RemoveThenAdd(this, &MainTop::ClickOnOptions);
    view->EventPremiumButtonClick.RemoveThenAdd(this, &MainTop::OpenPremiumShopNotes);
    view->EventMoneyButtonClick.RemoveThenAdd(this, &MainTop::OpenPremiumShopBuffs);
    view->EventGiftBoxClick.RemoveThenAdd(this, &MainTop::OnGiftBoxClick);
    view->EventTimedOfferBoxClicked.RemoveThenAdd(this, &MainTop::OnTimedOfferClick);
    view->EventMiniQuestClick.Add(this, &MainTop::OnMiniQuestClick);

    if (factory_) {
        factory_->EventMoneyChanged.RemoveThenAdd(this, &MainTop::UpdateMoney);
        factory_->EventPointsChanged.RemoveThenAdd(this, &MainTop::UpdatePoints);
        factory_->EventMaxEmployeesChanged.RemoveThenAdd(this, &MainTop::MaxEmployeeChanged);
        factory_->EventCurrentEmployeesChanged.RemoveThenAdd(this, &MainTop::CurrentWorkerChanged);
    }
    SubscribeProfile();
    if (happiness_) happiness_->EventHappinessChanged.RemoveThenAdd(this, &MainTop::UpdateHappiness);
    if (buffs_) buffs_->OnUpdateList.RemoveThenAdd(this, &MainTop::UpdateBuffBar);
    if (miniQuests_) {
        miniQuests_->EventQuestProgressChanged.RemoveThenAdd(this, &MainTop::UpdateMiniQuestStatus);
        miniQuests_->EventQuestAccepted.RemoveThenAdd(view, &UIMainTopNew::ShowMiniQuestPart);
        miniQuests_->EventQuestCompleted.RemoveThenAdd(view, &UIMainTopNew::HideMiniQuestPart);
    }
    if (timedReward_) {
        timedReward_->EventProgressChanged.RemoveThenAdd(view, &UIMainTopNew::UpdateGiftBoxProgress);
        timedReward_->EventRewardReady.RemoveThenAdd(view, &UIMainTopNew::GiftBoxReady);
        timedReward_->EventTimerChanged.RemoveThenAdd(view, &UIMainTopNew::UpdateGiftBoxTimer);
        // The event reports changes from here on; whether a reward is waiting already has to be
        // asked for once.
        view->GiftBoxReady(timedReward_->RewardReady());
    }
    if (timedOffer_) {
        timedOffer_->EventOfferExpired.RemoveThenAdd(view, &UIMainTopNew::HideTimedOfferBox);
        timedOffer_->EventOfferStarted.RemoveThenAdd(view, &UIMainTopNew::ShowTimedOfferBox);
    }
    // The tutorial shows the gift box when it ends.
    if (view->GiftBox) view->GiftBox->SetActive(TutorialGates::Done);
    InitializeUI();
    // The buffs restored with the tower were published before the bar listened.
    if (buffs_) buffs_->UpdateAllBuffs();
}

// Premium currency and boss points are announced by the user's profile rather than by a service,
// so this needs a loaded user. With none it subscribes nothing, and a profile that appears later
// is not picked up by itself.
void MainTop::SubscribeProfile() {
    UserData* user = users_ ? users_->User() : nullptr;
    if (!user) return;
    user->EventPremiumChanged.RemoveThenAdd(this, &MainTop::UpdatePremium);
    user->BossPointsChanged.RemoveThenAdd(this, &MainTop::UpdateBosspoints);
}

// Calls the event handlers with the current values, so the first display and later updates share
// one formatting path. It can be called again at any time: it reads the services afresh and adds
// no subscriptions.
void MainTop::InitializeUI() {
    UIMainTopNew* view = currentUi.get();
    if (!view) return;
    const UserData* user = users_ ? users_->User() : nullptr;
    if (factory_) UpdateMoney(factory_->GetCurrentMoney());
    if (user) UpdatePremium(user->CurrentPremium());
    if (happiness_) UpdateHappiness(happiness_->GetRawMultiplier());
    if (factory_) {
        maxWorkers = factory_->MaxEmployees();
        UpdateWorkerState();
        UpdatePoints(factory_->GetSciencePoints());
        // The head count comes from the tower's own employee list, since no change event has
        // delivered one yet. No tower counts as 0 employees.
        FactoryBehaviour* tower = factory_->CurrentFactory.get();
        currentWorker = tower ? static_cast<int>(tower->AllEmployees.size()) : 0;
        UpdateWorkerState();
    }
    if (user) UpdateBosspoints(user->CurrentBossPoints());
    const MiniQuest* quest = user ? user->RunningMiniQuest.get() : nullptr;
    // A finished quest that is still stored in the profile is treated like no quest: the fill is
    // emptied and the part hidden.
    if (!quest || quest->QuestDone) {
        UpdateMiniQuestStatus(0);
        view->HideMiniQuestPart();
    } else {
        view->ShowMiniQuestPart();
        UpdateMiniQuestStatus(quest->GetProgress());
    }
    if (timedOffer_ && timedOffer_->OfferRunning())
        view->ShowTimedOfferBox();
    else
        view->HideTimedOfferBox();
}

void MainTop::Update() {
    UIMainTopNew* view = currentUi.get();
    if (!view || !view->TimedOfferBoxTimer) return;
    const std::string left = timedOffer_ ? timedOffer_->GetRemainingTime() : "00:00:00";
    // Polled every frame, but the text is set only when the string differs, so an unchanged timer
    // does not touch the text element.
    if (view->TimedOfferBoxTimer->text() != left) view->TimedOfferBoxTimer->set_text(left);
}

// ---------------------------------------------------------------- service events

void MainTop::UpdateMoney(HexavigesimalNumber value) {
    if (UIMainTopNew* view = currentUi.get(); view && view->MoneyText) view->MoneyText->set_text(kit::Amount(value));
}

void MainTop::UpdatePremium(int value) {
    if (UIMainTopNew* view = currentUi.get(); view && view->PremiumText)
        view->PremiumText->set_text(kit::Amount(value));
}

void MainTop::UpdateBosspoints(HexavigesimalNumber value) {
    if (UIMainTopNew* view = currentUi.get(); view && view->BossText) view->BossText->set_text(kit::Amount(value));
}

// Shows how far the science points reach towards the cost of the next employee: 30 points at a
// cost of 120 give a share of 0.25. The cost is read anew on each call and not kept.
void MainTop::UpdatePoints(HexavigesimalNumber value) {
    UIMainTopNew* view = currentUi.get();
    if (!view || !factory_) return;
    // A cost of 0 (or one that does not read) would make the share NaN or infinite.
    const double cost = factory_->GetNewEmployeeCost().GetDouble();
    const double share = cost > 0 && std::isfinite(cost) ? value.GetDouble() / cost : 0.0;
    view->SetScience(kit::Fill(share), factory_->MaxEmployees());
}

void MainTop::UpdateHappiness(float value) {
    if (UIMainTopNew* view = currentUi.get()) view->SetHappiness(value);
}

// The two numbers arrive through separate events, so each is stored and the pair is redrawn from
// both. With 7 employees and a new limit of 12 the text becomes "7 / 12".
void MainTop::MaxEmployeeChanged(int value) {
    maxWorkers = value;
    UpdateWorkerState();
}

void MainTop::CurrentWorkerChanged(int value) {
    currentWorker = value;
    UpdateWorkerState();
}

void MainTop::UpdateWorkerState() {
    if (UIMainTopNew* view = currentUi.get(); view && view->ScienceText)
        view->ScienceText->set_text(std::to_string(currentWorker) + " / " + std::to_string(maxWorkers));
}

void MainTop::UpdateMiniQuestStatus(float value) {
    if (UIMainTopNew* view = currentUi.get(); view && view->MiniQuestFill)
        view->MiniQuestFill->fillAmount = kit::Fill(value);
}

// Takes the complete list of running buffs, not a change to it: whatever is missing from the list
// loses its entry. With entries for ids 1 and 2 and a list of 2 and 3, entry 2 is refreshed, 3 is
// created and 1 is destroyed. An empty list clears the bar.
void MainTop::UpdateBuffBar(std::vector<InternalBuffs*> runningBuffs) {
    UIMainTopNew* view = currentUi.get();
    if (!view) return;
    std::set<int> seen;
    for (InternalBuffs* buff : runningBuffs) {
        if (!buff) continue;
        seen.insert(buff->BuffId);
        BuffItem* entry = nullptr;
        // The second test catches an entry whose object has been destroyed elsewhere while its id
        // is still in the map. Such a buff goes on to the creation branch, which overwrites the
        // dead reference.
        if (auto it = currentBuffs.find(buff->BuffId); it != currentBuffs.end() && it->second) {
            entry = it->second.get();
            // The entry keeps a plain pointer to a buff it does not own, so it is pointed at the
            // object of this list before it redraws; the same id may now belong to another object.
            entry->ownBuff = buff;
            entry->UpdateBuff();
        } else if (buff->Type == EffectType::OneTime) {
            // One-time buffs have no duration to show and get no entry.
            continue;
        } else {
            engine::GameObject* go = BuffItemPrefab ? BuffItemPrefab->Instantiate(view->BuffArea.get()) : nullptr;
            entry = go ? go->GetComponent<BuffItem>() : nullptr;
            // If the entry cannot be built, the id stays out of the map, so the next published
            // list tries again.
            if (!entry) continue;
            entry->SetBuff(buff);
            currentBuffs[buff->BuffId] = entry;
        }
        // The entries stand in the order of the service's list.
        entry->transform()->SetAsLastSibling();
    }
    // Ids are collected first and erased afterwards, because erasing a map element inside the
    // range loop would invalidate the iterator the loop stands on.
    std::vector<int> gone;
    for (const auto& [id, entry] : currentBuffs)
        if (!seen.count(id) || !entry) gone.push_back(id);
    for (int id : gone) {
        if (BuffItem* entry = currentBuffs[id].get()) engine::Object::Destroy(entry->gameObject());
        currentBuffs.erase(id);
    }
}

// Falls back to the buff area when the id has no living entry, and returns null when there is no
// view either, so callers must be ready for null.
engine::RectTransform* MainTop::GetBuffRectTransform(int buffId) const {
    auto it = currentBuffs.find(buffId);
    if (it != currentBuffs.end() && it->second) return dynamic_cast<engine::RectTransform*>(it->second->transform());
    UIMainTopNew* view = currentUi.get();
    return view ? view->BuffArea.get() : nullptr;
}

engine::RectTransform* MainTop::GetBuffStatusRect(int internalId) const { return GetBuffRectTransform(internalId); }

// ---------------------------------------------------------------- buttons

void MainTop::OpenOnLayer2(const engine::TemplateRef& tpl) {
    // The module is looked up again if Start did not find it, so a popup module registered later
    // still works.
    if (!popupModule_) popupModule_ = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule_ || !tpl) return;
    popupModule_->OpenPopup(tpl, nullptr, popup_layer::kScreen, kKeepOthers, kShowBlocker);
}

void MainTop::OnResetClick() { OpenOnLayer2(engine::Templates::Load(UIReset::kTemplatePath)); }
void MainTop::OnVideoButtonClick() {
    if (!popupModule_) popupModule_ = ModuleManager::GetModule<IPopupModule>();
    // Leaves the remaining options at OpenPopup's defaults, unlike the popups opened through
    // OpenOnLayer2.
    if (popupModule_ && PartyModePrefab) popupModule_->OpenPopup(PartyModePrefab, nullptr, popup_layer::kScreen);
}
void MainTop::ClickOnInfos() { OpenOnLayer2(InfoMenuPrefab); }
void MainTop::ClickOnOptions() { OpenOnLayer2(OptionsPrefab); }

void MainTop::OnBossShopClick() {
    engine::TemplateRef tpl = engine::Templates::Load(kBossShopPath);
    // Only warns; the empty template then makes OpenOnLayer2 return without opening anything.
    if (!tpl) engine::Log::Warning("MainTop: no boss shop is registered at " + std::string(kBossShopPath));
    OpenOnLayer2(tpl);
}

void MainTop::OnOlympiaClick() {
    const UserData* user = users_ ? users_->User() : nullptr;
    // The popup stays closed until the profile has the unlock flag, and also when no user is
    // loaded.
    if (!user || !user->OlympiaUnlocked) return;
    OpenOnLayer2(engine::Templates::Load(kOlympiaPath));
}

void MainTop::OnGiftBoxClick() {
    if (timedReward_) timedReward_->OnBoxClick();
}
void MainTop::OnTimedOfferClick() {
    if (timedOffer_) timedOffer_->OpenPopup();
}
void MainTop::OnMiniQuestClick() {
    if (miniQuests_) miniQuests_->OpenMiniQuestPopup();
}

void MainTop::OpenCompleteShop(int tab) {
    // The shop sells for real money and premium currency: with a server that cannot be reached it
    // cannot, as elsewhere. Without a configured server the game is offline by setting.
    // Without a store its premium tab says what this device lacks, online or not.
    if (BackendCoreModule::Offline && BackendCoreModule::ServerConfigured() && PaymentService::DeviceHasStore()) {
        NoConnectionNotice::Show();
        return;
    }
    if (!popupModule_) popupModule_ = ModuleManager::GetModule<IPopupModule>();
    engine::TemplateRef tpl = engine::Templates::Load(kCompleteShopPath);
    if (!popupModule_ || !tpl) {
        engine::Log::Warning("MainTop: no complete shop is registered at " + std::string(kCompleteShopPath));
        return;
    }
    // Unlike the other popups here, the shop closes those already open and goes on the over-screen
    // layer.
    IPopup* shop = popupModule_->OpenPopup(tpl, nullptr, popup_layer::kOverScreen, kCloseOthers, kShowBlocker);
    engine::GameObject* go = shop ? shop->GetGameObject() : nullptr;
    if (!go) return;
    // The tab is chosen through an interface, so the popup's components are searched by cast and
    // the first that implements it is used. If none does, the shop stays open on whatever tab it
    // shows by itself.
    for (engine::Component* c : go->GetComponents<engine::Component>())
        if (auto* tabs = dynamic_cast<IShopNavigation*>(c)) {
            tabs->ShowShopTab(0, tab);
            return;
        }
}

}  // namespace game

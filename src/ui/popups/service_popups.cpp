/*
 * Turns requests raised by the progression services into open popups. A handler typically copies
 * the request into a popup data object, opens the template on a layer through the popup module,
 * and reports success in the request or wires the popup's answer back. Without a popup module the
 * opening handlers do nothing to the request, so its sender still sees it as not opened. Two
 * handlers open nothing: one unlocks a menu feature, the other fills a ticket popup that is passed
 * in. InstallServicePopups has to run before any of this takes effect.
 */
#include "ui/popups/service_popups.h"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "progression/goody_box_service.h"
#include "progression/height_goal_service.h"
#include "progression/mini_quest_service.h"
#include "progression/quest_reward.h"
#include "progression/quest_service.h"
#include "progression/ticket_service.h"
#include "progression/timed_offer_service.h"
#include "progression/timed_reward_service.h"
#include "ui/blimp_behaviour.h"
#include "ui/menu/game_menu.h"
#include "ui/popups/system_popups.h"
#include "ui/popups/ui_blimp_unlock.h"
#include "ui/popups/ui_goody_box_popup.h"
#include "ui/popups/ui_mini_quests.h"
#include "ui/popups/ui_quest_failed.h"
#include "ui/popups/ui_quest_reward.h"
#include "ui/popups/ui_timed_gift.h"
#include "ui/popups/ui_timed_offer.h"
#include "ui/shop/ticket_upgrade_popups.h"
#include "ui/shop/ui_complete_shop_controller.h"

namespace game {

namespace {

/// The handlers' tokens: installing again replaces them.
int token = 0;
// One token address serves all handlers here; the id tells them apart, so two handlers must not
// share an id on the same event.
engine::EventToken Key(std::uintptr_t id) { return engine::EventToken{&token, id}; }
// The underlying type matches Key's parameter, so the values convert without a cast. kGiftClose is
// used anew at each gift opening, the others during installation.
enum Handler : std::uintptr_t {
    kGoodyBox,
    kTimedOffer,
    kGift,
    kGiftCooldown,
    kGiftClose,
    kQuestReward,
    kQuestFailed,
    kMiniQuests,
    kTicketUpgrade,
    kGoalUnlock,
    kMenuFeature
};

// Looked up on each request and not kept, so callers have to check for null each time.
IPopupModule* Popups() { return ModuleManager::GetModule<IPopupModule>(); }

void OpenGoodyBoxPopup(GoodyBoxService::PopupRequest& request) {
    IPopupModule* popups = Popups();
    if (!popups) return;
    auto data = std::make_shared<UIGoodyBoxPopupData>();
    data->GoodyBoxData = request.box;
    data->FirstBoxesId = request.firstBoxId;
    auto* popup = dynamic_cast<UIGoodyBoxPopup*>(
        popups->OpenPopup(UIGoodyBoxPopup::LoadTemplate(), data, popup_layer::kScreen, kCloseOthers, kShowBlocker));
    if (!popup) return;
    // Reached only when the popup is really there, so the service can tell a shown box from a
    // request that came to nothing.
    request.opened = true;
    // Drops handlers of an earlier opening; if the module hands back a popup used before, one
    // answer would otherwise be reported twice.
    popup->EventBoxCollected.Clear();
    // The service is found when the answer comes: the popup may outlive it.
    popup->EventBoxCollected.Add([](bool video, const UIGoodyBoxPopupData& box) {
        if (auto* goody = ServiceManager::TryGetService<GoodyBoxService>())
            goody->BoxUICollected(video, box.GoodyBoxData, box.FirstBoxesId);
    });
}

void OpenTimedOfferPopup() {
    if (IPopupModule* popups = Popups())
        popups->OpenPopup(UITimedOffer::LoadTemplate(), nullptr, popup_layer::kMessage, kCloseOthers, kShowBlocker);
}

// Display only: nothing is wired back and the request is const, so the service does not learn
// whether the popup opened. Other popups stay open beneath it.
void OpenGoalUnlockPopup(const HeightGoalService::UnlockPopupRequest& request) {
    IPopupModule* popups = Popups();
    if (!popups) return;
    auto data = std::make_shared<UIBlimpUnlockData>();
    data->HeadText = request.HeadText;
    data->Name = request.Name;
    data->Description = request.Description;
    data->ConfirmText = request.ConfirmText;
    data->Image = request.Image;
    popups->OpenPopup(UIBlimpUnlock::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker);
}

// Maps a goal's id to the menu entry it unlocks. Ids other than these two are ignored, and without
// a GameMenu in the scene the call has no effect.
void ShowMenuFeature(const std::string& otherId) {
    auto* menu = engine::Object::FindObjectOfType<GameMenu>();
    if (!menu) return;
    if (otherId == "unlock_projects")
        menu->UnlockQuests();
    else if (otherId == "olympia_full")
        menu->UnlockOlympia();
}

// The popup arrives already created, so it only needs its ticket. The cast lets popups of another
// type, and null, pass without effect.
void ShowTicketInUpgradePopup(IPopup* popup, Ticket& ticket) {
    if (auto* upgrade = dynamic_cast<UITicketUpgradeNew*>(popup)) upgrade->SetTicket(&ticket);
}

void OpenQuestRewardPopup(QuestRewardPopupRequest& request) {
    IPopupModule* popups = Popups();
    if (!popups) return;
    auto data = std::make_shared<QuestRewardData>();
    data->Reward = request.reward;
    // The claim is meant to be the way out of this popup: closing is disallowed in its data while
    // the claim button stays enabled.
    data->AllowClosing = false;
    data->DisableClaimButton = false;
    auto* popup = dynamic_cast<UIQuestReward*>(
        popups->OpenPopup(UIQuestReward::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker));
    // Written before the null check, so a failed open is reported as false too.
    request.opened = popup;
    if (!popup) return;
    // Cleared even when the request brings no claim, so that a popup used before cannot run the
    // claim of an earlier reward.
    popup->EventClaimClick.Clear();
    if (request.claim) popup->EventClaimClick.Add(request.claim);
}

void OpenQuestFailedPopup() {
    if (IPopupModule* popups = Popups())
        popups->OpenPopup(UIQuestFailed::LoadTemplate(), nullptr, popup_layer::kOverScreen, kCloseOthers, kShowBlocker);
}

void OpenMiniQuestsPopup(MiniQuestService::PopupRequest& request) {
    // No cast is needed, since nothing is wired to this popup; a non-null result is enough to
    // count as opened.
    if (IPopupModule* popups = Popups())
        request.opened =
            popups->OpenPopup(UIMiniQuests::LoadTemplate(), nullptr, popup_layer::kMessage, kCloseOthers, kShowBlocker);
}

void OpenGiftPopup(TimedRewardService& service) {
    auto data = std::make_shared<TimedGiftData>();
    // Amounts and Sprites are parallel: entry i of both belongs to reward i, so they must be
    // filled together. Three rewards give three entries in each.
    for (const auto& reward : service.currentRewards) {
        data->Amounts.push_back(reward->Amount);
        data->Sprites.push_back(reward->Sprite);
    }
    data->DescriptionText = service.popupDescriptionText;
    // A description selects the template with room for it; an empty one selects the plain gift
    // popup. The flag goes to LoadTemplate along with the path, so the two must agree.
    const bool described = !data->DescriptionText.empty();
    engine::TemplateRef tpl = UITimedGift::LoadTemplate(
        described ? TimedRewardService::kPopupDescriptionPath : TimedRewardService::kPopupPath, described);
    IPopupModule* popups = Popups();
    if (!popups) {
        engine::Log::Error("The gift popup could not be opened: no popup module");
        return;
    }
    auto* popup =
        dynamic_cast<UITimedGift*>(popups->OpenPopup(tpl, data, popup_layer::kMessage, kCloseOthers, kShowBlocker));
    if (!popup) return;
    // Only the popup opened last closes when the rewards are collected.
    service.EventRewardsCollected.RemoveThenAdd(Key(kGiftClose), [shown = engine::Ref<UITimedGift>(popup)] {
        if (UITimedGift* open = shown.get()) open->OnClickClose();
    });
    // Keyed by the service, so opening the gift again on the same popup leaves a single collect
    // call per click.
    popup->EventCollectClick.RemoveThenAdd(&service, &TimedRewardService::CollectRewards);
}

void OpenGiftCooldownPopup() {
    if (IPopupModule* popups = Popups())
        popups->OpenPopup(UIGiftBoxCooldown::LoadTemplate(TimedRewardService::kCooldownPopupPath), nullptr,
                          popup_layer::kMessage, kCloseOthers, kShowBlocker);
}

}  // namespace

// The templates come first, so that they are registered by the time a service's request or load by
// path can come in. The LoadTemplate results are dropped because only the registration matters
// here.
void InstallServicePopups() {
    // The height goals build their blimps from the templates at these paths.
    BlimpBehaviour::LoadTemplate();
    GreatBlimpBehaviour::LoadTemplate();
    UIWaitingForPayment::LoadTemplate();
    // The tickets' upgrade popups among them.
    RegisterShopTemplates();
    // From here each service event gets its handler under its own key; a new handler needs a new
    // Handler value and a line here.
    GoodyBoxService::EventPopupWanted.RemoveThenAdd(Key(kGoodyBox), &OpenGoodyBoxPopup);
    TimedOfferService::EventPopupWanted.RemoveThenAdd(Key(kTimedOffer), &OpenTimedOfferPopup);
    TimedRewardService::EventGiftPopupWanted.RemoveThenAdd(Key(kGift), &OpenGiftPopup);
    TimedRewardService::EventCooldownPopupWanted.RemoveThenAdd(Key(kGiftCooldown), &OpenGiftCooldownPopup);
    QuestRewardPopupRequest::Wanted.RemoveThenAdd(Key(kQuestReward), &OpenQuestRewardPopup);
    QuestService::EventFailedPopupWanted.RemoveThenAdd(Key(kQuestFailed), &OpenQuestFailedPopup);
    MiniQuestService::EventPopupWanted.RemoveThenAdd(Key(kMiniQuests), &OpenMiniQuestsPopup);
    TicketService::EventUpgradePopupShown.RemoveThenAdd(Key(kTicketUpgrade), &ShowTicketInUpgradePopup);
    HeightGoalService::EventUnlockPopupWanted.RemoveThenAdd(Key(kGoalUnlock), &OpenGoalUnlockPopup);
    HeightGoalService::EventMenuFeatureUnlocked.RemoveThenAdd(Key(kMenuFeature), &ShowMenuFeature);
}

}  // namespace game

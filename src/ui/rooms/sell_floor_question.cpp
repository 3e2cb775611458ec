/*
 * Lets the tower's verdict on the level pick between a notice with one button and a question with
 * two. Either one opens on the message layer with a blocker behind it. Nothing is sold here: the
 * sale rests wholly on the callback, which is hooked to the question's confirm event.
 */
#include "ui/rooms/sell_floor_question.h"

#include <memory>
#include <string>
#include <utility>

#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/tower/factory_behaviour.h"
#include "ui/popups/system_popups.h"

namespace game {

namespace {
std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }
}  // namespace

void AskToSellFloor(IPopupModule& popups, FactoryBehaviour& tower, int level, std::function<void()> onConfirmed) {
    if (!tower.CanSellLevel(level)) {
        auto data = std::make_shared<UIBasicPopupData>();
        data->HeadText = T(TranslationKeys::CantSellRoomHead);
        data->BodyText = T(TranslationKeys::CantSellRoomBody);
        data->ButtonText = T(TranslationKeys::Confirm);
        popups.OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kCloseOthers, kShowBlocker);
        return;
    }
    auto data = std::make_shared<UIConfirmPopupData>();
    data->HeadText = T(TranslationKeys::SellRoomHead);
    data->BodyText = T(TranslationKeys::SellRoomConfirm);
    data->ConfirmButtonText = T(TranslationKeys::Confirm);
    data->DeclineButtonText = T(TranslationKeys::CancelPurchase);
    IPopup* opened =
        popups.OpenPopup(UIConfirmPopup::LoadTemplate(), data, popup_layer::kMessage, kCloseOthers, kShowBlocker);
    // The callback can only be attached after opening, since the event belongs to the opened popup
    // and not to its template. If nothing opened, or the component has another type, the callback
    // is dropped and never runs.
    if (auto* question = opened ? dynamic_cast<UIConfirmPopup*>(opened->PopupComponent()) : nullptr)
        question->ClickConfirmEvent.Add(std::move(onConfirmed));
}

}  // namespace game

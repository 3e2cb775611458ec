/*
 * Carries an offer of offline earnings from the simulation to the popup and the answer back. The
 * offer's texts and values are copied into the popup's data, the popup's two submit events are
 * tied to the simulation, and the place for the fly-in is written to the simulation's
 * popupPosition. Installing connects opening and closing to the offer's static events.
 */
#include "ui/popups/offline_cash_opener.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/camera.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "simulation/offline_cash_offer.h"
#include "simulation/offline_simulation.h"
#include "ui/popups/ui_offline_cash_popup.h"

namespace game {

void OpenOfflineCashPopup(OfflineCashOffer& offer) {
    OfflineSimulation* simulation = offer.simulation;
    auto* popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!simulation || !popupModule) return;
    // A popup shown before: the fly-in starts where it stands.
    const bool existed = engine::Object::FindObjectOfType<UIOfflineCashPopup>(true) != nullptr;
    auto data = std::make_shared<UIOfflineCashPopupData>();
    data->HeadText = offer.HeadText;
    data->CashValue = offer.CashValue;
    data->ScienceValue = offer.ScienceValue;
    data->PremiumText = offer.PremiumText;
    data->SubmitText = offer.SubmitText;
    auto* popup = dynamic_cast<UIOfflineCashPopup*>(popupModule->OpenPopup(
        UIOfflineCashPopup::LoadTemplate(), data, popup_layer::kOfflineCash, kKeepOthers, kShowBlocker));
    if (!popup) return;
    // Set only once the open and the cast have succeeded; on an earlier return the offer keeps the
    // value it came with.
    offer.shown = true;
    // Replacing instead of adding keeps one tap from calling the simulation twice when the same
    // popup serves a second offer.
    popup->PremiumSubmitClickEvent.RemoveThenAdd(simulation, &OfflineSimulation::ShowVideoAds);
    engine::Log::Warning("Added Video Ads Event for PremiumSubmitClick (Offline Money)");
    popup->SubmitClickEvent.RemoveThenAdd(simulation, &OfflineSimulation::AddCashToAccount);

    engine::Vector3 position{0.5f, 0.5f, 0};
    engine::Camera* camera = engine::Camera::main();
    if (existed && camera) {
        const engine::Vector3 viewport = camera->WorldToViewportPoint(popup->transform()->position());
        const int width = engine::Screen::width(), height = engine::Screen::height();
        // Viewport fractions become pixels from the screen's centre: x 0.75 on a width of 1000
        // gives 750 - 500 = 250.
        position = {viewport.x * static_cast<float>(width) - static_cast<float>(width / 2),
                    viewport.y * static_cast<float>(height) - static_cast<float>(height / 2), 0};
    }
    if (camera) position += engine::Vector3{0, camera->transform()->position().y, 0};
    simulation->popupPosition = position;
}

void CloseUnansweredOfflineCashPopup() {
    if (auto* popup = engine::Object::FindObjectOfType<UIOfflineCashPopup>(true); popup && popup->Showing())
        popup->OnClickClose();
}

void InstallOfflineCashPopupOpener() {
    static int token = 0;
    // The static token's address with 0 or 1 identifies each subscription, so a repeated call
    // replaces both.
    OfflineCashOffer::Wanted.RemoveThenAdd(engine::EventToken{&token, 0}, &OpenOfflineCashPopup);
    OfflineCashOffer::CloseUnanswered.RemoveThenAdd(engine::EventToken{&token, 1}, &CloseUnansweredOfflineCashPopup);
}

}  // namespace game

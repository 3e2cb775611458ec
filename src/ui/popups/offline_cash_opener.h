#pragma once
// Shows the simulation's offers of offline earnings (simulation/offline_cash_offer.h) in the
// offline-earnings popup and hands its answers back to the simulation.
namespace game {

struct OfflineCashOffer;

/// Opens the popup for an offer; sets offer.shown once it is open.
void OpenOfflineCashPopup(OfflineCashOffer& offer);
/// Closes the popup while it is unanswered, which collects the offer it shows.
void CloseUnansweredOfflineCashPopup();
/// Subscribes both to the simulation's requests (once, however often called).
void InstallOfflineCashPopupOpener();

}  // namespace game

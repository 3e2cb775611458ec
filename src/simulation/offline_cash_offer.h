#pragma once
// An offer of the earnings while the game was closed, as the interface shows it. The simulation
// does not open the popup itself: it raises OfflineCashOffer::Wanted, and the interface
// (ui/popups/offline_cash_opener.h) opens the popup and answers through the simulation's
// AddCashToAccount (the collect, also a close without an answer) and ShowVideoAds (the doubled
// collect).
#include <string>

#include "engine/core/event.h"

namespace game {

class OfflineSimulation;

struct OfflineCashOffer {
    std::string HeadText, CashValue, ScienceValue, PremiumText, SubmitText;
    /// Who answers the popup; the interface also sets its popupPosition, the fly-in's start.
    OfflineSimulation* simulation = nullptr;
    /// Set by the interface once the popup is open; an offer nobody shows is paid at once.
    bool shown = false;

    /// Raised to show an offer.
    static inline engine::Event<OfflineCashOffer&> Wanted;
    /// Raised to close the popup while it is unanswered, which collects its offer at the plain
    /// amounts (before the next offer, at quit).
    static inline engine::Event<> CloseUnanswered;
};

}  // namespace game

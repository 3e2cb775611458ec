/*
 * Builds a fresh profile on each call and passes its ownership to the caller; the two times come
 * from separate clock reads.
 */
#include "simulation/save/templates.h"

namespace game {

std::unique_ptr<UserData> Templates::GetUserTemplate() {
    auto user = std::make_unique<UserData>();
    user->AmountResets = 0;
    user->set_CurrentPremium(0);
    user->LastTime = engine::DateTime::Now();
    user->LastOffer = engine::DateTime::Now();
    user->TodaysOffersBought = std::vector<bool>(10, false);
    user->TotalGatheredBossPoints = HexavigesimalNumber();
    return user;
}

}  // namespace game

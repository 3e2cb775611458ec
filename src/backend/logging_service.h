#pragma once
// The game's event logging to the save-game server.
#include <string>

#include "engine/core/object.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"
#include "simulation/types/offer_type.h"

namespace game {

class LoggingService : public IService {
  public:
    /// The collection of offline money (video: the doubled collection). Nothing is sent until the
    /// server logging is built.
    void CollectOfflineMoney(const HexavigesimalNumber& amountMoney, bool video) {
        (void)amountMoney;
        (void)video;
    }
    /// A goody box's reward was collected (video: the doubled collection); amount is the box's
    /// whole amount, 0 for a share of the balance.
    void CollectGoodieBox(OfferType rewardType, bool video, int amount) {
        (void)rewardType;
        (void)video;
        (void)amount;
    }
    /// A store purchase was granted: its package and the premium currency it gave.
    void BuyPremiumCurrency(const std::string& packageName, int amountPremium) {
        (void)packageName;
        (void)amountPremium;
    }
    /// A daily ticket offer was bought: amount cards of the ticket for price in the currency.
    void PurchaseTicketOffer(int ticketId, OfferType currencyType, int price, int amount) {
        (void)ticketId;
        (void)currencyType;
        (void)price;
        (void)amount;
    }
    /// The tower reached a floor count never reached before.
    void AchievedMaxLevel(int level) { (void)level; }
    /// A feature was unlocked ("Spy", "Projects", "Olympia", "Row").
    void UnlockContent(const std::string& content) { (void)content; }
    /// A mini quest reached its goal.
    void MiniQuestCompleted() {}
    /// A minigame attempt starts; game is "ThrowStapler" or "Row".
    void PlayedOlympia(const std::string& game) { (void)game; }
};

}  // namespace game

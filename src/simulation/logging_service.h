#pragma once
// The game's events as log records for the save-game server: one method per kind of event, each
// queued with the highest building level ever reached as user level. The queue is the backend's
// (its logging sub-module installs it); without one (no backend in this process) nothing is logged.
#include <cstdint>
#include <string>

#include "framework/hexa/hexavigesimal_number.h"
#include "framework/registry/i_service.h"
#include "framework/types/offer_type.h"

namespace game {

class UserService;

/// Where the records are queued; the backend installs its logging queue.
class GameEventLog {
  public:
    virtual ~GameEventLog() = default;
    virtual void LogEvent(const std::string& text, const std::string& action, const std::string& target,
                          const std::string& item, int currency, std::int64_t value, int money, int statRelevant,
                          int userLevel) = 0;
};

class LoggingService : public IService {
  public:
    void OnInitializedAll() override;

    /// A ticket was upgraded to level.
    void UpgradeOfficeSupply(int ticketId, int level);
    /// A shop buff was bought for price premium currency.
    void PurchaseBuff(int buffId, int price);
    /// A daily ticket offer was bought: amount cards of the ticket for price in the currency.
    void PurchaseTicketOffer(int ticketId, OfferType currencyType, int price, int amount);
    /// A store purchase was granted: its package and the premium currency it gave.
    void BuyPremiumCurrency(const std::string& packageName, int amountPremium);
    /// A goody box's reward was collected (video: the doubled collection); amount is the box's
    /// whole amount.
    void CollectGoodieBox(OfferType type, bool video, int amount);
    /// The offline earnings were collected (video: doubled); the amount as a whole number, held at
    /// the largest 32-bit value.
    void CollectOfflineMoney(const HexavigesimalNumber& amountMoney, bool video);
    /// The video boost was started.
    void ActivatePartyTime();
    void MiniQuestCompleted();
    /// A feature was unlocked ("Spy", "Projects", "Olympia", "Row", a sub-type or office type).
    void UnlockContent(const std::string& contentName);
    /// A minigame attempt starts; game is "ThrowStapler" or "Row".
    void PlayedOlympia(const std::string& game);
    /// The tower reached a building level never reached before.
    void AchievedMaxLevel(int level);

    /// The whole number a collected amount is logged as.
    static int WholeAmount(const HexavigesimalNumber& amount);

    /// The queue of every service's records (null: none). It must outlive its installation.
    static void InstallEventLog(GameEventLog* log) { eventLog_ = log; }
    static GameEventLog* InstalledEventLog() { return eventLog_; }

  private:
    void Log(const std::string& text, const std::string& action, const std::string& target, const std::string& item,
             int currency, long long value, int money);
    UserService* userService_ = nullptr;
    static inline GameEventLog* eventLog_ = nullptr;
};

}  // namespace game

/*
 * Turns game events into flat records of text, action, target, item and numbers. The public event
 * methods only choose those fields and pass them to Log, which adds the user level and forwards
 * the record to the one queue shared by all instances through a static pointer.
 */
#include "simulation/logging_service.h"

#include <cmath>
#include <limits>

#include "framework/registry/service_manager.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"

namespace game {

void LoggingService::OnInitializedAll() { userService_ = ServiceManager::TryGetService<UserService>(); }

void LoggingService::Log(const std::string& text, const std::string& action, const std::string& target,
                         const std::string& item, int currency, long long value, int money) {
    // The queue is looked up at each call, so installing or removing it takes effect from the next
    // record on.
    if (!eventLog_) return;
    // Without the service or a loaded user the record still goes out, with user level 0.
    const UserData* user = userService_ ? userService_->User() : nullptr;
    eventLog_->LogEvent(text, action, target, item, currency, value, money, 1, user ? user->HighestAchievedLevel : 0);
}

namespace {
const char* Kind(bool video) { return video ? "video" : "normal"; }
}  // namespace

void LoggingService::UpgradeOfficeSupply(int ticketId, int level) {
    const std::string id = std::to_string(ticketId);
    Log("Upgrade_Ticket_" + id, "Upgrade", "Ticket", id, 0, level, 0);
}

void LoggingService::PurchaseBuff(int buffId, int price) {
    const std::string id = std::to_string(buffId);
    Log("Purchase_Buff_" + id, "Purchase", "Buff", id, 1, 1, price);
}

void LoggingService::PurchaseTicketOffer(int ticketId, OfferType currencyType, int price, int amount) {
    const std::string id = std::to_string(ticketId);
    // Hard currency is logged as 1 and any other offer type as 0. The number of cards travels as
    // the value, the price as the money.
    Log("Purchase_Ticket_" + id, "Purchase", "Ticket", id, currencyType == OfferType::HardCurrencyOffer ? 1 : 0, amount,
        price);
}

void LoggingService::BuyPremiumCurrency(const std::string& packageName, int amountPremium) {
    Log("Buy_Premium_" + packageName, "Buy", "Premium", packageName, 1, 1, amountPremium);
}

void LoggingService::CollectGoodieBox(OfferType, bool video, int amount) {
    Log(std::string("Collect_GoodieBox_") + Kind(video), "Collect", "GoodieBox", Kind(video), 0, 1, amount);
}

int LoggingService::WholeAmount(const HexavigesimalNumber& amount) {
    // Each exponent step is a factor of 1000: Number 2.5 with exponent 2 gives 2500000.
    const double value = amount.Number * std::pow(1000.0, amount.Exponent);
    if (!(value > 0)) return 0;  // also NaN
    // Must come before the cast, as converting a double outside the range of int is undefined.
    // Number 3 with exponent 3 is 3000000000 and is held at 2147483647; 0.9 passes and is cut to
    // 0.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

void LoggingService::CollectOfflineMoney(const HexavigesimalNumber& amountMoney, bool video) {
    Log(std::string("Collect_OfflineMoney_") + Kind(video), "Collect", "OfflineMoney", Kind(video), 0, 1,
        WholeAmount(amountMoney));
}

void LoggingService::ActivatePartyTime() { Log("Start_Partymode", "Start", "PartyMode", "party", 0, 1, 0); }

void LoggingService::MiniQuestCompleted() {
    Log("Completed_MiniQuest", "Completed", "MiniQuest", "MiniQuest", 0, 1, 0);
}

void LoggingService::UnlockContent(const std::string& contentName) {
    Log("Unlock_" + contentName, "Unlock", contentName, contentName, 0, 1, 0);
}

void LoggingService::PlayedOlympia(const std::string& game) { Log("Played_" + game, "Played", game, game, 0, 1, 0); }

void LoggingService::AchievedMaxLevel(int level) {
    const std::string l = std::to_string(level);
    // The level reached is in the text and the item, while the value stays 1; UpgradeOfficeSupply
    // puts its level in the value instead.
    Log("Reached_Level_" + l, "Reached", "Level", l, 0, 1, 0);
}

}  // namespace game

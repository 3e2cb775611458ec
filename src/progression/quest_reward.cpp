/*
 * Turns reward rows into payouts: the constructors parse the text fields into typed amounts and
 * ids, and Add hands those to the service that owns the currency, buff, ticket or room. The
 * display getters read the same parsed fields together with the sprite and translation tables, so
 * picture, text and payout come from one row. Parse errors leave the constructors as exceptions,
 * so whoever builds rewards has to catch them, while a service missing at grant time means that
 * nothing is granted. Only the ticket pool changes itself when granted, because its draw replaces
 * the picture.
 */
#include "progression/quest_reward.h"

#include <string_view>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/io/culture.h"
#include "framework/hexa/amount_text.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/ticket_service.h"
#include "simulation/user_service.h"

namespace game {

namespace {

std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }

/// Logs the mismatch and answers whether the row is of the wanted kind.
bool Matches(const ::QuestRewards& row, std::string_view type, std::string_view className) {
    if (row.RewardType == type) return true;
    engine::Log::Error("Cant parse " + row.RewardType + " into " + std::string(className));
    return false;
}

int WholeNumber(const std::string& text) { return engine::culture::ParseInt32(text); }

TicketService* Tickets() { return ServiceManager::TryGetService<TicketService>(); }

// Returns null both for an unknown id and for a missing ticket service, so callers need only one
// check. The pointer leads into the service's own table: use it at once and do not store it.
const Ticket* FindTicket(int id) {
    TicketService* tickets = Tickets();
    if (!tickets) return nullptr;
    auto it = tickets->AllTickets.find(id);
    return it == tickets->AllTickets.end() ? nullptr : &it->second;
}

}  // namespace

// ---------------------------------------------------------------- currency

QuestReward_Currency::QuestReward_Currency(const ::QuestRewards& row) {
    // On a mismatch the fields keep their defaults, so Amount stays at zero.
    if (!Matches(row, "Currency", "QuestReward_Currency")) return;
    Amount = HexavigesimalNumber(row.Amount);
    Type = LoadPartsOfConfig::GetOfferTypeByCode(row.RewardName);
}

void QuestReward_Currency::Add() {
    // Without a user service the grant is dropped silently; nothing is queued for later.
    if (auto* users = ServiceManager::TryGetService<UserService>()) users->AddCurrency(Amount, Type);
}

engine::SpritePtr QuestReward_Currency::GetRewardImage() const {
    const auto& icons = ResourcesHelper::OfferTypeIcons();
    auto it = icons.find(Type);
    // A currency without an icon gives a null sprite, which the display has to accept.
    return it == icons.end() ? nullptr : it->second;
}

std::string QuestReward_Currency::GetRewardText() const { return AmountText(Amount); }

std::string QuestReward_Currency::GetRewardName() const { return T(TranslationKeys::GetCurrencyKey(Type)); }

std::string QuestReward_Currency::GetRewardDescription() const {
    return T(TranslationKeys::Receive) + " " + GetRewardText() + GetRewardName();
}

// ---------------------------------------------------------------- item

int QuestReward_Item::ShopBuffIdOf(const std::string& itemName) {
    // These ids are the keys under which the constructor looks up the offer and Add requests the
    // buff, so they must agree with the shop table of BuffService. The comparison is exact and
    // case-sensitive.
    if (itemName == "SkipADay") return 0;
    if (itemName == "SkipAWeek") return 1;
    if (itemName == "EnergyProgrammer") return 3;
    if (itemName == "EnergyTrainer") return 5;
    if (itemName == "EnergyArtist") return 7;
    return -1;
}

QuestReward_Item::QuestReward_Item(const ::QuestRewards& row) {
    if (!Matches(row, "Item", "QuestReward_Item")) return;
    const int id = ShopBuffIdOf(row.RewardName);
    // Throwing from the constructor means no half-built reward exists;
    // QuestService::GenerateQuestRewards catches it, logs the row and goes on with the next one.
    if (id < 0) throw engine::culture::FormatError(row.RewardName + " - Wrong Item name found in config!");
    // Set before the lookup so that Add still knows which buff to give when the service or the
    // offer is missing here; only picture, name and description then stay empty.
    ItemBuff.BuffShopId = id;
    if (auto* buffs = ServiceManager::TryGetService<BuffService>()) {
        const auto& offers = buffs->GetAllShopBuffs();
        if (auto it = offers.find(id); it != offers.end()) ItemBuff = it->second;
    }
    Amount = WholeNumber(row.Amount);
}

void QuestReward_Item::Add() {
    auto* buffs = ServiceManager::TryGetService<BuffService>();
    if (!buffs) return;
    // One call for each unit: an Amount of 3 gives the buff three times. Zero, as left by a
    // mismatched row, or a negative amount gives none.
    for (int i = 0; i < Amount; ++i) buffs->GetBuff(ItemBuff.BuffShopId, true);
}

engine::SpritePtr QuestReward_Item::GetRewardImage() const { return ItemBuff.BuffShopSprite; }
std::string QuestReward_Item::GetRewardText() const { return "x" + AmountText(Amount); }
std::string QuestReward_Item::GetRewardName() const { return ItemBuff.BuffName; }
std::string QuestReward_Item::GetRewardDescription() const { return ItemBuff.BuffDescription; }

// ---------------------------------------------------------------- ticket

QuestReward_Ticket::QuestReward_Ticket(const ::QuestRewards& row) {
    if (!Matches(row, "Tickets", "QuestReward_Ticket")) return;
    Amount = WholeNumber(row.Amount);
    // For this kind RewardName holds a number in text form: "12" selects the ticket with id 12.
    // Whether that ticket exists is checked only when the reward is used.
    ChosenTicket = WholeNumber(row.RewardName);
}

void QuestReward_Ticket::Add() {
    if (!FindTicket(ChosenTicket)) {
        engine::Log::Error("Configuration error: the quest reward's ticket " + std::to_string(ChosenTicket) +
                           " is not in the ticket table; nothing is granted");
        return;
    }
    // Tickets() needs no null check here, because FindTicket returns a ticket only when the
    // service is present.
    Tickets()->AddTicket(ChosenTicket, Amount);
}

engine::SpritePtr QuestReward_Ticket::GetRewardImage() const {
    const Ticket* ticket = FindTicket(ChosenTicket);
    return ticket ? ResourcesHelper::GetTicketIcon(ticket->IconId) : nullptr;
}

std::string QuestReward_Ticket::GetRewardText() const { return AmountText(Amount); }

std::string QuestReward_Ticket::GetRewardName() const {
    const Ticket* ticket = FindTicket(ChosenTicket);
    // The name is read from the table at each call, so it follows the table and is empty for an
    // unknown id.
    return ticket ? ticket->Name : std::string();
}

std::string QuestReward_Ticket::GetRewardDescription() const {
    return T(TranslationKeys::Receive) + " " + std::to_string(Amount) + " " + GetRewardName();
}

// ---------------------------------------------------------------- ticket pool

QuestReward_TicketPool::QuestReward_TicketPool(const ::QuestRewards& row)
    : amount(WholeNumber(row.Amount)),
      rewardPool(row.RewardName),
      rewardSprite(ResourcesHelper::GetHeightGoalSprite(HeightUnlockId::tickets_01)) {}

// The ticket is picked here and not in the constructor, so a second grant draws again and the
// picture then shows the latest draw.
void QuestReward_TicketPool::Add() {
    TicketService* tickets = Tickets();
    if (!tickets) return;
    // A pool without tickets draws nothing (the ticket service logs it); the picture stays.
    if (const Ticket* ticket = tickets->AddRandomTickets(amount, 1, rewardPool))
        rewardSprite = ResourcesHelper::GetTicketIcon(ticket->IconId);
}

engine::SpritePtr QuestReward_TicketPool::GetRewardImage() const { return rewardSprite; }
std::string QuestReward_TicketPool::GetRewardText() const { return AmountText(amount); }
std::string QuestReward_TicketPool::GetRewardName() const { return T(TranslationKeys::RandomTicketsFromPoolName); }
std::string QuestReward_TicketPool::GetRewardDescription() const {
    return std::to_string(amount) + T(TranslationKeys::RandomTicketsFromPool);
}

// ---------------------------------------------------------------- other

QuestReward_Other::QuestReward_Other(const ::QuestRewards& row) : rewardData(row) {
    Matches(row, "Other", "QuestReward_Other");
    if (row.RewardName == "Kitchen") engine::Log::Info("Kitchen!");
}

void QuestReward_Other::Add() {
    if (rewardData.RewardName != "kitchen") return;
    // The room is unlocked through the boss point service by a forced call, and this reward hands
    // over no price.
    if (auto* shop = ServiceManager::TryGetService<BossPointService>()) shop->ForceUnlockNeedRoom(RoomType::Diner);
}

engine::SpritePtr QuestReward_Other::GetRewardImage() const {
    if (rewardData.RewardName == "kitchen") {
        const auto& cards = ResourcesHelper::RoomSpriteCards();
        auto it = cards.find(RoomType::Diner);
        return it == cards.end() ? nullptr : it->second;
    }
    // This sprite is loaded by path at each call, while the room card above comes from a table.
    if (rewardData.RewardName == "boxes") return engine::Sprites::Load("Graphics/Misc/bonikiste_reward");
    return nullptr;
}

std::string QuestReward_Other::GetRewardText() const {
    if (rewardData.RewardName == "kitchen") return T(TranslationKeys::BaseKitchen);
    if (rewardData.RewardName == "boxes") return T(TranslationKeys::GoodyBoxHead);
    return {};
}

// Name and short text are the same string for this kind, since it has no amount to show.
std::string QuestReward_Other::GetRewardName() const { return GetRewardText(); }

std::string QuestReward_Other::GetRewardDescription() const {
    if (rewardData.RewardName == "kitchen") return T(TranslationKeys::BaseKitchen);
    if (rewardData.RewardName == "boxes") return T(TranslationKeys::GoodyBoxUnlock);
    return {};
}

}  // namespace game

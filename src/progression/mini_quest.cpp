/*
 * Turns the texts of a quest row or a saved quest into a goal to count towards and a reward ready
 * to be paid. The sheet-row constructors and LoadMiniQuest share InitialiseMiniQuest, which
 * settles trigger, ticket, picture and reward, while SetGoal sets the target. What depends on the
 * moment, a drawn ticket or a share of a balance, is worked out during set-up, and the reward
 * fields are rewritten to match, so GetDataToSave stores the settled result. Set-up can throw on
 * bad configuration, so callers have to catch that.
 */
#include "progression/mini_quest.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/io/culture.h"
#include "framework/enum_names.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "progression/buff_service.h"
#include "progression/ticket_service.h"
#include "simulation/user_service.h"

namespace game {

namespace {

// Text that is no number is logged and read as 0; as a goal it is then raised to 1 by SetGoal, as
// a reward amount it stays 0.
HexavigesimalNumber ParseAmount(const std::string& text) {
    if (auto amount = HexavigesimalNumber::TryParse(text)) return *amount;
    engine::Log::Error("Configuration error: the mini-quest amount \"" + text + "\" is not a number; 0 is used");
    return HexavigesimalNumber();
}

engine::SpritePtr OfferSprite(OfferType type) {
    const auto& sprites = ResourcesHelper::OfferSprites();
    auto it = sprites.find(type);
    return it == sprites.end() ? nullptr : it->second;
}

::QuestRewards RewardRow(const std::string& type, const std::string& name, const std::string& amount) {
    ::QuestRewards row;
    row.QuestRewardId = -1;
    row.RewardType = type;
    row.RewardName = name;
    row.Amount = amount;
    return row;
}

}  // namespace

std::optional<OfferType> MiniQuest::CurrencyOfCode(const std::string& code) {
    if (code == "SC") return OfferType::SoftCurrencyOffer;
    if (code == "BP") return OfferType::BossPointOffer;
    if (code == "HC") return OfferType::HardCurrencyOffer;
    if (code == "OC") return OfferType::OlympiaOffer;
    return std::nullopt;
}

MiniQuest::MiniQuest(const ::ForcedMiniQuests& row) {
    SetGoal(ParseAmount(row.GoalAmount));
    InitialiseMiniQuest(row.GoalType, row.RewardType, row.RewardSpecific, row.RewardAmount);
}

MiniQuest::MiniQuest(const ::RandomMiniQuests& row) {
    InitialiseMiniQuest(row.GoalType, row.RewardType, row.RewardSpecific, row.RewardAmount);
    // InitialiseMiniQuest has to come first because Trigger decides how the amount is read. For BP
    // and SC a GoalAmount of 25 asks for the share 0.25 of the balance; without a user service the
    // goal is 0, which SetGoal lifts to 1.
    if (Trigger == MiniQuestTrigger::BP || Trigger == MiniQuestTrigger::SC) {
        auto* users = ServiceManager::TryGetService<UserService>();
        const OfferType currency =
            Trigger == MiniQuestTrigger::BP ? OfferType::BossPointOffer : OfferType::SoftCurrencyOffer;
        SetGoal(users ? users->GetPercentValue(row.GoalAmount / 100.f, currency) : HexavigesimalNumber());
    } else {
        // With the default rounding mode halves go to the even number: 2.5 becomes 2, 3.5 becomes
        // 4.
        SetGoal(HexavigesimalNumber(std::nearbyint(static_cast<double>(row.GoalAmount))));
    }
}

void MiniQuest::SetGoal(HexavigesimalNumber goal) {
    goal.Apply();
    // A goal of nothing (a share of an empty balance) would be reached by nothing at all.
    GoalValue = goal < HexavigesimalNumber(1) ? HexavigesimalNumber(1) : goal;
}

void MiniQuest::InitialiseMiniQuest(const std::string& goalType, const std::string& rewardType,
                                    const std::string& rewardSpecific, const std::string& rewardAmount) {
    currentValue = HexavigesimalNumber();
    Reward.reset();
    chosenTicket = nullptr;
    // The role is the part between the first and second underscore: "Hire_A_B" gives "A", and so
    // does "Hire_A". A role the enum lacks becomes Default, so hires of any role count.
    if (goalType.find("Hire_") != std::string::npos) {
        Trigger = MiniQuestTrigger::Hire;
        const std::string role = goalType.substr(goalType.find('_') + 1);
        EmployeeExtraTrigger = EnumParse<Employee>(role.substr(0, role.find('_'))).value_or(Employee::Default);
    } else if (auto trigger = EnumParse<MiniQuestTrigger>(goalType)) {
        Trigger = *trigger;
    } else {
        // An unreadable goal type still gives a quest that can be finished, one that counts placed
        // rooms.
        engine::Log::Error("Mini Quest set up wrong. Error in parsing GoalType!");
        Trigger = MiniQuestTrigger::Level;
    }
    RewardType = rewardType;
    RewardSpecific = rewardSpecific;
    GoalType = goalType;
    RewardAmount = ParseAmount(rewardAmount);

    auto* tickets = ServiceManager::TryGetService<TicketService>();
    if (rewardType == "Ticket") {
        if (!tickets) throw std::out_of_range("mini quest: no ticket service for the ticket " + rewardSpecific);
        const int id = engine::culture::ParseInt32(rewardSpecific);
        // An id the table lacks throws here. The quest keeps only a pointer into the service's
        // table, so the table must outlive it.
        chosenTicket = &tickets->AllTickets.at(id);
        RewardSpecific = std::to_string(chosenTicket->ID);
    } else if (rewardType == "TicketPool") {
        chosenTicket = tickets ? tickets->GetRandomTicketFromPool(rewardSpecific) : nullptr;
        if (!chosenTicket) throw std::out_of_range("mini quest: no ticket of the pool " + rewardSpecific);
        // The members now name the drawn ticket, so a reload takes the fixed-ticket branch instead
        // of drawing again. The parameter rewardType still says TicketPool, which is why the later
        // branches test chosenTicket.
        RewardType = "Ticket";
        RewardSpecific = std::to_string(chosenTicket->ID);
    }

    const std::optional<OfferType> currency = CurrencyOfCode(rewardType);
    if (rewardType == "Item") {
        const int id = QuestReward_Item::ShopBuffIdOf(rewardSpecific);
        if (id < 0) throw engine::culture::FormatError(rewardSpecific + " - Wrong Item name found in config!");
        auto* buffs = ServiceManager::TryGetService<BuffService>();
        if (buffs) {
            const auto& offers = buffs->GetAllShopBuffs();
            if (auto it = offers.find(id); it != offers.end()) RewardSprite = it->second.BuffShopSprite;
        }
    } else if (currency) {
        RewardSprite = OfferSprite(*currency);
    } else if (rewardType == "O") {
        if (rewardSpecific == "kitchen") {
            const auto& cards = ResourcesHelper::RoomSpriteCards();
            if (auto it = cards.find(RoomType::Diner); it != cards.end()) RewardSprite = it->second;
        } else if (rewardSpecific == "boxes") {
            RewardSprite = engine::Sprites::Load("Graphics/Misc/bonikiste_reward");
        }
    } else if (chosenTicket) {
        RewardSprite = ResourcesHelper::GetTicketIcon(chosenTicket->IconId);
    }

    // An amount of 5 with "p" becomes 0.05 of the present balance. Storing the result under "v"
    // keeps a reload from taking a percentage of it again.
    if (currency && rewardSpecific == "p") {
        auto* users = ServiceManager::TryGetService<UserService>();
        HexavigesimalNumber share =
            users ? users->GetPercentValue(static_cast<float>(RewardAmount.GetDouble() / 100.0), *currency)
                  : HexavigesimalNumber();
        share.Apply();
        RewardAmount = share;
        RewardSpecific = "v";
    }

    // A reward type that matches no branch leaves Reward null, which the service treats as a quest
    // that pays nothing.
    if (rewardType == "Item") {
        Reward = std::make_shared<QuestReward_Item>(
            RewardRow("Item", rewardSpecific, engine::culture::FormatGeneral(RewardAmount.GetDouble())));
    } else if (currency) {
        Reward = std::make_shared<QuestReward_Currency>(RewardRow("Currency", rewardType, RewardAmount.ToString()));
    } else if (rewardType == "O") {
        Reward = std::make_shared<QuestReward_Other>(RewardRow("Other", rewardSpecific, RewardAmount.ToString()));
    } else if (chosenTicket) {
        Reward = std::make_shared<QuestReward_Ticket>(
            RewardRow("Tickets", std::to_string(chosenTicket->ID), RewardAmount.ToString()));
    }
}

float MiniQuest::GetProgress() const {
    // A goal of 0, as in a default-built quest, counts as reached, which avoids dividing by it.
    // Otherwise 3 of 12 gives 0.25, and 15 of 12 is held to 1.
    if (!(HexavigesimalNumber() < GoalValue)) return 1;
    const double progress = (currentValue / GoalValue).GetDouble();
    if (!(progress > 0)) return 0;
    return progress >= 1 ? 1.f : static_cast<float>(progress);
}

MiniQuestSaveData MiniQuest::GetDataToSave() const {
    return MiniQuestSaveData(GoalType, RewardType, RewardSpecific, RewardAmount.ToString(), currentValue, GoalValue);
}

void MiniQuest::LoadMiniQuest(const std::string& goalType, const std::string& rewardType,
                              const std::string& rewardSpecific, const std::string& rewardAmount,
                              const HexavigesimalNumber& currentProgress, const HexavigesimalNumber& maxProgress) {
    // Set-up zeroes the progress, so the saved progress must be put back after it. The goal comes
    // from the save as an absolute value; a percentage worked out again would follow the present
    // balance.
    InitialiseMiniQuest(goalType, rewardType, rewardSpecific, rewardAmount);
    SetGoal(maxProgress);
    currentValue = currentProgress;
}

}  // namespace game

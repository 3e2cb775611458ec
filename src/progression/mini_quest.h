#pragma once
// One mini quest: a goal of a trigger kind (rooms placed, hires, goody boxes, money or boss
// points added, employee slots gained, vending machines placed, spies found) and a reward built
// from its configuration texts. Its progress is counted by the mini-quest service.
//
// A percentage reward ("p") is fixed when the quest is set up ("v" from then on), and a ticket
// drawn from a pool becomes a fixed ticket reward, so a saved quest reloads with the same reward.
// The goal is at least 1 and the progress stays within 0 and 1.
#include <memory>
#include <optional>
#include <string>

#include "config/config_rows.h"
#include "config/types/quest_types.h"
#include "engine/gfx/texture.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/employee.h"
#include "framework/types/offer_type.h"
#include "progression/quest_reward.h"
#include "simulation/save/save_records.h"

namespace game {

class Ticket;

class MiniQuest {
  public:
    MiniQuest() = default;
    /// A scripted quest: the goal as configured. A reward that does not build throws (see
    /// InitialiseMiniQuest).
    explicit MiniQuest(const ::ForcedMiniQuests& row);
    /// A random quest: money and boss-point goals are that many per cent of the balance now,
    /// others the amount rounded to a whole number.
    explicit MiniQuest(const ::RandomMiniQuests& row);

    engine::SpritePtr RewardSprite;
    /// Not used.
    bool goalPercent = false;
    HexavigesimalNumber GoalValue;
    HexavigesimalNumber currentValue;
    bool QuestDone = false;
    MiniQuestTrigger Trigger = MiniQuestTrigger::Level;
    /// While set, events do not count (the tutorial freezes a quest).
    bool IgnoreValues = false;
    /// The role a hire quest counts; Default for any.
    Employee EmployeeExtraTrigger = Employee::Default;
    QuestRewardPtr Reward;
    std::string RewardType, RewardSpecific, GoalType;
    HexavigesimalNumber RewardAmount;
    const Ticket* chosenTicket = nullptr;
    /// The reward has been paid (a done quest whose reward is not paid is saved and offered again).
    bool RewardClaimed = false;

    /// Sets the trigger, the reward and its picture from the configuration texts. An item name
    /// outside the five throws engine::culture::FormatError; a ticket id the ticket table lacks
    /// throws std::out_of_range; a reward type outside the table leaves the quest without reward.
    void InitialiseMiniQuest(const std::string& goalType, const std::string& rewardType,
                             const std::string& rewardSpecific, const std::string& rewardAmount);
    /// currentValue / GoalValue, held to 0 .. 1.
    float GetProgress() const;
    MiniQuestSaveData GetDataToSave() const;
    void LoadMiniQuest(const std::string& goalType, const std::string& rewardType, const std::string& rewardSpecific,
                       const std::string& rewardAmount, const HexavigesimalNumber& currentProgress,
                       const HexavigesimalNumber& maxProgress);
    /// Sets the goal, at least 1.
    void SetGoal(HexavigesimalNumber goal);

    /// The currency of a code "SC", "BP", "HC" or "OC"; none for other texts.
    static std::optional<OfferType> CurrencyOfCode(const std::string& code);
};

}  // namespace game

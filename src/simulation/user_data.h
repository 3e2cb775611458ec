#pragma once
// The player's profile: the one shared mutable record of the game. The user service owns it;
// services everywhere read and write its fields directly. Saved as the "UserData" member of the
// save record; the two balances are properties whose setters raise their change events.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/types/quest_types.h"
#include "engine/core/event.h"
#include "engine/io/datetime.h"
#include "engine/io/json.h"
#include "framework/hexa/hexa_json.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/investor_type.h"
#include "framework/types/vending_machine_type.h"
#include "simulation/save/save_records.h"

namespace game {

class MiniQuest;

class UserData {
  public:
    UserData() = default;
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

    /// Local time of the last save or pause; offline earnings count from it.
    engine::DateTime LastTime;
    /// Local time of the last reset of the daily ticket offers.
    engine::DateTime LastOffer;
    /// Per daily ticket offer: bought today.
    std::optional<std::vector<bool>> TodaysOffersBought;
    HexavigesimalNumber TotalGatheredBossPoints;
    std::int32_t TutorialStep = 0;
    bool TutorialDone = false;
    std::int32_t TutorialAdditionalCounter = 0;
    std::int32_t AmountResets = 0;
    engine::DateTime LastDayOlympiaPlayed;
    std::int32_t HighestAchievedLevel = 0;
    bool OlympiaUnlocked = false;
    bool OlympiaRowUnlocked = false;
    std::int32_t CurrentOlympiaCurrency = 0;
    std::int32_t OlympiaStrength = 0;
    std::int32_t OlympiaStamina = 0;
    std::int32_t OlympiaPrecision = 0;
    std::int32_t OlympiaCoolness = 0;
    std::int32_t OlympiaSkillRawOne = 1;
    std::int32_t OlympiaSkillRawTwo = 1;
    std::int32_t OlympiaSkillThrowOne = 1;
    std::int32_t OlympiaSkillThrowTwo = 1;
    std::int32_t OlympiaAllSkillBoost = 0;
    std::int32_t OlympiaGameThrowPlayedToday = 0;
    std::int32_t OlympiaGameRawPlayedToday = 0;
    std::string ChosenOlympiaCharacter = "programmer_0";
    /// Highest floor count of this run; 0 after a prestige reset.
    std::int32_t ThisTimeHeighest = 0;
    std::vector<std::int32_t> LockedHeightGoals;
    bool SpyUnlocked = false;
    bool InvestorUnlocked = false;
    std::vector<std::int32_t> OpenedStartGoodyBoxes;
    float OlympiaRowBest = 0;
    float OlympiaRowProgressBest = 0;
    float OlympiaThrowBest = 0;
    bool QuestsUnlocked = false;
    /// Local midnight of the streak calendar's first day; read back with the date as written.
    engine::DateTime StreakStarted;
    /// The daily project in progress or last started.
    std::shared_ptr<QuestData> RunningQuest;
    /// One state per day of the streak calendar (30 days).
    std::vector<QuestState> StreakProgress = std::vector<QuestState>(30, QuestState::Failed);
    std::vector<std::int32_t> StreakRewardsCollected;
    std::int32_t StreakRewardId = 0;
    /// Per store product: queued ticket ids, front first.
    std::map<std::string, std::vector<std::int32_t>> PaymentQueue;
    std::vector<VendingMachineType> UnlockedVendingMachines;
    std::vector<InvestorType> UnlockedInvestor;
    /// Local time from which the next investor may come.
    engine::DateTime InvestorReady;
    std::int32_t ActiveLevels = 10;
    std::int32_t NeedRoomThreshold = 3;
    std::int32_t SupportEmployeeThreshold = 3;
    bool ReceiveNotifications = true;
    bool MuteSound = false;
    bool MuteMusic = false;
    /// Premium boosts bought for the coming prestige reset.
    std::int32_t CurrentPremiumResetCounter = 0;
    bool FirstInvestor = false;
    /// Local time of the last prestige reset.
    engine::DateTime LastReset;
    bool GenerateRandomMiniQuests = false;
    engine::DateTime NextDailyQuest;
    bool RatedGame = false;
    bool TimedOfferRunning = false;
    std::int32_t TimedOfferId = 0;
    engine::DateTime StartPointTimedOffer;
    std::vector<std::int32_t> TimedOfferBought;
    std::vector<std::int32_t> TimedOfferStarted;
    engine::DateTime LastRewardBoxOpened;
    std::int32_t PreconstructedRewardBoxCounter = 0;

    // Not stored.
    /// The new boss-point balance, after it is stored.
    engine::Event<HexavigesimalNumber> BossPointsChanged;
    /// The new premium balance, after it is stored.
    engine::Event<int> EventPremiumChanged;
    /// The running mini quest; the save carries it as SaveData::MiniQuestData.
    std::shared_ptr<MiniQuest> RunningMiniQuest;

    const HexavigesimalNumber& CurrentBossPoints() const { return _currentBossPoints; }
    void set_CurrentBossPoints(const HexavigesimalNumber& value) {
        // A balance that is not a number would be saved as nothing at all: it keeps its last value.
        if (!std::isfinite(value.Number)) return;
        _currentBossPoints = value;
        BossPointsChanged.Invoke(value);
    }
    int CurrentPremium() const { return _CurrentPremium; }
    void set_CurrentPremium(int value) {
        _CurrentPremium = value;
        EventPremiumChanged.Invoke(value);
    }

    /// The stored fields in file order (the two properties are added by the codec, last).
    static auto Fields() {
        using engine::json::Field;
        using U = UserData;
        return std::make_tuple(
            Field("LastTime", &U::LastTime), Field("LastOffer", &U::LastOffer),
            Field("TodaysOffersBought", &U::TodaysOffersBought),
            Field("TotalGatheredBossPoints", &U::TotalGatheredBossPoints), Field("TutorialStep", &U::TutorialStep),
            Field("TutorialDone", &U::TutorialDone), Field("TutorialAdditionalCounter", &U::TutorialAdditionalCounter),
            Field("AmountResets", &U::AmountResets), Field("LastDayOlympiaPlayed", &U::LastDayOlympiaPlayed),
            Field("HighestAchievedLevel", &U::HighestAchievedLevel), Field("OlympiaUnlocked", &U::OlympiaUnlocked),
            Field("OlympiaRowUnlocked", &U::OlympiaRowUnlocked),
            Field("CurrentOlympiaCurrency", &U::CurrentOlympiaCurrency), Field("OlympiaStrength", &U::OlympiaStrength),
            Field("OlympiaStamina", &U::OlympiaStamina), Field("OlympiaPrecision", &U::OlympiaPrecision),
            Field("OlympiaCoolness", &U::OlympiaCoolness), Field("OlympiaSkillRawOne", &U::OlympiaSkillRawOne),
            Field("OlympiaSkillRawTwo", &U::OlympiaSkillRawTwo),
            Field("OlympiaSkillThrowOne", &U::OlympiaSkillThrowOne),
            Field("OlympiaSkillThrowTwo", &U::OlympiaSkillThrowTwo),
            Field("OlympiaAllSkillBoost", &U::OlympiaAllSkillBoost),
            Field("OlympiaGameThrowPlayedToday", &U::OlympiaGameThrowPlayedToday),
            Field("OlympiaGameRawPlayedToday", &U::OlympiaGameRawPlayedToday),
            Field("ChosenOlympiaCharacter", &U::ChosenOlympiaCharacter),
            Field("ThisTimeHeighest", &U::ThisTimeHeighest), Field("LockedHeightGoals", &U::LockedHeightGoals),
            Field("SpyUnlocked", &U::SpyUnlocked), Field("InvestorUnlocked", &U::InvestorUnlocked),
            Field("OpenedStartGoodyBoxes", &U::OpenedStartGoodyBoxes), Field("OlympiaRowBest", &U::OlympiaRowBest),
            Field("OlympiaRowProgressBest", &U::OlympiaRowProgressBest),
            Field("OlympiaThrowBest", &U::OlympiaThrowBest), Field("QuestsUnlocked", &U::QuestsUnlocked),
            Field("StreakStarted", &U::StreakStarted), Field("RunningQuest", &U::RunningQuest),
            Field("StreakProgress", &U::StreakProgress), Field("StreakRewardsCollected", &U::StreakRewardsCollected),
            Field("StreakRewardId", &U::StreakRewardId), Field("PaymentQueue", &U::PaymentQueue),
            Field("UnlockedVendingMachines", &U::UnlockedVendingMachines),
            Field("UnlockedInvestor", &U::UnlockedInvestor), Field("InvestorReady", &U::InvestorReady),
            Field("ActiveLevels", &U::ActiveLevels), Field("NeedRoomThreshold", &U::NeedRoomThreshold),
            Field("SupportEmployeeThreshold", &U::SupportEmployeeThreshold),
            Field("ReceiveNotifications", &U::ReceiveNotifications), Field("MuteSound", &U::MuteSound),
            Field("MuteMusic", &U::MuteMusic), Field("CurrentPremiumResetCounter", &U::CurrentPremiumResetCounter),
            Field("FirstInvestor", &U::FirstInvestor), Field("LastReset", &U::LastReset),
            Field("GenerateRandomMiniQuests", &U::GenerateRandomMiniQuests),
            Field("NextDailyQuest", &U::NextDailyQuest), Field("RatedGame", &U::RatedGame),
            Field("TimedOfferRunning", &U::TimedOfferRunning), Field("TimedOfferId", &U::TimedOfferId),
            Field("StartPointTimedOffer", &U::StartPointTimedOffer), Field("TimedOfferBought", &U::TimedOfferBought),
            Field("TimedOfferStarted", &U::TimedOfferStarted), Field("LastRewardBoxOpened", &U::LastRewardBoxOpened),
            Field("PreconstructedRewardBoxCounter", &U::PreconstructedRewardBoxCounter));
    }

  private:
    HexavigesimalNumber _currentBossPoints;
    int _CurrentPremium = 0;
};

}  // namespace game

/// The stored fields, then "CurrentBossPoints" and "CurrentPremium"; reading assigns the two
/// balances through their setters.
template <>
struct engine::json::Codec<game::UserData> {
    static Json Write(const game::UserData& u);
    static void Read(const Json& j, game::UserData& u, Match match);
    /// Field by field: a field that does not read keeps its value and is listed in skipped.
    static void ReadLenient(const Json& j, game::UserData& u, Match match, const detail::Path* p,
                            std::vector<Skipped>& skipped);
};

/*
 * Follows game events and adds them to the user's running mini quest, which lives in UserData, so
 * this service, the tutorial and the save share one quest. OnInitializedAll reads the sheets and
 * waits for the tower; AddEvents then subscribes the triggers, which meet in CheckRunningQuest,
 * and that hands a full goal to CompleteMiniQuest. From there the path leads through the reward
 * popup and its claim to RewardMiniQuestValues, the one place that grants. QuestDone and
 * RewardClaimed steer the whole cycle: between the two the quest still occupies the running place,
 * and only the second frees it for a random start from Update.
 */
#include "progression/mini_quest_service.h"

#include <exception>
#include <string>

#include "config/config_ids.h"
#include "config/i_config_module.h"
#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/datetime.h"
#include "framework/enum_names.h"
#include "framework/helpers/list_extensions.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "progression/boss_point_service.h"
#include "progression/goody_box_service.h"
#include "progression/quest_service.h"
#include "progression/spy_service.h"
#include "simulation/factory_service.h"
#include "simulation/logging_service.h"
#include "simulation/save/save_data.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"

namespace game {

namespace {

void LogFailure(const std::string& what, const std::exception& e) {
    engine::Log::Error("Configuration error: " + what + ": " + e.what());
}

// A quest without a reward gives false here, because dynamic_cast of a null pointer yields null.
bool IsCurrencyReward(const MiniQuest& quest) {
    return dynamic_cast<QuestReward_Currency*>(quest.Reward.get()) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------- set-up

UserData* MiniQuestService::User() const { return userService_ ? userService_->User() : nullptr; }

// Hands out shared ownership, so a caller that raises events can go on using its quest even when a
// listener replaces the running one.
std::shared_ptr<MiniQuest> MiniQuestService::RunningPtr() const {
    UserData* user = User();
    return user ? user->RunningMiniQuest : nullptr;
}

// The raw pointer lives only as long as UserData or another owner holds the quest. Code that needs
// the quest after raising an event takes RunningPtr instead.
MiniQuest* MiniQuestService::Running() const { return RunningPtr().get(); }

void MiniQuestService::OnRegister() {}

void MiniQuestService::OnInitializedAll() {
    userService_ = ServiceManager::TryGetService<UserService>();
    bossPointService_ = ServiceManager::TryGetService<BossPointService>();
    waits_ = LoadPartsOfConfig::MiniQuestSystem;
    // Cleared first, so that a repeated initialisation does not append the random rows a second
    // time.
    allForcedMiniQuests.clear();
    allRandomMiniQuests.clear();
    if (auto* config = ModuleManager::GetModule<IConfigModule>()) {
        if (auto forced = config->GetSheet<::ForcedMiniQuests>(ConfigIDs::ForcedMiniQuests))
            for (const auto& row : forced->ConfigItems)
                if (row && !allForcedMiniQuests.emplace(row->Number, *row).second)
                    engine::Log::Error("Configuration error: the scripted mini quest " + std::to_string(row->Number) +
                                       " is in the sheet twice; the first one is used");
        // Unlike the scripted rows, repeated random rows are all kept, and each one takes part in
        // the draw.
        if (auto random = config->GetSheet<::RandomMiniQuests>(ConfigIDs::RandomMiniQuests))
            for (const auto& row : random->ConfigItems)
                if (row) allRandomMiniQuests.push_back(*row);
    }
    if (userService_) {
        // RemoveThenAdd leaves one subscription however often this runs. The reset subscription
        // stays for good, since each prestige reset calls for the tower's events to be followed
        // again.
        userService_->EventReset.RemoveThenAdd(this, &MiniQuestService::AddEvents);
        userService_->EventOnFactoryLoadDone.RemoveThenAdd(this, &MiniQuestService::AddEvents);
    }
}

void MiniQuestService::AddEvents() {
    // The load event is needed once; later calls come through EventReset.
    if (userService_) userService_->EventOnFactoryLoadDone.Remove(this, &MiniQuestService::AddEvents);
    auto* factory = ServiceManager::TryGetService<FactoryService>();
    if (factory) {
        factory->EventMaxEmployeeGained.RemoveThenAdd(this, &MiniQuestService::ScienceTrigger);
        // These two events belong to the tower object itself, not to the service, so they have to
        // be attached to whichever tower is current at each call.
        if (FactoryBehaviour* tower = factory->CurrentFactory.get()) {
            tower->EventEmployeeHired.RemoveThenAdd(this, &MiniQuestService::EmployeeTrigger);
            tower->EventRoomPlaced.RemoveThenAdd(this, &MiniQuestService::LevelMachineTrigger);
        }
    }
    if (auto* spies = ServiceManager::TryGetService<SpyService>())
        spies->EventSpyFound.RemoveThenAdd(this, &MiniQuestService::SpyTrigger);
    if (auto* boxes = ServiceManager::TryGetService<GoodyBoxService>())
        boxes->EventBoxCollected.RemoveThenAdd(this, &MiniQuestService::BoxTrigger);
    if (userService_) userService_->EventAddedCurrency.RemoveThenAdd(this, &MiniQuestService::CurrencyTrigger);
    // Opens the gate in Update. It is set even when some of the services above were not found;
    // their triggers then simply do not count.
    initialized = true;
    // A quest done before the last quit waits for its reward.
    if (std::shared_ptr<MiniQuest> quest = RunningPtr();
        quest && quest->QuestDone && !quest->RewardClaimed && !RewardPopupOpen())
        OpenRewardPopup(quest);
}

// ---------------------------------------------------------------- starting

void MiniQuestService::Update() {
    if (!initialized) return;
    UserData* user = User();
    if (!user) return;
    const engine::DateTime now = engine::DateTime::UtcNow();
    // A clock set back leaves the next start far ahead: no wait is longer than the longest.
    const engine::DateTime latest = now.AddMinutes(waits_.MaxWaitTime);
    // With a longest wait of 30 minutes and the clock at 12:00, a start stored as 15:00 is pulled
    // back to 12:30, while one stored as 12:10 stays.
    if (user->NextDailyQuest > latest) user->NextDailyQuest = latest;
    if (now < user->NextDailyQuest) return;
    // The next wait is drawn before it is known whether a quest can start. An open quest, or
    // random quests still switched off, therefore uses up this turn, and the next attempt comes a
    // full wait later rather than on the next frame.
    user->NextDailyQuest = now.AddMinutes(engine::Random::Range(waits_.MinWaitTime, waits_.MaxWaitTime));
    const MiniQuest* running = user->RunningMiniQuest.get();
    // A done quest whose reward is not paid yet keeps its place.
    if (user->GenerateRandomMiniQuests && (!running || (running->QuestDone && running->RewardClaimed)))
        ForceRandomMiniQuest();
}

void MiniQuestService::StartQuest(std::shared_ptr<MiniQuest> quest) {
    UserData* user = User();
    if (!user) return;
    // Set before the events, so that listeners asking for the running quest already find the new
    // one.
    user->RunningMiniQuest = quest;
    EventQuestProgressChanged.Invoke(quest->GetProgress());
    EventQuestAccepted.Invoke();
}

void MiniQuestService::ForceQuest(int number) {
    auto row = allForcedMiniQuests.find(number);
    if (row == allForcedMiniQuests.end()) {
        engine::Log::Error("Configuration error: the scripted mini quest " + std::to_string(number) +
                           " is not in the sheet; no mini quest starts");
        return;
    }
    EventQuestProgressChanged.Invoke(0);
    try {
        // The quest is built before StartQuest is entered, so a reward that throws in the
        // constructor leaves the present running quest in its place.
        StartQuest(std::make_shared<MiniQuest>(row->second));
    } catch (const std::exception& e) {
        LogFailure("the scripted mini quest " + std::to_string(number) + " cannot be set up", e);
    }
}

void MiniQuestService::ForceRandomMiniQuest() {
    std::optional<::RandomMiniQuests> row = GetRandomMiniQuest();
    if (!row) return;
    try {
        StartQuest(std::make_shared<MiniQuest>(*row));
    } catch (const std::exception& e) {
        LogFailure("the random mini quest \"" + row->GoalType + "\" cannot be set up", e);
    }
}

std::optional<::RandomMiniQuests> MiniQuestService::GetRandomMiniQuest() const {
    const UserData* user = User();
    std::vector<const ::RandomMiniQuests*> acceptable;
    for (const ::RandomMiniQuests& row : allRandomMiniQuests) {
        const std::string& goal = row.GoalType;
        if (goal == "Spy" && !(user && user->SpyUnlocked)) continue;
        if (goal == "Machine" && !(user && user->InvestorUnlocked)) continue;
        // Only hire goals with an underscore name a role. For a text of the form Hire_A_B, rest
        // becomes A_B and the role is read from A; Hire_A gives A as well, because a missing
        // second underscore keeps the whole rest. A plain Hire skips this check, and a text that
        // parses to no role drops the row.
        if (goal.find("Hire") != std::string::npos && goal.find('_') != std::string::npos) {
            const std::string rest = goal.substr(goal.find('_') + 1);
            std::optional<Employee> role = EnumParse<Employee>(rest.substr(0, rest.find('_')));
            if (!role || !bossPointService_ || !bossPointService_->IsEmployeeUnlocked(*role)) continue;
        }
        acceptable.push_back(&row);
    }
    // Drawn among the rows that can start, so that the draw ends also when none can.
    if (acceptable.empty()) return std::nullopt;
    // The candidates point into allRandomMiniQuests; the chosen row is copied out, so the result
    // does not depend on that list.
    return *ListExtensions::GetRandom(acceptable);
}

// ---------------------------------------------------------------- counting

void MiniQuestService::ScienceTrigger() { CheckRunningQuest(MiniQuestTrigger::Science, HexavigesimalNumber(1)); }

void MiniQuestService::EmployeeTrigger(Employee employee, EmployeeSubType) {
    const MiniQuest* quest = Running();
    if (!quest || quest->Trigger != MiniQuestTrigger::Hire) return;
    // The role has to be compared here, since CheckRunningQuest knows only the trigger kind.
    // Default on the quest accepts every role.
    if (quest->EmployeeExtraTrigger != Employee::Default && quest->EmployeeExtraTrigger != employee) return;
    CheckRunningQuest(MiniQuestTrigger::Hire, HexavigesimalNumber(1));
}

// Any room type not named here counts towards a Level goal, so a newly added type does so too
// unless it gets its own case.
void MiniQuestService::LevelMachineTrigger(RoomType type) {
    switch (type) {
        case RoomType::VendingMachine:
            CheckRunningQuest(MiniQuestTrigger::Machine, HexavigesimalNumber(1));
            return;
        case RoomType::Elevator:
        case RoomType::Investor:
            return;
        default:
            CheckRunningQuest(MiniQuestTrigger::Level, HexavigesimalNumber(1));
    }
}

void MiniQuestService::SpyTrigger() { CheckRunningQuest(MiniQuestTrigger::Spy, HexavigesimalNumber(1)); }

void MiniQuestService::BoxTrigger() { CheckRunningQuest(MiniQuestTrigger::Box, HexavigesimalNumber(1)); }

void MiniQuestService::CurrencyTrigger(OfferType type, HexavigesimalNumber value) {
    if (type == OfferType::SoftCurrencyOffer) CheckRunningQuest(MiniQuestTrigger::SC, value);
    if (type == OfferType::BossPointOffer) CheckRunningQuest(MiniQuestTrigger::BP, value);
}

void MiniQuestService::CheckRunningQuest(MiniQuestTrigger trigger, const HexavigesimalNumber& value) {
    // Counting runs inside other parts' events (a currency is counted before it is added): nothing
    // here may end them.
    try {
        MiniQuest* quest = Running();
        if (!quest || quest->IgnoreValues || quest->Trigger != trigger) return;
        // The sum may pass the goal; only the progress is capped. With a goal of 10, a count of 8
        // and 5 added, currentValue is 13 and the progress 1.
        quest->currentValue = quest->currentValue + value;
        const float progress = quest->GetProgress();
        EventQuestProgressChanged.Invoke(progress);
        // Events arriving after the goal reach this line again; the QuestDone check in
        // CompleteMiniQuest keeps them from completing the quest twice.
        if (progress >= 1) CompleteMiniQuest();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Mini quest: counting failed: ") + e.what());
    }
}

// ---------------------------------------------------------------- completion and claim

bool MiniQuestService::RewardPopupOpen() const {
    // A popup that still exists but is inactive counts as closed, so AddEvents may ask for a new
    // one.
    engine::Component* popup = rewardPopup.get();
    return popup && popup->gameObject()->activeInHierarchy();
}

void MiniQuestService::CompleteMiniQuest() {
    std::shared_ptr<MiniQuest> quest = RunningPtr();
    if (!quest || quest->QuestDone) return;
    EventQuestCompleted.Invoke();
    quest->QuestDone = true;
    if (auto* popup = dynamic_cast<IPopup*>(currentMiniQuestPopup.get());
        popup && currentMiniQuestPopup->gameObject()->activeInHierarchy())
        popup->OnClickClose();
    if (!quest->Reward) {
        engine::Log::Error("Configuration error: the mini quest \"" + quest->GoalType + "\" has the reward type \"" +
                           quest->RewardType + "\", which pays nothing");
        // Nothing will ever be claimed, so the quest is marked as paid at once. Otherwise it would
        // block random quests and be saved again and again.
        quest->RewardClaimed = true;
    } else {
        OpenRewardPopup(quest);
    }
    EventQuestCompletedAfterUi.Invoke();
    if (auto* logging = ServiceManager::TryGetService<LoggingService>()) logging->MiniQuestCompleted();
}

void MiniQuestService::OpenRewardPopup(const std::shared_ptr<MiniQuest>& quest) {
    // The claim pays the quest that completed, whatever runs by then. Without popups the reward
    // waits: the quest is saved and offered again at the next load.
    auto claim = [self = engine::Ref<MiniQuestService>(this), quest] {
        if (MiniQuestService* service = self.get()) service->RewardQuest(quest);
    };
    QuestRewardPopupRequest request{quest->Reward, claim};
    // The listener has to fill in opened during this call, as it is read directly afterwards.
    QuestRewardPopupRequest::Wanted.Invoke(request);
    rewardPopup = engine::Ref<engine::Component>(request.opened);
}

void MiniQuestService::RewardQuest(const std::shared_ptr<MiniQuest>& quest) {
    if (!quest) return;
    // Each reward takes one of two ways: other kinds are granted here, and RewardQuestEffect then
    // only resets the progress; a currency is granted by the callback passed there.
    if (!IsCurrencyReward(*quest)) RewardMiniQuestValues(quest);
    RewardQuestEffect(quest);
}

void MiniQuestService::RewardQuestEffect(const std::shared_ptr<MiniQuest>& quest) {
    EventQuestProgressChanged.Invoke(0);
    if (!quest || !IsCurrencyReward(*quest)) return;
    engine::Ref<MiniQuestService> self(this);
    // Until the callback runs, RewardClaimed stays false, so a save made in between still contains
    // the quest and its reward is not lost.
    QuestService::PayOnClaim(quest->Reward, [self, quest] {
        if (MiniQuestService* service = self.get()) service->RewardMiniQuestValues(quest);
    });
}

void MiniQuestService::RewardMiniQuestValues(const std::shared_ptr<MiniQuest>& quest) {
    if (!quest || quest->RewardClaimed || !quest->Reward) return;
    // Set before the grant, so that a second call, even one caused by the grant itself, returns at
    // the check above.
    quest->RewardClaimed = true;
    QuestService::Grant(*quest->Reward);
    EventQuestRewarded.Invoke();
}

// ---------------------------------------------------------------- saving and loading

std::optional<MiniQuestSaveData> MiniQuestService::GetSaveData() const {
    const MiniQuest* quest = Running();
    if (!quest || quest->RewardClaimed) return std::nullopt;
    return quest->GetDataToSave();
}

// Whether the quest is done is not stored but worked out from the counts: 10 of 10 is done, 9 of
// 10 is not. RewardClaimed keeps its default false, which lets AddEvents offer the reward.
void MiniQuestService::LoadQuest(const std::optional<MiniQuestSaveData>& data) {
    UserData* user = User();
    if (!data || !user) return;
    try {
        auto quest = std::make_shared<MiniQuest>();
        quest->LoadMiniQuest(data->Item1, data->Item2, data->Item3, data->Item4, data->Item5, data->Item6);
        // Reached before the quit: done, its reward still to be paid.
        quest->QuestDone = !(quest->currentValue < quest->GoalValue);
        // Assigned last, so a record that throws during set-up leaves the user's running quest
        // untouched.
        user->RunningMiniQuest = quest;
    } catch (const std::exception& e) {
        LogFailure("the saved mini quest \"" + data->Item1 + "\" cannot be set up; it is dropped", e);
    }
}

// ---------------------------------------------------------------- the popup

void MiniQuestService::OpenMiniQuestPopup() {
    PopupRequest request;
    EventPopupWanted.Invoke(request);
    // Becomes null when no listener opened a popup; CompleteMiniQuest then has nothing to close.
    currentMiniQuestPopup = engine::Ref<engine::Component>(request.opened ? request.opened->PopupComponent() : nullptr);
}

void MiniQuestService::ReadSavePart(const SaveData& save) { LoadQuest(save.MiniQuestData); }

// An empty result is written too, which removes a paid quest from the record.
void MiniQuestService::WriteSavePart(SaveData& save) const { save.MiniQuestData = GetSaveData(); }

}  // namespace game

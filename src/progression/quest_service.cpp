/*
 * Draws the daily projects from a seed made of the date, counts produced bubbles against the
 * running project's quotas, pays its reward and keeps the streak calendar. The reward table is
 * built first; each finished factory load then restores the saved project, credits the time away
 * and draws today's projects. A selected project moves from GenerateBubble through
 * CheckRunningQuest to success or failure, and a success opens a popup whose claim ends in
 * PayReward. RunningQuest and the user data point to the same project object, and its DayId names
 * its calendar slot, so most state changes are written to both the project and the slot.
 */
#include "progression/quest_service.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/feedback/sound_system.h"
#include "framework/helpers/list_extensions.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/unlock_explenation_data.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/purchase.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/pillars/plain_popup_template.h"
#include "simulation/time_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"

namespace game {

using engine::DateTime;
using engine::TimeSpan;

// Looks the reward up by id on each call instead of holding it, so a saved project picks up the
// table built at this start. An id without an entry gives null, which PayReward logs.
std::shared_ptr<QuestReward_Base> QuestData::QuestReward() const {
    auto it = QuestService::QuestRewards.find(QuestRewardId);
    return it == QuestService::QuestRewards.end() ? nullptr : it->second;
}

namespace {

// The time limit of a project, counted from its StartPoint and not from midnight: one accepted at
// 20:00 runs until 20:00 the next day, across the calendar change.
constexpr TimeSpan kOneDay = TimeSpan::FromTicks(TimeSpan::kTicksPerDay);

// For claim callbacks, which hold the project but not the service; once the service is gone this
// gives null and they do nothing.
QuestService* Self() { return ServiceManager::TryGetService<QuestService>(); }

/// The local date as a whole day number (days since 30 December 1899).
std::int32_t DayNumber(DateTime date) { return static_cast<std::int32_t>(date.ToOADate()); }

/// Quotas below 1000 are whole numbers, larger ones keep three decimals of their number part.
HexavigesimalNumber RoundQuota(HexavigesimalNumber quota) {
    // 12.6 becomes 13, while a large quota with the number part 1.23456 becomes 1.235. A share
    // below one half rounds to 0, and CheckRunningQuest then counts that type as met from the
    // start.
    if (quota < HexavigesimalNumber(1000.0))
        quota.Number = std::nearbyint(quota.Number);
    else
        quota.Number = std::nearbyint(quota.Number * 1000.0) / 1000.0;
    return quota;
}

/// Summed progress over summed quotas; nothing asked counts as done.
float Ratio(const HexavigesimalNumber& progress, const HexavigesimalNumber& quota) {
    if (!(quota > HexavigesimalNumber())) return 1.f;
    const float ratio = (progress / quota).GetFloat();
    // The negated test also turns a NaN into 0; std::min below would hand it on unchanged.
    if (!(ratio > 0.f)) return 0.f;
    return std::min(ratio, 1.f);
}

}  // namespace

// ---------------------------------------------------------------- start-up and load

UserData* QuestService::User() const {
    auto* users = ServiceManager::TryGetService<UserService>();
    return users ? users->User() : nullptr;
}

// The table has to be filled before a load can finish, since LoadData may reopen a reward popup
// that looks its reward up there.
void QuestService::OnInitializedAll() {
    BubbleSound = engine::AudioClips::Load(BubbleSoundPath);
    GenerateQuestRewards();
    if (auto* users = ServiceManager::TryGetService<UserService>())
        users->EventOnFactoryLoadDone.RemoveThenAdd(this, &QuestService::LoadData);
}

// The order matters: the saved project is restored first because both the offline credit and
// GenerateDailyQuests read it, and an outdated calendar is replaced before today's day number is
// worked out from its start.
void QuestService::LoadData() {
    UserData* user = User();
    if (!user) return;
    RunningQuest = user->RunningQuest;
    claimMarksDay_ = false;
    if (RunningQuest) {
        AddOfflineBubbles();
        if (RunningQuest->State == QuestState::Completed && !RunningQuest->RewardClaimed) {
            // Completed before the last quit, but not paid: the popup comes back.
            const QuestState* day = CalendarDay(RunningQuest->DayId);
            // The slot still reads Completed only if the calendar was not restarted after the
            // completion. Otherwise the claim pays without touching a day of the newer streak.
            claimMarksDay_ = day && *day == QuestState::Completed;
            OpenRewardPopup(RunningQuest);
        }
    }
    // A calendar of the wrong length, such as an empty one, is rebuilt here, because later code
    // indexes it up to kCalendarDays. ResetStreak also clears claimMarksDay_, so a popup opened
    // just above still pays but marks no day in the new calendar.
    if (user->StreakProgress.size() != static_cast<std::size_t>(kCalendarDays) ||
        user->StreakStarted.AddDays(kCalendarDays) < DateTime::Now())
        ResetStreak(false);
    GenerateDailyQuests();
    // While this is false TrySpawnGraphicBubble returns early, so it comes after
    // AddOfflineBubbles: bubbles credited for the time away on a first load then play no animation
    // or sound.
    ready = true;
}

void QuestService::UnlockDailyQuests() {
    UserData* user = User();
    if (!user) return;
    ready = true;
    // Unlocking again must not throw the running streak away.
    if (!user->QuestsUnlocked) {
        user->QuestsUnlocked = true;
        QuestAccaptedToday = false;
        ResetStreak(false);
    }
    GenerateDailyQuests();
}

// ---------------------------------------------------------------- drawing

void QuestService::GenerateDailyQuests() {
    UserData* user = User();
    if (!user || !user->QuestsUnlocked) return;
    TodaysQuests.clear();
    const DateTime today = DateTime::Today();
    // Zero-based: a streak begun two days ago gives 2, the third slot. It is -1 for the rest of
    // the day after ResetStreak(true), and CalendarDay then finds no slot, so no project can be
    // started until tomorrow.
    CurrentDay = DEBUGADDDAYS + (today - user->StreakStarted.Date()).Days();
    QuestAccaptedToday = RunningQuest && RunningQuest->DayId == CurrentDay;
    // The cap keeps the loop inside the calendar when the streak is older than it, and a negative
    // day skips the loop. Only untouched days turn into Failed; Running and Completed ones keep
    // their state, since a project may run past midnight.
    const int pastDays = std::min(CurrentDay, kCalendarDays);
    for (int day = 0; day < pastDays; ++day)
        if (user->StreakProgress[static_cast<std::size_t>(day)] == QuestState::Available)
            user->StreakProgress[static_cast<std::size_t>(day)] = QuestState::Failed;

    // Every device draws the same projects on a date; every other user of the shared generator
    // (crits, goody boxes) carries on as if they had not been drawn.
    struct RestoreRandom {
        // The state is captured when the object is created, so it must be declared before
        // InitState. The destructor puts it back on leaving the function, also after an exception
        // was caught.
        engine::Random::State state = engine::Random::GetState();
        ~RestoreRandom() { engine::Random::SetState(state); }
    } restore;
    engine::Random::InitState(DayNumber(today));
    try {
        // The id is the key of the sheet row and also widens the choice of employee subtypes in
        // GenerateQuest. If one draw throws, the projects already added stay on offer.
        for (int id = 0; id < 3; ++id)
            TodaysQuests.push_back(std::make_shared<QuestData>(GenerateQuest(id, CurrentDay)));
    } catch (const std::exception& e) {
        // A broken project sheet must not stop the tower's load: today offers fewer projects.
        engine::Log::Error(std::string("Configuration error: today's projects could not be drawn: ") + e.what());
    }
}

// Draws a total, picks distinct employee subtypes and splits the total among them by random
// weights. The result depends on the exact sequence of Random calls: adding, removing or
// reordering one changes what each date offers. A missing row makes at() throw, which
// GenerateDailyQuests catches.
QuestData QuestService::GenerateQuest(int id, int dayCounter) const {
    const ::QuestSystem& row = LoadPartsOfConfig::AllQuests.at(id);
    const HexavigesimalNumber total = HexavigesimalNumber::GetRandom(HexavigesimalNumber(row.MinBubbleOverall),
                                                                     HexavigesimalNumber(row.MaxBubbleOverall));
    // The upper bound of an integer Range is excluded, as the index draws here rely on, so a row
    // with 2 and 5 asks for 2 to 4 types.
    const int wanted = std::min(engine::Random::Range(row.MinEmployees, row.MaxEmployees), 16);

    std::vector<EmployeeSubType> chosen;
    std::vector<float> weights;
    int rejections = 0;
    // The body runs before the count is tested, so at least one type is looked for even if wanted
    // is 0. Duplicates and types that make no bubbles are drawn again; 10000 rejections in a row
    // end the search with the types found so far, so a row asking for more types than exist cannot
    // hang the load.
    do {
        const auto role = static_cast<Employee>(engine::Random::Range(1, 10));
        // Project 0 draws only code 0, project 1 codes 0 and 1, project 2 codes 0 to 2.
        const int code = engine::Random::Range(0, id + 1);
        const EmployeeSubType subType = ResourcesHelper::GetSubTypeByCode(role, code);
        if (std::find(chosen.begin(), chosen.end(), subType) != chosen.end() ||
            !ResourcesHelper::CanGenerateBubbles(subType)) {
            if (++rejections >= 10000) break;
            continue;
        }
        chosen.push_back(subType);
        // The lower bound above zero keeps weightSum positive for the division below and gives
        // each chosen type some share.
        weights.push_back(engine::Random::Range(0.01f, 1.f));
        rejections = 0;
    } while (static_cast<int>(chosen.size()) < wanted);

    float weightSum = 0;
    for (float w : weights) weightSum += w;
    QuestData quest;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // With a total of 800 and weights 0.3 and 0.9 the sum is 1.2, the shares are 0.25 and
        // 0.75, and the quotas 200 and 600. Each quota is rounded on its own, so their sum can
        // differ slightly from the total.
        const float share = weights[i] / weightSum;
        quest.NeededBubbles[chosen[i]] = RoundQuota(total * static_cast<double>(share));
        quest.ProgressBubbles[chosen[i]] = HexavigesimalNumber();
    }
    quest.QuestId = row.QuestId;
    // Provisional: QuestSelected sets it again, so the time limit counts from acceptance and not
    // from the draw.
    quest.StartPoint = DateTime::Now();
    if (row.RewardPool.empty())
        engine::Log::Error("Configuration error: the project row " + std::to_string(row.QuestId) +
                           " has no reward pool; its projects pay nothing");
    // The reward is drawn from the date's seed like the quotas: a relaunch must not draw another.
    quest.QuestRewardId = row.RewardPool.empty() ? -1
                                                 : row.RewardPool[static_cast<std::size_t>(engine::Random::Range(
                                                       0, static_cast<std::int32_t>(row.RewardPool.size())))];
    quest.DayId = dayCounter;
    quest.Name = row.Difficulty;
    return quest;
}

// Returns whether the project was started. Both the project and its slot must be Running before
// the check at the end, because CheckRunningQuest completes only a running project; one that
// completes there still returns true.
bool QuestService::QuestSelected(const std::shared_ptr<QuestData>& selectedQuest) {
    UserData* user = User();
    QuestState* day = selectedQuest ? CalendarDay(selectedQuest->DayId) : nullptr;
    // One project a calendar day: a day already played (also after the clock was set back) or one
    // outside the calendar starts none.
    if (!user || !day || *day != QuestState::Available) return false;
    QuestAccaptedToday = true;
    selectedQuest->StartPoint = DateTime::Now();
    RunningQuest = selectedQuest;
    user->RunningQuest = selectedQuest;
    selectedQuest->State = QuestState::Running;
    *day = QuestState::Running;
    // A project that asks for nothing is done at once.
    CheckRunningQuest(false);
    return true;
}

// ---------------------------------------------------------------- bubbles

void QuestService::GenerateBubble(engine::Vector3 position, EmployeeSubType type, float amount, bool offlineCheck) {
    // Written as a negated comparison so that NaN is dropped along with zero and negative amounts;
    // a NaN added to the progress could not be removed again.
    if (!(amount > 0.f) || !std::isfinite(amount)) return;
    QuestData* quest = RunningQuest.get();
    if (!quest || quest->State != QuestState::Running) return;
    auto needed = quest->NeededBubbles.find(type);
    if (needed == quest->NeededBubbles.end()) return;
    HexavigesimalNumber& progress = quest->ProgressBubbles[type];
    if (progress > needed->second) return;
    progress += static_cast<double>(amount);
    // Progress stops at the quota, so a surplus of one type cannot lift the summed ratio for
    // another. With a quota of 50 and progress 48, an amount of 5 is cut to 50 and shows no
    // bubble, while an amount of 2 reaches exactly 50 and does.
    if (progress > needed->second)
        progress = needed->second;
    else
        TrySpawnGraphicBubble(position, type, amount);
    CheckRunningQuest(offlineCheck);
}

// Visual only: the progress is already counted, so a skipped bubble costs the player nothing. At
// 31 frames per second or more each call goes on to the animation; below that only one call in
// bubbleLagCap does. A frame time of 0 counts as fast.
void QuestService::TrySpawnGraphicBubble(engine::Vector3 position, EmployeeSubType type, float) {
    if (!ready) return;
    const double smooth = engine::World::Get().smoothDeltaTime();
    const double fps = smooth > 0 ? 1.0 / smooth : std::numeric_limits<double>::infinity();
    if (fps >= 31) {
        // Keeps the counter prefilled, so when the frame rate drops, the first slow call counts as
        // the eleventh and is still shown if the cap is 11 or less.
        bubbleLagCounter = 10;
        skippedBubbleCounter = 0;
    } else {
        ++bubbleLagCounter;
        if (bubbleLagCounter < bubbleLagCap) return;
        bubbleLagCounter = 0;
        // Counts bubbles shown while slow. The eleventh raises the cap by 5, so with a cap of 10
        // one call in ten is shown at first and then one in fifteen. A fast frame resets both
        // counters but leaves the cap raised.
        if (++skippedBubbleCounter > 10) {
            bubbleLagCap += 5;
            skippedBubbleCounter = 0;
        }
    }
    auto* animations = ServiceManager::TryGetService<ScreenAnimationService>();
    if (!animations) return;
    const auto& sprites = ResourcesHelper::QuestBubbleSprites();
    auto sprite = sprites.find(type);
    engine::RectTransform* anchor = animations->botUi ? animations->botUi->QuestAnchor.get() : nullptr;
    animations->PlayBubbleAnimation(position + engine::Vector3{0, 0.5f, 0}, anchor,
                                    sprite == sprites.end() ? nullptr : sprite->second);
    SoundSystem::PlaySound(BubbleSound, position, 25, MixerGroups::Employees, 1);
}

// Call it only while the project is Running, as both callers here ensure: the deadline test does
// not look at the state and would fail a completed project. offlineCheck skips that test, because
// AddOfflineBubbles credits only time before the deadline and a project finished within it must
// count, however late the player returns.
void QuestService::CheckRunningQuest(bool offlineCheck) {
    QuestData* quest = RunningQuest.get();
    if (!quest) return;
    if (!offlineCheck && quest->StartPoint + kOneDay < DateTime::Now()) QuestFailed();
    HexavigesimalNumber quota, progress;
    bool done = true;
    // Each type has to reach its own quota. Without any quota done stays true and the project
    // completes at once.
    for (const auto& [type, needed] : quest->NeededBubbles) {
        const HexavigesimalNumber& have = quest->ProgressBubbles[type];
        quota += needed;
        progress += have;
        if (have < needed) done = false;
    }
    const float ratio = Ratio(progress, quota);
    if (done && quest->State == QuestState::Running) QuestSuccess();
    // Raised after the state changes above, so a listener that reads the project already finds it
    // completed or failed.
    QuestUpdateEvent.Invoke(ratio);
}

// ---------------------------------------------------------------- completion and claim

QuestState* QuestService::CalendarDay(int dayId) const {
    UserData* user = User();
    if (!user || dayId < 0 || dayId >= kCalendarDays || static_cast<std::size_t>(dayId) >= user->StreakProgress.size())
        return nullptr;
    // Points into the user's calendar. ResetStreak reassigns that vector, so do not keep the
    // pointer across CheckStreak, which may call it.
    return &user->StreakProgress[static_cast<std::size_t>(dayId)];
}

// Reached from a running project and, through the premium skip, from a failed one, so only
// Completed is turned away. The local shared pointer keeps the project alive if a popup handler
// replaces RunningQuest.
void QuestService::QuestSuccess() {
    const std::shared_ptr<QuestData> quest = RunningQuest;
    if (!quest || quest->State == QuestState::Completed) return;
    QuestState* day = CalendarDay(quest->DayId);
    if (day && *day == QuestState::Completed) return;
    quest->State = QuestState::Completed;
    quest->RewardClaimed = false;
    if (day) *day = QuestState::Completed;
    claimMarksDay_ = day != nullptr;
    OpenRewardPopup(quest);
    // Comes last because a full streak restarts the calendar here. That clears claimMarksDay_, so
    // a later claim of this project cannot mark a day in the new streak.
    CheckStreak();
}

// The claim holds this project itself, so it pays the right one even if another has been started
// by then. RewardClaimed stays false until the claim, which is how LoadData knows to open the
// popup again.
void QuestService::OpenRewardPopup(const std::shared_ptr<QuestData>& quest) {
    // The handler finds the service when it runs: the popup may outlive it.
    auto claim = [quest] {
        PayOnClaim(quest->QuestReward(), [quest] {
            if (QuestService* self = Self()) self->PayReward(quest);
        });
    };
    QuestRewardPopupRequest request{quest->QuestReward(), claim};
    QuestRewardPopupRequest::Wanted.Invoke(request);
    rewardPopup = engine::Ref<engine::Component>(request.opened);
}

// Leaves currency to RewardQuestEffect, which pays through the animation; RewardQuestValues pays
// either kind directly. A missing reward is not a currency either, so it reaches PayReward and is
// logged there.
void QuestService::RewardQuest() {
    if (RunningQuest && !dynamic_cast<QuestReward_Currency*>(RunningQuest->QuestReward().get()))
        PayReward(RunningQuest);
}

void QuestService::RewardQuestValues() {
    if (RunningQuest) PayReward(RunningQuest);
}

void QuestService::RewardQuestEffect() {
    const std::shared_ptr<QuestData> quest = RunningQuest;
    if (!quest) return;
    QuestRewardPtr reward = quest->QuestReward();
    if (!dynamic_cast<QuestReward_Currency*>(reward.get())) return;
    PayOnClaim(reward, [quest] {
        if (QuestService* self = Self()) self->PayReward(quest);
    });
}

// The claimed flag is set before the grant, so a second claim, or one made from within the grant,
// pays nothing. It also stays set when the grant fails, so a broken reward is not tried again.
void QuestService::PayReward(const std::shared_ptr<QuestData>& quest) {
    if (quest->RewardClaimed) return;
    quest->RewardClaimed = true;
    quest->State = QuestState::Completed;
    if (quest == RunningQuest && claimMarksDay_)
        if (QuestState* day = CalendarDay(quest->DayId)) *day = QuestState::Completed;
    if (auto reward = quest->QuestReward())
        Grant(*reward);
    else
        engine::Log::Error("Configuration error: no quest reward has the id " + std::to_string(quest->QuestRewardId) +
                           "; the project pays nothing");
}

// Catches what Add throws, so a bad reward neither breaks the claim nor stops CheckStreak halfway
// through the calendar.
void QuestService::Grant(QuestReward_Base& reward) {
    try {
        reward.Add();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Configuration error: a quest reward could not be granted: ") + e.what());
    }
}

// Hands pay to the goodie animation for a currency and otherwise runs it at once. The cast of a
// null reward gives null too, so a missing reward is paid directly and PayReward logs it.
void QuestService::PayOnClaim(const QuestRewardPtr& reward, std::function<void()> pay) {
    auto* currency = dynamic_cast<QuestReward_Currency*>(reward.get());
    auto* animations = currency ? ServiceManager::TryGetService<ScreenAnimationService>() : nullptr;
    if (!animations) {
        if (pay) pay();
        return;
    }
    BlimpDataBlock block;
    const auto& sprites = ResourcesHelper::OfferSprites();
    if (auto it = sprites.find(currency->Type); it != sprites.end()) block.Sprite = it->second;
    block.Amount = currency->GetRewardText();
    block.Type = currency->Type;
    engine::Camera* camera = engine::Camera::main();
    const float height = camera ? camera->transform()->position().y : 0.f;
    animations->PlayGoodieAnimation({0.5f, 0.5f + height, 0}, block, std::move(pay));
}

// ---------------------------------------------------------------- failure

void QuestService::QuestFailed() {
    // Not final: CompleteQuestWithPremium accepts a project failed here, and QuestSuccess then
    // overwrites the day with Completed. For that reason the streak is not checked yet.
    if (!RunningQuest) return;
    RunningQuest->State = QuestState::Failed;
    if (QuestState* day = CalendarDay(RunningQuest->DayId)) *day = QuestState::Failed;
    EventFailedPopupWanted.Invoke();
}

// An id without a sheet row throws std::out_of_range; in CompleteQuestWithPremium that happens
// before the purchase begins.
int QuestService::GetPremiumSkipPrice(int questId) const {
    return LoadPartsOfConfig::AllQuests.at(questId).PremiumSkipCost;
}

bool QuestService::CompleteQuestWithPremium() {
    // A second tap after the completion must not charge again.
    if (!RunningQuest || RunningQuest->State != QuestState::Failed) return false;
    auto* users = ServiceManager::TryGetService<UserService>();
    if (!users) return false;
    const HexavigesimalNumber price(GetPremiumSkipPrice(RunningQuest->QuestId));
    const PurchaseAnswer answer = ItemPurchase::Buy(users, Quoted(price, OfferType::HardCurrencyOffer), [this] {
        QuestSuccess();
        return true;
    });
    // Other refusals open no popup here; the caller learns of them only through the false result.
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) users->OpenNotEnoughPremiumPopup();
    return answer.Allowed();
}

// Unlike QuestFailed it asks for no popup and goes straight on to the streak check.
void QuestService::QuestFailedFull() {
    if (!RunningQuest) return;
    RunningQuest->State = QuestState::Failed;
    if (QuestState* day = CalendarDay(RunningQuest->DayId)) *day = QuestState::Failed;
    CheckStreak();
}

// Changes the project only. Its calendar slot keeps its state, so a day marked Running stays used
// up and is not counted among the failed days.
void QuestService::AbortQuest() {
    if (RunningQuest) RunningQuest->State = QuestState::Failed;
}

// ---------------------------------------------------------------- offline bubbles

float QuestService::BubbleTicksPerDay(Employee role) {
    const auto& sheet = LoadPartsOfConfig::OfflineSimulationValueSheet;
    switch (role) {
        case Employee::Artist:
        case Employee::Marketing:
        case Employee::Programmer:
        case Employee::Trainer:
        case Employee::Support:
            return sheet.BubbleTicksPerDayStationary;
        case Employee::Designer:
        case Employee::Janitor:
        case Employee::Lead:
        case Employee::Technician:
            return sheet.BubbleTicksPerDayMoving;
        // A rate of 0 makes GenerateBubble drop the offline amount, and in QuestTimeNeeded it
        // divides to infinity, which is reported as never.
        default:
            return 0;
    }
}

// Credits the running project with what the staff made while the game was closed. It needs
// user->LastTime to still hold the previous save; had it already moved to now, the span would be
// empty.
void QuestService::AddOfflineBubbles() {
    QuestData* quest = RunningQuest.get();
    UserData* user = User();
    // Only a running project counts: a completed or failed one keeps its state.
    if (!quest || !user || quest->State != QuestState::Running) return;
    const DateTime now = DateTime::Now();
    const DateTime deadline = quest->StartPoint + kOneDay;
    if (now > deadline && user->LastTime > deadline) {
        quest->State = QuestState::Failed;
        return;
    }
    // From the later of the last save and the start to the earlier of now and the deadline; a
    // clock set back gives nothing rather than less.
    const DateTime from = std::max(user->LastTime, quest->StartPoint);
    // Started at 10:00, last saved at 18:00 and reopened at noon the next day: the span runs from
    // 18:00 to the deadline at 10:00, which is 16 hours or 57600 seconds.
    const DateTime to = std::min(now, deadline);
    const double seconds = to > from ? (to - from).TotalSeconds() : 0.0;
    auto* factoryService = ServiceManager::TryGetService<FactoryService>();
    FactoryBehaviour* tower = factoryService ? factoryService->CurrentFactory.get() : nullptr;
    if (tower && seconds > 0) {
        auto* offline = ServiceManager::TryGetService<OfflineSimulation>();
        const double multiplier = offline ? offline->GetArtistJanitorMultiplier() : 1.0;
        const double days = seconds / TimeService::MaximumTimeDay;
        // GenerateBubble may complete the project and open popups: walk a copy of the list.
        const std::vector<engine::Ref<EmployeeBehaviour>> staff = tower->AllEmployees;
        for (const auto& ref : staff) {
            EmployeeBehaviour* employee = ref.get();
            if (!employee) continue;
            // Half a day at 200 ticks per day with a multiplier of 1 gives 100 bubbles for this
            // employee.
            const double amount = multiplier * (days * BubbleTicksPerDay(employee->Type));
            // The true flag matters: without it the first employee's bubbles would fail a project
            // whose deadline passed while the player was away, before the others were counted.
            GenerateBubble({0, 0, 0}, employee->SubType, static_cast<float>(amount), true);
        }
    }
    // The deadline is judged only after all staff have been credited, so a project they finished
    // in time stays completed.
    if (quest->State != QuestState::Completed && now > deadline) QuestFailed();
}

// ---------------------------------------------------------------- queries

float QuestService::GetTotalQuestProgress() const {
    // No project gives 0, while a project without quotas gives 1 through Ratio. Progress is looked
    // up with find, so asking never adds entries.
    const QuestData* quest = RunningQuest.get();
    if (!quest) return 0;
    HexavigesimalNumber quota, progress;
    for (const auto& [type, needed] : quest->NeededBubbles) {
        quota += needed;
        if (auto it = quest->ProgressBubbles.find(type); it != quest->ProgressBubbles.end()) progress += it->second;
    }
    return Ratio(progress, quota);
}

// Throws without a project, and at() throws for a type the project does not ask for, so check both
// before calling.
float QuestService::GetQuestProgress(EmployeeSubType type) const {
    const QuestData* quest = RunningQuest.get();
    if (!quest) throw std::out_of_range("GetQuestProgress: there is no running project");
    const HexavigesimalNumber& needed = quest->NeededBubbles.at(type);
    auto have = quest->ProgressBubbles.find(type);
    return Ratio(have == quest->ProgressBubbles.end() ? HexavigesimalNumber() : have->second, needed);
}

TimeSpan QuestService::GetRemainingQuestTime() const {
    const QuestData* quest = RunningQuest.get();
    if (!quest || quest->State != QuestState::Running) return TimeSpan::Zero();
    const TimeSpan left = quest->StartPoint + kOneDay - DateTime::Now();
    // Overdue projects show zero until the next check fails them, and a clock set back before the
    // start shows no more than a full day.
    return std::clamp(left, TimeSpan::Zero(), kOneDay);
}

// Works out for each type how many days one employee would need for the rest, keeps the largest
// figure and divides it by the number of employees of that type. The longest possible TimeSpan
// stands for never.
TimeSpan QuestService::QuestTimeNeeded(bool& success) const {
    success = false;
    const QuestData* quest = RunningQuest.get();
    if (!quest || quest->State != QuestState::Running) return TimeSpan::Zero();
    auto* offline = ServiceManager::TryGetService<OfflineSimulation>();
    const double multiplier = offline ? offline->GetArtistJanitorMultiplier() : 1.0;
    double slowest = 0;
    EmployeeSubType slowestType = EmployeeSubType::Default;
    for (const auto& [type, needed] : quest->NeededBubbles) {
        auto have = quest->ProgressBubbles.find(type);
        const HexavigesimalNumber remaining =
            needed - (have == quest->ProgressBubbles.end() ? HexavigesimalNumber() : have->second);
        const double days =
            remaining.GetDouble() / (multiplier * BubbleTicksPerDay(ResourcesHelper::GetEmployeeParentType(type)));
        if (days > slowest) {
            slowest = days;
            slowestType = type;
        }
    }
    const TimeSpan never = TimeSpan::FromTicks(std::numeric_limits<std::int64_t>::max());
    if (slowest > 1 || std::isnan(slowest)) return never;
    if (slowest == 0) {
        success = true;
        return TimeSpan::Zero();
    }
    auto* factoryService = ServiceManager::TryGetService<FactoryService>();
    const int count = factoryService ? factoryService->CountEmployeeSubType(slowestType) : 0;
    if (count <= 0) return never;
    // With 50 bubbles left at 200 per day one employee needs 0.25 days, and two need 0.125. The
    // factor turns days into seconds.
    const TimeSpan time = TimeSpan::FromSeconds(slowest / count * TimeService::MaximumTimeDay);
    success = quest->StartPoint + kOneDay > DateTime::Now() + time;
    return time;
}

// ---------------------------------------------------------------- menus

void QuestService::OpenQuestMenuPopup() {
    auto* popups = ModuleManager::GetModule<IPopupModule>();
    UserData* user = User();
    if (!popups || !user) return;
    if (user->QuestsUnlocked) {
        popups->OpenPopup(LoadPopupTemplateOrPlain(MenuPopupPath), nullptr, popup_layer::kOverScreen, kCloseOthers,
                          kShowBlocker);
        return;
    }
    auto data = std::make_shared<UnlockExplenationData>();
    data->HeadText = TranslationManager::GetTranslation(TranslationKeys::QuestExplenationHead);
    data->BodyText = TranslationManager::GetTranslation(TranslationKeys::QuestExplenationBody) + "\n\n" +
                     TranslationManager::GetTranslation(TranslationKeys::OlympiaUnlock) + " " +
                     std::to_string(LoadPartsOfConfig::GetQuestUnlockLevel()) + ".";
    data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::Confirm);
    const auto& circles = ResourcesHelper::SubTypeFullCircles();
    for (EmployeeSubType type : {EmployeeSubType::Designer_Level, EmployeeSubType::Programmer_Backend,
                                 EmployeeSubType::Marketing_Social, EmployeeSubType::Support_Admin}) {
        auto it = circles.find(type);
        // A missing picture still adds a null entry, so the other pictures keep their places.
        data->UnlockSprites.push_back(it == circles.end() ? nullptr : it->second);
    }
    data->UnlockSprites.push_back(ResourcesHelper::GetHeightGoalSprite(HeightUnlockId::unlock_projects));
    popups->OpenPopup(LoadPopupTemplateOrPlain(ExplanationPopupPath), data, popup_layer::kMessage, kCloseOthers,
                      kShowBlocker);
}

// ---------------------------------------------------------------- the reward table

void QuestService::GenerateQuestRewards() {
    // Rebuilds the whole table. Reward constructors throw on unreadable texts, so each row is
    // built in its own try block and a bad one costs only itself.
    QuestRewards.clear();
    for (const ::QuestRewards& row : LoadPartsOfConfig::AllQuestRewards) {
        const std::string what = "the quest reward " + std::to_string(row.QuestRewardId) + " (" + row.RewardType +
                                 " \"" + row.RewardName + "\")";
        // The first row that was built under an id wins. A row that failed to build leaves its id
        // free for a later one.
        if (QuestRewards.count(row.QuestRewardId)) {
            engine::Log::Error("Configuration error: " + what + " repeats its id and is skipped");
            continue;
        }
        try {
            QuestRewardPtr reward;
            if (row.RewardType == "Item")
                reward = std::make_shared<QuestReward_Item>(row);
            else if (row.RewardType == "Currency")
                reward = std::make_shared<QuestReward_Currency>(row);
            else if (row.RewardType == "Tickets")
                reward = std::make_shared<QuestReward_Ticket>(row);
            else if (row.RewardType == "TicketPool")
                reward = std::make_shared<QuestReward_TicketPool>(row);
            // A type that matches no branch leaves reward empty and adds no entry, so looking up
            // its id gives null.
            if (reward) QuestRewards.emplace(row.QuestRewardId, std::move(reward));
        } catch (const std::exception& e) {
            engine::Log::Error("Configuration error: " + what + " is skipped: " + e.what());
        }
    }
}

// ---------------------------------------------------------------- the streak

DateTime QuestService::GetStreakEndDay() const {
    UserData* user = User();
    if (!user) return {};
    const auto failed =
        static_cast<int>(std::count(user->StreakProgress.begin(), user->StreakProgress.end(), QuestState::Failed));
    // On day 10 with one failed day the second date is the start plus 12 days. Each failure brings
    // it a day closer, and kStreakLength limits it from above.
    return std::min(user->StreakStarted.AddDays(kStreakLength),
                    user->StreakStarted.AddDays(CurrentDay).AddDays(3 - failed));
}

void QuestService::ResetStreak(bool tomorrow) {
    UserData* user = User();
    if (!user) return;
    const DateTime today = DateTime::Today();
    // Starting tomorrow keeps the day on which a streak was finished from also counting as the
    // first day of the next.
    user->StreakStarted = tomorrow ? today.AddDays(1) : today;
    user->StreakProgress.assign(kCalendarDays, QuestState::Available);
    user->StreakRewardsCollected.clear();
    // Draws from 0 up to the number of sets minus one, and GetNextStreakReward uses the result as
    // a key, so the sets must be numbered from 0 without gaps.
    user->StreakRewardId = engine::Random::Range(0, static_cast<std::int32_t>(LoadPartsOfConfig::StreakRewards.size()));
    // A project completed in the streak that ended marks nothing in this one.
    claimMarksDay_ = false;
}

// Counts completed days over the whole calendar; failed days in between do not restart the count.
// It may run after any change, because milestones already paid are remembered.
void QuestService::CheckStreak() {
    UserData* user = User();
    if (!user) return;
    int completed = 0;
    for (QuestState state : user->StreakProgress) {
        if (state != QuestState::Completed) continue;
        ++completed;
        if (completed % 7 != 0) continue;
        auto& collected = user->StreakRewardsCollected;
        if (std::find(collected.begin(), collected.end(), completed) != collected.end()) continue;
        // Recorded before the grant, so a reward that fails or is missing is logged once and not
        // tried again at each check.
        collected.push_back(completed);
        // The lookup expects the days before this one: 7 completed days pass 6, and 6 / 7 gives 0,
        // the first reward. Passing 7 would skip to the second.
        if (QuestRewardPtr reward = GetNextStreakReward(completed - 1))
            Grant(*reward);
        else
            engine::Log::Error("Configuration error: the streak reward set " + std::to_string(user->StreakRewardId) +
                               " has no reward for " + std::to_string(completed) + " days");
    }
    // Must stay after the loop, since ResetStreak reassigns the vector being walked.
    if (completed == kStreakLength) ResetStreak(true);
}

// Gives the reward the player is working towards: 0 to 6 completed days give the first, 7 to 13
// the second, and 28 or more none.
QuestRewardPtr QuestService::GetNextStreakReward(int successDays) const {
    UserData* user = User();
    if (!user) return nullptr;
    auto set = LoadPartsOfConfig::StreakRewards.find(user->StreakRewardId);
    if (set == LoadPartsOfConfig::StreakRewards.end()) return nullptr;
    int id = 0;
    switch (successDays / 7) {
        case 0:
            id = set->second.FirstReward;
            break;
        case 1:
            id = set->second.SecondReward;
            break;
        case 2:
            id = set->second.ThirdReward;
            break;
        case 3:
            id = set->second.FourthReward;
            break;
        default:
            return nullptr;
    }
    auto it = QuestRewards.find(id);
    return it == QuestRewards.end() ? nullptr : it->second;
}

// Integer division rounds down to the last milestone: 0 to 6 give 7, and 7 itself already gives
// 14.
int QuestService::GetNextStreakRewardDay(int successfulDays) { return successfulDays / 7 * 7 + 7; }

// ---------------------------------------------------------------- developer operations

void QuestService::DEBUGFINISHQUEST() {
    if (!RunningQuest) return;
    // Walks a copy, because the last quota met completes the project and its handlers may replace
    // RunningQuest during the loop.
    const auto needed = RunningQuest->NeededBubbles;
    for (const auto& [type, quota] : needed) GenerateBubble({0, 0, 0}, type, quota.GetFloat(), false);
}

void QuestService::DEBUGNEWDAY() {
    // Moves only the day count. The seed still comes from the real date, so the same projects are
    // drawn again under the next DayId.
    ++DEBUGADDDAYS;
    GenerateDailyQuests();
}

void QuestService::OnRegister() { ServiceManager::Provide<QuestBubbles>(this); }

}  // namespace game

/*
 * Turns the goal table into two floor-sorted lists, pays the goal whose floor has just been
 * reached, and keeps the blimps pointed at what comes next. Set-up has two stages:
 * OnInitializedAll fills the lists and services, and InitializeInScene then builds the blimps,
 * subscribes to the floor count and replays floors it has not yet counted. From there a floor
 * change runs through OnLevelBuild, which picks one goal, to AddRewardToUser, which records the
 * lockout id, moves the blimps and grants the reward. The profile's ThisTimeHeighest and
 * LockedHeightGoals decide what can still pay, so both are written before anything is granted.
 */
#include "progression/height_goal_service.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "framework/enum_names.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/helpers/list_extensions.h"
#include "framework/hexa/amount_text.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/buff_service.h"
#include "progression/goal_blimp.h"
#include "progression/quest_service.h"
#include "progression/spy_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/logging_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tutorial_gates.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"

namespace game {

namespace {

bool Contains(const std::vector<std::int32_t>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Keeps the profile's unlock lists free of duplicates when the same reward is granted again in a
// later run.
template <class T>
void AddOnce(std::vector<T>& list, T value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char can hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A reference can still resolve while its object waits to be destroyed, so both the component and
// its game object are checked before either is used or destroyed again.
template <class B>
bool Live(const engine::Ref<B>& ref) {
    B* b = ref.get();
    return b && !b->IsPendingDestroy() && !b->gameObject()->IsPendingDestroy();
}

}  // namespace

HeightGoalReward::HeightGoalReward(const HeightGoals& row)
    : Level(row.Level),
      OtherId(row.OtherId),
      GreatReward(row.GreatReward),
      OnlyOnce(row.OnlyOnce),
      LockoutId(row.LockoutId) {
    // UnlockId only selects the picture, here and in Record. The grant itself compares the OtherId
    // text in AddOtherReward, so the fallback value never unlocks anything.
    UnlockId = EnumParse<HeightUnlockId>(row.OtherId, true).value_or(HeightUnlockId::olympia_full);
    // An unreadable amount leaves Amount at its default and logs the row; the goal stays in the
    // lists and is still reached like the others.
    if (auto amount = HexavigesimalNumber::TryParse(row.Amount)) {
        Amount = *amount;
    } else {
        engine::Log::Error("Configuration error: the height goal at floor " + std::to_string(row.Level) +
                           " has the amount \"" + row.Amount + "\", which is not a number; it pays 0");
    }
    Type = LoadPartsOfConfig::GetOfferTypeByCode(row.RewardType);
}

// ---------------------------------------------------------------- set-up

UserData* HeightGoalService::User() const { return userService_ ? userService_->User() : nullptr; }

void HeightGoalService::OnInitializedAll() {
    userService_ = ServiceManager::TryGetService<UserService>();
    factoryService_ = ServiceManager::TryGetService<FactoryService>();
    screenAnimationService_ = ServiceManager::TryGetService<ScreenAnimationService>();
    ticketService_ = ServiceManager::TryGetService<TicketService>();
    buffService_ = ServiceManager::TryGetService<BuffService>();
    loggingService_ = ServiceManager::TryGetService<LoggingService>();
    // Both lists are rebuilt from empty, so a second call does not double the goals.
    possibleGoals.clear();
    greatRewards.clear();
    for (const HeightGoals& row : LoadPartsOfConfig::GenerateHeightGoals()) {
        possibleGoals.emplace_back(row);
        if (row.GreatReward) greatRewards.emplace_back(row);
    }
    std::stable_sort(greatRewards.begin(), greatRewards.end(),
                     [](const HeightGoalReward& a, const HeightGoalReward& b) { return a.Level < b.Level; });
    // Later code depends on this order: NextGoal returns the first match, and OnLevelBuild expects
    // the only-once goals of a floor ahead of the repeatable ones. The stable sort keeps sheet
    // order between goals that tie on both.
    std::stable_sort(possibleGoals.begin(), possibleGoals.end(),
                     [](const HeightGoalReward& a, const HeightGoalReward& b) {
                         if (a.Level != b.Level) return a.Level < b.Level;
                         return a.OnlyOnce && !b.OnlyOnce;
                     });
    // Removing before adding keeps a single subscription, so one reset rebuilds the blimps once.
    if (userService_) userService_->EventReset.RemoveThenAdd(this, &HeightGoalService::OnFactoryReset);
}

void HeightGoalService::DestroyBlimps() {
    for (auto& blimp : currentBlimps)
        if (Live(blimp)) engine::Object::Destroy(blimp->gameObject());
    currentBlimps.clear();
}

// Safe to repeat: the old blimps go first, then new ones are made, and only then are they moved,
// since MoveBlimpToNextLevel works on the blimps that exist at that moment.
void HeightGoalService::InitializeInScene() {
    DestroyBlimps();
    // A great blimp of an earlier scene would be left flying beside the new one.
    if (Live(greatBlimp)) engine::Object::Destroy(greatBlimp->gameObject());
    greatBlimp.reset();
    if (!BlimpPrefab) BlimpPrefab = engine::Templates::Load(GoalBlimp::kBlimpTemplatePath);
    if (!GreatBlimpPrefab) GreatBlimpPrefab = engine::Templates::Load(GoalBlimp::kGreatBlimpTemplatePath);
    // A negative setting counts as zero, which simply makes no small blimps.
    const int count = std::max(numberOfBlimps, 0);
    for (int k = 0; k < count; ++k) {
        engine::GameObject* go = BlimpPrefab ? BlimpPrefab->Instantiate(nullptr) : nullptr;
        GoalBlimp* blimp = go ? go->GetComponentInChildren<GoalBlimp>(true) : nullptr;
        if (!blimp) {
            engine::Log::Error("The blimp template builds no blimp");
            // Without a blimp component nothing would keep hold of the built object, so it is
            // removed here rather than left in the scene.
            if (go) engine::Object::Destroy(go);
            continue;
        }
        // Out of step: the blimps follow each other round the tower.
        blimp->PlayIdle(static_cast<float>(k) / static_cast<float>(count));
        // Each in its own lane: signs showing the same goal would otherwise lie on each other (the
        // great blimp shares the first, on its own side of the sky).
        blimp->Lane = k;
        currentBlimps.emplace_back(blimp);
    }
    if (engine::GameObject* go = GreatBlimpPrefab ? GreatBlimpPrefab->Instantiate(nullptr) : nullptr) {
        greatBlimp = engine::Ref<GoalBlimp>(go->GetComponentInChildren<GoalBlimp>(true));
        if (!greatBlimp) engine::Log::Error("The great blimp template builds no great blimp");
    }
    // The routine waits out two frames, so its check comes after the placement done further down
    // in this method.
    StartRoutine(CheckTutorialBlimpRoutine());
    // Held once: a reset calls this again.
    if (factoryService_)
        factoryService_->EventCurrentLevelsChanged.RemoveThenAdd(this, &HeightGoalService::OnLevelBuild);
    const UserData* user = User();
    // Blimps are aimed from the highest floor already counted in this run; without a profile they
    // start from floor 0.
    MoveBlimpToNextLevel(user ? user->ThisTimeHeighest : 0, true);
    // Floors built before the goals listened are reached now, one by one.
    if (factoryService_ && user)
        for (int level = user->ThisTimeHeighest + 1; level <= factoryService_->CurrentLevels(); ++level)
            OnLevelBuild(level);
}

void HeightGoalService::OnFactoryReset() {
    // The profile is read again inside InitializeInScene, so the new blimps aim from whatever
    // ThisTimeHeighest holds when the reset event arrives.
    if (Live(greatBlimp)) engine::Object::Destroy(greatBlimp->gameObject());
    greatBlimp.reset();
    InitializeInScene();
}

// Hides the great blimp while the tutorial is still running; ForceEnableGreatBlimp brings it back.
// The reference is tested after the waits because a reset may have replaced the blimp meanwhile.
engine::Routine HeightGoalService::CheckTutorialBlimpRoutine() {
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForEndOfFrame();
    if (!TutorialGates::Done && greatBlimp) greatBlimp->HideBlimp();
}

void HeightGoalService::ForceEnableGreatBlimp() {
    if (greatBlimp) greatBlimp->ShowBlimp();
}

void HeightGoalService::DisableAllBlimps(bool disable) {
    if (Live(greatBlimp)) greatBlimp->gameObject()->SetActive(!disable);
    const int count = static_cast<int>(currentBlimps.size());
    for (int k = 0; k < count; ++k) {
        GoalBlimp* blimp = currentBlimps[static_cast<std::size_t>(k)].get();
        if (!blimp) continue;
        blimp->gameObject()->SetActive(!disable);
        // Showing restarts the idle movement with the same spacing as at creation: three blimps
        // start at 0, 1/3 and 2/3. The floor of 1 guards the division when the setting is zero or
        // negative.
        if (!disable) blimp->PlayIdle(static_cast<float>(k) / static_cast<float>(std::max(numberOfBlimps, 1)));
    }
}

// ---------------------------------------------------------------- reaching a floor

void HeightGoalService::OnLevelBuild(int value) {
    UserData* user = User();
    // A floor counts once per run. Repeated notifications, or a count lower than the run's
    // highest, stop here and cannot pay a goal twice.
    if (!user || user->ThisTimeHeighest >= value) return;
    user->ThisTimeHeighest = value;
    // The all-time record is separate from the run's height, so a new run logs a maximum only
    // after passing the best earlier one.
    if (user->HighestAchievedLevel < value) {
        user->HighestAchievedLevel = value;
        if (loggingService_) loggingService_->AchievedMaxLevel(value);
    }
    const HeightGoalReward* chosen = nullptr;
    // One goal at most is paid per floor. An only-once goal not yet locked wins at once; otherwise
    // the last goal of the floor is taken. With an only-once and a repeatable goal on floor 10,
    // the first run pays the only-once goal and later runs pay the repeatable one. If only a
    // locked goal is there, it is chosen but AddRewardToUser turns it down.
    for (const HeightGoalReward& goal : possibleGoals) {
        if (goal.Level != value) continue;
        if (goal.OnlyOnce && !Contains(user->LockedHeightGoals, goal.LockoutId)) {
            chosen = &goal;
            break;
        }
        chosen = &goal;
    }
    if (chosen) AddRewardToUser(*chosen);
}

// Repeatable goals can pay regardless of their lockout id. Without a profile nothing counts as
// locked, so the blimps can still show a goal.
bool HeightGoalService::CanPay(const HeightGoalReward& goal) const {
    const UserData* user = User();
    return !goal.OnlyOnce || !user || !Contains(user->LockedHeightGoals, goal.LockoutId);
}

void HeightGoalService::AddRewardToUser(const HeightGoalReward& reward) {
    UserData* user = User();
    if (!user) return;
    // Repeatable goals record their id too, but only an only-once goal is stopped by finding it
    // there. Recording comes before the blimps move, so NextGoal already skips a higher only-once
    // goal that shares this id.
    if (!Contains(user->LockedHeightGoals, reward.LockoutId))
        user->LockedHeightGoals.push_back(reward.LockoutId);
    else if (reward.OnlyOnce)
        return;
    EventHeightGoalReached.Invoke(reward.Level);
    MoveBlimpToNextLevel(reward.Level, false);
    if (reward.Type != OfferType::OtherOffer) {
        // The credit does not wait for the animation: the routine sleeps first, and losing the
        // blimps in that time costs the player nothing.
        StartRoutine(StartAnimationProcess());
        if (userService_) userService_->AddCurrency(reward.Amount, reward.Type);
        return;
    }
    UnlockPopupRequest popup;
    popup.Name = TranslationManager::GetTranslation("name_" + reward.OtherId);
    popup.Image = ResourcesHelper::GetHeightGoalSprite(reward.UnlockId);
    popup.Description = TranslationManager::GetTranslation("description_" + reward.OtherId);
    popup.HeadText = TranslationManager::GetTranslation(TranslationKeys::Unlocked);
    popup.ConfirmText = TranslationManager::GetTranslation(TranslationKeys::OK);
    // This condition performs the grant. A card reward returns the icon of the ticket drawn, which
    // replaces the general picture; a null result keeps the one set above. The popup is raised
    // afterwards, when the reward is already in place.
    if (engine::SpritePtr sprite = AddOtherReward(reward.OtherId)) popup.Image = sprite;
    EventUnlockPopupWanted.Invoke(popup);
}

// Ids are matched exactly, including letter case, and an unknown one is logged and grants nothing.
// Services that are absent are skipped, so a branch does whatever part it can.
engine::SpritePtr HeightGoalService::AddOtherReward(const std::string& otherId) {
    UserData* user = User();
    auto log = [this](const char* content) {
        if (loggingService_) loggingService_->UnlockContent(content);
    };
    auto buff = [this](int shopBuffId) {
        if (buffService_) buffService_->GetBuff(shopBuffId, false);
    };
    // Draws one ticket at random and adds the whole amount to it, so tickets_02 gives 20 cards of
    // a single ticket rather than a mix. With no ticket service or no candidate it adds nothing
    // and returns null.
    auto cards = [this](int amount) -> engine::SpritePtr {
        if (!ticketService_) return nullptr;
        std::vector<Ticket*> possible = ticketService_->GetAllPossibleTickets();
        if (possible.empty()) return nullptr;
        Ticket* ticket = ListExtensions::GetRandom(possible);
        if (!ticket) return nullptr;
        ticketService_->AddTicket(ticket->ID, amount);
        return ResourcesHelper::GetTicketIcon(ticket->IconId);
    };
    if (otherId == "unlock_investors") {
        if (userService_) userService_->UnlockInvestors();
        if (user)
            for (InvestorType type : {InvestorType::Golf, InvestorType::Bow, InvestorType::Jump})
                AddOnce(user->UnlockedInvestor, type);
    } else if (otherId == "unlock_spy") {
        if (user) user->SpyUnlocked = true;
        if (auto* spies = ServiceManager::TryGetService<SpyService>()) spies->SpyUnlocked();
        log("Spy");
    } else if (otherId == "unlock_projects") {
        if (auto* quests = ServiceManager::TryGetService<QuestService>()) quests->UnlockDailyQuests();
        EventMenuFeatureUnlocked.Invoke(otherId);
        log("Projects");
    } else if (otherId == "olympia_full") {
        if (user) user->OlympiaUnlocked = true;
        EventMenuFeatureUnlocked.Invoke(otherId);
        log("Olympia");
    } else if (otherId == "unlock_olympia_row") {
        if (user) user->OlympiaRowUnlocked = true;
        log("Row");
    } else if (otherId == "unlock_automat01") {
        if (user) AddOnce(user->UnlockedVendingMachines, VendingMachineType::BubbleTea);
    } else if (otherId == "tickets_01") {
        return cards(10);
    } else if (otherId == "tickets_02") {
        return cards(20);
    } else if (otherId == "tickets_03") {
        return cards(30);
    } else if (otherId == "skip_a_day") {
        buff(0);
    } else if (otherId == "skip_a_week") {
        buff(1);
    } else if (otherId == "energy_programmer") {
        buff(3);
    } else if (otherId == "energy_trainer") {
        buff(5);
    } else if (otherId == "energy_artist") {
        buff(7);
    } else if (otherId == "bubble_tea") {
        buff(9);
    } else {
        engine::Log::Error(otherId + " - No such function available. Tell your local Programmer to add it!");
    }
    return nullptr;
}

// ---------------------------------------------------------------- blimps

const HeightGoalReward* HeightGoalService::NextGoal(int currentLevel) const {
    // The list is sorted by floor, so the first match is the lowest. The returned pointer refers
    // into possibleGoals and holds only until that list is rebuilt.
    for (const HeightGoalReward& goal : possibleGoals)
        if (goal.Level > currentLevel && CanPay(goal)) return &goal;
    return nullptr;
}

BlimpDataBlock HeightGoalService::Record(const HeightGoalReward& goal, bool greatSign) const {
    BlimpDataBlock record;
    record.Level = goal.Level;
    if (goal.Type == OfferType::OtherOffer) {
        record.Sprite = ResourcesHelper::GetHeightGoalSprite(goal.UnlockId);
        // The great sign shows only the picture for a reward of this kind; the small signs add its
        // translated name, looked up by the lower-case id.
        if (!greatSign) record.Amount = TranslationManager::GetTranslation(Lower(goal.OtherId));
        return record;
    }
    const auto& sprites = ResourcesHelper::OfferSprites();
    if (auto it = sprites.find(goal.Type); it != sprites.end()) record.Sprite = it->second;
    record.Amount = AmountText(goal.Amount);
    record.Type = goal.Type;
    return record;
}

void HeightGoalService::MoveBlimpToNextLevel(int currentLevel, bool force) {
    const HeightGoalReward* next = NextGoal(currentLevel);
    // With no goal left, a forced move destroys the blimps and empties the references, while an
    // ordinary move only hides the small ones, leaving them for the next reset to clean up.
    if (!next) {
        for (auto& blimp : currentBlimps) {
            if (!Live(blimp)) continue;
            if (force)
                engine::Object::Destroy(blimp->gameObject());
            else
                blimp->HideBlimp();
        }
        if (force) {
            currentBlimps.clear();
            if (Live(greatBlimp)) engine::Object::Destroy(greatBlimp->gameObject());
            greatBlimp.reset();
        }
        return;
    }
    // Height grows by 1.5 units per floor: a goal on floor 10 puts the blimps at 10 * 1.5 - 1.9 =
    // 13.1.
    const engine::Vector3 position{0, static_cast<float>(next->Level) * 1.5f - 1.9f, 1};
    const BlimpDataBlock record = Record(*next, false);
    for (auto& blimp : currentBlimps) {
        if (!Live(blimp)) continue;
        blimp->SetNewPosition(position, force);
        blimp->SetNewText(record, force);
        blimp->ShowBlimp();
    }
    if (!Live(greatBlimp)) return;
    greatBlimp->SetNewPosition(position, force);
    const HeightGoalReward* great = nullptr;
    // The search starts strictly above the next goal, so the great sign does not repeat the small
    // ones. With the next goal on floor 10 and great goals on 10 and 25, it shows 25.
    for (const HeightGoalReward& goal : greatRewards)
        if (goal.Level > next->Level) {
            great = &goal;
            break;
        }
    if (!great) {
        greatBlimp->HideBlimp();
        return;
    }
    // The new text is forced unless the next goal is itself a great one.
    greatBlimp->SetNewText(Record(*great, true), !next->GreatReward);
}

// Picks the blimp closest to the tower's centre line by its distance from x = 0: of blimps at -2,
// 0.5 and 3 it takes the one at 0.5. The choice is made after the delay because the blimps keep
// moving and may be replaced while it runs.
engine::Routine HeightGoalService::StartAnimationProcess() {
    co_await engine::WaitForSeconds(kFlyInDelay);
    GoalBlimp* nearest = nullptr;
    float best = 0;
    for (auto& ref : currentBlimps) {
        GoalBlimp* blimp = ref.get();
        if (!blimp || !blimp->BlimpTransform) continue;
        const float x = std::fabs(blimp->BlimpTransform->position().x);
        if (!nearest || x < best) {
            nearest = blimp;
            best = x;
        }
    }
    if (!nearest) co_return;
    // The sparkle starts where the blimp is when its sign turns off; the currency is paid already.
    nearest->EventTriggerAnimation.Add(
        [](engine::Vector3 position, const BlimpDataBlock& record, std::function<void()> done) {
            // The service is looked up when the event fires, so the handler holds no pointer to
            // this component and does not depend on it still existing.
            auto* animations = ServiceManager::TryGetService<ScreenAnimationService>();
            if (!animations) return;
            try {
                animations->PlayGoodieAnimation(position, record, std::move(done));
            } catch (const std::exception& e) {
                // A failed animation is logged and goes no further, so it cannot disturb the blimp
                // that raised the event.
                engine::Log::Error(std::string("Height goal fly-in: ") + e.what());
            }
        });
}

}  // namespace game

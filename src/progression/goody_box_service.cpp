/*
 * Spawns floating goody boxes at random intervals above the tower, handles their taps and pays
 * their rewards. After the player's load a routine waits, counts the live boxes and calls
 * SpawnBox, which hands out unopened start boxes before drawing by weight. A tap only asks for a
 * popup; the outcome comes back through BoxUICollected or BoxUIDismissed. Payment is separate:
 * rewards are queued with AddGoodyBoxRewardValues and each finished fly-in pays the one at the
 * front, so queue entries and fly-ins have to match in number and order.
 */
#include "progression/goody_box_service.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/service_manager.h"
#include "progression/goody_box_behaviour.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/logging_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"

namespace game {

namespace {
using L = LoadPartsOfConfig;

const GoodyBoxData* Row(int rewardId) {
    auto it = L::GoodyBoxDatas.find(rewardId);
    return it == L::GoodyBoxDatas.end() ? nullptr : &it->second;
}

/// An amount as a whole number, cut towards zero and held to the int range.
int WholeAmount(const HexavigesimalNumber& amount) {
    const double value = amount.GetDouble();
    // The negated test makes NaN give 0, like zero and negative amounts. The upper bound is
    // checked before the cast, because converting a double beyond the int range is undefined. 2.9
    // becomes 2.
    if (!(value > 0)) return 0;
    return value >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : static_cast<int>(value);
}

// A destroyed object can still be reachable while its destruction is pending; counting it as gone
// frees its place at once.
bool Live(const engine::Ref<GoodyBoxBehaviour>& ref) {
    GoodyBoxBehaviour* box = ref.get();
    return box && !box->IsPendingDestroy() && !box->gameObject()->IsPendingDestroy();
}
}  // namespace

// ---------------------------------------------------------------- set-up

void GoodyBoxService::OnInitializedAll() {
    factoryService_ = ServiceManager::TryGetService<FactoryService>();
    userService_ = ServiceManager::TryGetService<UserService>();
    screenAnimationService_ = ServiceManager::TryGetService<ScreenAnimationService>();
    ticketService_ = ServiceManager::TryGetService<TicketService>();
    loggingService_ = ServiceManager::TryGetService<LoggingService>();
    if (factoryService_)
        factoryService_->EventCurrentLevelsChanged.RemoveThenAdd(this, &GoodyBoxService::OnFactoryUpdate);
    minTime = L::GeneralFactory.GoodyBoxMinTime;
    maxTime = L::GeneralFactory.GoodyBoxMaxTime;
    maxBoxes = kMaxBoxes;
    const int slots = L::GeneralFactory.MaxGoodyBoxes;
    if (slots < kMinSlots)
        engine::Log::Warning("Configuration: GeneralFactory.MaxGoodyBoxes is " + std::to_string(slots) +
                             "; the goody boxes keep " + std::to_string(kMinSlots) + " places");
    positions.assign(static_cast<std::size_t>(std::max(slots, kMinSlots)), {});
    if (userService_) {
        userService_->EventOnLoadDone.RemoveThenAdd(this, &GoodyBoxService::PrepareFirstBoxes);
        userService_->EventReset.RemoveThenAdd(this, &GoodyBoxService::RemoveAllBoxes);
    }
    PrepareRandomGoody();
    Container();
}

engine::Transform* GoodyBoxService::Container() {
    if (engine::Transform* container = GoodieBoxPosition.get()) return container;
    engine::GameObject* go = engine::GameObject::Create("GoodieBoxPosition", transform());
    GoodieBoxPosition = go->transform();
    if (factoryService_) go->transform()->set_position({0, ContainerHeight(factoryService_->CurrentLevels()), 0});
    return go->transform();
}

float GoodyBoxService::ContainerHeight(int floors) {
    // 4 floors give 4.5 floor heights, so the boxes float half a floor above the top.
    return (static_cast<float>(floors) + 0.5f) * FactoryBehaviour::kFloorHeight;
}

void GoodyBoxService::PrepareRandomGoody() {
    allChances = 0;
    for (const auto& [id, row] : L::GoodyBoxDatas) allChances += row.Chance;
}

void GoodyBoxService::PrepareFirstBoxes() {
    // Unsubscribes itself, so only the first load after initialisation builds the list; a rebuild
    // would turn Spawned entries back to Free while their boxes still float.
    if (userService_) userService_->EventOnLoadDone.Remove(this, &GoodyBoxService::PrepareFirstBoxes);
    const UserData* user = userService_ ? userService_->User() : nullptr;
    FirstBoxes.clear();
    for (const GoodyBoxFirstRewards& row : L::GetFirstGoodyBoxRewards()) {
        if (!Row(row.GoodyBoxRewardId)) {
            engine::Log::Error("Configuration error: start goody box " + std::to_string(row.Number) +
                               " names the reward " + std::to_string(row.GoodyBoxRewardId) +
                               ", which the goody-box table lacks; the box is left out");
            continue;
        }
        // Only collected numbers are in the player's data, so a start box that was floating or
        // dismissed when the game closed is offered again.
        const bool opened = user && std::find(user->OpenedStartGoodyBoxes.begin(), user->OpenedStartGoodyBoxes.end(),
                                              row.Number) != user->OpenedStartGoodyBoxes.end();
        FirstBoxes.push_back(
            {row.Number, row.GoodyBoxRewardId, opened ? GoodyBoxState::Collected : GoodyBoxState::Free});
    }
    if (!spawning_) {
        spawning_ = true;
        StartRoutine(SpawnRoutine());
    }
}

// ---------------------------------------------------------------- spawning

float GoodyBoxService::NextWait() const {
    float wait = engine::Random::Range(minTime, maxTime);
    if (ticketService_) wait -= ticketService_->GetGoodieBoxtimeReduction();
    // A draw of 40 seconds with a reduction of 60 gives a wait of 0, not -20.
    return std::max(wait, 0.f);
}

engine::Routine GoodyBoxService::SpawnRoutine() {
    for (;;) {
        co_await engine::WaitForSeconds(NextWait());
        maxBoxes = kMaxBoxes;
        // The running count is replaced by a fresh one, so boxes that vanished without a tap do
        // not block new ones. Reaching the maximum, or SpawnBoxes being off, skips this turn only;
        // the loop goes on.
        totalBoxes = LiveBoxes();
        if (totalBoxes < maxBoxes && SpawnBoxes) SpawnBox(false);
    }
}

int GoodyBoxService::LiveBoxes() const {
    return static_cast<int>(std::count_if(positions.begin(), positions.end(), Live));
}

std::vector<GoodyBoxBehaviour*> GoodyBoxService::ActiveBoxes() const {
    std::vector<GoodyBoxBehaviour*> out;
    for (const auto& ref : positions)
        if (Live(ref)) out.push_back(ref.get());
    return out;
}

GoodyBoxConnection* GoodyBoxService::FirstBox(int number) {
    for (GoodyBoxConnection& box : FirstBoxes)
        if (box.Number == number) return &box;
    return nullptr;
}

std::optional<int> GoodyBoxService::GetRandomGoody() {
    const UserData* user = userService_ ? userService_->User() : nullptr;
    const bool olympia = user && user->OlympiaUnlocked;
    // Only the rewards the player may get take part, so that the draw always ends.
    std::vector<const GoodyBoxData*> allowed;
    float sum = 0;
    for (const auto& [id, row] : L::GoodyBoxDatas) {
        if (row.RewardType == OfferType::OlympiaOffer && !olympia) continue;
        allowed.push_back(&row);
        sum += std::max(row.Chance, 0.f);
    }
    if (allowed.empty() || !(sum > 0)) return std::nullopt;
    // Weights 10, 30 and 60 sum to 100; a draw of 35 passes the first running sum of 10 and stops
    // at 40, the second row. Negative weights count as 0 in both sums, which keeps the running sum
    // from falling.
    const float r = engine::Random::Range(0.f, sum);
    float running = 0;
    for (const GoodyBoxData* row : allowed) {
        running += std::max(row->Chance, 0.f);
        if (running >= r) return row->RewardId;
    }
    return allowed.back()->RewardId;
}

// Start boxes go out in table order, one per call: with the states Collected, Spawned and Free the
// third is taken. Random draws begin only when none is Free.
GoodyBoxBehaviour* GoodyBoxService::SpawnBox(bool tutorialVersion) {
    GoodyBoxConnection* start = nullptr;
    for (GoodyBoxConnection& box : FirstBoxes)
        if (box.State == GoodyBoxState::Free) {
            start = &box;
            break;
        }
    int rewardId = 0;
    if (start) {
        rewardId = start->RewardId;
    } else if (std::optional<int> drawn = GetRandomGoody()) {
        rewardId = *drawn;
    } else {
        engine::Log::Error(
            "Configuration error: the goody-box table has no reward with weight that the player "
            "may get; no goody box is spawned");
        return nullptr;
    }
    if (!GoodieBoxPrefab) GoodieBoxPrefab = GoodyBoxBehaviour::LoadTemplate();
    engine::GameObject* go = GoodieBoxPrefab ? GoodieBoxPrefab->Instantiate(Container()) : nullptr;
    GoodyBoxBehaviour* box = go ? go->GetComponentInChildren<GoodyBoxBehaviour>(true) : nullptr;
    if (!box) {
        engine::Log::Error("The goody-box template builds no goody box; none is spawned");
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    ++totalBoxes;
    box->GoodyId = rewardId;
    box->FirstBoxesId = -1;
    if (start) {
        box->FirstBoxesId = start->Number;
        // Set only once the box exists, so a failed build leaves the start box Free for the next
        // try.
        start->State = GoodyBoxState::Spawned;
    }
    box->EventGoodieBoxClicked.RemoveThenAdd(this, &GoodyBoxService::OnGoodyBoxClick);

    engine::Vector3 target{engine::Random::Range(-1.f, 1.f), 0, 0};
    auto slot = std::find_if(positions.begin(), positions.end(), [](const auto& ref) { return !Live(ref); });
    if (slot == positions.end()) {
        // A box beyond the places (the tutorial's, spawned at once) gets one more place, so that
        // it still follows the tower and goes at the reset.
        positions.emplace_back();
        slot = positions.end() - 1;
    }
    *slot = engine::Ref<GoodyBoxBehaviour>(box);
    // The place index becomes the depth, so boxes in different places get different z targets: the
    // third place gives 2.
    target.z = static_cast<float>(slot - positions.begin());
    // At 5 units per second the ten-unit flight takes about 2 seconds; at the default 0.5 it takes
    // about 20.
    if (tutorialVersion) box->Speed = 5;
    box->SetTargetPosition(target);
    return box;
}

// ---------------------------------------------------------------- tapping and collecting

void GoodyBoxService::OnGoodyBoxClick(int rewardId, int firstBoxId) {
    totalBoxes = std::max(totalBoxes - 1, 0);
    const GoodyBoxData* row = Row(rewardId);
    if (!row) {
        engine::Log::Error("A goody box with the reward " + std::to_string(rewardId) +
                           ", which the goody-box table lacks, was tapped; it pays nothing");
        EventBoxCollected.Invoke();
        return;
    }
    PopupRequest request{*row, firstBoxId};
    if (row->TicketPool) {
        Ticket* ticket = ticketService_ ? ticketService_->GetRandomTicketFromPool(row->PoolName) : nullptr;
        // The card goes into the request's copy, so the table row stays unchanged. Paying with
        // that copy gives this very card, while paying by reward id draws again. -1 means no card
        // was drawn.
        request.box.TicketId = ticket ? ticket->ID : -1;
    }
    EventPopupWanted.Invoke(request);
    // The listeners answer through the request: one that shows the popup has to set opened before
    // Invoke returns. Otherwise a start box goes back to Free and can be spawned again.
    if (!request.opened) {
        engine::Log::Error("The goody-box popup could not be opened; the box pays nothing");
        BoxUIDismissed(firstBoxId);
    }
    // Raised also when no popup opened, so it means that a tap was handled, not that anything was
    // paid.
    EventBoxCollected.Invoke();
}

// Records and logs the outcome but pays nothing. -1 marks a drawn box, which is not noted in the
// player's data; a start box number is stored once, even if reported twice.
void GoodyBoxService::BoxUICollected(bool video, const GoodyBoxData& row, int firstBoxId) {
    if (firstBoxId != -1) {
        if (UserData* user = userService_ ? userService_->User() : nullptr) {
            auto& opened = user->OpenedStartGoodyBoxes;
            if (std::find(opened.begin(), opened.end(), firstBoxId) == opened.end()) opened.push_back(firstBoxId);
        }
        if (GoodyBoxConnection* start = FirstBox(firstBoxId)) start->State = GoodyBoxState::Collected;
    }
    EventBoxUICollected.Invoke();
    // A percentage reward is logged as 0, since its Amount is not what gets paid.
    if (loggingService_)
        loggingService_->CollectGoodieBox(row.RewardType, video, row.Percentage ? 0 : WholeAmount(row.Amount));
}

void GoodyBoxService::BoxUIDismissed(int firstBoxId) {
    if (firstBoxId == -1) return;
    // Only Spawned goes back to Free; a dismissal arriving after the collection cannot bring a
    // Collected box back.
    if (GoodyBoxConnection* start = FirstBox(firstBoxId); start && start->State == GoodyBoxState::Spawned)
        start->State = GoodyBoxState::Free;
}

// ---------------------------------------------------------------- paying

void GoodyBoxService::AddGoodyBoxRewardValues(int rewardID, bool doubleReward) {
    rewardQueue.emplace_back(rewardID, doubleReward);
}

void GoodyBoxService::GetGoodyBoxRewardValues() {
    if (rewardQueue.empty()) {
        engine::Log::Error("Goody box: a reward fly-in ended with no reward waiting");
        return;
    }
    const auto [rewardId, doubled] = rewardQueue.front();
    // Removed before paying, so a reward that cannot be paid is dropped and the later fly-ins
    // still meet their own entries.
    rewardQueue.pop_front();
    GetGoodyBoxReward(rewardId, doubled);
}

void GoodyBoxService::GetGoodyBoxReward(int rewardID, bool doubleReward) {
    const GoodyBoxData* row = Row(rewardID);
    if (!row) {
        engine::Log::Error("Goody box: the reward " + std::to_string(rewardID) +
                           " is not in the goody-box table; nothing is paid");
        return;
    }
    GoodyBoxData box = *row;
    if (box.TicketPool) {
        Ticket* ticket = ticketService_ ? ticketService_->GetRandomTicketFromPool(box.PoolName) : nullptr;
        box.TicketId = ticket ? ticket->ID : -1;
    }
    GetGoodyBoxReward(box, doubleReward);
}

void GoodyBoxService::GetGoodyBoxReward(const GoodyBoxData& box, bool doubleReward) {
    if (box.TicketPool) {
        if (!ticketService_ || !ticketService_->AllTickets.count(box.TicketId)) {
            engine::Log::Error("Goody box: no card of the pool \"" + box.PoolName + "\" was drawn; nothing is paid");
            return;
        }
        // 3 cards become 6 when doubled; above half the int range the count is held at the
        // maximum, since signed overflow is undefined.
        int cards = WholeAmount(box.Amount);
        if (doubleReward)
            cards = cards > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() : cards * 2;
        ticketService_->AddTicket(box.TicketId, cards);
        return;
    }
    if (!userService_) return;
    HexavigesimalNumber amount = box.Amount;
    float share = box.PercentageAmount;
    if (doubleReward) {
        amount = amount * 2.0;
        share *= 2;
    }
    if (box.Percentage) {
        userService_->AddCurrencyPercent(share, box.RewardType);
        return;
    }
    // The bonus is added after doubling and is not doubled itself: 50 doubled with a bonus of 5
    // pays 105, not 110. Percentage rewards have returned above and get no bonus.
    const float bonus = ticketService_ ? ticketService_->GetGoodieBoxOfferBonusValue(box.RewardType) : 0.f;
    userService_->AddCurrency(amount + static_cast<double>(bonus), box.RewardType);
}

// ---------------------------------------------------------------- feedback

void GoodyBoxService::FlyIn(engine::Vector3 position, const BlimpDataBlock& data) {
    // The fly-in may end after the service is gone, so the callback holds a Ref and looks it up
    // then; a raw pointer could dangle.
    engine::Ref<GoodyBoxService> self(this);
    auto pay = [self] {
        if (auto* service = self.get()) service->GetGoodyBoxRewardValues();
    };
    if (screenAnimationService_) {
        try {
            screenAnimationService_->PlayGoodieAnimation(position, data, pay);
            return;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Goody box fly-in: ") + e.what());
        }
    }
    // Nothing to fly: the reward is paid at once rather than lost.
    pay();
}

void GoodyBoxService::Sparkle(const BlimpDataBlock& data) {
    if (!screenAnimationService_) return;
    try {
        screenAnimationService_->PlayPurchaseAnimation(data.Sprite);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Goody box sparkle: ") + e.what());
    }
}

// The function is taken by value: the coroutine keeps its own copy across the wait, whereas a
// reference to the caller's temporary would dangle by the second call.
engine::Routine GoodyBoxService::TwiceRoutine(std::function<void()> once) {
    once();
    co_await engine::WaitForSeconds(kDoubledRewardDelay);
    once();
}

void GoodyBoxService::PlayItemAnimation(bool premium, engine::Vector3 position, const BlimpDataBlock& data) {
    if (!premium) {
        FlyIn(position, data);
        return;
    }
    // Two fly-ins run here and each takes one queue entry, so a premium item needs two entries;
    // with one, the second fly-in finds the queue empty and only logs an error.
    StartRoutine(TwiceRoutine([this, position, data] { FlyIn(position, data); }));
}

// Unlike PlayItemAnimation this never touches the reward queue, so the cards have to be paid
// separately.
void GoodyBoxService::PlayTicketAnimation(bool premium, const BlimpDataBlock& data) {
    if (!premium) {
        Sparkle(data);
        return;
    }
    StartRoutine(TwiceRoutine([this, data] { Sparkle(data); }));
}

// ---------------------------------------------------------------- the container

void GoodyBoxService::ChangeBoxesVisibility(bool visible) { Container()->gameObject()->SetActive(visible); }

void GoodyBoxService::RemoveAllBoxes() {
    for (auto& ref : positions) {
        if (!Live(ref)) continue;
        engine::Object::Destroy(ref->gameObject());
        totalBoxes = std::max(totalBoxes - 1, 0);
        ref.reset();
    }
}

void GoodyBoxService::OnFactoryUpdate(int value) {
    Container()->set_position({0, ContainerHeight(value), 0});
    for (auto& ref : positions) {
        if (!Live(ref)) continue;
        engine::Transform* t = ref->transform();
        // For a rise of one floor the container goes up by one floor height and the box down by as
        // much within it, so the box keeps its place in the world. Its target is unchanged and now
        // lies one floor higher.
        t->set_localPosition(t->localPosition() - engine::Vector3{0, FactoryBehaviour::kFloorHeight, 0});
    }
}

}  // namespace game

/*
 * Sends spies into the tower at random intervals and pays for the ones the player catches. A row
 * is drawn ahead into currentSpy; the loop waits that row's pause, tries to place its spy in a
 * free office and draws the next row. Unlocking spies places one extra spy in the highest free
 * office. A catch comes back through SpyFound, which queues the row in rewardValues and starts the
 * fly-in; the fly-in's end takes the row from the queue and credits the player.
 */
#include "progression/spy_service.h"

#include <exception>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/culture.h"
#include "framework/feedback/blimp_data_block.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/helpers/list_extensions.h"
#include "framework/hexa/amount_text.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "progression/spy_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/user_service.h"

namespace game {

namespace {

/// The row's amount; a text that does not read is logged and pays nothing.
HexavigesimalNumber RewardAmount(const ::Spy& row) {
    if (auto amount = HexavigesimalNumber::TryParse(row.SpyRewardAmount)) {
        amount->Apply();
        return *amount;
    }
    engine::Log::Error("Configuration error: the spy reward amount \"" + row.SpyRewardAmount +
                       "\" is not a number; the spy pays nothing");
    return HexavigesimalNumber();
}

// Asked both when a spy is caught and when its reward is credited, so a row without a currency
// neither starts a fly-in nor reaches the balances.
bool Payable(OfferType currency) {
    if (currency != OfferType::OtherOffer) return true;
    engine::Log::Error("Configuration error: a spy reward must be a currency, not \"O\"; the spy pays nothing");
    return false;
}

}  // namespace

void SpyService::OnInitializedAll() {
    userService_ = ServiceManager::TryGetService<UserService>();
    factoryService_ = ServiceManager::TryGetService<FactoryService>();
    screenAnimationService_ = ServiceManager::TryGetService<ScreenAnimationService>();
    if (userService_) userService_->EventOnLoadDone.RemoveThenAdd(this, &SpyService::LoadUserData);
    // The rows must be read before StartNewSpy, which draws from them; with no rows it starts no
    // loop.
    ReadRows();
    // Without a user service no load comes to start the loop.
    if (!userService_) StartNewSpy();
}

void SpyService::ReadRows() {
    rows_ = LoadPartsOfConfig::AllSpys;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        ::Spy& row = rows_[i];
        // A reduction of 1 or more would bring the office's speed multiplier, 1 minus this value,
        // to zero or below. Values under 1 stay as the sheet has them: 0.5 is kept, 1.2 becomes
        // the maximum.
        if (row.SpyProductivityReduction < 1) continue;
        engine::Log::Warning("Configuration: spy row " + std::to_string(i + 1) + " takes " +
                             engine::culture::FormatGeneral(row.SpyProductivityReduction) +
                             " of an office's work speed; spies take at most " +
                             engine::culture::FormatGeneral(kMaxProductivityReduction));
        row.SpyProductivityReduction = kMaxProductivityReduction;
    }
    if (rows_.empty()) engine::Log::Error("Configuration error: the sheet Spy has no rows; no spy will come");
}

void SpyService::LoadUserData() {
    // Without a user the flag keeps its former value. A later load refreshes the flag but leaves a
    // running loop and its current pause alone.
    if (const UserData* user = userService_ ? userService_->User() : nullptr) spyUnlocked = user->SpyUnlocked;
    // The loop starts with the player: no spy can come before, and the draws of a launch then
    // follow the player's load.
    if (!loop_ || !IsRoutineRunning(loop_)) StartNewSpy();
}

void SpyService::DrawRow() {
    if (rows_.empty()) {
        // An empty currentSpy is the signal that ends the spawn loop and makes both spawn paths do
        // nothing.
        currentSpy.reset();
        return;
    }
    currentSpy = ListExtensions::GetRandom(rows_);
}

void SpyService::StartNewSpy() {
    DrawRow();
    // Stopping the old routine first keeps a single loop alive; two would share currentSpy and
    // replace each other's row in mid-pause.
    if (loop_) StopRoutine(loop_);
    loop_ = {};
    if (currentSpy) loop_ = StartRoutine(SpawnSpyRoutine());
}

engine::Routine SpyService::SpawnSpyRoutine() {
    while (currentSpy) {
        // The pause belongs to the row about to appear: a row with 60 and 120 waits between 60 and
        // 120 seconds and is then the one placed. The loop also runs while spies are locked, so
        // unlocking needs no restart.
        co_await engine::WaitForSeconds(engine::Random::Range(currentSpy->SpyMinPause, currentSpy->SpyMaxPause));
        TrySpawn();
        // Drawn whether or not a spy was placed: a row that found no free office is dropped, not
        // retried.
        DrawRow();
    }
}

void SpyService::SpawnSpy() {
    // Uses the row already drawn, then starts the loop afresh with a new row and a full pause.
    TrySpawn();
    StartNewSpy();
}

void SpyService::TrySpawn() {
    if (!spyUnlocked || !currentSpy) return;
    FactoryBehaviour* tower = factoryService_ ? factoryService_->CurrentFactory.get() : nullptr;
    if (!tower) return;
    // Only offices without a spy: a second spy would leave the first one uncatchable.
    std::vector<OfficeRoomBehaviour*> offices;
    for (const auto& ref : tower->AllRooms) {
        auto* office = dynamic_cast<OfficeRoomBehaviour*>(ref.get());
        if (office && office->Type == RoomType::Office && !office->ActiveSpy && !office->IsPendingDestroy())
            offices.push_back(office);
    }
    if (offices.empty()) return;
    PlaceSpy(ListExtensions::GetRandom(offices), *currentSpy);
}

void SpyService::SpyUnlocked() {
    spyUnlocked = true;
    // The unlock comes with the floor count, before the floor just built stands in the tower: the
    // spy goes in once the frame's building is done.
    StartRoutine(SpawnSpyHighestOfficeRoutine());
}

engine::Routine SpyService::SpawnSpyHighestOfficeRoutine() {
    co_await engine::WaitForEndOfFrame();
    SpawnSpyHighestOffice();
}

void SpyService::SpawnSpyHighestOffice() {
    // The row is used without drawing another, so the loop may send the same row again when its
    // pause ends.
    if (!currentSpy) return;
    FactoryBehaviour* tower = factoryService_ ? factoryService_->CurrentFactory.get() : nullptr;
    if (!tower) return;
    // The highest floor's office that has no spy yet.
    OfficeRoomBehaviour* highest = nullptr;
    for (const auto& ref : tower->AllRooms) {
        auto* office = dynamic_cast<OfficeRoomBehaviour*>(ref.get());
        if (!office || office->Type != RoomType::Office || office->ActiveSpy || office->IsPendingDestroy()) continue;
        // On equal levels the later room in AllRooms wins: with offices on levels 3, 5 and 5, the
        // second one on level 5 is taken.
        if (!highest || office->HeigthLevel >= highest->HeigthLevel) highest = office;
    }
    if (highest) PlaceSpy(highest, *currentSpy);
}

SpyBehaviour* SpyService::PlaceSpy(OfficeRoomBehaviour* office, const ::Spy& row) {
    if (!office) return nullptr;
    if (!SpyPrefab) SpyPrefab = SpyBehaviour::LoadTemplate();
    // Created as a child of the office, so the spy goes when the office is destroyed.
    engine::GameObject* go = SpyPrefab ? SpyPrefab->Instantiate(office->transform()) : nullptr;
    SpyBehaviour* spy = go ? go->GetComponentInChildren<SpyBehaviour>(true) : nullptr;
    if (!spy) {
        engine::Log::Error("The spy template builds no spy; none comes");
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    // These fields must be set before the spy's Start, which reads the office and the distraction.
    // Values is the spy's own copy of the row, so later draws do not change what catching it pays.
    spy->ChosenOffice = engine::Ref<OfficeRoomBehaviour>(office);
    spy->TimeToLife = engine::Random::Range(row.SpyDurationMin, row.SpyDurationMax);
    spy->SpyService = engine::Ref<SpyService>(this);
    spy->DistractionValue = row.SpyProductivityReduction;
    spy->Values = row;
    // Taken from now on, also before the spy's first frame.
    office->ActiveSpy = engine::Ref<SpyBehaviour>(spy);
    return spy;
}

OfferType SpyService::RewardCurrency(const ::Spy& row) {
    return LoadPartsOfConfig::GetOfferTypeByCode(row.SpyRewardType);
}

void SpyService::SpyFound(const ::Spy& values, engine::GameObject* spy) {
    const OfferType currency = RewardCurrency(values);
    if (Payable(currency)) {
        HexavigesimalNumber shown = RewardAmount(values);
        // For a percentage row the fly-in shows a share of the present balance: 200 in the
        // currency and an amount of 0.1 show 20. This figure is for display; the payment is worked
        // out from the row on arrival.
        if (values.PercentReward && userService_) {
            shown = userService_->GetCurrency(currency) * shown;
            shown.Apply();
        }
        // Queued before the fly-in starts, because pay takes its row from this queue and may run
        // at once below.
        rewardValues.push_back(values);
        BlimpDataBlock data;
        const auto& sprites = ResourcesHelper::OfferSprites();
        if (auto it = sprites.find(currency); it != sprites.end()) data.Sprite = it->second;
        data.Amount = AmountText(shown);
        data.Type = currency;
        const engine::Vector3 from = spy ? spy->transform()->position() : engine::Vector3{};
        // The callback may run after the service has gone, so it holds a Ref and checks it instead
        // of capturing this.
        engine::Ref<SpyService> self(this);
        auto pay = [self] {
            if (SpyService* service = self.get()) service->AddSpyFoundReward();
        };
        bool flying = false;
        if (screenAnimationService_) {
            try {
                screenAnimationService_->PlayGoodieAnimation(from, data, pay);
                flying = true;
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("Spy reward fly-in: ") + e.what());
            }
        }
        // Nothing to fly: the reward is paid at once rather than lost.
        if (!flying) pay();
    }
    // Raised for every catch, including one whose row pays nothing, and without waiting for the
    // fly-in to land.
    EventSpyFound.Invoke();
}

void SpyService::AddSpyFoundReward() {
    if (rewardValues.empty()) {
        engine::Log::Error("Spy: a reward fly-in ended with no caught spy waiting");
        return;
    }
    // The oldest row is paid first, whichever fly-in ended. With two rewards in the air, two
    // arrivals pay both rows once each. The row is copied because pop_front destroys the queued
    // one.
    const ::Spy row = rewardValues.front();
    rewardValues.pop_front();
    if (!userService_) return;
    const OfferType currency = RewardCurrency(row);
    if (!Payable(currency)) return;
    const HexavigesimalNumber amount = RewardAmount(row);
    if (row.PercentReward)
        userService_->AddCurrencyPercent(static_cast<float>(amount.GetDouble()), currency);
    else
        userService_->AddCurrency(amount, currency);
}

}  // namespace game

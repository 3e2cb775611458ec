/*
 * Sells premium buffs, keeps their remaining time and turns them into the factors that the rest of
 * the game reads. Two tables carry the work: shop offers with a price and a duration, and internal
 * buffs with the running time and the effect, where several offers may feed one buff. A purchase
 * adds its duration to the internal buff and applies the effect, and a real-time routine counts it
 * down and removes the effect at zero. Buffs that last until the reset are skipped by the
 * countdown and cleared by the reset event. The tables must be built before buying or loading.
 */
#include "progression/buff_service.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include "simulation/logging_service.h"

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/hexa/amount_text.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/mini_quest.h"
#include "progression/purchase.h"
#include "simulation/factory_service.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/save/save_data.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"

namespace game {

namespace {

// Throws for a missing key, where operator[] would insert an empty buff and hide the mistake. The
// return type follows the constness of the table, so const queries get a const entry. The key goes
// through std::to_string and so has to be a number.
template <class Map, class Key>
auto& At(Map& table, const Key& key, const char* what) {
    auto it = table.find(key);
    if (it == table.end())
        throw std::out_of_range(std::string("The buff table has no ") + what + " " + std::to_string(key));
    return it->second;
}

// An unknown key gives a null sprite, so a missing icon does not stop the tables from being built.
engine::SpritePtr BuffIcon(int key) {
    const auto& paths = ResourcesHelper::BuffIcons();
    auto it = paths.find(key);
    return it == paths.end() ? nullptr : engine::Sprites::Load(it->second);
}

engine::SpritePtr ImprovementSprite(int key) {
    const auto& sprites = ResourcesHelper::BuffImprovementSprites();
    auto it = sprites.find(key);
    return it == sprites.end() ? nullptr : it->second;
}

// Holds a plain pointer, so the service has to outlive the routine. The first pass runs before any
// wait and takes off one full step; later passes take off the time measured.
engine::Routine Countdown(BuffService* self) {
    self->CountdownPass(BuffService::CountdownStep);
    double last = engine::Time::realtimeSinceStartupAsDouble();
    for (;;) {
        co_await engine::WaitForSecondsRealtime(BuffService::CountdownStep);
        // A wait ends on the first frame after its time, so take off the real time that passed:
        // a buff lasts what it was bought for at any frame rate.
        const double now = engine::Time::realtimeSinceStartupAsDouble();
        self->CountdownPass(static_cast<float>(now - last));
        last = now;
    }
}

}  // namespace

// Sets the value that changes nothing: 0 for the added hours, 1 for the multipliers. The remaining
// times stay as they are and no effect is applied again.
void BuffService::ResetFactors() {
    AdditionalWorkingHours = 0.f;
    HappinessMultiplier = 1.f;
    SpeedModifier = 1.f;
    ProgrammerExtraSpeed = 1.f;
    ArtistExtraSpeed = 1.f;
    TrainerExtraSpeed = 1.f;
    BubbleBoost = 1.f;
}

void BuffService::OnInitializedAll() {
    // A second call would fill internalOrder twice, and each countdown pass would then take the
    // elapsed time off every buff two times.
    if (initialized) return;
    initialized = true;
    BuildTables();
    if (auto* users = ServiceManager::TryGetService<UserService>())
        users->EventReset.RemoveThenAdd(this, &BuffService::OnFactoryReset);
    // Started after BuildTables, because the first countdown pass already walks the tables.
    StartRoutine(Countdown(this));
}

// Three numberings meet here: internal ids, shop ids and icon keys. Shop offer 5, for example,
// shows icon 13 and feeds internal buff 4. The internal ids are saved and also tested by number in
// the queries and effects below, so changing one means changing it everywhere.
void BuffService::BuildTables() {
    using K = TranslationKeys;
    auto tr = [](const std::string& key) { return TranslationManager::GetTranslation(key); };
    auto internal = [&](int id, int icon, EffectType type, void (BuffService::*apply)(InternalBuffs&),
                        void (BuffService::*remove)(InternalBuffs&), const std::string& description) {
        InternalBuffs buff;
        buff.BuffId = id;
        buff.BuffSprite = BuffIcon(icon);
        buff.Type = type;
        // Captures the member pointer by value, since the parameter is gone once this helper
        // returns. The stored function also keeps this, so the service must stay at its address.
        buff.ApplyEvent = [this, apply](InternalBuffs& b) { (this->*apply)(b); };
        // Without a remove function RemoveEvent stays empty, and the countdown tests for that
        // before calling it.
        if (remove) buff.RemoveEvent = [this, remove](InternalBuffs& b) { (this->*remove)(b); };
        buff.Description = description.empty() ? std::string() : tr(description);
        allInternalBuffs[id] = std::move(buff);
        // This order is the order of the save list and of the countdown, and it settles ties in
        // the sorted list of running buffs.
        internalOrder.push_back(id);
    };
    internal(0, 1, EffectType::Timed, &BuffService::ApplySkipA, &BuffService::RemoveSkipA, K::BuffDescriptionSkipA);
    internal(2, 11, EffectType::Timed, &BuffService::AddAtomicBull, &BuffService::RemoveAtomicBull,
             K::BuffDescriptionDarkMagic);
    internal(3, 12, EffectType::Timed, &BuffService::AddAtomicBull, &BuffService::RemoveAtomicBull,
             K::BuffDescriptionUnicornTears);
    internal(4, 13, EffectType::Timed, &BuffService::AddAtomicBull, &BuffService::RemoveAtomicBull,
             K::BuffDescriptionMasterClass);
    // Has no remove function because the conversion is final; when its time runs out, only
    // EventBuffEnded is raised.
    internal(5, 21, EffectType::OneTime, &BuffService::TurnSCToBP, nullptr, "");
    internal(6, 22, EffectType::Timed, &BuffService::AddBubbleTea, &BuffService::RemoveBubbleTea,
             K::BuffDescriptionBubbleTea);
    internal(8, 90, EffectType::TillReset, &BuffService::UpdateNeedRooms, nullptr, K::BuffDescriptionKitchen);
    internal(9, 91, EffectType::TillReset, &BuffService::UpdateNeedRooms, nullptr, K::BuffDescriptionFunzone);
    internal(7, 92, EffectType::TillReset, &BuffService::UpdateNeedRooms, nullptr, K::BuffDescriptionBathroom);

    const auto& p = LoadPartsOfConfig::PremiumPrice;
    auto shop = [&](int id, const std::string& name, const std::string& description, int icon, int price,
                    float duration, EffectType type, int internalId, engine::SpritePtr effect, bool badge) {
        ShopBuffs offer;
        offer.BuffShopId = id;
        offer.BuffShopSprite = BuffIcon(icon);
        offer.BuffName = tr(name);
        offer.BuffDescription = tr(description);
        offer.Price = price;
        offer.Duration = duration;
        offer.Type = OfferType::HardCurrencyOffer;
        offer.EffectType = type;
        offer.InternalBuffId = internalId;
        offer.EffectSprite = std::move(effect);
        offer.ShowDiscountBadge = badge;
        allBuffs[id] = std::move(offer);
    };
    const EffectType T = EffectType::Timed;
    // Both skip offers feed internal buff 0, so buying the day and then the week adds the two
    // durations together in one buff.
    shop(0, K::SkipADay, K::SkipADayDescription, 1, p.SkipADay, p.SkipADayDuration, T, 0, ImprovementSprite(4), false);
    shop(1, K::SkipAWeek, K::SkipAWeekDescription, 2, p.SkipAWeek, p.SkipAWeekDuration, T, 0, ImprovementSprite(4),
         true);
    shop(3, K::AtomicBullDarkMagic, K::AtomicBullDarkMagicDescription, 11, p.ABDarkMagicPrice, p.ABDarkMagicDuration, T,
         2, ImprovementSprite(1), false);
    // A four-pack has its own price but derives its time from the single offer: with a duration of
    // 600 seconds the pack adds 2400.
    shop(4, K::AtomicBullDarkMagicFourPack, K::AtomicBullDarkMagicDescriptionFourPack, 14, p.ABDarkMagicFourPack,
         4 * p.ABDarkMagicDuration, T, 2, ImprovementSprite(1), true);
    shop(5, K::AtomicBullMasterclass, K::AtomicBullMasterclassDescription, 13, p.ABMasterclassPrice,
         p.ABMasterclassDuration, T, 4, ImprovementSprite(3), false);
    shop(6, K::AtomicBullMasterclassFourPack, K::AtomicBullMasterclassDescriptionFourPack, 16, p.ABMasterclassFourPack,
         4 * p.ABMasterclassDuration, T, 4, ImprovementSprite(3), true);
    shop(7, K::AtomicBullUnicornTears, K::AtomicBullUnicornTearsDescription, 12, p.ABUnicornPrice, p.ABUnicornDuration,
         T, 3, ImprovementSprite(5), false);
    shop(8, K::AtomicBullUnicornTearsFourPack, K::AtomicBullUnicornTearsDescriptionFourPack, 15, p.ABUnicornFourPack,
         4 * p.ABUnicornDuration, T, 3, ImprovementSprite(5), true);
    shop(9, K::BubbleTea, K::BubbleTeaDescription, 22, p.BubbleTeaPrice, p.BubbleTeaDuration, T, 6,
         ImprovementSprite(0), false);
    shop(10, K::BubbleTeaFourPack, K::BubbleTeaDescriptionFourPack, 23, p.BubbleTeaFourPack, 4 * p.BubbleTeaDuration, T,
         6, ImprovementSprite(0), true);
    const auto& offerSprites = ResourcesHelper::OfferSprites();
    auto bp = offerSprites.find(OfferType::BossPointOffer);
    // The duration of 1 is needed although the effect is instant: StartBuff ignores a buff with
    // 0.1 or less left, so a duration of 0 would grant nothing.
    shop(11, K::TripleA, K::TripleADescription, 21, p.TripleAPrice, 1, EffectType::OneTime, 5,
         bp == offerSprites.end() ? nullptr : bp->second, false);
    // The room offers add one unit per purchase instead of seconds; any unit keeps the buff active
    // until the reset.
    shop(12, K::UpgradedBathroom, K::UpgradedBathroomDescription, 92, p.PremiumToilet, 1, EffectType::TillReset, 7,
         ImprovementSprite(2), false);
    shop(13, K::UpgradedKitchen, K::UpgradedKitchenDescription, 90, p.PremiumKitchen, 1, EffectType::TillReset, 8,
         ImprovementSprite(2), false);
    shop(14, K::UpgradedFunzone, K::UpgradedFunzoneDescription, 91, p.PremiumFunZone, 1, EffectType::TillReset, 9,
         ImprovementSprite(2), false);
}

// Buying and granting.
bool BuffService::BuyBuff(int shopBuffId) {
    // Throws for an unknown id before anything is granted or paid.
    const ShopBuffs& offer = At(allBuffs, shopBuffId, "shop buff");
    auto* users = ServiceManager::TryGetService<UserService>();
    if (!users) return false;
    const PurchaseAnswer quote = Quoted(HexavigesimalNumber(offer.Price), offer.Type);
    // The effect is granted inside the purchase, and this grant always reports success. The offers
    // are priced in hard currency, so the triple-A grant, which empties the soft currency, leaves
    // the paying balance alone.
    const PurchaseAnswer answer = ItemPurchase::Buy(users, quote, [this, shopBuffId] {
        GetBuff(shopBuffId, true);
        UpdateAllBuffs();
        return true;
    });
    // Only a lack of currency opens the popup; any other refusal just returns false.
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) users->OpenNotEnoughCurrencyPopup(offer.Type);
    if (!answer.Allowed()) return false;
    if (auto* logging = ServiceManager::TryGetService<LoggingService>()) logging->PurchaseBuff(shopBuffId, offer.Price);
    return true;
}

// The numbers are shop ids and have to match the offers in BuildTables. A room type without a
// premium upgrade throws instead of returning false.
bool BuffService::TryBuyRoomUpgradeBuff(RoomType type) {
    switch (type) {
        case RoomType::Diner:
            return BuyBuff(13);
        case RoomType::Toilet:
            return BuyBuff(12);
        case RoomType::Funzone:
            return BuyBuff(14);
        default:
            throw ArgumentOutOfRangeError("type (" + std::to_string(static_cast<int>(type)) + ")");
    }
}

// Grants without payment; BuyBuff calls it from inside the purchase.
void BuffService::GetBuff(int shopBuffId, bool playAnimation) {
    const ShopBuffs& offer = At(allBuffs, shopBuffId, "shop buff");
    InternalBuffs& buff = At(allInternalBuffs, offer.InternalBuffId, "internal buff");
    engine::Log::Info("Added Buff!");
    // Adds to the time left instead of replacing it: 100 seconds left plus an offer of 600 gives
    // 700.
    buff.RemainingDuration += offer.Duration;
    StartBuff(buff);
    // Until the saved buffs have been loaded, a grant takes effect without an animation.
    if (!loadDone || !playAnimation) return;
    auto* animations = ServiceManager::TryGetService<ScreenAnimationService>();
    if (!animations) return;
    if (shopBuffId == 11)
        animations->PlayBigAnimation("TripleA");
    else
        animations->PlayPurchaseAnimation(offer.BuffShopSprite, nullptr);
}

// Runs on every grant, also when the buff is already running, so an effect used here has to bear
// being applied again.
void BuffService::StartBuff(InternalBuffs& buff) {
    if (!buff.IsActive()) return;
    if (buff.ApplyEvent) buff.ApplyEvent(buff);
    EventNewBuffStarted.Invoke(buff.BuffId);
}

// Queries.
bool BuffService::IsBuffActive(int internalId) const {
    // -1 stands for no buff. Unknown internal ids also count as inactive, while an unknown shop id
    // throws in the variant below.
    if (internalId == -1) return false;
    auto it = allInternalBuffs.find(internalId);
    return it != allInternalBuffs.end() && it->second.IsActive();
}

bool BuffService::IsBuffActiveShopId(int shopId) const {
    if (shopId == -1) return false;
    return IsBuffActive(At(allBuffs, shopId, "shop buff").InternalBuffId);
}

// A trigger without a configured offer, or with a name not listed here, falls back to offer 3, the
// programmer buff. "Context" picks the offer from the running quest.
const ShopBuffs& BuffService::GetBuffForQuestTrigger(MiniQuestTrigger trigger) const {
    auto name = LoadPartsOfConfig::MiniQuestBuffOffers.find(trigger);
    const std::string offer = name == LoadPartsOfConfig::MiniQuestBuffOffers.end() ? std::string() : name->second;
    int id = 3;
    if (offer == "Programmer")
        id = 3;
    else if (offer == "Skip")
        id = 0;
    else if (offer == "Trainer")
        id = 5;
    else if (offer == "TripleA")
        id = 11;
    else if (offer == "Context")
        return GetContextBuff();
    return At(allBuffs, id, "shop buff");
}

const ShopBuffs& BuffService::GetContextBuff() const {
    // More still to reach than free employee slots: trainers (science for slots), else programmers.
    auto* users = ServiceManager::TryGetService<UserService>();
    const MiniQuest* quest = users && users->User() ? users->User()->RunningMiniQuest.get() : nullptr;
    auto* factory = ServiceManager::TryGetService<FactoryService>();
    if (!quest || !factory) return At(allBuffs, 3, "shop buff");
    // With a goal of 50 and 20 reached, 30 are open. A tower with 40 places and 15 employees has
    // 25 free, and 30 > 25 picks trainer offer 5. With 30 or more places free it would be
    // programmer offer 3, as a tie goes to the programmers.
    const double open = (quest->GoalValue - quest->currentValue).GetDouble();
    const int free = factory->MaxEmployees() - factory->CurrentEmployees();
    return At(allBuffs, open > free ? 5 : 3, "shop buff");
}

HexavigesimalNumber BuffService::GetBosspointsForTripleA() const {
    auto* boss = ServiceManager::TryGetService<BossPointService>();
    if (!boss) return HexavigesimalNumber();
    // Passing 0 resets leaves out the premium boosts, as the payout is multiplied by resets + 1.
    // With a multiplier of 2, a payout of 500 becomes 1000.
    return boss->GetTotalBosspoints(0) * static_cast<double>(LoadPartsOfConfig::PremiumPrice.TripleAMultiplier);
}

float BuffService::GetEmployeeSpecificBoost(Employee type) const {
    switch (type) {
        case Employee::Artist:
            return ArtistExtraSpeed;
        case Employee::Programmer:
            return ProgrammerExtraSpeed;
        case Employee::Trainer:
            return TrainerExtraSpeed;
        default:
            return 1.f;
    }
}

// Returns one effect only, and the order of the tests is the priority: the role's own buff, then
// bubble tea, then the skip buff, else -1. A programmer with buffs 2 and 0 running gets effect 2,
// not 4. Effect ids are not buff ids: artist buff 3 gives effect 0.
int BuffService::GetEmployeeBuffEffectId(Employee type) const {
    if (type == Employee::Artist && IsBuffActive(3)) return 0;
    if (type == Employee::Trainer && IsBuffActive(4)) return 1;
    if (type == Employee::Programmer && IsBuffActive(2)) return 2;
    if (type != Employee::Default && ResourcesHelper::CanGenerateBubbles(ResourcesHelper::GetSubTypeByCode(type, 0)) &&
        IsBuffActive(6))
        return 3;
    return IsBuffActive(0) ? 4 : -1;
}

bool BuffService::IsEmployeeBuffActive(Employee type) const {
    switch (type) {
        case Employee::Artist:
            return IsBuffActive(3);
        case Employee::Programmer:
            return IsBuffActive(2);
        case Employee::Trainer:
            return IsBuffActive(4);
        default:
            return false;
    }
}

// Gives the role's effect id whether or not its buff is running; the ids have to agree with
// GetEmployeeBuffEffectId.
int BuffService::GetEmployeeEffectId(Employee type) const {
    switch (type) {
        case Employee::Artist:
            return 0;
        case Employee::Programmer:
            return 2;
        case Employee::Trainer:
            return 1;
        default:
            return -1;
    }
}

// Save and restore.
std::vector<BuffDataStruct> BuffService::GetSaveBuffs() const {
    std::vector<BuffDataStruct> out;
    // Writes every internal buff, also those at 0, so that loading the list overwrites any time
    // left from before.
    for (int id : internalOrder) out.emplace_back(id, allInternalBuffs.at(id).RemainingDuration);
    return out;
}

// Needs the tables built: with empty tables every entry would count as unknown and be dropped.
void BuffService::LoadSavedBuffs(const std::vector<BuffDataStruct>& saved) {
    for (const BuffDataStruct& entry : saved) {
        auto it = allInternalBuffs.find(entry.BuffId);
        if (it == allInternalBuffs.end()) {
            engine::Log::Warning("Saved buff " + std::to_string(entry.BuffId) + " is unknown and was dropped");
            continue;
        }
        InternalBuffs& buff = it->second;
        // Replaces the time, unlike a purchase, so loading the same save twice does not lengthen a
        // buff.
        buff.RemainingDuration = entry.RemainingTime;
        if (!buff.IsActive()) continue;
        // A one-time buff took its effect when it was granted; restoring it must not pay again.
        if (buff.Type != EffectType::OneTime && buff.ApplyEvent) buff.ApplyEvent(buff);
        EventNewBuffStarted.Invoke(buff.BuffId);
    }
    // Set even when the list is empty, so a new player's purchases are animated too.
    loadDone = true;
}

// Countdown.
void BuffService::CountdownPass(float elapsed) {
    for (int id : internalOrder) {
        InternalBuffs& buff = allInternalBuffs.at(id);
        // Skips finished buffs, so the end of a buff is reported once, and leaves the units of the
        // until-reset buffs untouched.
        if (buff.RemainingDuration <= 0 || buff.Type == EffectType::TillReset) continue;
        buff.RemainingDuration -= elapsed;
        if (buff.RemainingDuration <= 0) {
            // Clamped so that the overshoot is not charged to the next purchase: 0.4 left minus
            // 1.0 would leave -0.6.
            buff.RemainingDuration = 0;
            // The effect is removed before the event, so listeners already see the factors back at
            // normal.
            if (buff.RemoveEvent) buff.RemoveEvent(buff);
            EventBuffEnded.Invoke(buff.BuffId);
        }
    }
    UpdateAllBuffs();
}

void BuffService::UpdateAllBuffs() {
    // Saves the sorting when nobody listens.
    if (OnUpdateList.empty()) return;
    std::vector<InternalBuffs*> running;
    for (int id : internalOrder) {
        InternalBuffs& buff = allInternalBuffs.at(id);
        if (buff.RemainingDuration > 0) running.push_back(&buff);
    }
    // Until-reset buffs come first, then the longest time left. Kitchen with 1 unit, bubble tea
    // with 600 seconds and skip with 3600 come out as kitchen, skip, bubble tea. The listeners get
    // pointers to the live table entries, not copies.
    std::stable_sort(running.begin(), running.end(), [](const InternalBuffs* a, const InternalBuffs* b) {
        const bool ta = a->Type == EffectType::TillReset, tb = b->Type == EffectType::TillReset;
        if (ta != tb) return ta;
        return a->RemainingDuration > b->RemainingDuration;
    });
    OnUpdateList.Invoke(running);
}

// Clears only the until-reset buffs; timed ones were bought by real time and run on through a
// reset. The list is sent at once instead of waiting for the next countdown pass.
void BuffService::OnFactoryReset() {
    for (auto& [id, buff] : allInternalBuffs)
        if (buff.Type == EffectType::TillReset) buff.RemainingDuration = 0;
    UpdateAllBuffs();
}

// Effects.
void BuffService::UpdateNeedRooms(InternalBuffs& buff) {
    auto* factory = ServiceManager::TryGetService<FactoryService>();
    // Without a tower there is nothing to upgrade; the buff itself stays active.
    if (!factory || !factory->CurrentFactory) return;
    for (const engine::Ref<RoomBehaviour>& room : factory->CurrentFactory->AllRooms) {
        if (!room) continue;
        if (room->Type != RoomType::Diner && room->Type != RoomType::Toilet && room->Type != RoomType::Funzone)
            continue;
        auto* needRoom = dynamic_cast<NeedRoomBehaviour*>(room.get());
        if (!needRoom) continue;
        // The room holds a shop id while the buff has an internal one, so the offer table
        // translates: a room with id 12 leads to internal buff 7 and matches the bathroom buff.
        if (At(allBuffs, needRoom->UpgradeBuffId, "shop buff").InternalBuffId == buff.BuffId) needRoom->UpgradeRoom();
    }
}

// Sets the factor instead of multiplying it, so buying again while the buff runs extends the time
// and not the speed.
void BuffService::ApplySkipA(InternalBuffs&) { SpeedModifier = LoadPartsOfConfig::PremiumPrice.SkipASpeedboost; }
void BuffService::RemoveSkipA(InternalBuffs&) { SpeedModifier = 1.f; }

// One handler serves three buffs and tells them apart by internal id; each writes its own factor,
// so they can run side by side.
void BuffService::AddAtomicBull(InternalBuffs& buff) {
    const auto& p = LoadPartsOfConfig::PremiumPrice;
    switch (buff.BuffId) {
        case 2:
            ProgrammerExtraSpeed = p.ABDarkMagicBoost;
            break;
        case 3:
            ArtistExtraSpeed = p.ABUnicornBoost;
            break;
        case 4:
            TrainerExtraSpeed = p.ABMasterclassBoost;
            break;
        default:
            break;
    }
}

void BuffService::RemoveAtomicBull(InternalBuffs& buff) {
    switch (buff.BuffId) {
        case 2:
            ProgrammerExtraSpeed = 1.f;
            break;
        case 3:
            ArtistExtraSpeed = 1.f;
            break;
        case 4:
            TrainerExtraSpeed = 1.f;
            break;
        default:
            break;
    }
}

void BuffService::AddBubbleTea(InternalBuffs&) { BubbleBoost = LoadPartsOfConfig::PremiumPrice.BubbleTeaBoost; }
void BuffService::RemoveBubbleTea(InternalBuffs&) { BubbleBoost = 1.f; }

void BuffService::TurnSCToBP(InternalBuffs&) {
    auto* users = ServiceManager::TryGetService<UserService>();
    if (!users) return;
    // The payout is worked out and credited before the soft currency is emptied, so it is based on
    // the balance the player had. In the other order the money would be gone before the
    // calculation.
    users->AddCurrency(GetBosspointsForTripleA(), OfferType::BossPointOffer);
    users->UseCurrency(users->GetCurrency(OfferType::SoftCurrencyOffer), OfferType::SoftCurrencyOffer);
}

void BuffService::AddWorkingHours(InternalBuffs&) { AdditionalWorkingHours += 2; }
void BuffService::RemoveWorkingHours(InternalBuffs&) { AdditionalWorkingHours -= 2; }
void BuffService::AddHappynessMultiplier(InternalBuffs&) { HappinessMultiplier = 0.5f; }
void BuffService::RemoveHappynessMultiplier(InternalBuffs&) { HappinessMultiplier = 1.f; }

void BuffService::ShowGeneratedMoney(const HexavigesimalNumber& money, const std::string& name) {
    // The money is credited here, before the popup and even when there is no popup module; the
    // collect button only confirms.
    if (auto* users = ServiceManager::TryGetService<UserService>())
        users->AddCurrency(money, OfferType::SoftCurrencyOffer);
    auto* popups = ModuleManager::GetModule<IPopupModule>();
    if (!popups) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = name;
    std::string body = TranslationManager::GetTranslation(TranslationKeys::GeneratedMoneyBody);
    auto at = body.find("{0}");
    // A translation without the placeholder is shown unchanged; otherwise the first "{0}", three
    // characters long, gives way to the amount.
    if (at != std::string::npos) body.replace(at, 3, AmountText(money));
    data->BodyText = body;
    data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::Collect);
    popups->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker);
}

// Offers the service under the StaffBuffs interface, so users of the factors need not know this
// class.
void BuffService::OnRegister() { ServiceManager::Provide<StaffBuffs>(this); }

void BuffService::ReadSavePart(const SaveData& save) { LoadSavedBuffs(save.SavedBuffs); }

void BuffService::WriteSavePart(SaveData& save) const { save.SavedBuffs = GetSaveBuffs(); }

}  // namespace game

/*
 * Runs the boss-point economy: it works out what a tower reset pays, sells the boss shop's boosts,
 * floors, lifts, employees and rooms, and keeps the record of what is unlocked. A purchase starts
 * as an offer whose BuyEvent calls a TryBuy method; that asks the matching Query method for a
 * fresh quote, hands it with a grant to Buy, and then reports the result. A reset goes from
 * QuoteReset through ResetPayout::Of to PayOutReset, which pays once and marks the tower as
 * pending. The counters and unlock lists are shared by offers, queries and grants, and travel
 * through LoadSave and SaveCurrentProgress.
 */
#include "progression/boss_point_service.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include "simulation/logging_service.h"

#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "config/price_service.h"
#include "engine/core/log.h"
#include "engine/io/culture.h"
#include "framework/enum_names.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/globals.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "progression/boss_shop_assets.h"
#include "progression/level_tracking.h"
#include "progression/purchase.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/save/save_data.h"
#include "simulation/user_service.h"

namespace game {

namespace {

namespace assets = boss_shop_assets;

// The order here is the order in which the constructor builds the room upgrades, and so the order
// in which GetAllRoomOffers lists them.
constexpr OfficeType kRoleOffices[] = {OfficeType::Artist,     OfficeType::Designer,  OfficeType::Janitor,
                                       OfficeType::Lead,       OfficeType::Marketing, OfficeType::Programmer,
                                       OfficeType::Technician, OfficeType::Trainer,   OfficeType::Support};

// Need rooms have no levels: they are bought once and kept in unlockedNeedRooms, apart from the
// role offices above. IsNeedRoomUnlocked names the same three types itself, so both places must
// agree.
constexpr RoomType kNeedRooms[] = {RoomType::Diner, RoomType::Toilet, RoomType::Funzone};

// Must be called with a type from kNeedRooms, because any other type falls through to FunZone.
// NeedRoomOfKey is the inverse: Diner becomes Kitchen in the offer's key, and Kitchen becomes
// Diner again when the offer is bought.
OfficeType NeedRoomOffice(RoomType type) {
    switch (type) {
        case RoomType::Diner:
            return OfficeType::Kitchen;
        case RoomType::Toilet:
            return OfficeType::Toilet;
        default:
            return OfficeType::FunZone;
    }
}

// An empty result means the key belongs to a role office. GetAllBossOffers uses that to tell the
// two kinds of room offer apart, and QueryNeedRoomUnlock to refuse a wrong key.
std::optional<RoomType> NeedRoomOfKey(OfficeType type) {
    switch (type) {
        case OfficeType::Kitchen:
            return RoomType::Diner;
        case OfficeType::Toilet:
            return RoomType::Toilet;
        case OfficeType::FunZone:
            return RoomType::Funzone;
        default:
            return std::nullopt;
    }
}

/// A price from a boss-shop table; a missing key is a configuration fault, logged, and refuses
/// the purchase instead of failing as a raw lookup.
template <class Key>
const HexavigesimalNumber* PriceOf(const std::map<Key, HexavigesimalNumber>& table, const Key& key,
                                   const char* tableName, const std::string& keyText) {
    // The returned pointer refers to the entry inside the table, so it holds only as long as that
    // entry does; callers use it at once and do not store it.
    auto it = table.find(key);
    if (it != table.end()) return &it->second;
    engine::Log::Error(std::string("Boss shop: ") + tableName + " has no price for " + keyText);
    return nullptr;
}

// The callback may be empty, so a purchase can be started without anyone waiting for its result.
void Report(const BossShopResult& callback, bool result) {
    if (callback) callback(result);
}

// Builds the call text for the named formula with count as its argument and lets the config's
// evaluator compute it. Without an evaluator the result is zero, so a boost then adds nothing
// instead of crashing.
HexavigesimalNumber EvaluateBoost(const char* formula, double count) {
    auto* module = LoadPartsOfConfig::formularModule;
    if (!module) {
        engine::Log::Error(std::string("Boss shop: no formula evaluator for ") + formula);
        return HexavigesimalNumber();
    }
    return HexavigesimalNumber(module->Evaluate(LoadPartsOfConfig::FormulaCallText(formula, count)), true);
}

}  // namespace

// Services.
FactoryService* BossPointService::Factory() const { return ServiceManager::TryGetService<FactoryService>(); }
// These lookups run on every call and nothing is cached, so a service may appear or go away
// between two calls. The result can be null, and callers have to check it before use.
TicketService* BossPointService::Tickets() const { return ServiceManager::TryGetService<TicketService>(); }
UserService* BossPointService::Users() const { return ServiceManager::TryGetService<UserService>(); }
PriceService* BossPointService::Prices() const { return ServiceManager::TryGetService<PriceService>(); }

// Nine offices with three levels each give 27 possible upgrades, levels 1 to 3 of one office next
// to each other. The highest bought level starts at 0, which makes level 1 the first one on offer.
BossPointService::BossPointService() {
    for (OfficeType type : kRoleOffices)
        for (int level = 1; level <= 3; ++level) allPossibleRoomUpgrades.emplace_back(level, type);
    for (OfficeType type : kRoleOffices) UpgradedRoomLevels.emplace(type, 0);
}

// Employee types that cost nothing are unlocked here without a purchase, so they do not show up as
// offers. The unlock costs must be loaded before this runs; a type already unlocked is not added
// twice.
void BossPointService::OnInitializedAll() {
    for (const auto& [type, price] : LoadPartsOfConfig::EmployeeUnlockCost)
        if (price == HexavigesimalNumber()) ForceUnlockEmployee(type);
}

// Payout.
HexavigesimalNumber BossPointService::GetBossPointsForMoney() const {
    // Only money earned beyond the start money counts, at one point per thousand: 5000 above the
    // start gives 5 points. At or below the start money the result is zero, so a poor tower cannot
    // reduce the payout.
    FactoryService* factory = Factory();
    if (!factory) return HexavigesimalNumber();
    HexavigesimalNumber d =
        factory->GetCurrentMoney() - HexavigesimalNumber(LoadPartsOfConfig::GeneralFactory.StartMoney);
    if (d <= HexavigesimalNumber()) return HexavigesimalNumber();
    return d / 1000.0;
}

HexavigesimalNumber BossPointService::GetBossPointsForEmployees() const {
    // Two points per current employee, so 10 employees give 20; without a tower it is zero.
    FactoryService* factory = Factory();
    return HexavigesimalNumber(factory ? 2.0 * factory->CurrentEmployees() : 0.0, true);
}

namespace {

/// Whole boss points, as the screens print them: units below 1 A, and the thousands' three decimals
/// (whole points again) at 1 A. Larger amounts print fewer digits than they hold and stay as they are.
HexavigesimalNumber WholePoints(HexavigesimalNumber h) {
    // Exponent is read right below, so the number has to be normalised first. At exponent 0, 12.5
    // becomes 12, since halves go to the even neighbour; at exponent 1, 1.2345 becomes 1234.5,
    // then 1234, then 1.234.
    h.Apply();
    if (h.Exponent == 0)
        h.Number = engine::culture::RoundHalfEven(h.Number);
    else if (h.Exponent == 1)
        h.Number = engine::culture::RoundHalfEven(h.Number * 1000.0) / 1000.0;
    // Rounding can lift 999.7 to 1000, a value the first Apply did not see, so the result is
    // normalised once more.
    h.Apply();
    return h;
}

}  // namespace

// Adds both sources, raises the sum by the ticket boost and rounds, and only then multiplies for
// the premium resets. With 20 for employees, 5 for money and a boost of 0.5 the sum is 25 * 1.5 =
// 37.5, rounded to 38; two premium resets make it 38 * 3 = 114. Rounding first keeps the premium
// total an exact multiple of the total shown.
ResetPayout ResetPayout::Of(const HexavigesimalNumber& forEmployees, const HexavigesimalNumber& forMoney,
                            const HexavigesimalNumber& ticketBoost, int premiumResets) {
    ResetPayout p;
    p.ForEmployees = forEmployees;
    p.ForMoney = forMoney;
    p.TicketBoost = ticketBoost;
    p.PremiumResets = premiumResets;
    p.Total = WholePoints((forMoney + forEmployees) * (HexavigesimalNumber(1.0, true) + ticketBoost));
    p.PremiumTotal = p.Total * (static_cast<double>(premiumResets) + 1.0);
    p.PremiumTotal.Apply();
    return p;
}

// Reads the tower as it is now and changes nothing, so it can be called as often as a screen needs
// it. Without the ticket service the boost is zero and the factor in Of stays 1.
ResetPayout BossPointService::QuoteReset(int premiumResets) const {
    TicketService* tickets = Tickets();
    return ResetPayout::Of(GetBossPointsForEmployees(), GetBossPointsForMoney(),
                           tickets ? tickets->GetTotalBossPointBoost() : HexavigesimalNumber(), premiumResets);
}

// Here resets is the number of premium boosts to assume, not the number bought, so a screen can
// preview other counts.
HexavigesimalNumber BossPointService::GetTotalBosspoints(int resets) const { return QuoteReset(resets).PremiumTotal; }

// The price after a given number of boosts: a start value of 50 gives 50, 100, 200 and 400 for 0,
// 1, 2 and 3 boosts. A negative start value counts as 0, which makes the boost free.
int BossPointService::GetResetPremiumPrice(int resets) const {
    // Doubling in 64 bits and holding at the largest int: many boosts must never wrap the price
    // around to a negative one.
    std::int64_t price = std::max(0, LoadPartsOfConfig::FactoryReset.PremiumResetStartValue);
    // Stopping once the price reaches INT_MAX also bounds the loop, so a huge reset count costs at
    // most about 31 rounds and the 64-bit value cannot overflow. The test for a positive price
    // ends the loop at once when the start value is 0.
    for (int i = 0; i < resets && price > 0 && price < INT_MAX; ++i) price *= 2;
    return static_cast<int>(std::min<std::int64_t>(price, INT_MAX));
}

// The price of the next boost for the current user; with no user it is the price of the first one.
int BossPointService::GetResetPremiumPrice() const {
    UserService* users = Users();
    UserData* user = users ? users->User() : nullptr;
    return GetResetPremiumPrice(user ? user->CurrentPremiumResetCounter : 0);
}

// The formula's result is rounded to a whole number, halves away from zero, unlike the half-even
// rounding in WholePoints. This value is separate from the reset payout, which does not include
// it.
HexavigesimalNumber BossPointService::GetBossPointsForFactoryLevels() const {
    FactoryService* factory = Factory();
    HexavigesimalNumber value = EvaluateBoost("BossPointFloor", factory ? factory->CurrentLevels() : 0);
    return HexavigesimalNumber(std::round(value.GetDouble()), false);
}

// The one quote here in premium currency; the other Query methods ask for boss points.
PurchaseAnswer BossPointService::QueryPremiumResetBoost() const {
    return Quoted(HexavigesimalNumber(GetResetPremiumPrice()), OfferType::HardCurrencyOffer);
}

// The quote is made before the grant raises the counter, so the buyer pays the price for the count
// held so far and the next call asks for double.
bool BossPointService::BuyPremiumResetBoost() {
    UserService* users = Users();
    if (!users || !users->User()) return false;
    const PurchaseAnswer answer = ItemPurchase::Buy(users, QueryPremiumResetBoost(), [users] {
        ++users->User()->CurrentPremiumResetCounter;
        return true;
    });
    // Only a lack of currency opens the popup; for other refusals the caller gets nothing but
    // false.
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) users->OpenNotEnoughPremiumPopup();
    return answer.Allowed();
}

// Quotes and pays in one step, for callers that have not shown a quote before.
bool BossPointService::PayOutReset() {
    UserService* users = Users();
    if (!users || !users->User()) return false;
    return PayOutReset(QuoteReset(users->User()->CurrentPremiumResetCounter));
}

// Pays a quote that was made earlier, so the player receives the amounts that were on screen even
// if the tower's money has changed since. False means nothing was paid or counted.
bool BossPointService::PayOutReset(const ResetPayout& quote) {
    UserService* users = Users();
    // One payout per reset: the tower waiting for its reset refuses a second one.
    if (!users || !users->User() || users->ResetPending() || !users->ResetReady()) return false;
    // The user is dereferenced only after the checks above have ruled out null.
    UserData& user = *users->User();
    // The boosts bought are what the reset pays for, whatever count the quote was made with.
    const ResetPayout paid = quote.WithPremium(user.CurrentPremiumResetCounter);
    // The payment and the pending mark belong together: once SetResetPending has run, the
    // ResetPending check above turns away a second call. A new early return must not come between
    // them.
    ++user.AmountResets;
    users->AddCurrency(paid.PremiumTotal, OfferType::BossPointOffer);
    users->SetResetPending();
    // Keeps the amounts really paid, with the premium count corrected, since the caller's quote
    // may carry another count.
    paidReset_ = paid;
    return true;
}

// Prices and boosts.
HexavigesimalNumber BossPointService::GetpriceMoreLevel() const {
    FactoryService* factory = Factory();
    PriceService* prices = Prices();
    if (!factory || !prices) return HexavigesimalNumber();
    return prices->GetLevelPrice(factory->MaxLevels());
}

// The price lookup takes the number of boosts already owned, so the result is the price of the
// next one: with 3 bought, it asks for 3.
HexavigesimalNumber BossPointService::GetGoldBoostPrice() const {
    PriceService* prices = Prices();
    return prices ? prices->GetGoldBoostPrice(static_cast<int>(boughtMoneyBoosts)) : HexavigesimalNumber();
}

HexavigesimalNumber BossPointService::GetScienceBoostPrice() const {
    PriceService* prices = Prices();
    return prices ? prices->GetScienceBoostPrice(static_cast<int>(boughtScienceBoosts)) : HexavigesimalNumber();
}

// With nothing bought the boost is zero without asking the formula, whatever the formula would
// give for 0.
HexavigesimalNumber BossPointService::GetGoldBoost() const {
    if (boughtMoneyBoosts == 0) return HexavigesimalNumber();
    return EvaluateBoost("BossShopMoneyBoost", static_cast<double>(boughtMoneyBoosts));
}

HexavigesimalNumber BossPointService::GetScienceBoost() const {
    if (boughtScienceBoosts == 0) return HexavigesimalNumber();
    return EvaluateBoost("BossShopScienceBoost", static_cast<double>(boughtScienceBoosts));
}

// The boost for a count shifted by levelChange, for previews: with 4 bought, a change of 1
// evaluates the formula for 5. Unlike GetGoldBoost it has no special case for 0 and evaluates the
// formula there too.
HexavigesimalNumber BossPointService::GetGoldBoostLevel(std::int64_t levelChange) const {
    return EvaluateBoost("BossShopMoneyBoost", static_cast<double>(boughtMoneyBoosts + levelChange));
}

// Works like GetGoldBoostLevel, on the science boost's own count and formula.
HexavigesimalNumber BossPointService::GetScienceBoostLevel(int levelChange) const {
    return EvaluateBoost("BossShopScienceBoost", static_cast<double>(boughtScienceBoosts + levelChange));
}

// Offer lists.
std::vector<std::shared_ptr<BossShopOfferBase>> BossPointService::GetAllBossOffers() {
    // The offers' BuyEvents capture this service as a plain pointer, so an offer must not be used
    // after the service is gone. A BuyEvent asks for a new quote when it fires, so an offer kept
    // on screen is charged at the price of that moment and not at the one it displays.
    std::vector<std::shared_ptr<BossShopOfferBase>> offers;

    auto money = std::make_shared<BossShopOfferBase>(GetGoldBoostPrice(), TranslationKeys::BossMoneyBoost,
                                                     assets::ShopIcon("MoneyBoost"));
    money->BuyEvent = [this](BossShopResult cb) { TryBuyGoldBoost(cb); };
    // The two boosts and the floor offer get 0, 1 and 2; the offers added after them keep the
    // default OrderValue.
    money->OrderValue = 0;
    offers.push_back(money);

    auto science = std::make_shared<BossShopOfferBase>(GetScienceBoostPrice(), TranslationKeys::BossScienceBoost,
                                                       assets::ShopIcon("ScienceBoost"));
    science->BuyEvent = [this](BossShopResult cb) { TryBuyScienceBoost(cb); };
    science->OrderValue = 1;
    offers.push_back(science);

    auto level = std::make_shared<BossShopOfferBase>(GetpriceMoreLevel(), TranslationKeys::BossLevelBoost,
                                                     assets::ShopIcon("LevelBoost"));
    level->BuyEvent = [this](BossShopResult cb) { TryBuyMaxLevel(cb); };
    level->OrderValue = 2;
    offers.push_back(level);

    // Only the step right after the highest researched one is offered, and none once the map has
    // no further step.
    auto next = Globals::LiftUnlocks.find(liftLevel + 1);
    if (next != Globals::LiftUnlocks.end()) {
        if (const HexavigesimalNumber* price = PriceOf(LoadPartsOfConfig::LiftUnlockCost, liftLevel + 1,
                                                       "LiftUnlockCost", std::to_string(liftLevel + 1))) {
            auto lift =
                std::make_shared<BossShopOfferBase>(*price, TranslationKeys::GetElevatorTranslation(next->second),
                                                    assets::ShopIcon("Elevator_" + std::to_string(liftLevel + 1)));
            lift->BuyEvent = [this](BossShopResult cb) { TryBuyNextLiftUnlock(cb); };
            offers.push_back(lift);
        }
    }
    // The cabin belongs to the Lift type, so it is offered only when liftLevel has reached that
    // type's step and the cabin has not been bought.
    auto liftStep = Globals::UnlockedLifts.find(ElevatorType::Lift);
    if (liftStep != Globals::UnlockedLifts.end() && liftLevel >= liftStep->second && !liftCabinUnlocked) {
        // Key 4 of the lift prices is the cabin's. QueryLiftCabinUnlock reads the same key, and
        // the two must stay the same or the offer would show another price than the one charged.
        if (const HexavigesimalNumber* price = PriceOf(LoadPartsOfConfig::LiftUnlockCost, 4, "LiftUnlockCost", "4")) {
            auto cabin = std::make_shared<BossShopOfferBase>(*price, TranslationKeys::ElevatorLiftCabin,
                                                             assets::ShopIcon("ElevatorCabin"));
            cabin->BuyEvent = [this](BossShopResult cb) { TryBuyLiftCabinUnlock(cb); };
            offers.push_back(cabin);
        }
    }
    for (auto& offer : GetAllEmployeeOffers()) offers.push_back(offer);
    // Need rooms are left out of this list; a screen that wants them has to call GetAllRoomOffers
    // itself.
    for (auto& offer : GetAllRoomOffers())
        if (!NeedRoomOfKey(offer->RoomStruct.Type)) offers.push_back(offer);
    return offers;
}

std::vector<std::shared_ptr<BossShopOfferEmployee>> BossPointService::GetAllEmployeeOffers() {
    std::vector<std::shared_ptr<BossShopOfferEmployee>> offers;
    UserService* users = Users();
    // Without a user the quests count as locked, so only basic employees are offered.
    const bool questsUnlocked = users && users->User() && users->User()->QuestsUnlocked;
    for (EmployeeSubType type : Globals::AllEmployeeSubTypes) {
        if (IsEmployeeUnlocked(type)) continue;
        // The test relies on the basic types lying in one unbroken run of the enum from
        // Basis_Artist to Basis_Support. A special type placed between them would be offered
        // before the quests are unlocked.
        const bool basic = static_cast<int>(type) >= static_cast<int>(EmployeeSubType::Basis_Artist) &&
                           static_cast<int>(type) <= static_cast<int>(EmployeeSubType::Basis_Support);
        if (!basic && !questsUnlocked) continue;
        const HexavigesimalNumber* price =
            PriceOf(LoadPartsOfConfig::EmployeeUnlockCost, type, "EmployeeUnlockCost", std::string(EnumName(type)));
        // PriceOf has logged the missing price; this type is skipped and the rest of the list is
        // still built.
        if (!price) continue;
        auto offer = std::make_shared<BossShopOfferEmployee>(*price, TranslationKeys::GetEmployeeSubTranslation(type),
                                                             assets::SubTypeCircle(type), type);
        offer->BuyEvent = [this](BossShopResult cb, EmployeeSubType t) { TryBuyEmployeeUnlock(cb, t); };
        offers.push_back(offer);
    }
    return offers;
}

std::vector<std::shared_ptr<BossShopOfferRoom>> BossPointService::GetAllRoomOffers() {
    std::vector<std::shared_ptr<BossShopOfferRoom>> offers;
    for (const RoomUpgradeStruct& key : allPossibleRoomUpgrades) {
        // The cast works only while Employee and OfficeType give a role the same number. An
        // office's upgrades stay hidden until its basic employee is unlocked.
        if (!IsEmployeeUnlocked(static_cast<Employee>(static_cast<int>(key.Type)))) continue;
        if (IsRoomUpgradeUnlocked(key)) continue;
        auto level = UpgradedRoomLevels.find(key.Type);
        // Levels are offered one at a time: with level 1 bought the limit is 2, so level 2 is
        // listed and level 3 is skipped. An office without an entry counts as level 0.
        if (key.Level > (level == UpgradedRoomLevels.end() ? 0 : level->second) + 1) continue;
        const HexavigesimalNumber* price =
            PriceOf(LoadPartsOfConfig::RoomUpgradeUnlockPrices, key, "RoomUpgradeUnlockPrices", ToString(key));
        if (!price) continue;
        auto offer = std::make_shared<BossShopOfferRoom>(*price, TranslationKeys::GetOfficeTypeTranslation(key.Type),
                                                         assets::OfficeUpgradeSprite(key.Type), key);
        offer->BuyEvent = [this](BossShopResult cb, RoomUpgradeStruct k) { TryBuyRoomUnlock(cb, k); };
        offers.push_back(offer);
    }
    for (RoomType room : kNeedRooms) {
        if (IsNeedRoomUnlocked(room)) continue;
        const HexavigesimalNumber* price =
            PriceOf(LoadPartsOfConfig::NeedRoomUnlockCost, room, "NeedRoomUnlockCost", std::string(EnumName(room)));
        if (!price) continue;
        // A need room's key carries level 0 and the office type that stands for the room.
        // TryBuyNeedRoomUnlock turns that office back into the room type, so the key has to come
        // from NeedRoomOffice.
        auto offer =
            std::make_shared<BossShopOfferRoom>(*price, TranslationKeys::GetRoomTranslation(room),
                                                assets::RoomCard(room), RoomUpgradeStruct(0, NeedRoomOffice(room)));
        offer->BuyEvent = [this](BossShopResult cb, RoomUpgradeStruct k) { TryBuyNeedRoomUnlock(cb, k); };
        offers.push_back(offer);
    }
    return offers;
}

// Purchases.
bool BossPointService::Buy(const PurchaseAnswer& quote, const std::function<bool()>& grant) {
    return ItemPurchase::Buy(Users(), quote, grant).Allowed();
}

// Purely visual: without the animation service nothing plays and the purchase stands.
void BossPointService::Animate(const engine::SpritePtr& sprite) {
    if (auto* animations = ServiceManager::TryGetService<ScreenAnimationService>())
        animations->PlayPurchaseAnimation(sprite, nullptr);
}

void BossPointService::Animate(const std::string& spritePath) {
    // An empty path means there is no picture, so nothing is loaded.
    if (!spritePath.empty()) Animate(engine::Sprites::Load(spritePath));
}

PurchaseAnswer BossPointService::QueryGoldBoost() const {
    return Quoted(GetGoldBoostPrice(), OfferType::BossPointOffer);
}

PurchaseAnswer BossPointService::QueryScienceBoost() const {
    return Quoted(GetScienceBoostPrice(), OfferType::BossPointOffer);
}

// Without a tower there is no floor limit to raise, so the quote is refused before a price is
// looked up.
PurchaseAnswer BossPointService::QueryMaxLevel() const {
    FactoryService* factory = Factory();
    if (!factory) return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::NoTower);
    PurchaseAnswer answer = Quoted(GetpriceMoreLevel(), OfferType::BossPointOffer);
    // The tower cannot be built above this height, so floors beyond it are not sold (a sheet
    // without the height sets no cap).
    const int highest = LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    // With a height of 100, a limit of 99 can still be raised to 100, and at 100 the quote is
    // refused. It keeps its price, so a screen can still show it.
    if (highest > 0 && factory->MaxLevels() >= highest) answer.refusal = PurchaseRefusal::MaxLevel;
    return answer;
}

PurchaseAnswer BossPointService::QueryLiftUnlock(ElevatorType type) const {
    // Types outside the range from Paternoster to Hypertube are refused here, before the price
    // lookup, so they leave no error in the log. This also catches the step after the last lift
    // that TryBuyNextLiftUnlock may ask for.
    const int number = static_cast<int>(type);
    if (number < static_cast<int>(ElevatorType::Paternoster) || number > static_cast<int>(ElevatorType::Hypertube))
        return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::NotOffered);
    const HexavigesimalNumber* price =
        PriceOf(LoadPartsOfConfig::LiftUnlockCost, number, "LiftUnlockCost", std::to_string(number));
    if (!price) return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::NotOffered);
    // The price is looked up before the unlock is checked, so a lift already owned is refused with
    // its price still in the quote.
    return Quoted(*price, OfferType::BossPointOffer,
                  IsLiftUnlocked(type) ? PurchaseRefusal::MaxLevel : PurchaseRefusal::None);
}

PurchaseAnswer BossPointService::QueryLiftCabinUnlock() const {
    const HexavigesimalNumber* price = PriceOf(LoadPartsOfConfig::LiftUnlockCost, 4, "LiftUnlockCost", "4");
    if (!price) return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::NotOffered);
    return Quoted(*price, OfferType::BossPointOffer,
                  liftCabinUnlocked ? PurchaseRefusal::MaxLevel : PurchaseRefusal::None);
}

PurchaseAnswer BossPointService::QueryEmployeeUnlock(EmployeeSubType type) const {
    // Checked before the price, so an employee already owned is refused with an empty price,
    // unlike a lift.
    if (IsEmployeeUnlocked(type)) return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::MaxLevel);
    const HexavigesimalNumber* price =
        PriceOf(LoadPartsOfConfig::EmployeeUnlockCost, type, "EmployeeUnlockCost", std::string(EnumName(type)));
    if (!price) return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::NotOffered);
    return Quoted(*price, OfferType::BossPointOffer);
}

PurchaseAnswer BossPointService::QueryRoomUnlock(const RoomUpgradeStruct& key) const {
    // A level bought once is never charged again.
    if (IsRoomUpgradeUnlocked(key)) return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::MaxLevel);
    // The quote does not look at the order of the levels; offering only the next one is up to
    // GetAllRoomOffers.
    const HexavigesimalNumber* price =
        PriceOf(LoadPartsOfConfig::RoomUpgradeUnlockPrices, key, "RoomUpgradeUnlockPrices", ToString(key));
    if (!price) return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::NotOffered);
    return Quoted(*price, OfferType::BossPointOffer);
}

PurchaseAnswer BossPointService::QueryNeedRoomUnlock(const RoomUpgradeStruct& key) const {
    // The level in the key plays no part here, only the office type does.
    std::optional<RoomType> room = NeedRoomOfKey(key.Type);
    if (!room) {
        engine::Log::Error("Boss shop: " + ToString(key) + " names no need room");
        return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::NotOffered);
    }
    if (IsNeedRoomUnlocked(*room)) return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::MaxLevel);
    const HexavigesimalNumber* price =
        PriceOf(LoadPartsOfConfig::NeedRoomUnlockCost, *room, "NeedRoomUnlockCost", std::string(EnumName(*room)));
    if (!price) return Quoted({}, OfferType::BossPointOffer, PurchaseRefusal::NotOffered);
    return Quoted(*price, OfferType::BossPointOffer);
}

// The count is raised inside the grant, so the callback already sees the new boost and the next
// price when it runs. The animation comes last and only after a success.
void BossPointService::TryBuyGoldBoost(const BossShopResult& callback) {
    if (!Buy(QueryGoldBoost(), [this] {
            ++boughtMoneyBoosts;
            return true;
        }))
        return Report(callback, false);
    Report(callback, true);
    Animate("Graphics/Icons/Improvements/icn_moremoney");
}

void BossPointService::TryBuyScienceBoost(const BossShopResult& callback) {
    if (!Buy(QueryScienceBoost(), [this] {
            ++boughtScienceBoosts;
            return true;
        }))
        return Report(callback, false);
    Report(callback, true);
    Animate("Graphics/Icons/NewLevel/employee_training");
}

void BossPointService::TryBuyMaxLevel(const BossShopResult& callback) {
    const PurchaseAnswer quote = QueryMaxLevel();
    // May be null, but then the quote is already refused with NoTower, and the grant, which uses
    // the pointer, must not run. The warning below needs no check either, since MaxLevel is only
    // set when there is a tower.
    FactoryService* factory = Factory();
    if (quote.refusal == PurchaseRefusal::MaxLevel)
        engine::Log::Warning("Boss shop: the floor limit " + std::to_string(factory->MaxLevels()) +
                             " is the highest the tower can build");
    const bool bought = Buy(quote, [factory] {
        // Tracking runs before the limit is raised, so the event carries the old value: going from
        // 20 to 21 floors is tracked as 20.
        if (auto* tracking = ServiceManager::TryGetService<LevelTracking>())
            tracking->TrackLevelEvent(factory->MaxLevels());
        factory->set_MaxLevels(factory->MaxLevels() + 1);
        return true;
    });
    if (!bought) return Report(callback, false);
    Report(callback, true);
    Animate("Graphics/Misc/icn_mehrstockwerke");
}

void BossPointService::TryBuyNextLiftUnlock(const BossShopResult& callback) {
    // The next type after the highest researched one.
    if (!Buy(QueryLiftUnlock(static_cast<ElevatorType>(liftLevel + 1)), [this] {
            ++liftLevel;
            return true;
        }))
        return Report(callback, false);
    Report(callback, true);
    // The grant has raised liftLevel by now, so this is the icon of the lift just bought.
    Animate(assets::ElevatorIconPath(static_cast<ElevatorType>(liftLevel)));
}

void BossPointService::TryBuyLiftUnlock(ElevatorType type, const BossShopResult& callback) {
    const int number = static_cast<int>(type);
    if (!Buy(QueryLiftUnlock(type), [this, number] {
            // Sets the level directly instead of adding one. IsLiftUnlocked compares with this
            // number, so the lower types count as unlocked as well.
            liftLevel = number;
            return true;
        }))
        return Report(callback, false);
    Report(callback, true);
    Animate(assets::ElevatorIconPath(type));
}

void BossPointService::TryBuyLiftCabinUnlock(const BossShopResult& callback) {
    if (!Buy(QueryLiftCabinUnlock(), [this] {
            liftCabinUnlocked = true;
            return true;
        }))
        return Report(callback, false);
    Report(callback, true);
    Animate(assets::ElevatorIconPath(ElevatorType::LiftCabin));
}

void BossPointService::TryBuyEmployeeUnlock(const BossShopResult& callback, EmployeeSubType type) {
    // The unlock is stored before the log, the callback and the event, so a listener that calls
    // IsEmployeeUnlocked gets true. A refused purchase raises no event.
    const bool bought = Buy(QueryEmployeeUnlock(type), [this, type] {
        unlockedEmployee.push_back(type);
        return true;
    });
    if (!bought) return Report(callback, false);
    if (auto* logging = ServiceManager::TryGetService<LoggingService>())
        logging->UnlockContent(std::string(EnumName(type)));
    Report(callback, true);
    EventEmployeeSuccessfullyUnlocked.Invoke(type);
    Animate(assets::SubTypeCircle(type));
}

void BossPointService::TryBuyRoomUnlock(const BossShopResult& callback, RoomUpgradeStruct key) {
    const bool bought = Buy(QueryRoomUnlock(key), [this, key] {
        // An office without an entry gets one starting at 0. Taking the maximum means that buying
        // a lower level later cannot push the highest one down.
        int& highest = UpgradedRoomLevels[key.Type];
        highest = std::max(highest, key.Level);
        // Both records are needed: the list answers whether one exact level is owned and is what
        // gets saved, while the highest level decides what is offered next.
        unlockedRoomUpgrades.push_back(key);
        return true;
    });
    if (!bought) return Report(callback, false);
    Animate(assets::OfficeUpgradeSprite(key.Type));
    Report(callback, true);
}

void BossPointService::TryBuyNeedRoomUnlock(const BossShopResult& callback, RoomUpgradeStruct key) {
    const PurchaseAnswer quote = QueryNeedRoomUnlock(key);
    const std::optional<RoomType> room = NeedRoomOfKey(key.Type);
    // The test of room comes first, so a key that names no need room ends here, and the uses of
    // *room in the grant and below have a value.
    const bool bought = room && Buy(quote, [this, room] {
                            unlockedNeedRooms.push_back(*room);
                            return true;
                        });
    if (!bought) return Report(callback, false);
    if (auto* logging = ServiceManager::TryGetService<LoggingService>())
        logging->UnlockContent(std::string(EnumName(key.Type)));
    Animate(assets::RoomCard(*room));
    Report(callback, true);
    // Raised after the callback, when the room is already in the list. It carries no room type, so
    // listeners have to ask for the state themselves.
    EventNeedRoomUnlocked.Invoke();
}

// Queries.
bool BossPointService::IsEmployeeUnlocked(EmployeeSubType type) const {
    return std::find(unlockedEmployee.begin(), unlockedEmployee.end(), type) != unlockedEmployee.end();
}

// A role counts as unlocked when its basic employee is; special employees of that role make no
// difference.
bool BossPointService::IsEmployeeUnlocked(Employee role) const {
    return IsEmployeeUnlocked(assets::BasicSubType(role));
}

bool BossPointService::IsLiftUnlocked(ElevatorType type) const {
    // The cabin has its own flag and is not a step of liftLevel, so it must be answered before the
    // comparison of numbers.
    if (type == ElevatorType::LiftCabin) return liftCabinUnlocked;
    return liftLevel >= static_cast<int>(type);
}

bool BossPointService::IsNeedRoomUnlocked(RoomType type) const {
    // Rooms that are not sold as need rooms count as unlocked, so callers can ask about any room
    // type.
    if (type != RoomType::Diner && type != RoomType::Toilet && type != RoomType::Funzone) return true;
    return std::find(unlockedNeedRooms.begin(), unlockedNeedRooms.end(), type) != unlockedNeedRooms.end();
}

bool BossPointService::IsRoomUpgradeUnlocked(const RoomUpgradeStruct& key) const {
    return std::find(unlockedRoomUpgrades.begin(), unlockedRoomUpgrades.end(), key) != unlockedRoomUpgrades.end();
}

// Upgrades start at level 1, so a stored key with level 0 would not count as one.
bool BossPointService::IsAnyRoomUpgradeUnlocked() const {
    return std::any_of(unlockedRoomUpgrades.begin(), unlockedRoomUpgrades.end(),
                       [](const RoomUpgradeStruct& k) { return k.Level > 0; });
}

// Forced unlocks.
void BossPointService::ForceUnlockNeedRoom(RoomType type) {
    // Ends here for a room already owned and for types that are not need rooms, so neither is
    // stored, animated or announced.
    if (IsNeedRoomUnlocked(type)) return;
    unlockedNeedRooms.push_back(type);
    Animate(assets::RoomCard(type));
    EventNeedRoomUnlocked.Invoke();
}

void BossPointService::ForceUnlockEmployee(EmployeeSubType type) {
    // Unlike ForceUnlockNeedRoom this is silent: no animation and no event. Code that shows the
    // employees has to refresh by itself.
    if (!IsEmployeeUnlocked(type)) unlockedEmployee.push_back(type);
}

// Calling this again adds nothing, and passing false later does not take the trainer away.
void BossPointService::UnlockTutorialEmployees(bool trainer) {
    ForceUnlockEmployee(EmployeeSubType::Basis_Artist);
    ForceUnlockEmployee(EmployeeSubType::Basis_Programmer);
    ForceUnlockEmployee(EmployeeSubType::Basis_Janitor);
    ForceUnlockEmployee(EmployeeSubType::Basis_Technician);
    if (trainer) ForceUnlockEmployee(EmployeeSubType::Basis_Trainer);
}

// Save.
void BossPointService::SaveCurrentProgress(SaveData& data) const {
    // The floor limit belongs to the tower and not to this service, so without a tower the field
    // in the record is left as it was.
    if (FactoryService* factory = Factory()) data.MaxLevels = factory->MaxLevels();
    data.MoneyBoosts = boughtMoneyBoosts;
    data.ScienceBoosts = boughtScienceBoosts;
    data.UnlockedEmployees = unlockedEmployee;
    data.UnlockedLift = liftLevel;
    data.LiftCabinUnlocked = liftCabinUnlocked;
    data.UnlockedRoomUpgrades = unlockedRoomUpgrades;
    data.UnlockedNeedRooms = unlockedNeedRooms;
}

void BossPointService::LoadSave(const SaveData& data) {
    if (FactoryService* factory = Factory()) factory->set_MaxLevels(data.MaxLevels);
    boughtMoneyBoosts = data.MoneyBoosts;
    boughtScienceBoosts = data.ScienceBoosts;
    liftLevel = data.UnlockedLift;
    liftCabinUnlocked = data.LiftCabinUnlocked;
    // A record without the lists keeps the start state.
    if (data.UnlockedEmployees) unlockedEmployee = *data.UnlockedEmployees;
    if (data.UnlockedRoomUpgrades) unlockedRoomUpgrades = *data.UnlockedRoomUpgrades;
    // This list has no start state to fall back on: the record's list replaces the present one
    // even when it is empty.
    unlockedNeedRooms = data.UnlockedNeedRooms;
    for (const RoomUpgradeStruct& key : unlockedRoomUpgrades) {
        // The highest levels are not saved, so they are derived from the loaded keys: levels 1 and
        // 2 of one office give 2, in whatever order they are stored.
        int& highest = UpgradedRoomLevels[key.Type];
        highest = std::max(highest, key.Level);
    }
}

// Also registers the service under BossShopBonuses, so code that needs only the bonuses can look
// it up without knowing this class.
void BossPointService::OnRegister() { ServiceManager::Provide<BossShopBonuses>(this); }

void BossPointService::ReadSavePart(const SaveData& save) { LoadSave(save); }

void BossPointService::WriteSavePart(SaveData& save) const { SaveCurrentProgress(save); }

}  // namespace game

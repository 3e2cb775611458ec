/*
 * Builds the shop page where boss points buy permanent upgrades, employees and rooms, and keeps
 * its cards in step with the services. BuildBossShopPlane lays out three tabs, wires the widgets
 * into the plane and hands it the card templates; from then on the plane creates cards from the
 * offers that BossPointService lists. A click goes from a card or row to the service, whose result
 * comes back through a callback, and a success makes UpdateButtons refresh the whole page. Cards
 * are kept in maps by employee kind or by room type and level, so a refresh reuses a card instead
 * of making a second one. Offers are shared objects: a room's callback sits on the offer itself
 * and has to be set there before the card can be clicked.
 */
#include "ui/shop/boss_shop_plane.h"

#include <algorithm>

#include "config/load_parts_of_config.h"
#include "engine/io/culture.h"
#include "engine/ui/rect_transform.h"
#include "framework/enum_names.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/globals.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/shop/shop_builders.h"
#include "ui/shop/shop_layout.h"
#include "ui/shop/ui_complete_shop_controller.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

namespace {

// These types get the card with two need icons instead of the one with level bonuses.
// GenerateRoomButton picks the template by this test and UnlockRoomItem::SetOffer skips the
// improvement picture by it, so both must agree with what BuildRoomItem sets up.
bool IsNeedRoomOffice(OfficeType type) {
    return type == OfficeType::Kitchen || type == OfficeType::Toilet || type == OfficeType::FunZone;
}

template <class Offer>
void SortByPrice(std::vector<std::shared_ptr<Offer>>& offers) {
    // Stable, so offers of equal price keep the order the service gave them. Only the caller's
    // list of pointers is reordered, not the offers behind them.
    std::stable_sort(offers.begin(), offers.end(), [](const auto& a, const auto& b) { return a->Price < b->Price; });
}

/// Where a bought employee's icon flies: the bottom bar's employees button, once the bar offers
/// it (until then there is no target and nothing flies).
engine::RectTransform* EmployeeAnchor() { return nullptr; }

}  // namespace

bool AtFloorCap(int floorLimit) {
    // A sheet without the height sets no cap.
    const int moon = LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    // With a cap of 50, a limit of 49 still allows one more purchase and 50 does not. A cap of 0
    // or less makes this false for every limit.
    return moon > 0 && floorLimit >= moon;
}

namespace {}  // namespace

// ---------------------------------------------------------------- cards

void EmployeeItem::SetShopOffer(std::shared_ptr<BossShopOfferEmployee> offer) {
    // A null offer leaves the old texts and picture on the card, but its button then does nothing,
    // because OnPurchaseButtonClick checks Offer first.
    Offer = std::move(offer);
    if (!Offer) return;
    if (ui::Text* t = EmployeeName.get()) t->set_text(T::GetTranslation(Offer->Name));
    if (ui::Text* t = Price.get()) t->set_text(kit::Amount(Offer->Price));
    if (ui::Image* image = EmployeeImage.get()) image->sprite = Offer->Icon;
    // UpdateEmployeeButtons sets the offer again on every refresh. Taking the handler off before
    // adding it keeps one registration, where a plain Add would play the animation several times
    // for one purchase.
    PurchaseResult.RemoveThenAdd(this, &EmployeeItem::PlayPurchaseAnimation);
}

void EmployeeItem::OnPurchaseButtonClick() {
    if (!Offer || !Offer->BuyEvent) return;
    // The result may come after the card is gone, so the callback keeps a Ref and looks the card
    // up again instead of capturing this.
    engine::Ref<EmployeeItem> self(this);
    Offer->BuyEvent(
        [self](bool success) {
            // Reaches both listeners of the card: its own PlayPurchaseAnimation and the plane's
            // EmployeePurchaseResponse, which refreshes the page.
            if (EmployeeItem* card = self.get()) card->PurchaseResult.Invoke(success);
        },
        Offer->EmployeeToUnlock);
}

void EmployeeItem::PlayPurchaseAnimation(bool success) {
    if (!success || !Offer) return;
    auto* animations = ServiceManager::TryGetService<ScreenAnimationService>();
    ui::Image* image = EmployeeImage.get();
    // The flight starts at the employee picture; without one the service is given a null start.
    if (animations)
        animations->RegisterUIFlowAnimation(Offer->Icon, "", EmployeeAnchor(),
                                            image ? image->rectTransform() : nullptr);
}

void UnlockRoomItem::SetOffer(std::shared_ptr<BossShopOfferRoom> offer) {
    Offer = std::move(offer);
    if (!Offer) return;
    const OfficeType type = Offer->RoomStruct.Type;
    if (ui::Text* t = OfficeName.get()) t->set_text(T::GetTranslation(Offer->Name));
    if (ui::Text* t = Price.get()) t->set_text(kit::Amount(Offer->Price));
    const auto& sprites = ResourcesHelper::OfficeUpgradeSpritesNew();
    if (ui::Image* image = OfficeImage.get()) {
        auto it = sprites.find(type);
        // A type without an upgrade sprite falls back to the icon the offer brings.
        image->sprite = it != sprites.end() ? it->second : Offer->Icon;
    }
    // On need room cards BuildRoomItem has switched this picture off, so there is nothing to fill
    // in.
    if (!IsNeedRoomOffice(type))
        if (ui::Image* image = ImprovementImage.get()) {
            const auto& improvements = ResourcesHelper::OfficeUpgradeImprovement();
            auto it = improvements.find(type);
            // A type missing from the table keeps the ribbon sprite the card was built with.
            if (it != improvements.end()) image->sprite = it->second;
        }
}

void UnlockRoomItem::OnPurchaseButtonClick() {
    // The callback is read from the offer at the moment of the click, so the plane has to put it
    // there beforehand; GenerateRoomButton and UpdateRoomButtons both do so before they call
    // SetOffer.
    if (Offer && Offer->BuyEvent) Offer->BuyEvent(Offer->Callback, Offer->RoomStruct);
}

void UnlockNeedRoomItem::SetOffer(std::shared_ptr<BossShopOfferRoom> offer) {
    // Passes a copy of the pointer and afterwards reads the member Offer, which the base method
    // has just filled; the common texts and pictures are set there too.
    UnlockRoomItem::SetOffer(offer);
    if (!Offer) return;
    const std::optional<RoomType> room = Globals::GetRoomType(Offer->RoomStruct.Type);
    if (!room) return;
    const int r = static_cast<int>(*room);
    const auto& bubbles = ResourcesHelper::OverheadBubbles();
    // One table holds both pictures of a need: the blue one under the room type's number and the
    // red one ten higher. Room type 3 would take entry 13 for red and entry 3 for blue. A missing
    // entry leaves that icon as it was.
    if (auto it = bubbles.find(r + 10); it != bubbles.end())
        if (ui::Image* image = RedIcon.get()) image->sprite = it->second;
    if (auto it = bubbles.find(r); it != bubbles.end())
        if (ui::Image* image = BlueIcon.get()) image->sprite = it->second;
}

// ---------------------------------------------------------------- the plane

void BossShopPlaneController::Awake() {
    ShopPlaneController::Awake();
    userService = ServiceManager::TryGetService<UserService>();
    bossPointService = ServiceManager::TryGetService<BossPointService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    if (ui::Text* t = MaxLevelText.get()) t->set_text(T::GetTranslation(TranslationKeys::BossLevelBoost));
    if (ui::Text* t = MoneyBoostText.get()) t->set_text(T::GetTranslation(TranslationKeys::BossMoneyBoost));
    if (ui::Text* t = ScienceBoostText.get()) t->set_text(T::GetTranslation(TranslationKeys::BossScienceBoost));
    if (ui::Text* t = MoreEmployeeHeadText.get()) t->set_text(T::GetTranslation(TranslationKeys::MoreEmployeesHead));
    if (ui::Text* t = MoreEmployeeDescription.get()) {
        std::string text = T::GetTranslation(TranslationKeys::MoreEmployeesDescription);
        // Only the first placeholder is replaced, all three characters of it: with level 12, "from
        // level {0}" becomes "from level 12". A translation without the placeholder is shown
        // unchanged.
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, std::to_string(LoadPartsOfConfig::GetQuestUnlockLevel()));
        t->set_text(text);
    }
    // Without the service there are no offers to show. The texts above are set before this check,
    // so the page still has its headings.
    if (!bossPointService) return;
    auto employees = bossPointService->GetAllEmployeeOffers();
    SortByPrice(employees);
    for (const auto& offer : employees) GenerateEmployeeItem(offer);
    auto rooms = bossPointService->GetAllRoomOffers();
    SortByPrice(rooms);
    for (const auto& offer : rooms) GenerateRoomButton(offer);
}

void BossShopPlaneController::OnEnable() {
    // Points, unlocks and the floor limit can change while the page is hidden, so everything is
    // read from the services again each time it is enabled.
    UpdatePermanentButtons();
    UpdateEmployeeButtons();
    UpdateRoomButtons();
    // The first two grids are the employees' and the rooms', the same indices TabClickAddition
    // uses. The bound also covers a plane whose grids are not there yet.
    for (std::size_t i = 0; i < AllGrids.size() && i < 2; ++i) UpgradeGridLayoutGroup(AllGrids[i].get());
    if (UICompleteShopController* shop = Controller.get()) shop->ShopFunctionsNormally();
    // With no user loaded this counts as not unlocked, so the hint about more employees is shown.
    const bool questsUnlocked = userService && userService->User() && userService->User()->QuestsUnlocked;
    if (engine::GameObject* hint = MoreEmployeePart.get()) hint->SetActive(!questsUnlocked);
}

void BossShopPlaneController::TabClickAddition(int tabId) {
    // Tab ids and grid indices differ, because the permanent tab has no grid: employees use grid 0
    // and rooms grid 1. Only the grid of the tab just opened is laid out again.
    if (tabId == kEmployeesTab && !AllGrids.empty()) UpgradeGridLayoutGroup(AllGrids[0].get());
    if (tabId == kRoomsTab && AllGrids.size() > 1) UpgradeGridLayoutGroup(AllGrids[1].get());
}

bool BossShopPlaneController::Affordable(const HexavigesimalNumber& price) const {
    // Without a user service nothing is affordable, so prices are shown as out of reach rather
    // than payable.
    return userService && userService->CanAfford(price, OfferType::BossPointOffer);
}

void BossShopPlaneController::UpdateButtons() {
    UpdatePermanentButtons();
    UpdateRoomButtons();
    UpdateEmployeeButtons();
}

void BossShopPlaneController::UpdatePermanentButtons() {
    // Both services are needed: one gives the prices and boosts, the other the current floor
    // limit. If either is missing, the rows keep what they last showed.
    if (!bossPointService || !factoryService) return;
    const HexavigesimalNumber levelPrice = bossPointService->GetpriceMoreLevel();
    const HexavigesimalNumber moneyPrice = bossPointService->GetGoldBoostPrice();
    const HexavigesimalNumber sciencePrice = bossPointService->GetScienceBoostPrice();
    const int limit = factoryService->MaxLevels();
    // Decides four things together: whether the button takes presses, whether its picture shows,
    // whether the moon block covers it, and what the next level reads. With a cap of 50, a limit
    // of 49 shows 49 > 50 with the button on; at 50 the block appears and the next value reads as
    // coming soon.
    const bool belowMoon = !AtFloorCap(limit);
    if (kit::PriceButton* price = LevelPrice.get())
        price->Show(levelPrice, OfferType::BossPointOffer, Affordable(levelPrice));
    // This depends on the cap alone; whether the player can pay goes separately into Show above.
    if (ui::Button* button = BuyLevelButton.get()) button->set_interactable(belowMoon);
    if (ui::Image* image = LevelButtonImage.get()) image->set_enabled(belowMoon);
    if (engine::GameObject* block = LevelMoonBlock.get()) block->SetActive(!belowMoon);
    if (ui::Text* t = NextMaxLevel.get())
        t->set_text(belowMoon ? std::to_string(limit + 1) : T::GetTranslation(TranslationKeys::ComingSoon));
    if (kit::PriceButton* price = MoneyPrice.get())
        price->Show(moneyPrice, OfferType::BossPointOffer, Affordable(moneyPrice));
    if (kit::PriceButton* price = SciencePrice.get())
        price->Show(sciencePrice, OfferType::BossPointOffer, Affordable(sciencePrice));
    if (ui::Text* t = CurrentLevel.get()) t->set_text(std::to_string(limit));
    if (ui::Text* t = CurrentMoneyBoost.get()) t->set_text(BoostText(bossPointService->GetGoldBoost()));
    if (ui::Text* t = NextMoneyBoost.get()) t->set_text(BoostText(bossPointService->GetGoldBoostLevel(1)));
    if (ui::Text* t = ScienceBoost.get()) t->set_text(BoostText(bossPointService->GetScienceBoost()));
    if (ui::Text* t = NextScienceBoost.get()) t->set_text(BoostText(bossPointService->GetScienceBoostLevel(1)));
}

std::string BossShopPlaneController::BoostText(const HexavigesimalNumber& boost) {
    // A boost is a share added to the yield's multiplier (0.5 is half as much again): a whole
    // number would round the first purchases away.
    return "+" + kit::Percent(boost.GetDouble());
}

// The ids are fixed by BuildBossShopPlane: 0 for the level row, 1 for money, 2 for science. Both
// places must change together; an unknown id buys nothing.
void BossShopPlaneController::OnPermanentButtonClick(int id) {
    if (!bossPointService) return;
    engine::Ref<BossShopPlaneController> self(this);
    BossShopResult callback = [self](bool success) {
        // The plane is looked up again when the result arrives, so a result that outlives it is
        // dropped.
        if (BossShopPlaneController* plane = self.get()) plane->PermanentPurchaseCallback(success);
    };
    switch (id) {
        case 0:
            bossPointService->TryBuyMaxLevel(callback);
            break;
        case 1:
            bossPointService->TryBuyGoldBoost(callback);
            break;
        case 2:
            bossPointService->TryBuyScienceBoost(callback);
            break;
        default:
            break;
    }
}

void BossShopPlaneController::PermanentPurchaseCallback(bool success) {
    // One purchase spends points that all the other prices are measured against, so the whole page
    // is refreshed and not just the row that was bought. A failed purchase leaves the page as it
    // is. The employee and room responses below follow the same rule.
    if (success) UpdateButtons();
}
void BossShopPlaneController::EmployeePurchaseResponse(bool success) {
    if (success) UpdateButtons();
}
void BossShopPlaneController::PurchaseRoomCallback(bool success) {
    if (success) UpdateButtons();
}

engine::ui::Button* BossShopPlaneController::GetTrainerUnlockTransform() const {
    // Looks in employeeItems, where a card stays after its employee is unlocked, so the button
    // returned can belong to a hidden card. The result is null when the card, its price button or
    // the button inside is missing.
    auto it = employeeItems.find(EmployeeSubType::Basis_Trainer);
    if (it == employeeItems.end()) return nullptr;
    EmployeeItem* card = it->second.get();
    if (!card) return nullptr;
    kit::PriceButton* price = card->PriceButton.get();
    return price ? price->button.get() : nullptr;
}

void BossShopPlaneController::GenerateEmployeeItem(const std::shared_ptr<BossShopOfferEmployee>& offer) {
    engine::Transform* parent = EmployeeParent.get();
    // Returns without a card while the template or the parent is not set. UpdateEmployeeButtons
    // finds the kind missing from employeeItems on its next run and tries again.
    if (!EmployeeItemPrefab || !parent || !offer) return;
    engine::GameObject* go = EmployeeItemPrefab->Instantiate(parent);
    auto* card = go ? go->GetComponent<EmployeeItem>() : nullptr;
    if (!card) return;
    go->set_name("Employee_" + std::string(EnumName(offer->EmployeeToUnlock)));
    // Added once, when the card is made. SetShopOffer, which runs again on every refresh, renews
    // only the card's own handler and leaves this one alone.
    card->PurchaseResult.Add(this, &BossShopPlaneController::EmployeePurchaseResponse);
    card->SetShopOffer(offer);
    allEmployeeItems.emplace_back(card);
    // The map is what prevents duplicates: UpdateEmployeeButtons looks here by kind before it
    // makes a card.
    employeeItems[offer->EmployeeToUnlock] = card;
}

void BossShopPlaneController::UpdateEmployeeItem(EmployeeItem* card) {
    if (!card || !card->Offer || !bossPointService) return;
    if (bossPointService->IsEmployeeUnlocked(card->Offer->EmployeeToUnlock)) {
        card->gameObject()->SetActive(false);
        // Only the list forgets the card; the map keeps it, so a later refresh finds the hidden
        // card and makes no second one. Because this removes entries, the method must not be
        // called from a loop over allEmployeeItems.
        std::erase_if(allEmployeeItems, [card](const engine::Ref<EmployeeItem>& r) { return r.get() == card; });
        return;
    }
    if (kit::PriceButton* price = card->PriceButton.get())
        price->Show(card->Offer->Price, OfferType::BossPointOffer, Affordable(card->Offer->Price));
}

void BossShopPlaneController::UpdateEmployeeButtons() {
    if (!bossPointService) return;
    auto offers = bossPointService->GetAllEmployeeOffers();
    SortByPrice(offers);
    for (const auto& offer : offers) {
        auto it = employeeItems.find(offer->EmployeeToUnlock);
        EmployeeItem* card = it != employeeItems.end() ? it->second.get() : nullptr;
        if (card) {
            card->SetShopOffer(offer);
            UpdateEmployeeItem(card);
        } else {
            // Making a card can fail without a word, so the map is asked again afterwards.
            // UpdateEmployeeItem accepts null, and for a new card it also shows the price, which
            // GenerateEmployeeItem does not do.
            GenerateEmployeeItem(offer);
            it = employeeItems.find(offer->EmployeeToUnlock);
            card = it != employeeItems.end() ? it->second.get() : nullptr;
            UpdateEmployeeItem(card);
        }
        // Moving each card to the end in ascending price order leaves the whole row sorted: for
        // prices 5, 8 and 12 the card for 12 is moved last and stays last. Cards without a current
        // offer end up in front.
        if (card) card->transform()->SetAsLastSibling();
    }
    // Catches cards whose offer the service no longer lists, which the loop above never visited.
    // It only hides them and removes nothing, since it is walking the list itself.
    for (auto& ref : allEmployeeItems)
        if (EmployeeItem* card = ref.get())
            if (card->Offer && bossPointService->IsEmployeeUnlocked(card->Offer->EmployeeToUnlock))
                card->gameObject()->SetActive(false);
}

// Gives the bonus of the level below the offered one and the bonus of the offered level, as the
// texts left and right of the card's arrow.
std::pair<std::string, std::string> BossShopPlaneController::BonusTexts(OfficeType type, int level) {
    auto read = [type](int l) {
        // A value that is not a number counts as 0, so a level without an effect value reads as no
        // bonus.
        return engine::culture::TryParseDouble(LoadPartsOfConfig::GetRoomEffectValue(type, l)).value_or(0.0);
    };
    double b = read(level - 1), c = read(level);
    std::string suffix;
    // The offered level alone picks the unit, so both texts use the same one. Values 0.05 and 0.1
    // become "+5%" and "+10%", while 2 and 3 stay "+2" and "+3". A zero is left out of the percent
    // case and reads "+0".
    if (c < 1 && c != 0) {
        b *= 100;
        c *= 100;
        suffix = "%";
    }
    const std::string bt = engine::culture::FormatGeneral(b) + suffix, ct = engine::culture::FormatGeneral(c) + suffix;
    // This type's values are lengths of time, so they get the minutes' short form and no plus
    // sign.
    if (type == OfficeType::Designer) {
        const std::string minutes = " " + T::GetTranslation(TranslationKeys::ShortFormMinutes);
        return {bt + minutes, ct + minutes};
    }
    return {"+" + bt, "+" + ct};
}

void BossShopPlaneController::GenerateRoomButton(const std::shared_ptr<BossShopOfferRoom>& offer) {
    engine::Transform* parent = RoomParent.get();
    if (!offer || !parent) return;
    const bool needRoom = IsNeedRoomOffice(offer->RoomStruct.Type);
    // Both templates carry a component that is found as UnlockRoomItem, so the rest of the method
    // treats the two kinds of card alike.
    const engine::TemplateRef& prefab = needRoom ? NeedRoomItemPrefab : RoomItemPrefab;
    if (!prefab) return;
    engine::GameObject* go = prefab->Instantiate(parent);
    auto* card = go ? go->GetComponent<UnlockRoomItem>() : nullptr;
    if (!card) return;
    // An ordinary room has a card for each level, so its object name carries the level as well, as
    // in "Room_Designer_3". A need room's name holds the type alone.
    go->set_name(needRoom ? "NeedRoom_" + std::string(EnumName(offer->RoomStruct.Type))
                          : "Room_" + std::string(EnumName(offer->RoomStruct.Type)) + "_" +
                                std::to_string(offer->RoomStruct.Level));
    engine::Ref<BossShopPlaneController> self(this);
    // Must be on the offer before the player can click, because the card hands Offer->Callback to
    // the service when it is pressed.
    offer->Callback = [self](bool success) {
        if (BossShopPlaneController* plane = self.get()) plane->PurchaseRoomCallback(success);
    };
    card->SetOffer(offer);
    if (kit::PriceButton* price = card->PriceButton.get())
        price->Show(offer->Price, OfferType::BossPointOffer, Affordable(offer->Price));
    const auto [now, next] = BonusTexts(offer->RoomStruct.Type, offer->RoomStruct.Level);
    if (ui::Text* t = card->CurrentBonus.get()) t->set_text(now);
    if (ui::Text* t = card->NextBonus.get()) t->set_text(next);
    // The key is the type and level the card was made for. UpdateRoomButtons compares it with the
    // offers to find the card's match.
    AllRoomItems[offer->RoomStruct] = card;
}

void BossShopPlaneController::UpdateRoomButtons() {
    if (!bossPointService) return;
    auto offers = bossPointService->GetAllRoomOffers();
    // A card stands for one (level, office type): its level researched, it hides for good; the
    // next level of the type is a card of its own.
    for (auto& [key, ref] : AllRoomItems) {
        UnlockRoomItem* card = ref.get();
        if (!card) continue;
        const RoomUpgradeStruct wanted = key;
        auto match =
            std::find_if(offers.begin(), offers.end(), [&wanted](const auto& o) { return o->RoomStruct == wanted; });
        if (match == offers.end()) {
            // The entry stays in the map, so the card is only hidden and can be matched again
            // later.
            card->gameObject()->SetActive(false);
            continue;
        }
        // The callback belongs to the offer and not to the card, so it is set on the offer found
        // in this refresh before the card takes it over.
        engine::Ref<BossShopPlaneController> self(this);
        (*match)->Callback = [self](bool success) {
            if (BossShopPlaneController* plane = self.get()) plane->PurchaseRoomCallback(success);
        };
        card->SetOffer(*match);
        // A card hidden by an earlier refresh comes back when its offer is listed again.
        card->gameObject()->SetActive(true);
        if (kit::PriceButton* price = card->PriceButton.get())
            price->Show((*match)->Price, OfferType::BossPointOffer, Affordable((*match)->Price));
        // Has to be the last use of match, which the erase invalidates. What is left in the list
        // after the loop are the offers that have no card yet.
        offers.erase(match);
    }
    // Runs after the loop and not inside it, because GenerateRoomButton adds to AllRoomItems, the
    // map being walked there.
    for (const auto& offer : offers) GenerateRoomButton(offer);
    OrderRoomButtons();
}

void BossShopPlaneController::OrderRoomButtons() {
    std::vector<UnlockRoomItem*> cards;
    // The map is ordered by its key and not by price, so the cards are gathered and sorted
    // separately. Those without an offer are left out, since the comparison below reads the price
    // through it.
    for (auto& [key, ref] : AllRoomItems)
        if (UnlockRoomItem* card = ref.get(); card && card->Offer) cards.push_back(card);
    std::stable_sort(cards.begin(), cards.end(), [](const UnlockRoomItem* a, const UnlockRoomItem* b) {
        return a->Offer->Price < b->Offer->Price;
    });
    // Each card goes to the end in turn, cheapest first, so the dearest finishes last. New cards,
    // which were appended at the end, fall into their place this way.
    for (UnlockRoomItem* card : cards) card->transform()->SetAsLastSibling();
}

// ---------------------------------------------------------------- layout

namespace {

kit::PriceButton* CardPrice(engine::Transform* card, float y, engine::Vector2 size) {
    kit::PriceButton* price = kit::NewPriceButton(card, "PurchaseButton", size);
    // Hangs the button from the middle of the card's bottom edge, y pixels up, so it stays there
    // whatever size the grid gives the card.
    kit::Place(static_cast<engine::RectTransform*>(price->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, y}, size);
    return price;
}

engine::GameObject* BuildEmployeeItem(engine::Transform* parent) {
    ui::Image* back = ui::NewImage("EmployeeItem", parent, engine::Color::white(), kit::KitSprite("shop_card"));
    back->type = ui::Image::Type::Sliced;
    engine::Transform* card = back->transform();
    auto* item = back->gameObject()->AddComponent<EmployeeItem>();
    ui::Image* icon = ui::NewImage("EmployeeImage", card, engine::Color::white());
    // The picture takes the top 96 pixels (10 down, 86 high) and the name and price the bottom
    // 110, so a card lower than 206 pixels would let them overlap.
    kit::Place(icon->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {86, 86});
    icon->preserveAspect = true;
    // The picture is decoration and must not catch presses.
    icon->raycastTarget = false;
    item->EmployeeImage = icon;
    ui::Text* name = kit::Label(card, "EmployeeName", 20, kit::kInk, kit::Wrap::Lines);
    // Stretched across the card with 6 pixels free on each side. It starts at 62 because the price
    // button below ends at 8 + 52 = 60.
    kit::Place(name->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 62}, {-12, 48});
    item->EmployeeName = name;
    kit::PriceButton* price = CardPrice(card, 8, {130, 52});
    item->PriceButton = price;
    // This is the price button's own text object, so the amount SetShopOffer writes appears on the
    // button and not beside it.
    item->Price = price->priceText;
    item->PriceImage = price->image;
    item->PriceOutline = price->outline;
    price->button->onClick.Add(item, &EmployeeItem::OnPurchaseButtonClick);
    return back->gameObject();
}

// Builds both kinds of room card. Item must be UnlockRoomItem or derive from it, since the click
// handler below is bound through that class and GenerateRoomButton looks the component up under
// it.
template <class Item>
engine::GameObject* BuildRoomItem(engine::Transform* parent) {
    ui::Image* back = ui::NewImage("UnlockRoomItem", parent, engine::Color::white(), kit::KitSprite("shop_card"));
    back->type = ui::Image::Type::Sliced;
    engine::Transform* card = back->transform();
    auto* item = back->gameObject()->AddComponent<Item>();
    ui::Text* name = kit::Label(card, "OfficeName", 20, kit::kInk, kit::Wrap::OneLine);
    kit::Place(name->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-16, 34});
    name->fontStyle = engine::FontStyle::Bold;
    item->OfficeName = name;
    ui::Image* office = ui::NewImage("OfficeImage", card, engine::Color::white());
    // Set left of the middle to make room for the second picture: this one spans -64 to 8 and the
    // improvement 12 to 60, both counted from the card's centre line.
    kit::Place(office->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {-28, -40}, {72, 72});
    office->preserveAspect = true;
    office->raycastTarget = false;
    item->OfficeImage = office;
    ui::Image* improvement =
        ui::NewImage("ImprovementImage", card, engine::Color::white(), kit::KitSprite("shop_ribbon"));
    kit::Place(improvement->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {36, -52}, {48, 48});
    improvement->preserveAspect = true;
    improvement->raycastTarget = false;
    item->ImprovementImage = improvement;
    // Left out when the template is built for UnlockRoomItem, so the two icon members need to
    // exist only in the need room class. The icons take the corner of the improvement picture,
    // which is why that one is switched off first.
    if constexpr (std::is_same_v<Item, UnlockNeedRoomItem>) {
        improvement->gameObject()->SetActive(false);
        ui::Image* red = ui::NewImage("RedIcon", card, engine::Color::white());
        kit::Place(red->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {30, -38}, {40, 40});
        ui::Image* blue = ui::NewImage("BlueIcon", card, engine::Color::white());
        kit::Place(blue->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {52, -74}, {40, 40});
        red->preserveAspect = blue->preserveAspect = true;
        red->raycastTarget = blue->raycastTarget = false;
        item->RedIcon = red;
        item->BlueIcon = blue;
    }
    ui::Text* now = kit::Label(card, "CurrentBonus", 20, kit::kInk, kit::Wrap::OneLine);
    // The current bonus fills the left half of the card and the next one the right half, each 12
    // pixels narrower than its half, with the arrow centred on the line between them.
    kit::Place(now->rectTransform(), {0, 0}, {0.5f, 0}, {0.5f, 0}, {0, 64}, {-12, 30});
    ui::Text* arrow = kit::Label(card, "Arrow", 20, kit::kInk, kit::Wrap::OneLine);
    kit::Place(arrow->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 64}, {24, 30});
    arrow->set_text(">");
    ui::Text* next = kit::Label(card, "NextBonus", 20, engine::Color{0.15f, 0.5f, 0.2f, 1}, kit::Wrap::OneLine);
    kit::Place(next->rectTransform(), {0.5f, 0}, {1, 0}, {0.5f, 0}, {0, 64}, {-12, 30});
    next->fontStyle = engine::FontStyle::Bold;
    item->CurrentBonus = now;
    item->NextBonus = next;
    if constexpr (std::is_same_v<Item, UnlockNeedRoomItem>) {
        // A need room has no level bonus: its two need bubbles say what it is for.
        for (ui::Text* t : {now, arrow, next}) t->gameObject()->SetActive(false);
    }
    kit::PriceButton* price = CardPrice(card, 8, {132, 52});
    item->PriceButton = price;
    item->Price = price->priceText;
    item->PriceBackground = price->image;
    item->PriceOutline = price->outline;
    price->button->onClick.Add(item, &UnlockRoomItem::OnPurchaseButtonClick);
    return back->gameObject();
}

/// One row of the permanent tab: title, icon, now > next, and its price button.
struct PermanentRow {
    engine::ui::Text *title, *now, *next;
    kit::PriceButton* price;
};

// Returns the pieces that differ in meaning from row to row, and BuildBossShopPlane stores them in
// the plane's fields. y is the row's distance from the top of the page, negative going down.
PermanentRow BuildPermanentRow(engine::Transform* page, const std::string& name, const engine::SpritePtr& icon, float y,
                               const std::string& buttonName) {
    ui::Image* back = ui::NewImage(name, page, engine::Color::white(), kit::KitSprite("shop_card"));
    back->type = ui::Image::Type::Sliced;
    kit::Place(back->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-8, 210});
    engine::Transform* row = back->transform();
    PermanentRow out{};
    ui::Text* title = kit::Label(row, "Title", 26, kit::kInk, kit::Wrap::OneLine);
    kit::Place(title->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-24, 40});
    title->fontStyle = engine::FontStyle::Bold;
    out.title = title;
    ui::Image* picture = ui::NewImage("Icon", row, engine::Color::white(), icon);
    kit::Place(picture->rectTransform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, -6}, {100, 100});
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    out.now = shop_layout::Text(row, "Current", 26, kit::kInk, {-30, 10}, {130, 44});
    shop_layout::Text(row, "Arrow", 26, kit::kInk, {45, 10}, {30, 44})->set_text(">");
    out.next = shop_layout::Text(row, "Next", 26, engine::Color{0.15f, 0.5f, 0.2f, 1}, {135, 10}, {140, 44});
    out.next->fontStyle = engine::FontStyle::Bold;
    out.price = kit::NewPriceButton(row, buttonName, {210, 62});
    // Shifted 50 pixels right of the middle, clear of the icon on the left. The moon block in
    // BuildBossShopPlane repeats this position and size.
    kit::Place(static_cast<engine::RectTransform*>(out.price->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {50, 14},
               {210, 62});
    return out;
}

}  // namespace

ShopPlaneController* BuildBossShopPlane(engine::Transform* area, UICompleteShopController*) {
    engine::RectTransform* root = shop_layout::Area(area, "BossPlane", 0, 0, 0, 0);
    auto* plane = root->gameObject()->AddComponent<BossShopPlaneController>();
    // The order of the titles fixes what Planes[0], [1] and [2] hold below: permanent upgrades,
    // employees, rooms. The plane's tab constants have to follow the same order.
    shop_layout::BuildTabs(
        plane, root,
        {T::GetTranslation(TranslationKeys::UpgradeHead), T::GetTranslation(TranslationKeys::EmployeeHead),
         T::GetTranslation(TranslationKeys::CompanyHead)});
    // Permanent upgrades.
    engine::Transform* permanent = plane->Planes[0].get()->transform();
    const auto& paths = ResourcesHelper::BossShopPaths();
    auto icon = [&paths](const char* key) {
        auto it = paths.find(key);
        // An icon missing from the table gives an empty sprite, and the row is still built.
        return it != paths.end() ? it->second : engine::SpritePtr();
    };
    // Rows are 210 high and start 222 apart, which leaves 12 pixels between them: the first ends
    // at -214 and the second begins at -226.
    PermanentRow level = BuildPermanentRow(permanent, "LevelRow", icon("LevelBoost"), -4, "BuyLevelButton");
    PermanentRow money = BuildPermanentRow(permanent, "MoneyRow", icon("MoneyBoost"), -226, "BuyMoneyButton");
    PermanentRow science = BuildPermanentRow(permanent, "ScienceRow", icon("ScienceBoost"), -448, "BuyScienceButton");
    plane->MaxLevelText = level.title;
    plane->CurrentLevel = level.now;
    plane->NextMaxLevel = level.next;
    plane->LevelPrice = level.price;
    plane->BuyLevelButton = level.price->button.get();
    plane->LevelButtonImage = level.price->image.get();
    // Put into the same row as the price button, at the same place and size and created after it,
    // so it covers the button completely when shown. If the button in BuildPermanentRow moves,
    // this has to move with it.
    ui::Image* moon = ui::NewImage("LevelMoonBlock", level.price->transform()->parent(), engine::Color::white(),
                                   kit::KitSprite("moon_block"));
    moon->type = ui::Image::Type::Sliced;
    kit::Place(moon->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {50, 14}, {210, 62});
    // Starts hidden; UpdatePermanentButtons shows it once the floor limit reaches the cap.
    moon->gameObject()->SetActive(false);
    plane->LevelMoonBlock = moon->gameObject();
    plane->MoneyBoostText = money.title;
    plane->CurrentMoneyBoost = money.now;
    plane->NextMoneyBoost = money.next;
    plane->MoneyPrice = money.price;
    plane->ScienceBoostText = science.title;
    plane->ScienceBoost = science.now;
    plane->NextScienceBoost = science.next;
    plane->SciencePrice = science.price;
    // Ties each row's button to the id that OnPermanentButtonClick switches on. The id is copied
    // into the handler, since the loop variable is gone by the time of a click.
    for (auto [price, id] : {std::pair{level.price, 0}, std::pair{money.price, 1}, std::pair{science.price, 2}})
        price->button->onClick.Add(engine::NewEventToken(), [plane, id = id] { plane->OnPermanentButtonClick(id); });

    // Employees: the hint about the specialised kinds above the cards.
    engine::Transform* employees = plane->Planes[1].get()->transform();
    ui::Image* hint =
        ui::NewImage("MoreEmployeePart", employees, engine::Color::white(), kit::KitSprite("shop_ribbon_wide"));
    hint->type = ui::Image::Type::Sliced;
    kit::Place(hint->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-8, 110});
    plane->MoreEmployeePart = hint->gameObject();
    plane->MoreEmployeeHeadText =
        shop_layout::Text(hint->transform(), "MoreEmployeeHeadText", 24, kit::kWhite, {0, 24}, {420, 34});
    plane->MoreEmployeeHeadText->fontStyle = engine::FontStyle::Bold;
    plane->MoreEmployeeDescription =
        shop_layout::Text(hint->transform(), "MoreEmployeeDescription", 19, kit::kWhite, {0, -16}, {430, 50});
    // The cards' area begins 118 pixels down, 8 below the hint, which is 110 high.
    engine::RectTransform* employeeArea = shop_layout::Area(employees, "EmployeeArea", 0, 0, 0, 118);
    // Built before the room grid, because OnEnable and TabClickAddition expect the employees' grid
    // first in AllGrids.
    kit::CardGrid* employeeGrid = shop_layout::Grid(plane, employeeArea, "EmployeeGrid", 3, 1.35f);
    plane->EmployeeParent = employeeGrid->content.get();
    // Rooms.
    kit::CardGrid* roomGrid = shop_layout::Grid(plane, plane->Planes[2].get()->transform(), "RoomGrid", 3, 1.35f);
    plane->RoomParent = roomGrid->content.get();
    // The templates hold the builder functions above, and the plane makes its cards from them on
    // demand. Until they are set, the Generate methods return without making a card.
    plane->EmployeeItemPrefab = std::make_shared<engine::Template>("Prefabs/Shop/EmployeeItem", BuildEmployeeItem);
    plane->RoomItemPrefab =
        std::make_shared<engine::Template>("Prefabs/Shop/UnlockRoomItem", BuildRoomItem<UnlockRoomItem>);
    plane->NeedRoomItemPrefab =
        std::make_shared<engine::Template>("Prefabs/Shop/UnlockNeedRoomItem", BuildRoomItem<UnlockNeedRoomItem>);
    // Comes last, when all three pages and their widgets exist, so that the shop opens on the
    // permanent upgrades.
    plane->OnTabClicked(BossShopPlaneController::kPermanentTab);
    return plane;
}

}  // namespace game

// A new player plays the game through its screens with nothing but the pointer, the wheel and the
// back key: every screen it reaches shows its texts within their boxes, no "nan", "inf" or bare
// translation key, and a way out of every popup, and every popup closes by its button, the back key
// and a tap beside it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/height_goal_service.h"
#include "simulation/factory_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "ui/camera_controller.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/script/ui_probe.h"
#include "ui/tower_tap_input.h"

#include "playthrough_fixture.h"

namespace playthrough_test {
namespace {

using engine::Vector2;

/// What the player does to reach a screen: a press on a widget by its path, or one of the taps
/// on the tower below.
const std::string kTapTopOffice = "tap the top office";
const std::string kTapShaft = "tap the shaft";

class Player : public PlaythroughTest {
  protected:
    void SetUp() override {
        PlaythroughTest::SetUp();
        if (HasFatalFailure()) return;
        // Enough of each currency to buy whatever the screens offer.
        factoryService->SetMoney(game::HexavigesimalNumber(1e9));
        users->AddCurrency(5000, game::OfferType::HardCurrencyOffer);
        users->AddCurrency(50000, game::OfferType::BossPointOffer);
    }

    /// One step of the player, reported on failure.
    ::testing::AssertionResult Do(const std::string& step) {
        if (step == kTapTopOffice || step == kTapShaft) {
            engine::GameObject* target = nullptr;
            if (step == kTapTopOffice) {
                game::RoomBehaviour* room = tower->MainRoomOnFloor(Floors() - 1);
                if (room) target = room->gameObject();
            } else {
                return TapShaft();
            }
            if (!target) return ::testing::AssertionFailure() << "nothing to tap for " << step;
            Vector2 at;
            if (!TowerPoint(target, &at))
                return ::testing::AssertionFailure() << "no place on screen taps " << target->name();
            ui.Tap(at);
        } else if (auto pressed = ui.Press(step); !pressed) {
            // A tab or shop that is chosen already shows its chosen look in place of its button.
            if (!ui.Shows(step + "Selected")) return pressed;
        }
        ui.Frames(20);
        return ::testing::AssertionSuccess();
    }

    /// A screen point where a tap reaches the tower object (or one of its parts).
    bool TowerPoint(engine::GameObject* target, Vector2* at) const {
        auto* taps = tower->GetComponent<game::TowerTapInput>();
        if (!taps) return false;
        for (float y = 200; y < 800; y += 10)
            for (float x = 20; x < 540; x += 10) {
                const engine::GameObject* hit = taps->HitAt({x, y});
                bool onTarget = false;
                for (; hit && !onTarget; hit = hit->parent()) onTarget = hit == target;
                // Only where no part of the interface covers it.
                if (onTarget && !game::uiprobe::TopElementAt({x, y})) {
                    *at = {x, y};
                    return true;
                }
            }
        return false;
    }

    /// Taps the shaft's tap area where it shows between the floors and the bars.
    ::testing::AssertionResult TapShaft() {
        for (float y = 200; y < 800; y += 10)
            for (float x = 20; x < 540; x += 10)
                if (engine::GameObject* top = game::uiprobe::TopElementAt({x, y});
                    top && top->name() == "ShaftButton") {
                    ui.Tap({x, y});
                    ui.Frames(20);
                    return ::testing::AssertionSuccess();
                }
        return ::testing::AssertionFailure() << "the shaft shows nowhere";
    }

    /// Closes an open fold-out of the bottom bar by its button (a locked need room leaves the rooms
    /// fold-out open behind the shop it opens).
    void PutAwayFoldOuts() {
        game::UIMainBottom* bar = menu->uiMainBottom.get();
        const std::pair<engine::Animator*, const char*> foldOuts[] = {
            {bar->RoomsMenuAnimator.get(), "ButtonRooms"},
            {bar->ElevatorsMenuAnimator.get(), "ButtonTransport"},
            {bar->EmployeesMenuAnimator.get(), "ButtonEmployees"},
            {bar->SellMenuAnimator.get(), "ButtonSellMenu"}};
        for (const auto& [animator, button] : foldOuts)
            if (animator && animator->GetBool("Open")) {
                EXPECT_TRUE(Do(button));
            }
    }

    bool FoldOutOpen() const {
        game::UIMainBottom* bar = menu->uiMainBottom.get();
        for (engine::Animator* animator : {bar->RoomsMenuAnimator.get(), bar->ElevatorsMenuAnimator.get(),
                                           bar->EmployeesMenuAnimator.get(), bar->SellMenuAnimator.get()})
            if (animator && animator->GetBool("Open")) return true;
        return false;
    }

    /// The names of the popups on screen, for a failure's message.
    std::string Shown() const {
        std::string out;
        for (game::IPopup* p : ShownPopups()) out += " " + p->GetGameObject()->name();
        return out.empty() ? " none" : out;
    }
    /// Whether one of the popups named ("A" or "A|B") is shown.
    bool PopupShown(const std::string& names) const {
        for (const std::string& name : Alternatives(names))
            for (game::IPopup* p : ShownPopups())
                if (p->GetGameObject()->name() == name) return true;
        return false;
    }
    /// The first of the paths ("A" or "A|B") that is shown; the first one when none is.
    std::string ShownPath(const std::string& paths) const {
        const std::vector<std::string> all = Alternatives(paths);
        for (const std::string& path : all)
            if (ui.Shows(path)) return path;
        return all.front();
    }
    static std::vector<std::string> Alternatives(const std::string& names) {
        std::vector<std::string> out;
        for (std::size_t start = 0;;) {
            const std::size_t bar = names.find('|', start);
            out.push_back(names.substr(start, bar - start));
            if (bar == std::string::npos) return out;
            start = bar + 1;
        }
    }
};

// ---------------------------------------------------------------- every popup, every way out

enum class WayOut { Button, BackKey, BlockerTap };

struct Screen {
    const char* name;
    std::vector<std::string> steps;  // from the bare tower to the popup
    const char* popup;               // the popup's object name
    const char* closeButton;         // the path of its own way out
    bool besideIt = true;            // false: it fills the screen or keeps the tower free, no blocker
    bool unlocked = false;           // the daily projects and the olympia unlocked, as later in a game
};

std::ostream& operator<<(std::ostream& os, const Screen& s) { return os << s.name; }

const Screen kScreens[] = {
    // The top bar.
    {"Options", {"UIMainTopNew/OptionsButton"}, "UIOptionMenu", "UIOptionMenu/CloseButton"},
    {"Info", {"UIMainTopNew/InfoButton"}, "UIInfoPopup", "UIInfoPopup/CloseButton"},
    {"Party", {"UIMainTopNew/VideoButton"}, "UIPartyMode", "UIPartyMode/CloseButton"},
    {"Reset", {"UIMainTopNew/BossBar"}, "UIReset", "UIReset/CloseButton"},
    // The gift box pays once; after that it shows its cooldown.
    {"GiftBox",
     {"UIMainTopNew/GiftBox"},
     "UITimedGiftDescription|UIGiftBoxCooldown",
     "UITimedGiftDescription/CollectButton|UIGiftBoxCooldown/CloseButton"},
    {"MoneyShop", {"UIMainTopNew/MoneyButton"}, "UICompleteShop", "UICompleteShop/CloseButton", false},
    {"PremiumShop", {"UIMainTopNew/PremiumButton"}, "UICompleteShop", "UICompleteShop/CloseButton", false},
    // The bottom bar.
    {"Shop", {"ButtonSell"}, "UICompleteShop", "UICompleteShop/CloseButton", false},
    {"Projects", {"ButtonProject"}, "UIUnlockExplanation", "UIUnlockExplanation/CloseButton"},
    {"Olympia", {"ButtonTransport", "TransportMenu/Olympia"}, "UIUnlockExplanation", "UIUnlockExplanation/CloseButton"},
    // The progression screens once unlocked.
    {"ProjectMenu", {"ButtonProject"}, "UIQuestMenu", "UIQuestMenu/CloseButton", true, true},
    {"StreakCalendar", {"ButtonProject", "UIQuestMenu/Tab1"}, "UIQuestMenu", "UIQuestMenu/CloseButton", true, true},
    {"OlympiaMenu",
     {"ButtonTransport", "TransportMenu/Olympia"},
     "UIOlympiaSkills",
     "UIOlympiaSkills/CloseButton",
     true,
     true},
    {"BuildOffice", {"ButtonRooms", "RoomsMenu/Office"}, "UIPurchasePopup", "UIPurchasePopup/CloseButton"},
    // A need room still locked leads to its unlock in the boss shop.
    {"LockedKitchen", {"ButtonRooms", "RoomsMenu/Kitchen"}, "UICompleteShop", "UICompleteShop/CloseButton", false},
    // A transport not researched yet opens the shaft's popup, which researches it.
    {"Paternoster", {"ButtonTransport", "TransportMenu/Paternoster"}, "UIStairsUpgrade", "UIStairsUpgrade/CloseButton"},
    {"Hire",
     {"ButtonEmployees", "EmployeesMenu/Programmer"},
     "UIPurchaseEmployeePopup",
     "UIPurchaseEmployeePopup/CloseButton"},
    {"Fire", {"ButtonSellMenu", "SellMenu/SellStaff"}, "UISellPopup", "UISellPopup/CloseButton", false},
    {"BossShop", {"ButtonSellMenu", "SellMenu/ShopBoss"}, "UIBossShopNew", "UIBossShopNew/CloseButton"},
    {"TicketShop", {"ButtonSellMenu", "SellMenu/ShopTickets"}, "UIOfficeShop", "UIOfficeShop/CloseButton"},
    // The tower.
    {"Office", {kTapTopOffice}, "UIRoomPopupBasic", "UIRoomPopupBasic/CloseButton"},
    {"Shaft", {kTapShaft}, "UIStairsUpgrade", "UIStairsUpgrade/CloseButton"},
    // The complete shop's planes and tabs.
    {"PremiumPlane",
     {"ButtonSell", "UICompleteShop/PremiumShop"},
     "UICompleteShop",
     "UICompleteShop/CloseButton",
     false},
    {"PremiumBuffs",
     {"ButtonSell", "UICompleteShop/PremiumShop", "PremiumPlane/Tab0"},
     "UICompleteShop",
     "UICompleteShop/CloseButton",
     false},
    {"BossPermanent",
     {"ButtonSell", "UICompleteShop/BossShop", "BossPlane/Tab0"},
     "UICompleteShop",
     "UICompleteShop/CloseButton",
     false},
    {"BossEmployees",
     {"ButtonSell", "UICompleteShop/BossShop", "BossPlane/Tab1"},
     "UICompleteShop",
     "UICompleteShop/CloseButton",
     false},
    {"BossRooms",
     {"ButtonSell", "UICompleteShop/BossShop", "BossPlane/Tab2"},
     "UICompleteShop",
     "UICompleteShop/CloseButton",
     false},
    {"DailyOffers",
     {"ButtonSell", "UICompleteShop/OfficeShop", "OfficePlane/Tab1"},
     "UICompleteShop",
     "UICompleteShop/CloseButton",
     false},
    {"Tickets",
     {"ButtonSell", "UICompleteShop/OfficeShop", "OfficePlane/Tab0"},
     "UICompleteShop",
     "UICompleteShop/CloseButton",
     false},
};

/// Every number a shown text holds is in the amounts' one form: no group separators, at most three
/// decimals, and nothing from 1000 up (the form goes on with "1 A"). Clock times and dates are not
/// amounts.
::testing::AssertionResult AmountsInTheirForm(const std::string& screen) {
    std::vector<std::string> faults;
    for (engine::ui::Text* text : engine::Object::FindObjectsOfType<engine::ui::Text>()) {
        if (!text->isActiveAndEnabled() || !text->canvas() || text->color.a <= 0) continue;
        if (engine::ui::GroupAlpha(text->gameObject()) <= 0) continue;
        const std::string& t = text->text();
        for (std::size_t i = 0; i < t.size();) {
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < t.size() &&
                   (std::isdigit(static_cast<unsigned char>(t[end])) || t[end] == '.' || t[end] == ','))
                ++end;
            std::string token = t.substr(i, end - i);
            while (!token.empty() && (token.back() == '.' || token.back() == ',')) token.pop_back();
            const bool clockOrDate =
                (i > 0 && (t[i - 1] == ':' || t[i - 1] == '/')) || (end < t.size() && (t[end] == ':' || t[end] == '/'));
            i = end;
            if (clockOrDate || token.empty()) continue;
            const std::size_t dot = token.find('.');
            const std::string whole = token.substr(0, dot);
            std::string why;
            if (token.find(',') != std::string::npos)
                why = "has group separators";
            else if (dot != std::string::npos && token.size() - dot - 1 > 3)
                why = "has more than three decimals";
            else if (whole.size() > 3)
                why = "is 1000 or more without the next letters";
            if (!why.empty()) faults.push_back(game::uiprobe::PathOf(text->gameObject()) + ": \"" + t + "\" " + why);
        }
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure()
                   << "on the screen \"" << screen << "\", numbers not in the amounts' form:";
    for (const std::string& f : faults) failure << "\n  " << f;
    return failure;
}

class EveryPopup : public Player, public ::testing::WithParamInterface<Screen> {};

TEST_P(EveryPopup, ShowsSoundAndClosesByItsButtonTheBackKeyAndABlockerTap) {
    const Screen& screen = GetParam();
    if (screen.unlocked) {
        users->User()->QuestsUnlocked = true;
        users->User()->OlympiaUnlocked = true;
    }
    for (WayOut way : {WayOut::Button, WayOut::BackKey, WayOut::BlockerTap}) {
        if (way == WayOut::BlockerTap && !screen.besideIt) continue;
        const char* wayName = way == WayOut::Button    ? "its button"
                              : way == WayOut::BackKey ? "the back key"
                                                       : "a blocker tap";
        SCOPED_TRACE(wayName);
        for (const std::string& step : screen.steps) ASSERT_TRUE(Do(step));
        ASSERT_TRUE(PopupShown(screen.popup)) << screen.popup << " is not shown; shown:" << Shown();
        EXPECT_TRUE(ScreenIsSound(screen.name));
        if (way == WayOut::Button) {
            EXPECT_TRUE(AmountsInTheirForm(screen.name));
        }

        switch (way) {
            case WayOut::Button:
                ASSERT_TRUE(ui.Press(ShownPath(screen.closeButton)));
                break;
            case WayOut::BackKey:
                ui.Back();
                break;
            case WayOut::BlockerTap: {
                Vector2 beside;
                ASSERT_TRUE(BlockerPoint(&beside));
                ui.Tap(beside);
                break;
            }
        }
        ui.Frames(40);
        EXPECT_TRUE(ShownPopups().empty()) << "closed by " << wayName << ", still shown:" << Shown();
        // Nothing left up to take the next tap but a fold-out's own blocker.
        if (!FoldOutOpen()) {
            EXPECT_FALSE(ui.Shows("UIMainBottom/LayerBlocker")) << "closed by " << wayName;
        }
        EXPECT_EQ(game::GameModeManager::CurrentMode, game::GameMode::Default);
        EXPECT_TRUE(ScreenIsSound(std::string(screen.name) + ", closed"));
        // Whatever stayed goes the way a player puts it away.
        while (!ShownPopups().empty()) ui.Back();
        PutAwayFoldOuts();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryPopup, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a play-through

TEST_F(Player, ScrollsBuildsHiresBuysAndFiresByPointerAlone) {
    ASSERT_TRUE(ScreenIsSound("the bare tower"));
    game::CameraController* camera = game::CameraController::Main();
    ASSERT_NE(camera, nullptr);

    // Builds three offices: the rooms fold-out, the office, the purchase popup's buy button.
    const double moneyBefore = Money();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int floors = Floors();
        ASSERT_TRUE(Do("ButtonRooms"));
        ASSERT_TRUE(ScreenIsSound("rooms fold-out"));
        ASSERT_TRUE(Do("RoomsMenu/Office"));
        ASSERT_TRUE(ScreenIsSound("office purchase"));
        ASSERT_TRUE(Do("UIPurchasePopup/BuyButton"));
        EXPECT_EQ(Floors(), floors + 1);
        EXPECT_TRUE(ShownPopups().empty()) << Shown();
    }
    EXPECT_LT(Money(), moneyBefore);

    // Scrolls up the taller tower by a drag and back down by the wheel.
    const float home = camera->transform()->position().y;
    ui.Drag({270, 300}, {270, 700}, 20);
    ui.Frames(60);
    const float dragged = camera->transform()->position().y;
    EXPECT_NE(dragged, home) << "a drag moves the camera";
    EXPECT_TRUE(ScreenIsSound("scrolled by a drag"));
    ui.Wheel({270, 480}, -12);
    ui.Frames(60);
    EXPECT_NE(camera->transform()->position().y, dragged) << "the wheel moves the camera";
    EXPECT_TRUE(ScreenIsSound("scrolled by the wheel"));

    // Hires a programmer at the new offices' free desks.
    const int staff = Staff();
    ASSERT_TRUE(Do("ButtonEmployees"));
    ASSERT_TRUE(ScreenIsSound("staff fold-out"));
    ASSERT_TRUE(Do("EmployeesMenu/Programmer"));
    ASSERT_TRUE(ScreenIsSound("hire"));
    ASSERT_TRUE(Do("UIPurchaseEmployeePopup/BuyButton0"));
    EXPECT_EQ(Staff(), staff + 1);
    EXPECT_TRUE(ScreenIsSound("hired one"));
    ui.Back();
    ui.Frames(30);
    EXPECT_TRUE(ShownPopups().empty()) << Shown();

    // Buys in the boss shop: the floor plane's first offer.
    auto* boss = game::ServiceManager::GetService<game::BossPointService>();
    ASSERT_NE(boss, nullptr);
    const double bossBefore = users->GetCurrency(game::OfferType::BossPointOffer).GetDouble();
    ASSERT_TRUE(Do("ButtonSell"));
    ASSERT_TRUE(Do("UICompleteShop/BossShop"));
    ASSERT_TRUE(Do("BossPlane/Tab0"));
    ASSERT_TRUE(ScreenIsSound("boss shop"));
    ASSERT_TRUE(Do("BossPlane/BuyMoneyButton"));
    EXPECT_LT(users->GetCurrency(game::OfferType::BossPointOffer).GetDouble(), bossBefore);
    EXPECT_TRUE(ScreenIsSound("bought in the boss shop"));
    while (!ShownPopups().empty()) ui.Back();
    ui.Frames(30);

    // Fires the first employee of the top office: the sell fold-out, the firing mode, the desk,
    // the confirmation.
    const int staffBefore = Staff();
    game::OfficeRoomBehaviour* office = nullptr;
    for (int floor = 0; floor < Floors() && !office; ++floor)
        if (auto* o = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(floor)))
            for (auto& desk : o->Desks)
                if (desk && !desk->Free) office = o;
    ASSERT_NE(office, nullptr);
    camera->ForceToLookAt(office->transform()->position().y);
    ui.Frames(40);
    ASSERT_TRUE(Do("ButtonSellMenu"));
    ASSERT_TRUE(Do("SellMenu/SellStaff"));
    ASSERT_TRUE(ScreenIsSound("firing mode"));
    for (auto& desk : office->Desks)
        if (desk && !desk->Free) {
            ui.TapWorld(desk->transform()->position());
            break;
        }
    ui.Frames(20);
    ASSERT_TRUE(PopupShown("UIConfirmSalePopup")) << Shown();
    ASSERT_TRUE(ScreenIsSound("fire question"));
    ASSERT_TRUE(Do("UIConfirmSalePopup/ConfirmButton"));
    EXPECT_EQ(Staff(), staffBefore - 1);
    ui.Back();
    ui.Frames(30);
    EXPECT_TRUE(ShownPopups().empty()) << Shown();
    EXPECT_TRUE(ScreenIsSound("after firing"));
}

// ---------------------------------------------------------------- the new-room panel

/// Where an element of the interface shows on the screen, through its canvas.
engine::Rect ScreenRect(const engine::GameObject* go) {
    engine::Vector3 corners[4];
    static_cast<engine::RectTransform*>(go->transform())->GetWorldCorners(corners);
    const auto* canvas = go->GetComponentInParent<engine::ui::Canvas>();
    const Vector2 a = canvas->WorldToScreen(corners[0]), b = canvas->WorldToScreen(corners[2]);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

TEST_F(Player, TheNewRoomPanelShowsFourReadableRoomCardsSideBySideThatAFingerReaches) {
    auto* boss = game::ServiceManager::GetService<game::BossPointService>();
    boss->ForceUnlockNeedRoom(game::RoomType::Diner);
    ui.Frames(2);
    struct Card {
        const char* name;
        game::RoomType type;
        bool locked;
    };
    const Card cards[] = {{"Office", game::RoomType::Office, false},
                          {"Kitchen", game::RoomType::Diner, false},
                          {"Toilet", game::RoomType::Toilet, true},
                          {"FunZone", game::RoomType::Funzone, true}};
    std::optional<engine::Rect> left;
    float top = -1e9f;
    for (const Card& c : cards) {
        SCOPED_TRACE(c.name);
        engine::GameObject* card = ui.Find(std::string("NewRoomPanel/") + c.name);
        ASSERT_NE(card, nullptr);
        const engine::Rect r = ScreenRect(card);
        EXPECT_TRUE(r.x >= 0 && r.xMax() <= 540 && r.y >= 0 && r.yMax() <= 960) << "off the screen";
        EXPECT_GT(r.width, 50.f) << "too small to press";
        if (left) {
            EXPECT_GE(r.x, left->xMax()) << "overlaps the card on its left";
            EXPECT_NEAR(r.y, left->y, 0.5f) << "not in one row";
        }
        left = r;
        top = std::max(top, r.yMax());
        Vector2 at;
        std::string covered;
        EXPECT_TRUE(game::uiprobe::PressPoint(card, &at, &covered)) << covered;
        // One name, the room's, and a lock exactly while the room is locked.
        std::vector<std::string> shown;
        for (auto* text : card->GetComponentsInChildren<engine::ui::Text>())
            if (text->isActiveAndEnabled()) shown.push_back(text->text());
        EXPECT_EQ(shown, std::vector<std::string>{game::TranslationManager::GetTranslation(
                             game::TranslationKeys::GetRoomTranslation(c.type))});
        EXPECT_EQ(ui.Shows(std::string("NewRoomPanel/") + c.name + "/Lock"), c.locked);
    }
    EXPECT_TRUE(ui.ScreenIsClean("NewRoomPanel"));

    // The price of one more floor shows from the start, above the cards.
    EXPECT_EQ(ui.Text("NewRoomPanel/NextLevelBossPrice"), boss->GetpriceMoreLevel().ToString());
    EXPECT_GE(ScreenRect(ui.Find("NewRoomPanel/PriceRow")).y, top);

    // A press on a card is a press on the room: the office's offer comes up with its preview.
    ASSERT_TRUE(ui.Press("NewRoomPanel/Office"));
    ui.Frames(3);
    EXPECT_TRUE(PopupShown("UIPurchasePopup")) << Shown();
    EXPECT_TRUE(menu->HasPreview());
}

TEST_F(Player, TheBlimpsAndTheNewRoomPanelShowClearOfTheBarsAndEachOther) {
    game::ServiceManager::GetService<game::HeightGoalService>()->InitializeInScene();
    auto* camera = game::CameraController::Main();
    ASSERT_NE(camera, nullptr);
    auto* offices = game::ServiceManager::GetService<game::FactoryService>();
    // From the empty tower of a new run up to one taller than the screen, at its resting view,
    // over one flight of the blimps from side to side and back: the blimps fly in free sky
    // between the top bar and the panel, the panel stands above the bottom bar. (A tower of four
    // or five floors stands whole between the bars and leaves no sky above its panel: there the
    // blimps pass behind the panel with their signs folded away.)
    users->ResetFactory();
    ui.Frames(3);
    tower = offices->CurrentFactory.get();
    ASSERT_NE(tower, nullptr);
    for (int floors = Floors(); floors <= 12; ++floors) {
        SCOPED_TRACE(floors);
        while (Floors() < floors) {
            auto data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
            ASSERT_NE(tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, Floors()}, false, true), nullptr);
            tower->SetBuildingLevel(Floors() + 1);
        }
        ASSERT_EQ(offices->CurrentLevels(), floors);
        // Also while a blimp whose goal the new floor reached leaves the panel's new place.
        std::vector<std::string> faults;
        for (int frames : {1, 15, 30, 74}) {
            ui.Frames(frames);
            if (faults.empty()) faults = game::uiprobe::ScreenProblems();
        }
        EXPECT_NEAR(camera->transform()->position().y, camera->TopLimit(), 0.01f) << "the view rests at the top";
        for (int sample = 0; sample < 32 && faults.empty(); ++sample) {
            ui.Frames(30);
            faults = game::uiprobe::ScreenProblems();
        }
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }
}

}  // namespace
}  // namespace playthrough_test

/*
 * Gives tests a base class and a set of JSON sheet texts from which a working configuration is
 * built. SetUp registers the modules and the price service but loads nothing, which leaves room to
 * edit the texts first. Load parses the texts into the configuration module, Build then derives
 * the tables and connects the price service, and Rebuild repeats this after a later edit. The
 * registries are shared by the whole process, so they are emptied both before and after each test.
 */
#pragma once
// A small set of the 37 sheets, loaded through the real configuration module with the formula
// evaluator and the level-price service registered, ready for LoadPartsOfConfig::Initialize. A test
// changes a sheet text in `texts` before calling Load().
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config/config_ids.h"
#include "config/config_module.h"
#include "config/config_rows.h"
#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "config/price_service.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "support/engine_fixture.h"

namespace config_sheets {

namespace fe = Marlix::Modules::FormulaEvaluator;

// Returns a new map on each call, so a test may change or erase entries without touching another
// test's texts. The function is inline because several test sources may include this header.
inline std::map<int, std::string> FixtureSheets() {
    // Boss-point prices carry the sub-type's number, transport prices 100 + the transport number,
    // so that a test sees every value land under its own key.
    const std::string generalEmployee = R"([{
        "BossPointArtistCost": "11", "BossPointDesignerCost": "12", "BossPointJanitorCost": "13",
        "BossPointLeadCost": "14", "BossPointMarketingCost": "15", "BossPointProgrammerCost": "16",
        "BossPointTechnicianCost": "17", "BossPointTrainerCost": "18", "Artist3DUnlockCost": "5",
        "SoundArtistUnlockCost": "6", "BackendProgrammerUnlockCost": "8", "FrontendProgrammerUnlockCost": "7",
        "LevelDesignerUnlockCost": "4", "WriterDesignerUnlockCost": "3", "OnlineMarketingUnlockCost": "1",
        "SocialMarketingUnlockCost": "2", "SupporterUnlockCost": "19", "AdminSupportUnlockCost": "10",
        "SupportQAUnlockCost": "9"}])";
    // Each number is different, so a price stored under the wrong transport or a capacity given to
    // the wrong room shows up as a wrong value. The room prices use a unit suffix, the transport
    // prices are plain numbers.
    const std::string generalFactory = R"([{"GameDayInSeconds": 720,
        "StairsUnlockCost": "100", "PaternosterUnlockCost": "101", "LiftUnlockCost": "102",
        "HypertubeUnlockCost": "103", "FirstLiftCabinUnlockCost": "104", "KitchenUnlockCost": "1 A",
        "ToiletUnlockCost": "2 A", "FunzoneUnlockCost": "3 A", "BaseCapacityKitchen": 2,
        "BaseCapacityToilet": 3, "BaseCapacityFunzone": 4}])";
    // "[{}]" is a sheet with one row of defaults, while "[]" is a sheet without rows. Some sheets
    // hold edge cases: SettingId 1 appears twice with DirtChance 0.5 and 0.7, one EventRewards row
    // has empty lists, OtherId comes as both "Olympia_full" and "olympia_full", and one ticket
    // number uses a decimal comma. Tests may depend on these rows, so change them in a test's own
    // copy rather than here.
    return {
        {ConfigIDs::NeedTime, "[{}]"},
        {ConfigIDs::GeneralEmployee, generalEmployee},
        {ConfigIDs::GeneralFactory, generalFactory},
        {ConfigIDs::Happiness, "[{}]"},
        {ConfigIDs::GameSettings, R"([{"SettingId": 1, "DirtChance": 0.5, "GraphicsBackground": 2},
                                      {"SettingId": 1, "DirtChance": 0.7}, {"SettingId": 2}])"},
        {ConfigIDs::Formulas, R"([{"Formula": "OfficePrice;10+n*10;n"}, {"Formula": "KitchenPrice;n*2;n"},
                                  {"Formula": "BathroomPrice;n*3;n"}, {"Formula": "FunzonePrice;n*4;n"},
                                  {"Formula": "ProgrammerPrice;n*200.25;n"}, {"Formula": "ElevatorPrice;n*333.5;n"},
                                  {"Formula": "ScienceCost;n/4;n"}])"},
        {ConfigIDs::AIValues, "[{}]"},
        {ConfigIDs::OfflineSimulationValues, "[{}]"},
        {ConfigIDs::RoomUpgradeValues, R"([{"UpgradeLevel": 1, "OfficeTypeId": 6, "EffectValue": "0.5",
                                            "RoomUpgradePoints": 3, "Price": "1.5 B", "UnlockPrice": "20"},
                                           {"UpgradeLevel": 2, "OfficeTypeId": 6, "Price": "3 B", "UnlockPrice": "40"}])"},
        {ConfigIDs::Tickets, R"([{"Id": 3, "TicketName": "ticket_a", "ImageId": 7, "LevelOne": "1;6;0,5",
                                  "LevelTwo": "2;0;3", "LevelThree": "2;0;3.5", "LevelFour": "1;6;1",
                                  "LevelFive": "2;0;4", "PoolId": "  pool1 ", "EventId": null, "Rarity": 2},
                                 {"Id": 4, "LevelOne": "2;0;1", "LevelTwo": "2;0;1", "LevelThree": "2;0;1",
                                  "LevelFour": "2;0;1", "LevelFive": "2;0;1", "EventId": 1}])"},
        {ConfigIDs::EmployeeSlowdown, R"([{"StartLevel": 10}, {"StartLevel": 20}])"},
        {ConfigIDs::Olympia, "[{}]"},
        {ConfigIDs::Events, R"([{"EventId": 1, "EventName": "event_spring", "ImageId": 2,
                                 "StartDate": "01.03.2019", "EndDate": "43555", "RewardId": 0}])"},
        {ConfigIDs::EventRewards, R"([{"RewardId": 0, "ItemId": [3, 4], "Amount": [5, 1], "Threshold": 10},
                                      {"RewardId": 0, "ItemId": [4], "Amount": [9], "Threshold": 20},
                                      {"RewardId": 1, "ItemId": [], "Amount": [], "Threshold": 5}])"},
        {ConfigIDs::FactoryReset, "[{}]"},
        {ConfigIDs::GoodyBox, R"([{"RewardId": 1, "Chance": 2, "RewardType": "O", "Amount": "5"},
                                  {"RewardId": 2, "Chance": 1, "RewardType": "SC", "Amount": "5%"},
                                  {"RewardId": 3, "Chance": 1, "RewardType": "BP", "Amount": "2.5 A"}])"},
        {ConfigIDs::PremiumPrice, R"([{"DailyTicketPriceOlympia": 7, "DailyTicketPriceBossPoints": 8,
                                      "DailyTicketPricePremium": 9}])"},
        {ConfigIDs::NewGameSettings, R"([{"BaseDirtChance": 0.5, "BaseBreakChance": 0.4, "MinRollDirt": 0.2,
                                         "MaxRollDirt": 0.6, "MinRollScience": 0.1, "MaxRollScience": 0.3,
                                         "MinRollHappiness": 0.25, "MaxRollHappiness": 0.25}])"},
        {ConfigIDs::HeightGoals, R"([{"Level": 5, "OtherId": "unlock_projects"}, {"Level": 9, "OtherId": ""},
                                     {"Level": 12, "OtherId": "Olympia_full"}, {"Level": 15, "OtherId": "olympia_full"},
                                     {"Level": 20, "OtherId": "olympia_full"}])"},
        {ConfigIDs::Spy, "[{}, {}]"},
        {ConfigIDs::QuestSystem, R"([{"QuestId": 1}, {"QuestId": 2}])"},
        {ConfigIDs::QuestRewards, "[]"},
        {ConfigIDs::GoodyBoxFirstRewards, R"([{"Number": 1, "GoodyBoxRewardId": 3}])"},
        {ConfigIDs::VendingMachines, R"([{"BuffId": 1, "TranslationName": "name_coffee", "BuffDuration": 60,
                                         "NumberOfTicks": 4, "MaxCharges": 5, "RechargePrice": "10", "Currency": "HC",
                                         "BuffEffect": 1.5, "PurchasePrice": "1 A", "PurchaseCurrency": "XX"}])"},
        {ConfigIDs::Investor, R"([{"TypeId": 2, "Name": "name_jump", "PointSPerTick": "3", "NumberOfTicks": 4,
                                  "TimeForTicks": 8, "PurchasePrice": "1", "PurchaseCurrency": "BP",
                                  "RefillPrice": "2", "RefillCurrency": "OC"}])"},
        {ConfigIDs::StreakSystem, R"([{"RewardId": 1, "FirstReward": 4}])"},
        {ConfigIDs::TicketEffects, R"([{"EffectId": 1, "ShowPercentage": true}, {"EffectId": 2}])"},
        {ConfigIDs::ResetCooldown,
         R"([{"ResetAmount": 0, "ResetTimer": 30}, {"ResetAmount": 1, "ResetTimer": 60},
                                       {"ResetAmount": 2, "ResetTimer": 45}])"},
        {ConfigIDs::ForcedMiniQuests, "[]"},
        {ConfigIDs::RandomMiniQuests, "[]"},
        {ConfigIDs::MiniQuestSystem, "[{}]"},
        {ConfigIDs::FormulaExtras, R"([{"OfficeLimit": 3, "OfficeDivider": 2, "NeedRoomLimit": 10,
                                       "NeedRoomDivider": 2}])"},
        {ConfigIDs::MiniQuestBuffOffers, R"([{"GoalType": "Box", "OfferedBuff": "Skip"},
                                             {"GoalType": "spy", "OfferedBuff": "Trainer"},
                                             {"GoalType": "7", "OfferedBuff": "TripleA"}])"},
        {ConfigIDs::TimedOffer, R"([{"InitialPrice": 100, "RewardId": 0}, {"InitialPrice": 50, "RewardId": 1}])"},
        {ConfigIDs::TimedOfferRewards,
         R"([{"RewardId": 0, "RewardType": "Ticket", "RewardSpecific": 3, "Amount": "5"},
                                           {"RewardId": 0, "RewardType": "SC", "Amount": "1.5 B"},
                                           {"RewardId": 0, "RewardType": "Buff", "RewardSpecific": 2, "Amount": "1"},
                                           {"RewardId": 0, "RewardType": "HC", "Amount": "20"},
                                           {"RewardId": 1, "RewardType": "HC", "Amount": "50"}])"},
        {ConfigIDs::PreconstructedTimedRewards, "[{}]"},
        {ConfigIDs::RandomTimedRewards,
         R"([{"Type": "Currency", "Slots": [0, 2]}, {"Type": "Ticket", "Slots": [1]},
                                            {"Type": "Buff", "Slots": [0]}])"},
    };
}

// Derive from this to test against loaded sheets. The usual order is to edit texts, call Build,
// then use the pointers; Load alone is enough when just the raw rows are needed.
class SheetFixture : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        // The base goes first, because a game object is created further down and needs the engine
        // to be set up.
        EngineTest::SetUp();
        // Removes whatever an earlier test registered, even one that ended without a proper
        // TearDown.
        game::ModuleManager::ResetForTests();
        game::ServiceManager::ResetForTests();
        // The presenter belongs to the class and not to one evaluator, so one installed by an
        // earlier test would otherwise still be in place.
        fe::FormulaEvaluatorModule::SetErrorPresenter({});
        // The configuration module is a component and has to be created on a game object, unlike
        // the evaluator below, which the registry creates itself.
        module = engine::GameObject::Create("ConfigModule")->AddComponent<game::ConfigModule>();
        // Must be set before Load, which parses through it. This serializer ignores letter case in
        // key names, so a key in a sheet text that differs from the member just in case is still
        // read.
        module->SetSerializer(std::make_shared<game::JsonLibrarySerializer>());
        // Registered under the interface type, so code that asks for IConfigModule finds it. The
        // concrete pointer is kept because the fixture also calls LoadConfigFromString.
        game::ModuleManager::RegisterModule<game::IConfigModule>(module);
        formulas = game::ModuleManager::RegisterModule<fe::FormulaEvaluatorModule>();
        prices = game::ServiceManager::Register<game::PriceService>();
    }
    // Takes things down in the reverse order of SetUp: services, then modules, then the engine
    // they were created in.
    void TearDown() override {
        game::ServiceManager::ResetForTests();
        game::ModuleManager::ResetForTests();
        EngineTest::TearDown();
    }
    /// Loads every sheet of `texts` under its id (a sheet left out of `texts` stays unloaded).
    void Load() {
// Expands to one lookup per sheet. The iterator lives inside the if, so the many expansions in one
// function do not clash. The id serves both to find the text and to store the result, while type
// selects the row type to parse into.
#define HM_FIXTURE_SHEET(id, name, type) \
    if (auto it = texts.find(id); it != texts.end()) module->LoadConfigFromString<type>(it->second, id);
        // The sheets are loaded in the order of this list, not in the order of the map. A text
        // whose id is not in the list is never looked at.
        HM_LOADED_CONFIG_SHEETS(HM_FIXTURE_SHEET)
#undef HM_FIXTURE_SHEET
    }
    /// Loads the sheets, builds the tables and lets the price service take the evaluator.
    void Build() {
        // Has to come first, since the next step works on the sheets the module holds.
        Load();
        game::LoadPartsOfConfig::Initialize();
        prices->OnInitializedAll();
    }

    /// Builds again from the current texts, with a fresh formula evaluator (formulas register
    /// once per evaluator).
    void Rebuild() {
        // Load touches just the ids present in texts. Without clearing, a sheet erased from texts
        // since the last build would still be there with its old rows.
        module->GetSheets().clear();
        // The old evaluator must go before Build runs again, because the formulas of the first
        // build are already registered in it.
        game::ModuleManager::UnregisterModule<fe::FormulaEvaluatorModule>();
        // The member is updated here, so a copy of the old pointer taken before Rebuild must not
        // be used any more. The module and the price service remain the same objects.
        formulas = game::ModuleManager::RegisterModule<fe::FormulaEvaluatorModule>();
        // Going through the full Build also repeats the last step, which makes the price service
        // switch to the new evaluator.
        Build();
    }

    // The test framework creates a new fixture object for each test, so this starts from the
    // unchanged set every time.
    std::map<int, std::string> texts = FixtureSheets();
    // This and the two pointers below are null until SetUp has run. They do not own their objects
    // and must not be deleted.
    game::ConfigModule* module = nullptr;
    fe::FormulaEvaluatorModule* formulas = nullptr;
    game::PriceService* prices = nullptr;
};

}  // namespace config_sheets

// The start-up sequence end to end, headless: boot scene, configuration (downloaded, cached or
// shipped), services, the user load, the scene "Game" and the loading screen.
#include <gtest/gtest.h>

#include "tutorial/tutorial_popup.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backend/backend_core_module.h"
#include "backend/notification_sub_module.h"
#include "backend/payment_service.h"
#include "config/config_module.h"
#include "config/config_rows.h"
#include "config/formula/formula_error.h"
#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/input/input.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "engine/sdl/backends.h"
#include "engine/ui/graphic.h"
#include "framework/feedback/sound_system.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_entry.h"
#include "framework/startup/game_manager.h"
#include "framework/startup/loading_screen.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "progression/height_goal_service.h"
#include "services/ad_service.h"
#include "services/notification_service_new.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/time_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"
#include "support/scripted_ads.h"
#include "ui/message_popups.h"
#include "ui/popups/formula_error_popup.h"
#include "ui/popups/ui_save_problem.h"
#include "ui/touch_service.h"

namespace {

using testing_support::LoopbackServer;
using testing_support::PumpUntil;
namespace fs = std::filesystem;
namespace fe = Marlix::Modules::FormulaEvaluator;

// A file that can't be opened yields an empty string instead of an error. In Boot the JSON parse
// then throws on the empty input, while ServeConfig would put the empty text into its reply unless
// the change callback parses it first.
std::string ReadAsset(const std::string& relative) {
    std::ifstream in(engine::Resources::SourceAssetsDir().string() + "/" + relative);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each name serves twice in ServeConfig: as the file name under Configs/ (NeedTime is read from
// Configs/NeedTime.json) and as the Name of the entry in the structured reply. A sheet added here
// therefore needs a shipped file of exactly that name.
const char* kSheetNames[] = {"NeedTime",
                             "GeneralEmployee",
                             "GeneralFactory",
                             "Happiness",
                             "GameSettings",
                             "Formulas",
                             "AIBalanceValues",
                             "OfflineSimulationValues",
                             "RoomUpgradeValues",
                             "Tickets",
                             "EmployeeSlowdown",
                             "Olympia",
                             "Events",
                             "EventRewards",
                             "FactoryReset",
                             "GoodyBox",
                             "PremiumPrice",
                             "NewGameSettings",
                             "HeightGoals",
                             "Spy",
                             "QuestSystem",
                             "QuestRewards",
                             "GoodyBoxFirstRewards",
                             "VendingMachines",
                             "Investor",
                             "StreakSystem",
                             "TicketEffects",
                             "ResetCooldown",
                             "ForcedMiniQuests",
                             "RandomMiniQuests",
                             "MiniQuestSystem",
                             "FormulaExtras",
                             "MiniQuestBuffOffers",
                             "TimedOffer",
                             "TimedOfferRewards",
                             "PreconstructedTimedRewards",
                             "RandomTimedRewards"};

// Boot only loads the start scene and finds the manager and its loading screen. Configuration,
// services, the user load and the scene "Game" follow while the test pumps frames, so a test can
// stop at a chosen stage, act there and pump on.
class StartupTest : public testing_support::EngineTest {
  protected:
    // The base fixture comes up first and the statics are cleared last, so a test begins with
    // empty registries whatever ran before it in the same process.
    void SetUp() override {
        EngineTest::SetUp();
        engine::sdl::InstallHeadlessBackend(540, 960);
        ResetStatics();
    }
    // The world is dropped while services and modules are still registered, and ResetStatics
    // empties the registries after that. Settings::Reload takes back the document that Boot put in
    // place, so the next test reads the shipped settings again until it boots.
    void TearDown() override {
        engine::World::Reset();
        ResetStatics();
        engine::Settings::Reload();
        EngineTest::TearDown();
    }
    // All of this is process-wide state that would otherwise leak from one launch into the next.
    // Besides SetUp and TearDown, a test calls it after World::Reset to play a second launch in
    // the same process. Passing nullopt removes the forced network state.
    static void ResetStatics() {
        game::ServiceManager::ResetForTests();
        game::ModuleManager::ResetForTests();
        game::TranslationModule::ResetStaticsForTests();
        game::TranslationManager::ResetForTests();
        game::NotificationSubModule::OnSupportActive().Clear();
        game::NotificationSubModule::OnUserBlocked().Clear();
        game::BackendCoreModule::ResetStaticsForTests();
        engine::Application::SetInternetReachabilityOverride(std::nullopt);
        game::PaymentService::PaymentInProgress = false;
        game::AdService::VideoInProgress = false;
    }

    /// Boots with the shipped settings, the configuration server at configUrl and no translation server.
    void Boot(const std::string& configUrl) {
        // Starts from the shipped settings and replaces only the server entries, the plain-HTTP
        // permission and the timeout. Everything else, such as the API token that ServedPrefix
        // reads, keeps its shipped value.
        auto settings = nlohmann::json::parse(ReadAsset("settings.json"));
        settings["config"]["baseUrl"] = configUrl;
        settings["config"]["allowPlainHttp"] = true;
        settings["config"]["timeoutSeconds"] = 2;
        // A loopback port that nobody listens on makes the connection fail, so no texts come from
        // a translation server and the tests need no outside network.
        settings["translation"]["baseUrl"] = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
        // An empty backendUrl leaves the backend section as shipped. A test that wants a save-game
        // server has to set the member before it calls Boot, because it is read just here.
        if (!backendUrl.empty()) {
            settings["backend"]["baseUrl"] = backendUrl;
            settings["backend"]["allowPlainHttp"] = true;
        }
        // The altered document has to be in place before the content is registered and the start
        // scene loads, since what starts up from then on reads its servers from the settings.
        engine::Settings::SetDocumentForTests(settings.dump());
        game::RegisterGameContent();
        engine::SceneManager::LoadSceneImmediate(game::StartSceneName());
        manager = engine::Object::FindObjectOfType<game::GameManager>();
        ASSERT_NE(manager, nullptr);
        loading = manager->LoadScreenObject;
        ASSERT_TRUE(loading);
    }
    // Tells the two stages apart by the active scene's name: false while the start scene is up,
    // true once "Game" has taken over. The loading screen may still be there at that point.
    bool GameLoaded() { return engine::SceneManager::GetActiveScene().name == "Game"; }
    /// The save-game server of the next Boot; the shipped settings name none.
    std::string backendUrl;
    // Reads the token from the current settings, so it can be called before Boot as well: Boot
    // leaves config.apiToken alone, and the prefix prepared on the server matches the one
    // requested later.
    std::string ServedPrefix() const { return "/api/project/" + engine::Settings::GetString("config.apiToken", ""); }
    /// Serves a version list with one version the game accepts, and every shipped sheet;
    /// change lets a test alter a sheet's text.
    void ServeConfig(LoopbackServer& server, const std::function<void(std::string&, std::string&)>& change = {}) {
        // The version 0.1.0 appears in this list, in the path of the structured reply and in its
        // configVersion, and the three must agree. The modification date matters for launches that
        // find a cache: a later date makes the client fetch the sheets again.
        server.ReplyPrefix(ServedPrefix() + "/versions$",
                           {.body = R"([{"id":"v1","version":"0.1.0","active":true,"released":true,)"
                                    R"("last_config_modification":{"date":"2026-12-01 10:00:00.000000",)"
                                    R"("timezone_type":3,"timezone":"UTC"}}])"});
        nlohmann::json configs = nlohmann::json::array();
        // The callback gets copies of name and text by reference and runs before the entry is
        // built, so its edits reach the reply but not the asset files. Content stays a string that
        // itself holds JSON, which is why a callback must parse and dump it to change one value.
        for (const char* name : kSheetNames) {
            std::string n = name, content = ReadAsset(std::string("Configs/") + name + ".json");
            if (change) change(n, content);
            configs.push_back({{"Name", n}, {"Content", content}});
        }
        nlohmann::json body = {{"configVersion", "0.1.0"}, {"configs", configs}};
        server.ReplyPrefix(ServedPrefix() + "/config/0.1.0/structured$", {.body = body.dump()});
    }

    // A plain pointer to an object of the world, so it is valid only until World::Reset; the next
    // Boot looks it up again. The Ref below, in contrast, tests false once its object is
    // destroyed, which is how the tests notice that the loading screen has gone.
    game::GameManager* manager = nullptr;
    engine::Ref<engine::GameObject> loading;
};

// Follows a launch without any server from the failed download to a running game. The stages must
// be checked in this order, because each later block relies on the frames pumped before it.
TEST_F(StartupTest, WithoutServerStartsFromShippedSheetsAndRemovesLoadingScreenAfterItsMinimum) {
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return manager->configModuleReady(); }, 20));
    EXPECT_EQ(log().Count("ConfigDownloadHandler"), 1);
    EXPECT_EQ(log().Count("Could not download config: ", engine::LogType::Warning), 1);
    // The empty search text matches every line, so this counts all messages of type Error. The
    // failed download may be logged as a warning, but nothing may be logged as an error.
    EXPECT_EQ(log().Count("", engine::LogType::Error), 0) << "no server and nothing cached is no fault";
    EXPECT_TRUE(manager->startupError().empty()) << manager->startupError();
    // The number 720 is the value in the shipped sheet. Tests that serve their own sheet use 600,
    // so this one field tells which copy was loaded.
    EXPECT_EQ(game::LoadPartsOfConfig::GeneralFactory.GameDayInSeconds, 720) << "the shipped copy";

    // Every service in registration order, plain and component alike.
    std::vector<std::string> names;
    // Dereferencing inside typeid gives the class of the actual object and not IService, so the
    // list shows the concrete service types.
    for (game::IService* s : game::ServiceManager::Services()) names.push_back(engine::ShortTypeName(typeid(*s)));
    std::vector<std::string> expected = {"BuffService",
                                         "QuestService",
                                         "AdService",
                                         "TimeService",
                                         "FloatingTextService",
                                         "WorkTimeService",
                                         "ScreenAnimationService",
                                         "OfflineSimulation",
                                         "PathfindingService",
                                         "FactoryService",
                                         "MoneyService",
                                         "TicketService",
                                         "BossPointService",
                                         "UserService",
                                         "SlowdownService",
                                         "OlympiaService",
                                         "EventService",
                                         "GoodyBoxService",
                                         "HappinessService",
                                         "TutorialService",
                                         "HeightGoalService",
                                         "SpyService",
                                         "NotificationServiceNew",
                                         "PaymentService",
                                         "TouchService",
                                         "MiniQuestService",
                                         "PriceService",
                                         "LoggingService",
                                         "TimedOfferService",
                                         "TimedRewardService",
                                         "TrackingService"};
    // Comparing the whole list catches a missing, an extra and a moved service alike. Order counts
    // because services are initialised in the order of their registration; a new service has to be
    // entered above at its place.
    EXPECT_EQ(names, expected);

    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    EXPECT_TRUE(loading) << "the loading screen stays at least 3 s of game time";
    EXPECT_EQ(engine::GameObject::Find("GameRoot") != nullptr, true);
    // The tower service counts the new player's first offices, which come at the end of the
    // scene's first frame.
    RunFrames(1);
    EXPECT_EQ(game::ServiceManager::GetService<game::FactoryService>()->CurrentLevels(), 5);
    // The height goals are set up in the scene: the blimps fly, and the first offices counted as
    // reached (the goals of floors 3 and 5 paid).
    auto* goals = game::ServiceManager::GetService<game::HeightGoalService>();
    EXPECT_EQ(goals->currentBlimps.size(), 3u);
    EXPECT_EQ(game::ServiceManager::GetService<game::UserService>()->User()->ThisTimeHeighest, 5);
    // No ad network on the desktop: no video can come, so the screen goes after its 3 s.
    ASSERT_TRUE(PumpUntil([&] { return !loading; }, 30));
    // The screen may not go before 3 s of game time, and the upper limit of 3.5 s leaves half a
    // second for the frames in which the removal takes place. A wait for a video would overshoot
    // it clearly.
    EXPECT_GE(engine::Time::time(), 3.0f);
    EXPECT_LT(engine::Time::time(), 3.5f);
    EXPECT_EQ(log().Count("Finished Loading, destroying Loading Screen..."), 1);
    ASSERT_NE(game::ServiceManager::GetService<game::UserService>()->User(), nullptr) << "a new player";
    EXPECT_NE(game::SoundSystem::Instance(), nullptr) << "the game scene plays sounds";

    // The touch timer runs while the pointer is held and drops to 0 on release.
    engine::Input::InjectMouseButton(0, true, {100, 100});
    RunFrames(30);
    EXPECT_NEAR(game::TouchService::TouchTime, 0.5f, 0.02f);
    engine::Input::InjectMouseButton(0, false, {100, 100});
    RunFrames(1);
    EXPECT_EQ(game::TouchService::TouchTime, 0.f);
    EXPECT_TRUE(engine::GameObject::Find("GameManager")) << "survives the scene load";
}

// A launch that slows the game down at once (the tutorial's slow motion of a relaunch at the
// kitchen step) loses the loading screen after 3 s of the clock, not 3 s of slowed game time.
TEST_F(StartupTest, ALaunchInSlowMotionLosesTheLoadingScreenAfterThreeSecondsOfTheClock) {
    // Normal speed is kept until the scene "Game" is there, and only the rest of the wait is
    // slowed. At a scale of 0.01, 3 s of the clock add just 0.03 s of game time, so a timer
    // running on game time would miss the 10 s limit below.
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    engine::World::Get().SetTimeScale(0.01f);
    ASSERT_TRUE(PumpUntil([&] { return !loading; }, 10)) << "the screen stayed up";
    // The limit of 1 s covers the game time that passed at full speed before the scale was
    // changed. Together with the next check it shows that the two clocks really went apart.
    EXPECT_LT(engine::Time::time(), 1.0f) << "far less than 3 s of game time went by";
    EXPECT_GE(engine::Time::unscaledTime(), 3.0f);
    // The scale belongs to the world and not to this test's scope, so it is set back by hand.
    engine::World::Get().SetTimeScale(1);
}

// A new player's tower is decided after the scene has restored nothing: the first offices come
// then, linked to the street, and their staff walk in and earn.
TEST_F(StartupTest, ANewPlayersStaffComeInFromTheStreetAndEarn) {
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    // The first offices are created at the end of the scene's first frame, so the tower can't be
    // checked straight after GameLoaded turns true.
    RunFrames(2);
    auto* factoryService = game::ServiceManager::GetService<game::FactoryService>();
    game::FactoryBehaviour* tower = factoryService->CurrentFactory.get();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->BuildingLevel(), 5);
    EXPECT_EQ(tower->AllEmployees.size(), 12u);
    ASSERT_TRUE(tower->LeftHome && tower->RightHome);
    EXPECT_FALSE(tower->LeftHome->Neighbors.empty()) << "the ground floor is linked to the street";
    EXPECT_FALSE(tower->RightHome->Neighbors.empty());

    // At 20 times the speed a game day of 720 s passes in 36 s of unscaled time, which keeps the
    // wait for the first earnings short.
    engine::World::Get().SetTimeScale(20);
    // Taken after the first frames, so that the money a new player starts with is part of the
    // baseline. Only an increase beyond it counts as earned.
    const game::HexavigesimalNumber start = factoryService->GetCurrentMoney();
    EXPECT_TRUE(RunUntil([&] { return factoryService->GetCurrentMoney() > start; }, 3000))
        << "nobody earned within the first game day";
    // Staff who find no path from the street to their office would leave this message in the log,
    // so a count of 0 confirms the links checked above also work for walking.
    EXPECT_EQ(log().Count("No way found?"), 0);
}

// A new player's game starts the tutorial, which holds its gates closed and keeps its step in the
// player's record.
TEST_F(StartupTest, ANewPlayersTutorialHoldsItsGatesAndKeepsItsStepInTheRecord) {
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    RunFrames(2);
    auto* users = game::ServiceManager::GetService<game::UserService>();
    auto* clock = game::ServiceManager::GetService<game::TimeService>();
    ASSERT_NE(users->User(), nullptr);
    EXPECT_EQ(users->User()->TutorialStep, 2);

    auto* happiness = game::ServiceManager::GetService<game::HappinessService>();
    // A value below the limit is needed to see the hold: 10 is set, yet 25 is read back as long as
    // the tutorial runs.
    happiness->SetHappiness(10);
    EXPECT_FLOAT_EQ(happiness->GetRawHappiness(), 25.f) << "happiness holds at 25 during the tutorial";

    clock->set_CurrentTime(0);
    // Both lists are emptied first, so that whatever they contain afterwards can come only from
    // the calls to SetDailyTasks. Twenty days are played because a single day without dirt or
    // breakdowns would prove little.
    clock->RoomsToGetDirty.clear();
    clock->ComputersToBreak.clear();
    for (int day = 0; day < 20; ++day) clock->SetDailyTasks();
    EXPECT_TRUE(clock->RoomsToGetDirty.empty()) << "no dirt before the tutorial shows it";
    EXPECT_TRUE(clock->ComputersToBreak.empty()) << "no breakdown before the tutorial shows it";

    auto* offline = game::ServiceManager::GetService<game::OfflineSimulation>();
    // The sum is cleared and the last visit moved two hours back, so there is time to pay for. A
    // result still at zero is then due to the tutorial and not to a missing interval.
    offline->calculatedMoney = game::HexavigesimalNumber();
    users->User()->LastTime = engine::DateTime::Now() - engine::TimeSpan::FromHours(2);
    offline->GenerateMoneyForWaitedTime();
    EXPECT_EQ(offline->calculatedMoney, game::HexavigesimalNumber()) << "no offline earnings during the tutorial";

    // Saving must neither finish the tutorial nor move it on: the record still has step 2
    // afterwards, as it had at the start of the test.
    users->SaveUser();
    EXPECT_FALSE(users->User()->TutorialDone);
    EXPECT_EQ(users->User()->TutorialStep, 2);
}

TEST_F(StartupTest, ThePrestigeResetPlaysTheResetSound) {
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    RunFrames(2);
    auto* users = game::ServiceManager::GetService<game::UserService>();
    ASSERT_TRUE(users->ResetSound);
    // Comparing with a fresh Load of the same path works because equal paths give equal clips.
    // This pins which sound is wired to the service, whereas the voice count below shows that it
    // is played.
    EXPECT_EQ(users->ResetSound, engine::AudioClips::Load("Sounds/UI/reset"));
    users->ResetFactory();
    int playing = 0;
    // Each comparison adds 0 or 1, so the sum is the number of voices that currently play this
    // clip. Expecting exactly 1 also catches a reset that starts the sound twice.
    for (const auto& v : engine::audio::AudioSystem::voices()) playing += v.clip == users->ResetSound;
    EXPECT_EQ(playing, 1);
}

TEST_F(StartupTest, WithAnAdNetworkTheLoadingScreenWaitsForAVideo) {
    // The network is installed ahead of Boot so that the services find it when they start up.
    testing_support::ScriptedAdNetwork::Install();  // its loads never complete
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    // Up to 12 s of frame time after the 3 s minimum for a video that never becomes ready.
    ASSERT_TRUE(PumpUntil([&] { return !loading; }, 30));
    // The 3 s minimum and the full video wait of 12 s add up to 15 s, and again half a second is
    // allowed for the frames around the end. The counterpart with a ready video is
    // AReadyVideoEndsTheLoadingScreenRightAfterTheMinimumWait.
    EXPECT_GE(engine::Time::time(), 15.0f);
    EXPECT_LT(engine::Time::time(), 15.5f);
}

// Plays three launches in one process, told apart by the value of GameDayInSeconds: 600 from the
// server, then 720 from the shipped copy because the served sheet is broken, then 600 again once
// the server has a good sheet.
TEST_F(StartupTest, TakesDownloadedSheetsAndFallsBackWhenOneFailsToLoad) {
    {
        // The inner block ends the first server's life before the second launch, which gets a
        // server of its own on its own address.
        LoopbackServer server;
        ServeConfig(server, [](std::string& name, std::string& content) {
            if (name == "GeneralFactory") {
                auto j = nlohmann::json::parse(content);
                j[0]["GameDayInSeconds"] = 600;
                content = j.dump();
            }
        });
        Boot(server.baseUrl());
        // Readiness alone proves nothing about the source, as the shipped sheets lead to it too.
        // The missing warning and the value 600 together show that the download was used.
        ASSERT_TRUE(PumpUntil([&] { return manager->configModuleReady(); }, 20));
        EXPECT_EQ(log().Count("Could not download config: "), 0);
        EXPECT_EQ(game::LoadPartsOfConfig::GeneralFactory.GameDayInSeconds, 600) << "the downloaded copy";
    }
    // A downloaded sheet that is a list but does not read as its rows: every sheet again, the
    // broken one from the shipped copy.
    engine::World::Reset();
    // World and statics are cleared as if the program had ended, but the cache on disk stays. The
    // log is emptied too, since the counts below are meant for this launch alone.
    ResetStatics();
    log().Clear();
    LoopbackServer server;
    ServeConfig(server, [](std::string& name, std::string& content) {
        // The text is valid JSON and a list, so it passes as a sheet at first. It fails only when
        // the rows are read, because an object stands where a number is expected.
        if (name == "GeneralFactory") content = R"([{"GameDayInSeconds": {"not": "a number"}}])";
    });
    // A new version date, so that the sheets are fetched again.
    server.ReplyPrefix(ServedPrefix() + "/versions$",
                       {.body = R"([{"id":"v1","version":"0.1.0","active":true,"released":true,)"
                                R"("last_config_modification":{"date":"2026-12-02 10:00:00.000000",)"
                                R"("timezone_type":3,"timezone":"UTC"}}])"});
    Boot(server.baseUrl());
    ASSERT_TRUE(PumpUntil([&] { return manager->configModuleReady(); }, 20));
    // Logged once for the whole launch although all sheets are loaded again. Start-up still
    // reaches the ready state, now with the shipped 720 in place of the unreadable value.
    EXPECT_EQ(log().Count("A downloaded sheet could not be loaded"), 1);
    EXPECT_EQ(game::LoadPartsOfConfig::GeneralFactory.GameDayInSeconds, 720);

    // The next launch fetches the sheets again although the server's version is unchanged,
    // instead of reading the broken cached copy once more.
    engine::World::Reset();
    ResetStatics();
    log().Clear();
    // Removes the replies with the broken sheet before the good ones are set, while the server and
    // its address stay the same for the third launch.
    server.ClearReplies();
    ServeConfig(server, [](std::string& name, std::string& content) {
        if (name == "GeneralFactory") {
            auto j = nlohmann::json::parse(content);
            j[0]["GameDayInSeconds"] = 600;
            content = j.dump();
        }
    });
    // The same date as in the second launch, on purpose: with a newer one the sheets would be
    // fetched anyway and the test would not show that the broken cache forces it.
    server.ReplyPrefix(ServedPrefix() + "/versions$",
                       {.body = R"([{"id":"v1","version":"0.1.0","active":true,"released":true,)"
                                R"("last_config_modification":{"date":"2026-12-02 10:00:00.000000",)"
                                R"("timezone_type":3,"timezone":"UTC"}}])"});
    Boot(server.baseUrl());
    ASSERT_TRUE(PumpUntil([&] { return manager->configModuleReady(); }, 20));
    EXPECT_EQ(log().Count("A downloaded sheet could not be loaded"), 0);
    // Only the server can supply 600 here, since the cached sheet is unreadable and the shipped
    // one says 720.
    EXPECT_EQ(game::LoadPartsOfConfig::GeneralFactory.GameDayInSeconds, 600);
}

TEST_F(StartupTest, FormulaErrorsShowTheirCodes) {
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return manager->configModuleReady(); }, 20));
    auto* popups = game::ModuleManager::GetModule<game::IPopupModule>();
    ASSERT_NE(popups, nullptr);
    // The code depends on the formula's name, with D_U for names that have no code of their own.
    // The last case shows that case matters: TrainerPrice gives E_8P, trainerprice gives D_U.
    struct Case {
        const char* formula;
        const char* code;
    } cases[] = {{"TrainerPrice(3)", "E_8P"},        {"ArtistPrice(1)", "E_1P"},  {"BossShopMoneyCost(2)", "B_S"},
                 {"BossShopScienceBoost(1)", "B_E"}, {"NoSuchFormula(1)", "D_U"}, {"trainerprice(3)", "D_U"}};
    for (auto& c : cases) {
        auto* module = game::ModuleManager::GetModule<fe::FormulaEvaluatorModule>();
        ASSERT_NE(module, nullptr);
        // The appended unknown name makes the evaluation fail even where the formula itself
        // exists. Evaluate has two effects on failure, and both are wanted: it throws to its
        // caller and it opens the popup examined next.
        EXPECT_ANY_THROW(module->Evaluate(std::string(c.formula) + "+unknownName"));
        game::IPopup* current = popups->CurrentPopup();
        ASSERT_NE(current, nullptr) << c.formula;
        auto* popup = dynamic_cast<game::FormulaError*>(current->PopupComponent());
        ASSERT_NE(popup, nullptr) << c.formula;
        EXPECT_EQ(current->Layer(), 15);
        ASSERT_TRUE(popup->data());
        EXPECT_EQ(popup->data()->ErrorCode, c.code) << c.formula;
        EXPECT_EQ(popup->data()->ErrorText, game::TranslationManager::GetTranslation("formula_error"));
        // The popup of the previous case is never closed by the test. From the second round on, a
        // count of 1 therefore shows that the new error popup replaced the old one.
        EXPECT_EQ(popups->ActivePopups().size(), 1u) << "all other popups closed";
    }
}

TEST_F(StartupTest, BlockedAccountDuringLoadingNeverLoadsTheGame) {
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    // One frame lets the start scene's objects run before the event is raised, so that there is a
    // listener for it. The frame after the event gives the loading screen time to be destroyed.
    RunFrames(1);
    game::NotificationSubModule::OnSupportActive().Invoke();
    RunFrames(1);
    EXPECT_FALSE(loading) << "the loading screen goes at once";
    EXPECT_EQ(log().Count("Support blocking Account!", engine::LogType::Warning), 1);
    auto* popups = game::ModuleManager::GetModule<game::IPopupModule>();
    // The block comes while the configuration is still loading, so the popup can't be expected at
    // once. The test waits until both the configuration is ready and a popup is open before it
    // reads the layer.
    ASSERT_TRUE(PumpUntil([&] { return manager->configModuleReady() && popups->CurrentPopup(); }, 20));
    auto* basic = dynamic_cast<game::UIBasicPopup*>(popups->CurrentPopup()->PopupComponent());
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(popups->CurrentPopup()->Layer(), 4);
    ASSERT_TRUE(PumpUntil([&] { return game::ServiceManager::GetService<game::UserService>()->User() != nullptr; }, 5));
    // The user load normally leads on to the scene "Game". Waiting for the user and then 30 more
    // frames gives that step time to happen, so its absence means something.
    RunFrames(30);
    EXPECT_FALSE(GameLoaded()) << "the user load completes but the scene \"Game\" is not loaded";
    basic->OnClickConfirm();
    EXPECT_TRUE(engine::Application::quitRequested());
    // The quit request is a flag of the process. Left set, it would still be there for the tests
    // that follow.
    engine::Application::ClearQuitRequest();
}

TEST_F(StartupTest, PauseAndResumeHandling) {
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    manager->OnApplicationPause(true);  // before the configuration is ready: ignored
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    auto* notifications = game::ServiceManager::GetService<game::NotificationServiceNew>();
    auto* offline = game::ServiceManager::GetService<game::OfflineSimulation>();
    auto* user = game::ServiceManager::GetService<game::UserService>()->User();
    ASSERT_NE(user, nullptr);
    // Still 0 after the whole start-up, which shows that the early pause at the top was dropped
    // and not caught up on later.
    EXPECT_EQ(notifications->quitCalls, 0);

    // Pins the clock to the current time, so that from here on it moves only when the test
    // advances it and the distance measured below doesn't depend on how fast the machine is.
    engine::DateTime::SetUtcNowForTests(engine::DateTime::UtcNow());
    engine::DateTime before = user->LastTime;
    engine::DateTime::AdvanceClockForTests(engine::TimeSpan::FromMinutes(5));
    engine::World::Get().SendApplicationPause(true);
    // Pausing stamps LastTime with the current time, 5 minutes or 300 s after the clock was
    // pinned. The limit of 200 s leaves a wide margin and still fails if the stamp is not renewed.
    EXPECT_GT((user->LastTime - before).TotalSeconds(), 200.0);
    EXPECT_EQ(notifications->quitCalls, 1);

    game::PaymentService::PaymentInProgress = true;
    // Resuming is tried twice, first with the purchase flag set and then without it. As the run
    // count goes from 0 to 1, the flag alone decides whether offline earnings are worked out.
    engine::World::Get().SendApplicationPause(false);
    EXPECT_EQ(offline->runs, 0) << "no offline earnings while a purchase is under way";
    game::PaymentService::PaymentInProgress = false;
    engine::World::Get().SendApplicationPause(false);
    EXPECT_EQ(offline->runs, 1);
    engine::World::Get().SendApplicationQuit();
    // One call came from the pause and one from the quit; the two resumes in between add none.
    EXPECT_EQ(notifications->quitCalls, 2);
    // Hands the clock back to real time, because the pinned time is global and would carry over
    // into later tests.
    engine::DateTime::SetUtcNowForTests(std::nullopt);
}

}  // namespace

namespace {
// Stands for a service whose set-up can't be completed. The text of the exception is what the test
// later looks for on the loading screen.
struct FailingService : game::IService {
    void OnInitializedAll() override { throw std::runtime_error("tower data missing"); }
};
// Counts its initialisations, so that the test can tell whether start-up went on past the failing
// service.
struct LaterService : game::IService {
    void OnInitializedAll() override { ++initialised; }
    int initialised = 0;
};
}  // namespace

// Start-up that cannot go on stays on the loading screen, which then says why; the log has it once.
TEST_F(StartupTest, FailingServiceStopsOnTheLoadingScreenWithTheReason) {
    // Both are registered before Boot, the failing one first. Initialisation follows the order of
    // registration, so LaterService would have its turn only after the exception.
    game::ServiceManager::Register<FailingService>();
    auto* later = game::ServiceManager::Register<LaterService>();
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    auto* screen = loading->GetComponent<game::LoadingScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !screen->error().empty(); }, 20));
    // Two seconds' worth of frames at 1/60 s. A start-up that tried again, repeated its message
    // each frame or moved on late would show in the checks that follow.
    RunFrames(120);
    EXPECT_FALSE(manager->configModuleReady());
    EXPECT_EQ(later->initialised, 0) << "the services after the failing one are not initialised";
    // Searches for the exception's text within the message instead of comparing the whole, as the
    // screen may put words around it. The next checks demand that the visible text, the screen's
    // error and the manager's error are identical.
    EXPECT_NE(screen->error().find("tower data missing"), std::string::npos) << screen->error();
    ASSERT_TRUE(screen->errorText);
    EXPECT_EQ(screen->errorText->text(), screen->error());
    EXPECT_EQ(manager->startupError(), screen->error());
    EXPECT_EQ(log().Count("Start-up stopped: "), 1);
    EXPECT_EQ(log().Count("Configuration ready"), 0);
    EXPECT_TRUE(loading) << "the loading screen stays";
    EXPECT_FALSE(GameLoaded());
}

// After a failed download a cached sheet that does not read is replaced by its shipped copy.
TEST_F(StartupTest, FallbackPassTakesTheShippedCopyOfABrokenCachedSheet) {
    // The file is written after Boot and before the first pumped frame, so it is in place by the
    // time the cached sheets are read. Only this one sheet is cached; with the download failing,
    // its broken row has to give way to the shipped 720.
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    // The configuration module's cache folder; the module learns it only when it registers.
    const std::filesystem::path folder = engine::Application::persistentDataPath() / "Config";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "GeneralFactory").string();
    // The temporary stream is destroyed at the end of the statement, which closes the file, so the
    // text is on disk before the configuration is loaded.
    std::ofstream(path) << R"([{"GameDayInSeconds": {"not": "a number"}}])";
    ASSERT_TRUE(PumpUntil([&] { return manager->configModuleReady(); }, 20));
    EXPECT_EQ(log().Count("Could not download config: "), 1);
    EXPECT_EQ(game::LoadPartsOfConfig::GeneralFactory.GameDayInSeconds, 720) << "the shipped copy";
    EXPECT_TRUE(manager->startupError().empty());
}

TEST_F(StartupTest, ModulesAreRegisteredInTheirOrder) {
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return manager->configModuleReady(); }, 20));
    std::vector<std::string> names;
    for (game::IModule* m : game::ModuleManager::Modules()) names.push_back(engine::ShortTypeName(typeid(*m)));
    // The order is part of what is checked. The entry "popup" is a placeholder for the fifth
    // module, whose class name is not compared; its identity is checked by pointer instead.
    const std::vector<std::string> expected = {"TranslationModule", "PaymentModule", "BackendCoreModule",
                                               "ConfigModule",      "popup",         "FormulaEvaluatorModule",
                                               "NotificationModule"};
    // The popup module's class is named after the popups it builds; it is the one under IPopupModule.
    auto* popups = dynamic_cast<game::IModule*>(game::ModuleManager::GetModule<game::IPopupModule>());
    ASSERT_NE(popups, nullptr);
    // Must come before index 4 is used: it ends the test if the list has another length, so the
    // access below stays in range.
    ASSERT_EQ(names.size(), expected.size());
    // The popup module was looked up by its interface and cast across to IModule, so both sides
    // are pointers of the same type and are equal only for the same object. After that its name
    // can be replaced by the placeholder for the comparison of the whole list.
    EXPECT_EQ(game::ModuleManager::Modules()[4], popups);
    names[4] = "popup";
    EXPECT_EQ(names, expected);
    // Each under the key its callers use.
    EXPECT_NE(game::ModuleManager::GetModule<game::IConfigModule>(), nullptr);
    EXPECT_NE(game::ModuleManager::GetModule<game::IPopupModule>(), nullptr);
    EXPECT_NE(game::ModuleManager::GetModule<game::BackendCoreModule>(), nullptr);
    EXPECT_NE(game::ModuleManager::GetModule<fe::FormulaEvaluatorModule>(), nullptr);
    // Modules are found by the type they were registered under, not by their class, so asking for
    // the concrete ConfigModule gives null although the module is there.
    EXPECT_EQ(game::ModuleManager::GetModule<game::ConfigModule>(), nullptr) << "found only under its interface";
}

// ---- Start-up branches: a ready video, a quit while loading, the offline popups, a formula
// error inside the configuration step.
namespace {

TEST_F(StartupTest, AReadyVideoEndsTheLoadingScreenRightAfterTheMinimumWait) {
    // The returned network is kept, since the test itself decides when a video is ready. A load
    // must have been started before it can be completed, hence the wait for current().
    auto ads = testing_support::ScriptedAdNetwork::Install();
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return ads->current() != nullptr; }, 20));
    ads->CompleteLoad();
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    const float loadedAt = engine::Time::time();
    ASSERT_TRUE(PumpUntil([&] { return !loading; }, 20));
    // Not the 12 s video wait: the screen goes as soon as the 3 s minimum (or the load) is over.
    EXPECT_GE(engine::Time::time(), 3.0f);
    // Whichever is later counts, the 3 s or the scene load, plus half a second. With the scene
    // there at 1 s the limit is 3.5 s; with the scene there at 4 s it is 4.5 s.
    EXPECT_LT(engine::Time::time(), std::max(3.0f, loadedAt) + 0.5f);
}

TEST_F(StartupTest, AQuitWhileLoadingSchedulesNoNotifications) {
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    // Also shows that a quit this early gets through without the services it would normally use.
    engine::World::Get().SendApplicationQuit();  // before the services are registered
    ASSERT_TRUE(PumpUntil([&] { return manager->configModuleReady(); }, 20));
    auto* notifications = game::ServiceManager::GetService<game::NotificationServiceNew>();
    // The configuration becomes ready before the user is loaded, and this test needs exactly that
    // gap. The ASSERT makes sure the quit below really meets a registered service without a
    // profile.
    ASSERT_EQ(game::ServiceManager::GetService<game::UserService>()->User(), nullptr);
    engine::World::Get().SendApplicationQuit();  // registered, but no player profile yet
    EXPECT_EQ(notifications->quitCalls, 0);
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    engine::World::Get().SendApplicationQuit();
    // The first two quits left no trace, so the count is 1 and not 3.
    EXPECT_EQ(notifications->quitCalls, 1) << "with a profile the quit schedules them";
}

TEST_F(StartupTest, AnOfflineBackendOpensTheNoConnectionPopupAndTheGameGoesOn) {
    // A save-game server is configured, but the device has no network.
    engine::Application::SetInternetReachabilityOverride(engine::NetworkReachability::NotReachable);
    backendUrl = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    EXPECT_TRUE(game::BackendCoreModule::Offline);
    auto* popups = game::ModuleManager::GetModule<game::IPopupModule>();
    ASSERT_TRUE(PumpUntil([&] { return popups->CurrentPopup() != nullptr; }, 5));
    // The layer and the component type together identify the popup, and the count below rules out
    // a second one, for instance the tutorial's, beside it.
    EXPECT_EQ(popups->CurrentPopup()->Layer(), 13);
    EXPECT_NE(dynamic_cast<game::NoConnectionPopup*>(popups->CurrentPopup()->PopupComponent()), nullptr);
    EXPECT_EQ(popups->ActivePopups().size(), 1u);
    RunFrames(10);
    EXPECT_TRUE(GameLoaded()) << "the game goes on";
}

TEST_F(StartupTest, WithoutAConfiguredSaveServerTheGamePlaysOfflineWithoutAPopupOrARequest) {
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    int lost = 0;
    // Pumps just until the module exists, so that the listener is attached early in the launch and
    // a connection loss reported during loading would be counted.
    ASSERT_TRUE(PumpUntil([] { return game::BackendCoreModule::Module() != nullptr; }, 5));
    game::BackendCoreModule::Module()->OnConnectionLost.Add([&] { ++lost; });
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded() && !loading; }, 20));
    RunFrames(30);
    EXPECT_TRUE(game::BackendCoreModule::Offline);
    EXPECT_FALSE(game::BackendCoreModule::m_ConnectionCheck) << "nothing to reconnect to";
    EXPECT_EQ(lost, 0);
    // No popup but the tutorial's speech bubble of a new player.
    for (game::IPopup* popup : game::ModuleManager::GetModule<game::IPopupModule>()->ActivePopups())
        EXPECT_NE(dynamic_cast<game::TutorialPopup*>(popup->PopupComponent()), nullptr);
    // Every request the module began (the game record after the load) ended before sending.
    const std::string protocol = game::ModuleProtocol::ToString();
    // The protocol has a line for the start of a request and one for its failure. Equal counts
    // mean that each request that was started ended by failing at once; a request that was really
    // sent would leave a start without its partner.
    int started = 0, failedAtOnce = 0;
    for (const auto& line : game::ModuleProtocol::Protocoll()) {
        started += line.find("] start ") != std::string::npos;
        failedAtOnce +=
            line.find("] offline, fail ") != std::string::npos || line.find("] no server, fail ") != std::string::npos;
    }
    // Guards the next comparison, which would also hold with 0 on both sides if no request had
    // been made at all.
    EXPECT_GT(started, 0) << protocol;
    EXPECT_EQ(started, failedAtOnce) << protocol;
    for (const char* backendLine : {"SaveModule", "save-game server", "BackendCoreModule"})
        EXPECT_EQ(log().Count(backendLine), 0) << backendLine;
}

TEST_F(StartupTest, ALostSaveWhileOfflineShowsTheSaveProblemScreenAndContinueStartsTheGame) {
    // The device knows its save-game id, the local save is damaged and has no copy, there is no network.
    engine::PlayerPrefs::SetString(engine::Application::identifier() + ".sgid", "sg-9");
    engine::PlayerPrefs::Save();
    std::ofstream(dataDir() / "game.dat", std::ios::binary) << "damaged";
    engine::Application::SetInternetReachabilityOverride(engine::NetworkReachability::NotReachable);
    backendUrl = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(manager->SaveProblemObject);
    // The screen's object exists from the start but is inactive, so the test waits for activeSelf
    // and not for the object to appear.
    ASSERT_TRUE(PumpUntil([&] { return manager->SaveProblemObject->activeSelf(); }, 20));
    EXPECT_TRUE(manager->translationsReady()) << "shown once the texts are there";
    auto* screen = manager->SaveProblemObject->GetComponent<game::UISaveProblem>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->HeadText->text(), game::TranslationManager::GetTranslation("save_problem_head"));
    EXPECT_EQ(screen->QuitButtonText->text(), "Quit");
    // A missing translation would put this phrase into the text, so not finding it shows that the
    // explanation has a real entry.
    EXPECT_EQ(screen->ExplanationText->text().find("translation not found"), std::string::npos);
    RunFrames(30);
    EXPECT_FALSE(GameLoaded()) << "nothing is loaded before Continue";

    // Continue hides the screen at once, within the call, whereas the scene "Game" needs further
    // frames and is waited for.
    screen->OnContinueClick();
    EXPECT_FALSE(manager->SaveProblemObject->activeSelf());
    ASSERT_TRUE(PumpUntil([&] { return GameLoaded(); }, 20));
    auto* users = game::ServiceManager::GetService<game::UserService>();
    ASSERT_TRUE(users->User());
    // The unreadable file is moved under another name before a new player takes its place, so the
    // old data is not overwritten.
    EXPECT_TRUE(fs::exists(dataDir() / "game.corrupt.dat")) << "the damaged save is kept";
    engine::Application::SetInternetReachabilityOverride(std::nullopt);
}

// Here no local save exists at all; the stored save-game id alone, without network, is enough to
// bring up the screen.
TEST_F(StartupTest, QuitOnTheSaveProblemScreenWritesNothing) {
    engine::PlayerPrefs::SetString(engine::Application::identifier() + ".sgid", "sg-9");
    engine::PlayerPrefs::Save();
    engine::Application::SetInternetReachabilityOverride(engine::NetworkReachability::NotReachable);
    backendUrl = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return manager->SaveProblemObject->activeSelf(); }, 20));
    manager->SaveProblemObject->GetComponent<game::UISaveProblem>()->OnQuitClick();
    EXPECT_TRUE(engine::Application::quitRequested());
    // The click only requests the quit. Sending the quit event as well runs the handlers that
    // would normally save, and they must not leave a fresh save behind while the lost one is
    // unresolved.
    engine::World::Get().SendApplicationQuit();
    engine::Application::ClearQuitRequest();
    // Covers the save, the player data and the renamed damaged copy. None of them existed before
    // the launch, so a file found here was written by it.
    for (const char* name : {"game.dat", "playerdata.dat", "game.corrupt.dat"})
        EXPECT_FALSE(fs::exists(dataDir() / name)) << name;
    engine::Application::SetInternetReachabilityOverride(std::nullopt);
}

// Evaluates a failing price while the services are initialised, as a service of the
// configuration step would; the error reaches it and the popup still shows.
struct PricingAtStartService : game::IService {
    void OnInitializedAll() override {
        auto* formulas = game::ModuleManager::GetModule<fe::FormulaEvaluatorModule>();
        try {
            formulas->Evaluate("TrainerPrice(3)+unknownName");
        } catch (const fe::FormulaException&) {
            ++errors;
        }
    }
    int errors = 0;
};

TEST_F(StartupTest, AFormulaErrorInTheConfigurationStepStillShowsItsPopup) {
    // Registered ahead of Boot so that it takes part in the initialisation of all services. The
    // returned pointer is used later to read how often the error arrived.
    auto* pricing = game::ServiceManager::Register<PricingAtStartService>();
    Boot("http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
    ASSERT_TRUE(PumpUntil([&] { return manager->configModuleReady(); }, 20));
    EXPECT_EQ(pricing->errors, 1);
    EXPECT_TRUE(manager->startupError().empty()) << "the caller handled it; start-up goes on";
    auto* popups = game::ModuleManager::GetModule<game::IPopupModule>();
    // The error came up in the middle of the configuration step, and the popup must be open by the
    // time that step is reported ready, with no further frames pumped for it.
    ASSERT_NE(popups->CurrentPopup(), nullptr);
    EXPECT_EQ(popups->CurrentPopup()->Layer(), 15);
    auto* popup = dynamic_cast<game::FormulaError*>(popups->CurrentPopup()->PopupComponent());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->data()->ErrorCode, "E_8P");
}

// Uses the static text function alone, so it needs neither the fixture nor a running engine. The
// limit is checked from both sides: a text of over 100000 characters is cut, a short one is
// returned unchanged.
TEST(LoadingScreenTest, ShowsOnlyTheStartOfAHugeReason) {
    const std::string huge = "Formula error: " + std::string(100000, '(');
    const std::string shown = game::LoadingScreen::ShownErrorText(huge);
    EXPECT_LT(shown.size(), 400u);
    // A backward search that may start only at position 0 is a test for the beginning of the
    // string, so the first words of the reason survive the cut.
    EXPECT_EQ(shown.rfind("Formula error: (((", 0), 0u);
    EXPECT_NE(shown.find("log"), std::string::npos);
    EXPECT_EQ(game::LoadingScreen::ShownErrorText("short reason"), "short reason");
    // Never cuts a character in two.
    std::string wide;
    // The character takes two bytes in UTF-8, so 400 of them make 800 bytes, long enough to be
    // cut.
    for (int i = 0; i < 400; ++i) wide += "\xC3\xA9";
    const std::string cut = game::LoadingScreen::ShownErrorText(wide);
    // The dots must directly follow a complete two-byte character, which then starts 2 bytes
    // before them. If a character were split, its first byte alone would stand before the dots and
    // the first search would fail. Without dots the two sides differ as well, so an uncut text
    // doesn't pass.
    EXPECT_EQ(cut.find("\xC3\xA9..."), cut.find("...") - 2);
}
}  // namespace

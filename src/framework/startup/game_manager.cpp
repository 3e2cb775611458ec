/*
 * Drives start-up from the boot scene's objects to the loaded tower scene, and handles pause, quit
 * and the messages that belong to no screen. Start registers the services, then the modules, and
 * asks for the configuration; the download handler loads the sheets, builds the tables and
 * initialises the services. The save arrives on its own path, and WaitForUserServiceRoutine joins
 * the two: it hands the save to UserService only when configuration, user and texts are ready.
 * UserService's load event then loads the scene "Game", after which the loading screen goes away.
 * The flags translationsReady_, configModuleReady_ and servicesRegistered_ tie these paths
 * together, since the routines poll them once per frame and so do not depend on which event comes
 * first.
 */
#include "framework/startup/game_manager.h"

#include <cctype>
#include <cstdlib>
#include <set>

#include "engine/io/files.h"

#include "backend/backend_core_module.h"
#include "backend/logging_sub_module.h"
#include "backend/notification_sub_module.h"
#include "backend/payment_module.h"
#include "backend/payment_service.h"
#include "backend/payment_sub_module.h"
#include "config/config_module.h"
#include "config/config_rows.h"
#include "config/formula/formula_error.h"
#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "config/price_service.h"
#include "config/serializer.h"
#include "devtools/developer_run.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/culture.h"
#include "engine/io/datetime.h"
#include "engine/io/settings.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/helpers/game_version_utilities.h"
#include "framework/helpers/survive_scene_loads.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/no_connection_notice.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/loading_screen.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "minigames/olympia_service.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/event_service.h"
#include "progression/goody_box_service.h"
#include "progression/height_goal_service.h"
#include "progression/mini_quest_service.h"
#include "progression/quest_service.h"
#include "progression/spy_service.h"
#include "progression/ticket_service.h"
#include "progression/timed_offer_service.h"
#include "progression/timed_reward_service.h"
#include "services/ad_service.h"
#include "services/notification_module.h"
#include "services/notification_service_new.h"
#include "services/tracking_service.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/logging_service.h"
#include "simulation/money_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/pathfinding_service.h"
#include "simulation/slowdown_service.h"
#include "simulation/time_service.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "tutorial/tutorial_service.h"
#include "ui/message_popups.h"
#include "ui/popups/formula_error_popup.h"
#include "ui/popups/service_popups.h"
#include "ui/touch_service.h"

namespace game {

namespace fe = Marlix::Modules::FormulaEvaluator;

namespace {
/// A service that the boot scene holds: the first active component of that type in the scene.
template <class T>
void RegisterFromScene() {
    // The object must already be in the scene when Start runs; BuildBoot puts these components on
    // its "SERVICES" object.
    ServiceManager::Register<T>(engine::Object::FindObjectOfType<T>());
}
}  // namespace

// ---------------------------------------------------------------- creation and start

void GameManager::RegisterInstance() {
    // Both handlers run once: the module drops its subscribers each time it raises the event.
    TranslationModule::OnLanguageLoaded().Add(czechToken_, [this] { ForceCzechTranslations(); });
    // Separate tokens keep the two handlers apart as two subscriptions of the same event.
    TranslationModule::OnLanguageLoaded().Add(readyToken_, [this] { OnTranslationsLoaded(); });
    // The layers below ask for the no-connection notice through this.
    NoConnectionNotice::Install(this, [this] { OpenNoConnectionPopup(); });
}

// Only sets a flag, because several routines wait for the texts and some of them start after the
// event has passed; a flag can still be read then, an event cannot.
void GameManager::OnTranslationsLoaded() { translationsReady_ = true; }

// The order matters: the services come before the modules, and the handlers for the loaded save
// and the configuration are attached before DownloadAll, so that a result that comes at once still
// finds them.
void GameManager::Start() {
    engine::Application::SetRunInBackground(false);
    // Set before any service or sheet is handled, so that what depends on the culture does not
    // change in the middle of start-up.
    engine::culture::UseEnUsCulture();
    try {
        RegisterServices();
        RegisterModules();
    } catch (const std::exception& e) {
        // Returning here leaves servicesRegistered_ false, so the pause and quit handlers do
        // nothing and no download is started.
        FailStartup(std::string("registration failed: ") + e.what());
        return;
    }
    // The language event may have come before the translation module could be found, in which case
    // ForceCzechTranslations did nothing; this call catches up on it.
    ForceCzechTranslations();
    notificationService_ = ServiceManager::GetService<NotificationServiceNew>();
    ServiceManager::GetService<UserService>()->EventOnLoadDone.Add(this, &GameManager::OnSavegameLoaded);
    configModule_->ConfigDownloadHandler().Add(this, &GameManager::ConfigDownloadHandler);
    configModule_->DownloadAll(true, nullptr);
    StartRoutine(WatchTranslationsRoutine());
}

// Ends in one of two ways: the texts are ready, or the module reports a failure, which goes to the
// loading screen. Without it the other routines that wait for translationsReady_ would go on
// waiting with nothing shown to the player.
engine::Routine GameManager::WatchTranslationsRoutine() {
    // Everything after the configuration waits for the texts: without them start-up stops here.
    while (!translationsReady_) {
        // Looked up anew in each frame, so a module that is registered late is still found; until
        // then the loop just goes on.
        if (auto* translations = ModuleManager::GetModule<TranslationModule>();
            translations && !translations->failure().empty()) {
            FailStartup(translations->failure());
            co_return;
        }
        co_await engine::NextFrame();
    }
}

// Only registers. The services are initialised later, in FinishConfiguration, once the sheets are
// loaded and the balancing tables are built, so nothing here may count on configuration values.
void GameManager::RegisterServices() {
    ServiceManager::Register<BuffService>();
    ServiceManager::Register<QuestService>();
    ServiceManager::Register<AdService>();
    RegisterFromScene<TimeService>();
    RegisterFromScene<FloatingTextService>();
    RegisterFromScene<WorkTimeService>();
    RegisterFromScene<ScreenAnimationService>();
    ServiceManager::Register<OfflineSimulation>();
    ServiceManager::Register<PathfindingService>();
    ServiceManager::Register<FactoryService>();
    ServiceManager::Register<MoneyService>();
    ServiceManager::Register<TicketService>();
    ServiceManager::Register<BossPointService>();
    RegisterFromScene<UserService>();
    ServiceManager::Register<SlowdownService>();
    RegisterFromScene<OlympiaService>();
    ServiceManager::Register<EventService>();
    RegisterFromScene<GoodyBoxService>();
    ServiceManager::Register<HappinessService>();
    RegisterFromScene<TutorialService>();
    RegisterFromScene<HeightGoalService>();
    RegisterFromScene<SpyService>();
    ServiceManager::Register<NotificationServiceNew>();
    ServiceManager::Register<PaymentService>();
    RegisterFromScene<TouchService>();
    RegisterFromScene<MiniQuestService>();
    ServiceManager::Register<PriceService>();
    ServiceManager::Register<LoggingService>();
    RegisterFromScene<TimedOfferService>();
    RegisterFromScene<TimedRewardService>();
    // Kept in a member as well, because OnSavegameLoaded starts the tracking directly through it.
    trackingService_ = engine::Object::FindObjectOfType<TrackingService>();
    ServiceManager::Register<TrackingService>(trackingService_);
    InstallServicePopups();
    RegisterDeveloperServices();
}

// Throws when the scene has no ConfigModule; Start catches that and stops start-up. The numbers in
// the comments below mark an order to keep: handlers and hooks that the backend may need during
// its registration are set before RegisterModule is called for it.
void GameManager::RegisterModules() {
    // 1. The configuration module of the scene; registered further down.
    configModule_ = engine::Object::FindObjectOfType<ConfigModule>();
    if (!configModule_) throw std::runtime_error("the boot scene has no ConfigModule");
    // A missing setting yields an empty string, so the module is set up the same way with or
    // without a configured server.
    configModule_->SetWebServer(engine::Settings::GetString("config.baseUrl", ""));
    configModule_->SetGameConfigVersion(GameVersionUtilities::GetGameRelease());
    configModule_->SetApiToken(engine::Settings::GetString("config.apiToken", ""));
    configModule_->SetSerializer(std::make_shared<JsonLibrarySerializer>());

    // 2-3. The backend module on an object of its own that survives scene loads.
    engine::GameObject* backendObject = engine::GameObject::Create("BackendModule");
    auto* backend = backendObject->AddComponent<BackendCoreModule>();
    backendObject->AddComponent<SurviveSceneLoads>();
    const std::string apiKey = BackendCoreModule::ApiKeyFromSettings();
    backend->SetApiKey(apiKey, apiKey, BackendCoreModule::SecretKeyFromSettings(), true, false);
    // 4. Subscribed first: the backend can raise it during its registration.
    backend->OnSaveCorruptAndOffline.Add(this, &GameManager::EventSaveCorrupt);

    // 5-7.
    auto* payment = engine::Object::FindObjectOfType<PaymentModule>();
    ModuleManager::RegisterModule<IPaymentModule>(payment);
    // A local save whose tower does not read is not played while a copy of it can be.
    BackendCoreModule::SaveRecordProblem = &UserService::SaveRecordProblem;
    // The save-corrupt handler and the SaveRecordProblem hook have to be in place by this line,
    // since registering the backend can already examine the local save.
    ModuleManager::RegisterModule<BackendCoreModule>(backend);
    backend->RegisterSubModule<NotificationSubModule>();
    backend->RegisterSubModule<PaymentSubModule>();
    backend->RegisterSubModule<LoggingSubModul>();

    // 8-9.
    NotificationSubModule::OnSupportActive().Add(this, &GameManager::SupportBlockingAccount);
    NotificationSubModule::OnUserBlocked().Add(this, &GameManager::UserBlocked);
    // SaveModuleDone takes itself off this event when it first runs, so the load continues once
    // even if the event is raised again.
    backend->OnSaveLoaded.Add(this, &GameManager::SaveModuleDone);
    backend->OnConnectionLost.Add(this, &GameManager::OpenNoConnectionPopup);
    backend->OnConnectionRestored.Add(this, &GameManager::CloseNoConnectionPopups);
    backend->OnSavesKeptOnDevice.Add(this, &GameManager::TellSavesKeptOnDevice);

    // 10-13.
    ModuleManager::RegisterModule<IConfigModule>(configModule_);
    auto* popups = engine::Object::FindObjectOfType<PopupModule>();
    ModuleManager::RegisterModule<IPopupModule>(popups);
    // BuildBoot assigns CloseGameTemplate right after creating the manager, before Start gets
    // here; a template assigned later would not reach the popup module through this line.
    if (popups) popups->CloseGamePopup = CloseGameTemplate;
    auto* formulas = ModuleManager::RegisterModule<fe::FormulaEvaluatorModule>();
    formulas->InitializeDefaultFunctionsAndConstants();
    // The evaluator gets two callbacks, one that clears the popups and one that shows the error,
    // so it needs no knowledge of the popup classes. Both capture this manager, which BuildBoot
    // keeps alive across scene loads.
    fe::FormulaEvaluatorModule::SetErrorPresenter(
        {[this] {
             // A formula can fail while the tables are being built, before FinishConfiguration has
             // filled popupModule_, so the module is fetched on demand.
             if (!popupModule_) popupModule_ = ModuleManager::GetModule<IPopupModule>();
             if (popupModule_) popupModule_->CloseAllPopups();
         },
         [this](const fe::FormulaErrorPopupRequest& request) { FormulaError(request.Formula); }});
    ModuleManager::RegisterModule<INotificationModule>(engine::Object::FindObjectOfType<NotificationModule>());
}

// Does nothing while the translation module cannot be found. For that reason it is called at three
// points: on the language event, in Start, and just before the save is handed to UserService.
void GameManager::ForceCzechTranslations() {
    if (auto* translations = ModuleManager::GetModule<TranslationModule>()) translations->ChangeLanguage("cz");
}

// ---------------------------------------------------------------- configuration ready

void GameManager::ConfigDownloadHandler(IConfigModule* sender, const ConfigServerHandlerArgs& args) {
    // A successful download is first read strictly from the downloaded files. If one sheet fails,
    // say the fifth, the strict pass throws there and the second pass starts over from the first
    // sheet, taking each cached sheet that reads and the shipped one in place of the broken one. A
    // failed download goes straight to that second pass. Either way FinishConfiguration runs once,
    // unless a shipped sheet is broken too.
    engine::Log::Info("ConfigDownloadHandler");
    bool needFallback = !args.Success;
    bool forgetDownload = false;
    if (args.Success) {
        try {
            LoadAllSheets(true);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("A downloaded sheet could not be loaded: ") + e.what());
            needFallback = true;
            forgetDownload = true;
        }
    } else {
        // The module has logged why; the game goes on with the cached or shipped sheets.
        engine::Log::Warning(std::string("Could not download config: ") + ServerFailReasonsName(args.Reasons));
    }
    try {
        // In this mode a broken cached sheet is replaced instead of reported, so an exception from
        // here means that a shipped sheet could not be read and nothing is left to fall back on.
        if (needFallback) LoadAllSheets(false);
    } catch (const std::exception& e) {
        FailStartup(std::string("a shipped configuration sheet is broken: ") + e.what());
        return;
    }
    // Fetched again next time, even when the server's version stays the same. Forgotten only
    // now, so that the fallback still took the downloaded sheets that did read.
    if (forgetDownload) configModule_->ForgetCachedVersions();
    FinishConfiguration();
}

void GameManager::LoadAllSheets(bool fromCacheOnly) {
    // With fromCacheOnly the first unreadable sheet throws to the caller, and sheets loaded before
    // it stay loaded until the next pass loads them again. Without it each sheet is decided on its
    // own: cached copy first, shipped copy second.
    IConfigModule* config = configModule_;
    bool brokenCachedSheet = false;
    // Only sheets that a cached version holds are looked for in the cache folder: before the
    // first download there is nothing to find there, and that is no error.
    const std::set<std::string> cached = fromCacheOnly ? std::set<std::string>{} : configModule_->CachedSheetNames();
    // Takes the name by value because it lowers the letters in place; the cached names are
    // compared in lower case. The cast to unsigned char is needed since tolower is undefined for
    // negative char values.
    auto isCached = [&cached](std::string name) {
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return cached.count(name) > 0;
    };
// A macro because each sheet has its own row type, which must be a template argument. In the
// fallback branch a sheet that is not in the cache goes directly to "Configs/" plus its name and
// sets no flag; one that is cached but throws or comes back null sets brokenCachedSheet and then
// takes the same shipped path. The rethrow adds the sheet's name, which the player sees on the
// loading screen.
#define HM_LOAD_SHEET(id, name, Row)                                                         \
    if (fromCacheOnly) {                                                                     \
        config->LoadConfigFromFile<Row>(config->GetLocalFilePath(name), id);                 \
    } else {                                                                                 \
        std::shared_ptr<ConfigSheet<Row>> sheet;                                             \
        if (isCached(name)) {                                                                \
            try {                                                                            \
                sheet = config->LoadConfigFromFile<Row>(config->GetLocalFilePath(name), id); \
            } catch (const std::exception&) {                                                \
                sheet = nullptr;                                                             \
            }                                                                                \
            if (!sheet) brokenCachedSheet = true;                                            \
        }                                                                                    \
        if (!sheet) {                                                                        \
            try {                                                                            \
                config->LoadConfigFromResources<Row>(std::string("Configs/") + (name), id);  \
            } catch (const std::exception& e) {                                              \
                throw std::runtime_error(std::string("sheet ") + (name) + ": " + e.what());  \
            }                                                                                \
        }                                                                                    \
    }
    HM_LOADED_CONFIG_SHEETS(HM_LOAD_SHEET)
#undef HM_LOAD_SHEET
    // Read again from the server next time, even when its version stays the same.
    if (brokenCachedSheet) configModule_->ForgetCachedVersions();
}

// The steps build on each other: tables from the sheets, services from the tables, then the
// OnInitialized listeners, and the ready flags last. A failure in the tables or the services
// returns before the flags are set, so WaitForUserServiceRoutine never hands over the save and the
// pause and quit handlers stay inactive.
void GameManager::FinishConfiguration() {
    try {
        LoadPartsOfConfig::Initialize();
    } catch (const std::exception& e) {
        FailStartup(std::string("the balancing tables could not be built: ") + e.what());
        return;
    }
    try {
        ServiceManager::OnInitializedAll();
    } catch (const std::exception& e) {
        FailStartup(std::string("a service could not be initialised: ") + e.what());
        return;
    }
    // Listeners run when the services are initialised but before servicesRegistered_ and
    // configModuleReady_ are set.
    if (!OnInitialized.empty()) OnInitialized.Invoke();
    saveModule_ = ModuleManager::GetModule<BackendCoreModule>();
    userService_ = ServiceManager::GetService<UserService>();
    popupModule_ = ModuleManager::GetModule<IPopupModule>();
    servicesRegistered_ = true;
    configModuleReady_ = true;
    engine::Log::Info("Configuration ready");
}

// Records, logs and shows the reason but neither throws nor quits, so the caller has to return by
// itself. Once the loading screen is gone the reason is only logged and kept in startupError_.
void GameManager::FailStartup(const std::string& what) {
    startupError_ = what;
    engine::Log::Error("Start-up stopped: " + what);
    if (LoadScreenObject)
        if (auto* screen = LoadScreenObject->GetComponent<LoadingScreen>()) screen->ShowError(what);
}

// ---------------------------------------------------------------- save loaded

void GameManager::SaveModuleDone() {
    if (auto* backend = ModuleManager::GetModule<BackendCoreModule>()) {
        backend->OnSaveLoaded.Remove(this, &GameManager::SaveModuleDone);
        // A save that is there but may not be read: playing on would start a new player over it.
        if (!backend->LocalSaveProblem().empty()) {
            // Returning here means WaitForUserServiceRoutine is not started, so SaveUser is not
            // attached to the quit event by it and cannot write over the unreadable save that way.
            FailStartup(backend->LocalSaveProblem());
            return;
        }
    }
    StartRoutine(WaitForUserServiceRoutine());
}

// The save can arrive before or after the configuration, so there are two waits: first for a
// registered UserService and finished configuration, then for the user's own Ready flag and the
// texts. SaveUser is attached to the quit event only after InitializedLoad, so a quit during the
// waits does not save a user that has not been loaded. RemoveThenAdd keeps it to one subscription.
engine::Routine GameManager::WaitForUserServiceRoutine() {
    while (!(ServiceManager::TryGetService<UserService>() && configModuleReady_)) co_await engine::NextFrame();
    UserService* user = ServiceManager::GetService<UserService>();
    while (!(user->Ready && translationsReady_)) co_await engine::NextFrame();
    ForceCzechTranslations();
    user->InitializedLoad();
    if (auto* backend = ModuleManager::GetModule<BackendCoreModule>())
        backend->OnQuitSaving.RemoveThenAdd(user, &UserService::SaveUser);
}

void GameManager::OnSavegameLoaded() {
    if (blockLoad_) return;
    // For tests: the tower's scene waits this many real seconds, which holds open the time
    // between the save handed to the game and the tower standing.
    double hold = 0;
    // An unset or empty variable, or text that is no number, gives 0 and the scene loads at once,
    // as does a negative value. With "2.5" the scene waits 2.5 seconds, while the log line shows 2
    // because the cast cuts off the fraction.
    if (const char* v = std::getenv("HOLLOWMARCH_HOLD_TOWER_SECONDS"); v && *v) hold = std::atof(v);
    if (hold > 0) {
        engine::Log::Info("The tower's scene is held back for " + std::to_string(static_cast<int>(hold)) + " s");
        StartRoutine(LoadGameSceneRoutine(hold));
    } else {
        LoadGameScene();
    }
    // Not delayed by the hold above, which runs in a routine of its own.
    if (trackingService_) trackingService_->StartTracking();
    // Without a configured server the game plays on its local files: no connection was lost.
    if (BackendCoreModule::Offline && BackendCoreModule::ServerConfigured())
        StartRoutine(OpenNoConnectionPopupRoutine());
}

engine::Routine GameManager::LoadGameSceneRoutine(double delaySeconds) {
    // Real time, so the game's time scale does not stretch or shorten the hold.
    co_await engine::WaitForSecondsRealtime(delaySeconds);
    LoadGameScene();
}

void GameManager::LoadGameScene() {
    // Subscribed before the load is requested, so that the event of this load cannot be missed.
    engine::SceneManager::sceneLoaded().Add(sceneLoadedToken_,
                                            [this](engine::Scene& s, engine::LoadSceneMode m) { OnSceneLoaded(s, m); });
    engine::SceneManager::LoadSceneAsync("Game");
}

void GameManager::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    // Works once per LoadGameScene: without the removal, a later scene load would initialise
    // HeightGoalService again and start another routine to remove the loading screen.
    engine::SceneManager::sceneLoaded().Remove(sceneLoadedToken_);
    if (scene.name != "Game") return;
    // Done here and not in FinishConfiguration, because the scene "Game" is not loaded yet when
    // the services are initialised.
    ServiceManager::GetService<HeightGoalService>()->InitializeInScene();
    engine::Log::Info("Finished Loading, destroying Loading Screen...");
    StartRoutine(KillLoadingScreenRoutine());
}

engine::Routine GameManager::KillLoadingScreenRoutine() {
    // Three seconds from the start, of game time or of real time, whichever comes first: a game
    // that starts in slow motion (a relaunch in the tutorial's kitchen step) must not keep the
    // loading screen up for minutes.
    while (engine::Time::timeAsDouble() < 3.0 && engine::Time::realtimeSinceStartupAsDouble() < 3.0)
        co_await engine::NextFrame();
    // Give a rewarded video up to 12 s of real time to become ready, unless none can come.
    auto* ads = ServiceManager::TryGetService<AdService>();
    // Counts unscaled frame time, so slow motion does not lengthen the wait.
    double waited = 0;
    for (;;) {
        waited += engine::Time::unscaledDeltaTime();
        // Tested before the first wait, so with no ad service or a video already ready the screen
        // goes without losing a frame. The limit must be exceeded: with frames of 0.5 s the 24th
        // pass reaches exactly 12.0 and waits on, and the 25th, at 12.5, ends the loop.
        if (!ads || !ads->CanVideoBecomeReady() || ads->IsVideoReady() || waited > 12.0) break;
        co_await engine::NextFrame();
    }
    DestroyLoadingScreen();
}

void GameManager::DestroyLoadingScreen() {
    // Reached at the end of a normal load and from both account handlers, so the object may be
    // gone already when this runs.
    if (LoadScreenObject) engine::Object::Destroy(LoadScreenObject.get());
}

// ---------------------------------------------------------------- popups of no screen

void GameManager::OpenNoConnectionPopup() { StartRoutine(OpenNoConnectionPopupRoutine()); }

engine::Routine GameManager::OpenNoConnectionPopupRoutine() {
    // Even when the module is found at once, the routine waits for the end of that frame, and so
    // looks at Offline only afterwards. If popupModule_ is already set, the loop is skipped and
    // the popup can open immediately.
    while (!popupModule_) {
        popupModule_ = ModuleManager::GetModule<IPopupModule>();
        co_await engine::WaitForEndOfFrame();
    }
    // The connection came back while the popups were not there yet: nothing to tell.
    if (!BackendCoreModule::Offline) co_return;
    // Going offline during the load and finding the load offline both ask for it: shown once.
    for (NoConnectionPopup* open : engine::Object::FindObjectsOfType<NoConnectionPopup>())
        if (open->gameObject()->activeInHierarchy()) co_return;
    popupModule_->OpenPopup(OfflinePopupTemplate, nullptr, popup_layer::kConnection, kKeepOthers, kShowBlocker);
}

void GameManager::CloseNoConnectionPopups() {
    // "You are offline" is no longer true.
    for (NoConnectionPopup* open : engine::Object::FindObjectsOfType<NoConnectionPopup>())
        if (open->gameObject()->activeInHierarchy()) open->OnClickClose();
}

void GameManager::TellSavesKeptOnDevice() {
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = TranslationManager::GetTranslation(TranslationKeys::SavesKeptOnDeviceHead);
    data->BodyText = TranslationManager::GetTranslation(TranslationKeys::SavesKeptOnDeviceText);
    data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::OK);
    StartRoutine(OpenMessageRoutine(std::move(data)));
}

// The data is taken by value because the routine outlives the call that started it; a reference to
// the caller's local would dangle after the first wait. Other than OpenPopupRoutine it also waits
// for popupModule_, and it attaches no handler to the button.
engine::Routine GameManager::OpenMessageRoutine(std::shared_ptr<UIBasicPopupData> data) {
    while (!(servicesRegistered_ && translationsReady_ && popupModule_)) co_await engine::NextFrame();
    popupModule_->OpenPopup(engine::Templates::Load("Prefabs/Popups/UIBasicPopup"), data, popup_layer::kMessage,
                            kKeepOthers, kShowBlocker);
}

// Can be called before the configuration is finished, so it fetches the popup module itself and
// gives up quietly when there is none. The popup shows a code made from the formula, not the
// formula's text.
void GameManager::FormulaError(const std::string& formula) {
    if (!popupModule_) popupModule_ = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule_) return;
    popupModule_->CloseAllPopups();
    auto data = std::make_shared<FormulaErrorData>();
    data->ErrorText = TranslationManager::GetTranslation(TranslationKeys::FormulaError);
    data->ErrorCode = fe::FormulaErrorCode(formula);
    popupModule_->OpenPopup(FormulaErrorTemplate, data, popup_layer::kTopmost, kCloseOthers, kShowBlocker);
}

void GameManager::SupportBlockingAccount() {
    DestroyLoadingScreen();
    engine::Log::Warning("Support blocking Account!");
    BlockWithMessage("account_in_use_support");
}

void GameManager::UserBlocked() {
    DestroyLoadingScreen();
    BlockWithMessage("account_blocked_contact_support");
}

void GameManager::BlockWithMessage(const std::string& bodyKey) {
    // Set before the message is queued, so that a save which finishes loading while the message
    // still waits does not open the tower: OnSavegameLoaded returns at once. A scene that has
    // already been requested is not stopped by it.
    blockLoad_ = true;
    auto data = std::make_shared<UIBasicPopupData>();
    data->BodyText = TranslationManager::GetTranslation(bodyKey);
    data->HeadText = TranslationManager::GetTranslation("account_blocked_head");
    data->ButtonText = TranslationManager::GetTranslation("ok");
    StartRoutine(OpenPopupRoutine(std::move(data)));
}

// The message may be asked for before the services are up, so it waits for both flags.
// servicesRegistered_ is set after popupModule_ has been fetched, so the module needs no wait of
// its own, only the null test below.
engine::Routine GameManager::OpenPopupRoutine(std::shared_ptr<UIBasicPopupData> data) {
    while (!(servicesRegistered_ && translationsReady_)) co_await engine::NextFrame();
    auto tmpl = engine::Templates::Load("Prefabs/Popups/UIBasicPopup");
    IPopup* popup =
        popupModule_ ? popupModule_->OpenPopup(tmpl, data, popup_layer::kMessage, kKeepOthers, kShowBlocker) : nullptr;
    // Opening may yield no popup, or one whose component is of another class; then no handler is
    // attached. RemoveThenAdd makes sure that one press of the button calls ConfirmBlockedMessage
    // once, even if the same popup object is used again.
    if (auto* basic = popup ? dynamic_cast<UIBasicPopup*>(popup->PopupComponent()) : nullptr)
        basic->ConfirmEvent.RemoveThenAdd(this, &GameManager::ConfirmBlockedMessage);
}

// The blocked message leads nowhere but out of the game.
void GameManager::ConfirmBlockedMessage() { engine::Application::Quit(); }

void GameManager::EventSaveCorrupt() { StartRoutine(ShowSaveProblemRoutine()); }

// Waits for the texts alone, not for the services or the configuration: the window was created by
// the boot scene and is only switched on, so it can appear even when the popup module is not there
// yet.
engine::Routine GameManager::ShowSaveProblemRoutine() {
    while (!translationsReady_) co_await engine::NextFrame();
    if (SaveProblemObject) SaveProblemObject->SetActive(true);
}

// ---------------------------------------------------------------- pause, resume, quit

void GameManager::OnApplicationPause(bool pauseStatus) {
    // Before the configuration is finished there is neither a loaded user to stamp nor an
    // initialised OfflineSimulation to pay out.
    if (!servicesRegistered_) return;
    if (pauseStatus) {
        auto* users = ServiceManager::TryGetService<UserService>();
        if (users && users->User()) {
            // Stamped when the game goes into the background, since the system may end it there
            // without a quit event. Without a loaded user there is nothing to stamp and no
            // notification step either.
            users->User()->LastTime = engine::DateTime::Now();
            if (notificationService_) notificationService_->OnGameQuit();
        }
        return;
    }
    // Purchases and videos can send the game into the background themselves; coming back from one
    // must not count as time away and pay offline earnings.
    if (PaymentService::PaymentInProgress || AdService::VideoInProgress) return;
    ServiceManager::GetService<OfflineSimulation>()->GenerateMoneyForWaitedTime();
}

void GameManager::OnApplicationQuit() {
    if (!servicesRegistered_) return;
    // The game manager's object comes first in the boot scene, so this runs before the backend's
    // quit save, which then holds what an open offline-earnings offer pays.
    if (auto* offline = ServiceManager::TryGetService<OfflineSimulation>()) offline->CollectBeforeQuit();
    auto* users = ServiceManager::TryGetService<UserService>();
    // Needs a loaded user, as in the pause handler, so quitting during start-up leaves the
    // notifications alone.
    if (users && users->User() && notificationService_) notificationService_->OnGameQuit();
}

}  // namespace game

#pragma once
// Brings the game up: registers the services and modules, has the configuration downloaded and
// loaded (with the cache and the shipped copy as fallbacks), builds the balancing tables,
// initialises every service, waits for the save game, the user service and the translations,
// loads the scene "Game" and removes the loading screen. Also owns the popups that belong to no
// screen (no connection, blocked account, broken save, formula error) and the pause, resume and
// quit handling.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "framework/registry/scene_singleton.h"

namespace game {

class ConfigModule;
class IConfigModule;
class IPopupModule;
class BackendCoreModule;
class UserService;
class TrackingService;
class NotificationServiceNew;
class UIBasicPopupData;
struct ConfigServerHandlerArgs;

class GameManager : public SceneSingleton<GameManager> {
  public:
    // Set by the boot scene.
    engine::TemplateRef CloseGameTemplate;
    engine::TemplateRef OfflinePopupTemplate;
    engine::TemplateRef FormulaErrorTemplate;
    engine::Ref<engine::GameObject> LoadScreenObject;
    engine::Ref<engine::GameObject> SaveProblemObject;

    /// Raised once, after the configuration is loaded and every service initialised.
    engine::Event<> OnInitialized;

    void Start() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationQuit() override;

    void OpenNoConnectionPopup();
    engine::Routine OpenNoConnectionPopupRoutine();
    /// Closes the no-connection notices that are open: the connection is back.
    void CloseNoConnectionPopups();
    /// Tells the player once that the progress is kept on this device only.
    void TellSavesKeptOnDevice();
    /// Closes every popup and shows the formula-error popup for the call text that failed.
    void FormulaError(const std::string& formula);

    bool servicesRegistered() const { return servicesRegistered_; }
    bool configModuleReady() const { return configModuleReady_; }
    bool translationsReady() const { return translationsReady_; }
    bool blockLoad() const { return blockLoad_; }
    /// Why start-up stopped (empty while it goes on); also shown on the loading screen.
    const std::string& startupError() const { return startupError_; }

  protected:
    /// The creation step: subscribes to the first language table instead of storing the instance.
    void RegisterInstance() override;

  private:
    void RegisterServices();
    void RegisterModules();
    void ForceCzechTranslations();
    void OnTranslationsLoaded();
    void ConfigDownloadHandler(IConfigModule* sender, const ConfigServerHandlerArgs& args);
    void LoadAllSheets(bool fromCacheOnly);
    void FinishConfiguration();
    void SaveModuleDone();
    engine::Routine WaitForUserServiceRoutine();
    void OnSavegameLoaded();
    void LoadGameScene();
    engine::Routine LoadGameSceneRoutine(double delaySeconds);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    engine::Routine KillLoadingScreenRoutine();
    void EventSaveCorrupt();
    engine::Routine ShowSaveProblemRoutine();
    void SupportBlockingAccount();
    void UserBlocked();
    void BlockWithMessage(const std::string& bodyKey);
    engine::Routine OpenPopupRoutine(std::shared_ptr<UIBasicPopupData> data);
    engine::Routine OpenMessageRoutine(std::shared_ptr<UIBasicPopupData> data);
    void ConfirmBlockedMessage();
    void FailStartup(const std::string& what);
    engine::Routine WatchTranslationsRoutine();
    void DestroyLoadingScreen();

    TrackingService* trackingService_ = nullptr;
    ConfigModule* configModule_ = nullptr;
    UserService* userService_ = nullptr;
    BackendCoreModule* saveModule_ = nullptr;
    IPopupModule* popupModule_ = nullptr;
    NotificationServiceNew* notificationService_ = nullptr;
    bool servicesRegistered_ = false;
    bool configModuleReady_ = false;
    bool translationsReady_ = false;
    bool blockLoad_ = false;
    std::string startupError_;
    engine::EventToken sceneLoadedToken_ = engine::NewEventToken();
    engine::EventToken czechToken_ = engine::NewEventToken();
    engine::EventToken readyToken_ = engine::NewEventToken();
};

}  // namespace game

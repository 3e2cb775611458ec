#include "framework/startup/boot_scene.h"

#include "framework/feedback/sound_system.h"

#include "backend/payment_module.h"
#include "config/config_module.h"
#include "devtools/developer_run.h"
#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/gfx/camera.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/startup/game_manager.h"
#include "framework/startup/loading_screen.h"
#include "framework/translation/translation_manager.h"
#include "minigames/olympia_service.h"
#include "progression/goody_box_service.h"
#include "progression/height_goal_service.h"
#include "progression/mini_quest_service.h"
#include "progression/spy_service.h"
#include "progression/timed_offer_service.h"
#include "progression/timed_reward_service.h"
#include "services/notification_module.h"
#include "services/tracking_service.h"
#include "services/ui_rating_popup.h"
#include "simulation/time_service.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "tutorial/tutorial_service.h"
#include "ui/hud/hud_effects.h"
#include "ui/hud/main_top.h"
#include "ui/menu/game_menu.h"
#include "ui/message_popups.h"
#include "ui/popups/formula_error_popup.h"
#include "ui/popups/offline_cash_opener.h"
#include "ui/popups/system_popups.h"
#include "ui/popups/ui_close_game_popup.h"
#include "ui/popups/ui_save_problem.h"
#include "ui/shop/premium_shop_opener.h"
#include "ui/touch_service.h"

namespace game {

namespace {
// The registries keep their components for the whole run, so what the boot scene registers
// lives on across the load of the scene "Game".
engine::GameObject* Persistent(engine::GameObject* go) {
    engine::Object::DontDestroyOnLoad(go);
    return go;
}

void BuildBoot(engine::Scene&) {
    // First, so that its creation step subscribes before the translations load.
    auto* manager = Persistent(engine::GameObject::Create("GameManager"))->AddComponent<GameManager>();
    Persistent(engine::GameObject::Create("TranslationManager"))->AddComponent<TranslationManager>();

    engine::GameObject* camera = Persistent(engine::GameObject::Create("Main Camera"));
    camera->set_tag("MainCamera");
    camera->AddComponent<engine::Camera>();

    engine::GameObject* services = Persistent(engine::GameObject::Create("SERVICES"));
    services->AddComponent<TimeService>();
    services->AddComponent<FloatingTextService>();
    services->AddComponent<WorkTimeService>();
    RegisterHudEffectTemplates();
    // The popups the simulation asks for.
    InstallOfflineCashPopupOpener();
    InstallPremiumShopOpener();
    InstallRatingPopupOpener();
    services->AddComponent<ScreenAnimationService>();
    services->AddComponent<UserService>()->ResetSound = engine::AudioClips::Load("Sounds/UI/reset");
    services->AddComponent<OlympiaService>();
    services->AddComponent<GoodyBoxService>();
    services->AddComponent<TutorialService>();
    services->AddComponent<HeightGoalService>();
    services->AddComponent<SpyService>();
    services->AddComponent<TouchService>();
    services->AddComponent<MiniQuestService>();
    services->AddComponent<TimedOfferService>();
    services->AddComponent<TimedRewardService>();
    services->AddComponent<TrackingService>();

    engine::GameObject* modules = Persistent(engine::GameObject::Create("MODULES"));
    modules->AddComponent<ConfigModule>();
    modules->AddComponent<PaymentModule>();
    modules->AddComponent<NotificationModule>();
    auto* popups = PopupModule::CreateInScene<FactoryPopups>();
    UseGamePopupParts(popups);
    Persistent(popups->gameObject());

    manager->CloseGameTemplate = UICloseGamePopup::LoadTemplate();
    manager->OfflinePopupTemplate = NoConnectionPopup::LoadTemplate();
    manager->FormulaErrorTemplate = FormulaError::LoadTemplate();
    UIBasicPopup::LoadTemplate();

    manager->LoadScreenObject = Persistent(LoadingScreen::Create());
    manager->SaveProblemObject = Persistent(UISaveProblem::Create());
    AddDeveloperToolsToBootScene(manager, manager->OnInitialized);
}

void BuildGame(engine::Scene&) {
    engine::GameObject* root = engine::GameObject::Create("GameRoot");
    // The scene loads once the profile is there, whose mute settings the sound system reads.
    engine::GameObject::Create("SoundSystem")->AddComponent<SoundSystem>();
    // The game menu makes the bottom bar, the tower and the panels above it as it is created, so
    // that the tower's creation step (the restore) runs with every service at hand.
    root->AddComponent<GameMenu>();
    engine::GameObject::Create("MainTop")->AddComponent<MainTop>();
    AddDeveloperToolsToGameScene();
}
}  // namespace

void RegisterStartupScenes() {
    if (!engine::SceneManager::IsRegistered("Boot")) engine::SceneManager::Register("Boot", BuildBoot);
    if (!engine::SceneManager::IsRegistered("Game")) engine::SceneManager::Register("Game", BuildGame);
}

}  // namespace game

/*
 * Runs the player's progress in the two minigames: levels bought with currency, a daily limit on
 * attempts, and the switch from the tower to a minigame and back. Levels and attempt counters live
 * in the user profile, while prices come from configured formulas. A game goes through StartGame,
 * which hides the tower's screen and counts an attempt, then OpenOlympiaEndPopup, which pays the
 * points, and last FinishGame, which undoes what StartGame changed. currentGame_,
 * ObjectsToDisable, uiTop, uiBottom and roomUpgradePanel carry the state from the start to the
 * end.
 */
#include "minigames/olympia_service.h"
#include "minigames/ui_olympia_skills.h"
#include "ui/rooms/ui_add_side_room.h"

#include <cmath>
#include <limits>

#include "backend/backend_core_module.h"
#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "framework/enum_names.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/feedback/sound_system.h"
#include "framework/globals.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "minigames/olympia_templates.h"
#include "minigames/ui_olympia_timer.h"
#include "minigames/ui_olympia_victory.h"
#include "progression/goody_box_service.h"
#include "progression/height_goal_service.h"
#include "progression/purchase.h"
#include "simulation/factory_service.h"
#include "simulation/logging_service.h"
#include "simulation/time_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"
#include "ui/camera_controller.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/hud/ui_main_top_new.h"
#include "ui/menu/game_menu.h"
#include "ui/menu/new_room_panel.h"

namespace game {

namespace {

// Returns a reference to the configuration, so each call reads the values it holds at that moment.
const ::Olympia& Values() { return LoadPartsOfConfig::OlympiaValues; }

// An enum variable can hold a number outside its named values, for example after a cast. The
// callers pick between two counters with a plain either-or, which would take such a value for Row,
// so it throws here first.
void CheckGame(OlympiaGames game) {
    if (game != OlympiaGames::ThrowStapler && game != OlympiaGames::Row) throw ArgumentOutOfRangeError("game");
}

// Without a main camera the origin is used, so the end sound still has a position to play at.
engine::Vector3 CameraPosition() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->transform()->position() : engine::Vector3{};
}

}  // namespace

void OlympiaService::OnRegister() { ServiceManager::Provide<IOlympiaGames>(this); }

// Lookups can leave null pointers, which is why the methods below test each service before using
// it. The popup, formula and user lookups also have a fallback at the place of use.
void OlympiaService::OnInitializedAll() {
    userService = ServiceManager::TryGetService<UserService>();
    formulaEvaluator = ModuleManager::GetModule<Marlix::Modules::FormulaEvaluator::FormulaEvaluatorModule>();
    popupModule = ModuleManager::GetModule<IPopupModule>();
    timeService = ServiceManager::TryGetService<TimeService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    goodyBoxService = ServiceManager::TryGetService<GoodyBoxService>();
    heightGoalService = ServiceManager::TryGetService<HeightGoalService>();
    // Registration comes before the loads below, which ask for the game templates by path.
    RegisterOlympiaTemplates();
    // Each asset is loaded only while its reference is empty, so one assigned earlier is kept.
    if (!OlympiaGameRow) OlympiaGameRow = engine::Templates::Load(kRowGamePath);
    if (!OlympiaGameThrow) OlympiaGameThrow = engine::Templates::Load(kThrowGamePath);
    if (!NotEnoughAttemptsPopup) NotEnoughAttemptsPopup = UIOlympiaTimer::LoadTemplate();
    if (!OlympiaOverSound) OlympiaOverSound = engine::AudioClips::Load(kOlympiaOverSoundPath);
}

// Asks for the profile on every call instead of keeping a pointer to it. The fallback lookup makes
// it work before OnInitializedAll too; null means there is no service or no profile.
UserData* OlympiaService::User() const {
    UserService* users = userService ? userService : ServiceManager::TryGetService<UserService>();
    return users ? users->User() : nullptr;
}

// ---------------------------------------------------------------- values and prices

int& OlympiaService::AttributeField(OlympiaAttribute type) const {
    // Gives a reference into the profile itself, so reading and raising a level share one mapping.
    // A missing profile throws, because there is no field to refer to; callers that must tolerate
    // that test User() first.
    UserData* user = User();
    if (!user) throw std::logic_error("OlympiaService: no player profile");
    switch (type) {
        case OlympiaAttribute::Strength:
            return user->OlympiaStrength;
        case OlympiaAttribute::Stamina:
            return user->OlympiaStamina;
        case OlympiaAttribute::Precision:
            return user->OlympiaPrecision;
        case OlympiaAttribute::Coolness:
            return user->OlympiaCoolness;
    }
    // Reached only by a value outside the enum, as each named attribute returns above.
    throw ArgumentOutOfRangeError("type");
}

// Works like AttributeField: the reference points into the profile, and a missing profile or an
// undefined skill throws.
int& OlympiaService::SkillField(OlympiaSkills type) const {
    UserData* user = User();
    if (!user) throw std::logic_error("OlympiaService: no player profile");
    switch (type) {
        case OlympiaSkills::RawOne:
            return user->OlympiaSkillRawOne;
        case OlympiaSkills::RawTwo:
            return user->OlympiaSkillRawTwo;
        case OlympiaSkills::ThrowOne:
            return user->OlympiaSkillThrowOne;
        case OlympiaSkills::ThrowTwo:
            return user->OlympiaSkillThrowTwo;
    }
    throw ArgumentOutOfRangeError("type");
}

int OlympiaService::AttributeLevel(OlympiaAttribute type) const { return AttributeField(type); }
int OlympiaService::SkillLevel(OlympiaSkills type) const { return SkillField(type); }

// The level counts on top of a common base: with a base of 10 and a gain of 2 per level, level 3
// gives 16.
int OlympiaService::GetOlympiaAttribute(OlympiaAttribute type) const {
    return Values().BaseAttribute + AttributeField(type) * Values().AttributeGainPerLevel;
}

std::optional<int> OlympiaService::Price(const char* formula, int argument) const {
    const std::string call = LoadPartsOfConfig::FormulaCallText(formula, argument);
    // The configuration's own evaluator stands in while this service has not looked one up.
    auto* evaluator = formulaEvaluator ? formulaEvaluator : LoadPartsOfConfig::formularModule;
    if (!evaluator) {
        engine::Log::Error("Olympia: no formula evaluator for " + call + "; the purchase is refused");
        return std::nullopt;
    }
    const double value = evaluator->Evaluate(call);
    // The finite test comes first because NaN compares false with everything and would pass the
    // test for negatives.
    if (!std::isfinite(value) || value < 0) {
        engine::Log::Error("Olympia: " + call + " gives " + engine::culture::FormatGeneral(value) +
                           ", which is no price; the purchase is refused");
        return std::nullopt;
    }
    // A price beyond the int range would turn negative when cut to an int, and a negative price pays.
    constexpr double kTop = static_cast<double>(std::numeric_limits<int>::max());
    // A result of 3000000000 becomes 2147483647. The comparison is made on the double, since
    // converting a value out of range to int is undefined.
    return value >= kTop ? std::numeric_limits<int>::max() : static_cast<int>(std::trunc(value));
}

// For display: a price that cannot be worked out shows as the largest int, so it never looks
// cheap. The purchase methods call Price themselves and see the empty result instead.
int OlympiaService::GetPriceForAttribute(OlympiaAttribute type) const {
    return Price("OlympiaAttributePrice", AttributeField(type)).value_or(std::numeric_limits<int>::max());
}

int OlympiaService::GetPriceForSkill(OlympiaSkills type) const {
    return Price("OlympiaSkillPrice", SkillField(type)).value_or(std::numeric_limits<int>::max());
}

int OlympiaService::GetPriceForAllBoost() const {
    UserData* user = User();
    const int level = user ? user->OlympiaAllSkillBoost : 0;
    // This formula takes the level to be bought, unlike the attribute and skill formulas, which
    // take the current one: at level 2 it is asked with 3. The two upgrade methods for this boost
    // pass the same argument; change all three together, or the price shown and the price charged
    // differ.
    return Price("OlympiaAllSkillsBoost", level + 1).value_or(std::numeric_limits<int>::max());
}

// The configured step is a fraction added to 1: a step of 0.1 at level 3 gives 1.3. Without a
// profile the factor is 1, which changes nothing.
float OlympiaService::GetAllSkillModifier() const {
    UserData* user = User();
    return 1.f + Values().SKillBoostUpgradePercent * static_cast<float>(user ? user->OlympiaAllSkillBoost : 0);
}

// ---------------------------------------------------------------- purchases

void OlympiaService::AddAttribute(OlympiaAttribute type, int amount) { AttributeField(type) += amount; }
// Raises the level without charging, as AddAttribute does; the paid way is TryUpgradeSkill.
void OlympiaService::AddSkill(OlympiaSkills type, int amount) { SkillField(type) += amount; }

void OlympiaService::OpenNotEnoughBossPointsPopup() {
    IPopupModule* popups = popupModule ? popupModule : ModuleManager::GetModule<IPopupModule>();
    if (!popups) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = TranslationManager::GetTranslation(TranslationKeys::NotEnoughCurrencyHead_BP);
    data->BodyText = TranslationManager::GetTranslation(TranslationKeys::GetMoreCurrency_BP);
    data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::OK);
    popups->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kNoBlocker);
}

// Buys one level for boss points at the price of the current level. False covers a missing price,
// a missing service and any refusal, but only a lack of currency opens a popup.
bool OlympiaService::TryUpgradeAttribute(OlympiaAttribute type) {
    int& level = AttributeField(type);
    const auto price = Price("OlympiaAttributePrice", level);
    if (!price || !userService) return false;
    const PurchaseAnswer quote = Quoted(HexavigesimalNumber(*price), OfferType::BossPointOffer);
    // The lambda holds a reference into the profile, so the level it raises is the stored one and
    // the profile must outlive this call.
    const PurchaseAnswer answer = ItemPurchase::Buy(userService, quote, [&level] {
        level += 1;
        return true;
    });
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) OpenNotEnoughBossPointsPopup();
    return answer.Allowed();
}

bool OlympiaService::TryUpgradeSkill(OlympiaSkills type) {
    int& level = SkillField(type);
    UserData* user = User();
    // The two rowing skills stay locked until rowing is unlocked, and this is tested before any
    // price is asked. SkillField above has already thrown if there is no profile, so user can be
    // read here.
    if ((type == OlympiaSkills::RawOne || type == OlympiaSkills::RawTwo) && !user->OlympiaRowUnlocked) return false;
    const auto price = Price("OlympiaSkillPrice", level);
    if (!price || !userService) return false;
    const PurchaseAnswer quote = Quoted(HexavigesimalNumber(*price), OfferType::BossPointOffer);
    const PurchaseAnswer answer = ItemPurchase::Buy(userService, quote, [&level] {
        level += 1;
        return true;
    });
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) OpenNotEnoughBossPointsPopup();
    return answer.Allowed();
}

// Checks the funds first, so that a shortage leads to the premium popup and not to a purchase
// attempt. True means the purchase step was reached; UpdateSkillUI is the signal that the level
// rose.
bool OlympiaService::TryUpgradeAllSkillBoost() {
    UserData* user = User();
    if (!user || !userService) return false;
    const auto price = Price("OlympiaAllSkillsBoost", user->OlympiaAllSkillBoost + 1);
    if (!price) return false;
    if (!userService->CanAfford(*price, OfferType::HardCurrencyOffer)) {
        userService->OpenNotEnoughPremiumPopup();
        return false;
    }
    ConfirmUpgradeAllSkills();
    return true;
}

// Works out the price again from the level as it stands now, since this method takes no quote from
// its caller. Listeners of UpdateSkillUI are told only after an allowed purchase.
void OlympiaService::ConfirmUpgradeAllSkills() {
    UserData* user = User();
    if (!user || !userService) return;
    const auto price = Price("OlympiaAllSkillsBoost", user->OlympiaAllSkillBoost + 1);
    if (!price) return;
    const PurchaseAnswer quote = Quoted(HexavigesimalNumber(*price), OfferType::HardCurrencyOffer);
    const PurchaseAnswer answer = ItemPurchase::Buy(userService, quote, [user] {
        user->OlympiaAllSkillBoost += 1;
        return true;
    });
    if (answer.Allowed()) UpdateSkillUI.Invoke();
}

// ---------------------------------------------------------------- the character

std::string OlympiaService::GetRandomEmployee() {
    // The numbers must match AllEmployeeSkins, whose values run from 0 to 6, because the name
    // becomes part of the result: leader with variant 3 gives "leader_3".
    const auto skin = static_cast<AllEmployeeSkins>(engine::Random::Range(0, 7));
    const int variant = engine::Random::Range(0, 4);
    return std::string(EnumName(skin)) + "_" + std::to_string(variant);
}

bool OlympiaService::SetRandomEmployee() {
    UserData* user = User();
    if (!user) return true;
    std::string skin;
    // Draws again until the look differs from the current one, so the player always sees a change.
    do {
        skin = GetRandomEmployee();
    } while (skin == user->ChosenOlympiaCharacter);
    user->ChosenOlympiaCharacter = skin;
    return true;
}

// ---------------------------------------------------------------- attempts

int OlympiaService::MaxAttempts() { return Values().NumberOfOlympiaGameTrysPerDay; }

// Server time is preferred, which keeps the day count off the device's clock while a server time
// is known. It is turned into local time so that the day changes at the player's midnight.
engine::DateTime OlympiaService::Now() {
    if (auto server = BackendCoreModule::GetActualServerTime()) return server->ToLocalTime();
    return engine::DateTime::Now();
}

void OlympiaService::CheckDailyAttempts() {
    UserData* user = User();
    if (!user) return;
    const engine::DateTime today = Today();
    // Whole days are compared: a game at 23:50 and a check at 00:10 fall on different days, and
    // both counters start again at 0.
    const engine::DateTime saved = user->LastDayOlympiaPlayed.Date();
    if (saved < today) {
        user->LastDayOlympiaPlayed = today;
        user->OlympiaGameThrowPlayedToday = 0;
        user->OlympiaGameRawPlayedToday = 0;
    } else if (saved > today) {
        // A clock set back: today is the counted day from now on, with the day's attempts as used,
        // so that neither setting the clock back nor forward again gives attempts back early.
        user->LastDayOlympiaPlayed = today;
    }
}

// Reads the counters as they stand and does not check the day, so CheckDailyAttempts has to run
// first for a new day to show. With 3 attempts a day and 1 used it gives 2; without a profile, 0.
int OlympiaService::AttemptsLeft(OlympiaGames game) const {
    CheckGame(game);
    UserData* user = User();
    if (!user) return 0;
    const int used =
        game == OlympiaGames::ThrowStapler ? user->OlympiaGameThrowPlayedToday : user->OlympiaGameRawPlayedToday;
    return MaxAttempts() - used;
}

// ---------------------------------------------------------------- games

void OlympiaService::StartGame(OlympiaGames game) {
    CheckGame(game);
    UserData* user = User();
    if (!user) return;
    if (GameRunning()) {
        engine::Log::Warning("Olympia: a minigame runs already; StartGame(" + EnumToString(game) + ") is refused");
        return;
    }
    // The day is checked first, so that a start after midnight counts on the new day and the day
    // check at the end of the game cannot give the attempt back.
    CheckDailyAttempts();
    // A reference, so the increment further down lands in the profile.
    int& counter =
        game == OlympiaGames::ThrowStapler ? user->OlympiaGameThrowPlayedToday : user->OlympiaGameRawPlayedToday;
    if (counter >= MaxAttempts()) return;
    const engine::TemplateRef& gameTemplate = game == OlympiaGames::ThrowStapler ? OlympiaGameThrow : OlympiaGameRow;
    const engine::TemplateRef background = ResourcesHelper::LoadTemplate(ResourcesHelper::OlympiaBackground().at(game));
    // Tested before the attempt is counted, so a missing template costs the player nothing.
    if (!gameTemplate) {
        engine::Log::Error("Olympia: the game " + EnumToString(game) + " has no template");
        return;
    }
    // Counted at the start and not at the end, so a game left halfway has used its attempt.
    counter += 1;
    if (auto* logging = ServiceManager::TryGetService<LoggingService>()) logging->PlayedOlympia(EnumToString(game));

    // The panel that buys the next floor, and the floor counter, which would otherwise stand over
    // the game's screen; only what shows now, so that the way back shows nothing new.
    ObjectsToDisable.clear();
    if (auto* next = engine::Object::FindObjectOfType<BuyNextLevelPanel>(); next && next->gameObject()->activeSelf())
        ObjectsToDisable.emplace_back(next->gameObject());
    if (auto* counter = engine::Object::FindObjectOfType<HeigthCounter>();
        counter && counter->gameObject()->activeSelf())
        ObjectsToDisable.emplace_back(counter->gameObject());
    if (goodyBoxService) goodyBoxService->ChangeBoxesVisibility(false);
    FloatingTextService::DestroyAllFloatingTexts();
    if (GameMenu* menu = engine::Object::FindObjectOfType<GameMenu>()) menu->KillPreview();
    if (NewRoomPanel* panel = engine::Object::FindObjectOfType<NewRoomPanel>(); panel && panel->NewRoomPart) {
        // Remembered so that FinishGame can show the same panel again.
        roomUpgradePanel = panel->NewRoomPart;
        roomUpgradePanel->SetActive(false);
    }
    if (timeService) timeService->ChangeBackgroundColor = false;
    // Found once and kept, because FinishGame needs the same two objects after they have been
    // hidden.
    if (!uiTop)
        if (auto* top = engine::Object::FindObjectOfType<UIMainTopNew>(true)) uiTop = top->gameObject();
    if (!uiBottom)
        if (auto* bottom = engine::Object::FindObjectOfType<UIMainBottom>(true)) uiBottom = bottom->gameObject();
    if (uiTop) uiTop->SetActive(false);
    if (uiBottom) uiBottom->SetActive(false);
    if (timeService) {
        // The time is saved before 12 is forced; LoadStartTime in FinishGame is the counterpart of
        // this step.
        timeService->SaveStopTime();
        timeService->ForceSetTime(12);
    }
    if (CameraController* camera = CameraController::Main()) {
        camera->SetLockCamera(true);
        // The game stands at the world's origin, wherever the player had scrolled the tower to.
        camera->ResetCameraPosition();
    }
    if (factoryService && factoryService->CurrentFactory)
        factoryService->CurrentFactory->gameObject()->SetActive(false);

    // Without a background an empty object serves as root, so the game has a parent in either case
    // and FinishGame has a single object to destroy.
    engine::GameObject* root =
        background ? background->Instantiate(nullptr) : engine::GameObject::Create("OlympiaGame");
    root->transform()->set_position({0, 0, 0});
    root->transform()->set_localEulerAngles({0, 0, 0});
    // Set before the game itself is created below, so code that runs during its creation already
    // finds the current game.
    currentGame_ = root;
    gameTemplate->Instantiate(root->transform());
    // Comes after ObjectsToDisable has been filled, as it hides exactly what that list holds,
    // along with the blimps.
    DisableAllElements(true);
}

void OlympiaService::OpenOlympiaEndPopup(std::shared_ptr<UIOlympiaVictoryData> data, int points) {
    SoundSystem::PlaySound(OlympiaOverSound, CameraPosition(), 25, MixerGroups::UISounds, 1);
    IPopupModule* popups = popupModule ? popupModule : ModuleManager::GetModule<IPopupModule>();
    if (popups) {
        // The cast gives null when no popup opened or it is of another type; the handlers are then
        // skipped, but the points are still paid below.
        if (auto* popup = dynamic_cast<UIOlympiaVictory*>(popups->OpenPopup(
                UIOlympiaVictory::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker))) {
            // Removing before adding keeps one subscription per handler, even if the popup object
            // already carried them from an earlier game. FinishGame is added ahead of the popup's
            // own close handler.
            popup->EventOnBackButtonClick.RemoveThenAdd(this, &OlympiaService::FinishGame);
            popup->EventOnBackButtonClick.RemoveThenAdd(popup, &UIOlympiaVictory::OnClickClose);
        }
    }
    // Paid as the popup opens, not as it closes. A result is never a debt.
    if (userService) userService->AddCurrency(std::max(0, points), OfferType::OlympiaOffer);
}

void OlympiaService::FinishGame() {
    // A second call, for example from another click, ends here, so the listeners are told once per
    // game.
    if (!GameRunning()) return;
    if (goodyBoxService) goodyBoxService->ChangeBoxesVisibility(true);
    engine::Object::Destroy(currentGame_.get());
    // Cleared at once, so listeners of OlympiaGameDone no longer find a current game and can start
    // the next one.
    currentGame_.reset();
    if (timeService) timeService->ChangeBackgroundColor = true;
    if (uiTop) uiTop->SetActive(true);
    if (uiBottom) uiBottom->SetActive(true);
    if (timeService) timeService->LoadStartTime();
    if (factoryService && factoryService->CurrentFactory) factoryService->CurrentFactory->gameObject()->SetActive(true);
    if (CameraController* camera = CameraController::Main()) {
        // A game may have set the camera to follow an object of its stage, which has just been
        // destroyed.
        camera->StopFollowingObject();
        camera->SetLockCamera(false);
        camera->ResetCameraPosition();
    }
    if (roomUpgradePanel) roomUpgradePanel->SetActive(true);
    // Runs before the listeners are told, so they read up-to-date counters. A game begun at 23:55
    // and ended at 00:05 leaves both counters at 0 for the new day.
    CheckDailyAttempts();
    OlympiaGameDone.Invoke();
    DisableAllElements(false);
}

// True hides and false shows. The list holds only objects that were active at the start, so
// showing them reveals nothing that was hidden before; entries whose object is gone are skipped.
void OlympiaService::DisableAllElements(bool disable) {
    if (heightGoalService) heightGoalService->DisableAllBlimps(disable);
    for (auto& object : ObjectsToDisable)
        if (object) object->SetActive(!disable);
}

// The game is not named in the parameter list because both games share one text. Unlike the boss
// points popup, this one closes the others and blocks the screen behind it.
void OlympiaService::OpenNotEnoughAttemptsPopup(OlympiaGames) {
    IPopupModule* popups = popupModule ? popupModule : ModuleManager::GetModule<IPopupModule>();
    if (!popups || !NotEnoughAttemptsPopup) return;
    auto data = std::make_shared<UIBasicPopupData>();
    data->HeadText = TranslationManager::GetTranslation(TranslationKeys::NotEnoughAttemptsHead);
    data->BodyText = TranslationManager::GetTranslation(TranslationKeys::NotEnoughAttemptsBody);
    data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::Confirm);
    popups->OpenPopup(NotEnoughAttemptsPopup, data, popup_layer::kOverScreen, kCloseOthers, kShowBlocker);
}

}  // namespace game

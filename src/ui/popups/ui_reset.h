#pragma once
// The reset popup, where a prestige reset starts: what the reset would pay in boss points (for the
// run's staff, its money, the card bonus and the total, and with the premium resets bought), the
// town's modifiers, the countdown until the next reset is allowed and the premium reset. The game
// stands still while it is open. Its confirm pays, counts and stamps the reset at once and hands
// over to the reset screen; the popup takes no second answer.
//
// The new-town popup describes the town the player is in: its name and, for a town with
// modifiers, the good and the bad one with icon, arrow and strength.
#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/gfx/particles.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/ui_popup.h"
#include "progression/boss_point_service.h"

namespace game {

class BossPointService;
class FactoryService;
class TicketService;
class UserService;

class UIReset : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIReset";

    engine::Ref<engine::ui::Text> TutorialBoxText, LevelBoxHeader, ResetHeader, LevelText, MoneyText, TrainerBonusText,
        TotalText;
    engine::Ref<engine::ui::Text> LevelValue, MoneyValue, TrainerBonusValue, TotalValue, TotalPremiumResetValue,
        TotalPremiumResetOutline, PremiumResetCostText, PremiumResetButtonText, ResetButtonText, LevelBoxText;
    engine::Ref<engine::GameObject> EffectPart, NoEffectPart;
    engine::Ref<engine::ui::Image> PositiveEffectImage, NegativeEffectImage;
    engine::Ref<engine::ParticleSystem> Particles;
    engine::Ref<engine::ui::RawImage> RainbowText;
    std::vector<engine::Ref<engine::ui::Image>> BossPointImages;
    std::vector<engine::Ref<engine::ui::Button>> AllButtons;
    std::map<std::string, engine::Ref<engine::ui::Button>> ButtonByName;

    HexavigesimalNumber totalGeneratedBossPoints;
    /// The payout as shown, taken when the popup opens: what the reset button pays.
    ResetPayout quote_;
    int costsThisRun = 0;
    bool resetTextSet = false;
    /// Raised after a premium reset was bought.
    engine::Event<> EventPremiumSuccessful;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    /// Puts the game's clock back (the freeze of this opening ends), then closes.
    void OnClickClose() override;
    void OnCloseAnimFinished() override { UIPopup<>::OnCloseAnimFinished(); }
    void OnDisable() override;
    void Update() override;

    /// The reset button: once the cooldown has passed, pays the reset, starts the reset screen
    /// and closes. Every further tap of this opening does nothing.
    void OnResetClick();
    /// Buys one premium reset for this run, or (too little premium currency) closes and offers more.
    void OnPremiumClick();
    void LockAllButtons();
    void UnlockAllButtons();
    void ShowBossSymbolTop(bool premium);

    /// Whether this opening holds the game frozen.
    bool Freezing() const { return frozen_; }

    static engine::TemplateRef LoadTemplate();

  private:
    void ShowPremiumState(int counter);
    void Thaw();
    std::string readyText_;
    bool frozen_ = false;
    bool answered_ = false;
    FactoryService* factory_ = nullptr;
    TicketService* tickets_ = nullptr;
    BossPointService* bossPoints_ = nullptr;
    UserService* users_ = nullptr;
};

class UINewTownPopup : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UINewTownPopup";

    engine::Ref<engine::ui::Text> HeadText, ButtonText, NoChangesText, PositiveText, NegativeText;
    engine::Ref<engine::GameObject> EffectSpace, EquivalentSpace;
    engine::Ref<engine::ui::Image> PositiveImage, NegativeImage, PositiveArrow, NegativeArrow;
    engine::SpritePtr UpArrow, DownArrow;
    engine::Event<> EventPopupClosed;

    /// Sets the fixed texts; no animator is cached, so the popup closes at once.
    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void OnClickClose() override;

    static engine::TemplateRef LoadTemplate();
};

}  // namespace game

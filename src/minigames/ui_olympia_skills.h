#pragma once
// The olympia menu ("Prefabs/Popups/UIOlympiaSkills", layer 2): a character tab (the character
// preview, a new-character button and the two games' start buttons with today's attempts or the
// countdown to midnight) and an upgrade tab (four attributes and four skills for boss points, the
// all-skills boost for premium currency). The popup module keeps and reuses the instance.
#include "engine/anim/skeleton.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/io/datetime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"
#include "framework/types/olympia_types.h"

namespace game {

class OlympiaService;
class UserService;

class UIOlympiaSkills : public UIPopup<IPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIOlympiaSkills";

    engine::Ref<engine::ui::Text> HeadText;
    engine::Ref<engine::GameObject> CharacterPlane, UpgradePlane;
    engine::Ref<engine::ui::Image> CharacterButtonImage, UpgradeButtonImage;
    engine::SpritePtr HighlightButton, RegularButton, GreyButton;
    engine::Ref<engine::ui::Image> OlympiaRowButton, OlympiaThrowButton;
    engine::Ref<engine::ui::Text> CharacterButtonText, UpgradeButtonText;
    engine::Ref<engine::ui::Text> StrengthText, StrengthValueText, StrengthUpgradeText;
    engine::Ref<engine::ui::Text> StaminaText, StaminaValueText, StaminaUpgradeText;
    engine::Ref<engine::ui::Text> PrecisionText, PrecisionValueText, PrecisionUpgradeText;
    engine::Ref<engine::ui::Text> CoolnessText, CoolnessValueText, CoolnessUpgradeText;
    engine::Ref<engine::ui::Text> ThrowNameText, ThrowAmountText, RawNameText, RawAmountText;
    engine::Ref<engine::ui::Button> StrengthButton, StaminaButton, PrecisionButton, CoolnessButton;
    engine::SpritePtr GreyBosspoints;
    engine::Ref<engine::ui::Text> RawSkillOneName, RawSkillOneLevel, RawSkillOnePrice;
    engine::Ref<engine::ui::Text> RawSkillTwoName, RawSkillTwoLevel, RawSkillTwoPrice;
    engine::Ref<engine::ui::Text> ThrowSkillOneName, ThrowSkillOneLevel, ThrowSkillOnePrice;
    engine::Ref<engine::ui::Text> ThrowSkillTwoName, ThrowSkillTwoLevel, ThrowSkillTwoPrice;
    engine::Ref<engine::ui::Text> AllSkillsBoostName, AllSkillsBoostEffect, AllSkillsBoostPrice;
    engine::Ref<engine::ui::Button> RowSkillOne, RowSkillTwo, ThrowSkillOne, ThrowSkillTwo;
    engine::Ref<engine::ui::Button> PremiumButton;
    engine::Color ButtonActiveOutline{0.13f, 0.33f, 0.09f, 1}, ButtonInactiveOutline{0.3f, 0.3f, 0.33f, 1};
    engine::Ref<engine::ui::Outline> StaplerOutline, RowOutline;
    engine::Ref<engine::spine::SkeletonGraphic> CharacterPreview;

    /// Attempts left as last computed, and the coming midnight the countdown runs to.
    int rowAttempts = 0, throwAttempts = 0;
    engine::DateTime tomorrow;

    /// Creation: the fixed texts, the upgrade tab, the refresh on UpdateSkillUI.
    void Awake() override;
    void Start() override;
    void OnOpen(PopupDataPtr data) override;
    /// The countdown of a game without attempts.
    void Update() override;
    void OnDestroy() override;

    // The controls.
    void OnCharacterClick();
    void OnUpgradeClick();
    void OnThrowGameClick();
    void OnRawGameClick();
    void OnAttributeUpgradeClick(int id);
    void OnSkillUpgradeClick(int id);
    void OnAllSkillsUpgradeClick();
    void OnCharacterSelectClick();

    /// The upgrade tab's values, prices and price buttons, and the attempt texts.
    void RefreshUpgradeTab();

    static engine::TemplateRef LoadTemplate();

  private:
    void WriteAttemptTexts();
    void ShowPreviewSkin();
    OlympiaService* olympiaService_ = nullptr;
    UserService* userService_ = nullptr;
};

}  // namespace game

#pragma once
// The result popup of a minigame ("Prefabs/Popups/UIOlympiaVictory", layer 4): the points, up to
// two result lines and the best value, with a back button that returns to the tower. The back key
// leaves it open (its template is tagged "IgnoreEscClose"): the back button is the only way back.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"

namespace game {

class UIOlympiaVictoryData : public IPopupData {
  public:
    std::string RewardAmount;
    std::string StatNameOne;
    std::string StatNameTwo;
    std::string ResultOne;
    std::string ResultTwo;
    std::string BestHead;
    std::string BestValue;

    bool StatOneSet() const { return !StatNameOne.empty() && !ResultOne.empty(); }
    bool StatTwoSet() const { return !StatNameTwo.empty() && !ResultTwo.empty(); }
};

class UIOlympiaVictory : public UIPopup<UIOlympiaVictoryData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIOlympiaVictory";
    /// Seconds before the stamp starts and seconds the stamp takes.
    static constexpr float kStampDelay = 0.2f, kStampSeconds = 0.45f;
    /// The scale the reward text starts the stamp at.
    static constexpr float kStampStartScale = 10.f;

    engine::Ref<engine::ui::Text> HeadText, RewardAmountText, BottomHeadText, StatTextOne, StatTextTwo, ResultTextOne,
        ResultTextTwo, BestName, BestValue, BackToOfficeText;
    engine::Ref<engine::ui::Button> BackButton;

    /// Raised by the back button.
    engine::Event<> EventOnBackButtonClick;

    /// Creation: the fixed texts. The popup has no animator, so it closes at once.
    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void OnBackButtonClick();
    /// Whether the stamp animation runs.
    bool Stamping() const { return IsRoutineRunning(stamp_); }

    static engine::TemplateRef LoadTemplate();

  private:
    engine::Routine StampAnimation();
    engine::RoutineHandle stamp_;
};

}  // namespace game

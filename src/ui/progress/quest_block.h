#pragma once
// The card of one offered daily project: its difficulty, one note per sub-type it asks for, the
// reward's picture and amount, a reward preview and the start button.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/types/employee.h"
#include "simulation/save/save_records.h"

namespace game {

class QuestBlock : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> StartProject;
    engine::Ref<engine::ui::Text> Difficulty;
    /// One sub-type's note (an EmployeeDailyNote), made under ContentArea.
    engine::TemplateRef EmployeeHeadPrefab;
    engine::Ref<engine::Transform> ContentArea;
    std::shared_ptr<QuestData> thisQuest;
    engine::Ref<engine::ui::Image> RewardImage;
    engine::Ref<engine::ui::Text> RewardAmount;
    std::vector<EmployeeSubType> involvedEmployees;
    /// The project was started from this card.
    engine::Event<> EventAcceptClick;
    /// The reward popup's template (the shared one when none is set).
    engine::TemplateRef QuestUIRewardPrefab;

    /// Writes the start button's text.
    void Awake() override;
    void SetValues(const std::shared_ptr<QuestData>& quest);
    /// A preview of the reward: closable, nothing to claim.
    void OnRewardClick();
    /// Starts the project; EventAcceptClick follows when it started.
    void OnAcceptClick();
    /// Whether the project asks only for employees that are not unlocked yet.
    bool EveryRoleLocked() const;

  private:
    /// Shrinks the row of notes so that all of them fit beside the buttons.
    void FitNotes(int notes, float notesWidth);
    float rowWidth_ = 0;
};

}  // namespace game

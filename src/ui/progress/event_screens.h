#pragma once
// The events on screen: the overview of the running events with a tab button each
// ("Prefabs/Popups/UIEventOverview", layer 2) and the collection of the rewards they unlocked
// ("Prefabs/Popups/UICollectRewardNew", and "…/UICollectRewards" for the developer's notes plane),
// which pages through the waiting rewards and their tickets and claims one ticket of a reward.
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"

namespace game {

class UIEventOverview;
struct EventRewardData;

class EventLayoutButton : public engine::Component {
  public:
    /// Every tab button that exists.
    static inline std::vector<EventLayoutButton*> AllLayoutButtons;
    engine::Ref<engine::ui::Image> ButtonImage;
    engine::SpritePtr ActiveSprite, InactiveButton;
    /// The button's position in the overview.
    int EventId = 0;
    engine::Ref<UIEventOverview> MainUi;

    void Awake() override;
    void OnDestroy() override;
    void OnClick();
};

class UIEventOverview : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIEventOverview";
    engine::TemplateRef EventButtonPrefab;
    engine::Ref<engine::Transform> EventButtonParent;
    engine::Ref<engine::ui::Text> HeadText, ShopButtonText, EventDuration, EventName;
    engine::Ref<engine::ui::Image> EventImage;
    std::map<int, int> eventInternId;
    std::map<int, engine::Ref<EventLayoutButton>> eventButtons;
    int currentlySelected = 0;

    /// Without the base step: the overview closes at once.
    void Awake() override;
    /// Builds the tab buttons afresh, so an ended event leaves and a new one comes.
    void OnOpen(PopupDataPtr data) override;
    void OnNextClick();
    void OnPreviousClick();
    void OnShopButtonClick();
    void ChangeCurrentEvent(int position);

  private:
    void BuildButtons();
};

class UICollectRewards : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UICollectRewardNew";
    static constexpr const char* kNotesTemplatePath = "Prefabs/Popups/UICollectRewards";
    engine::Ref<engine::ui::Text> HeadText, ClaimRewardText, TicketName, RewardCounter, TicketCounter, EventName,
        RewardLevel;
    engine::Ref<engine::ui::Image> TicketImage;
    engine::Ref<engine::ui::Button> NextReward, PrefReward, NextTicket, PrevTicket, ClaimButton;
    int rewardCounter = 0;
    int ticketCounter = 0;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void NextRewardButtonClick(bool next);
    void NextTicketClick(bool next);
    /// Takes the ticket shown as the reward's choice; the reward leaves the waiting list.
    void Claim();

    /// The tickets of a reward that can be granted (indices into its lists): a ticket the table
    /// lacks, or one without an amount, is left out with an error line.
    static std::vector<int> GrantableTickets(const EventRewardData& reward);

  private:
    void UpdateTicket();
};

/// Registers the templates above where nothing is registered yet.
void RegisterEventScreenTemplates();

}  // namespace game

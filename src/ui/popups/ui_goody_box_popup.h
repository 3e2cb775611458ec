#pragma once
// The goody-box popup: the reward of a tapped box, a collect button and, while a rewarded video
// is ready, a button that doubles the reward after the video. It pays through the goody-box
// service exactly once: the single reward when collected, the doubled one when the video's reward
// has arrived and the game has the focus again. Closed any other way it pays the single reward.
#include <memory>

#include "config/goody_box_data.h"
#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "framework/feedback/blimp_data_block.h"
#include "framework/popup/ui_popup.h"

namespace game {

class IRewardedVideos;
class GoodyBoxService;
class TicketService;
class UserService;

class UIGoodyBoxPopupData : public IPopupData {
  public:
    /// The opened box's own copy of its row, with the card drawn at the tap.
    game::GoodyBoxData GoodyBoxData;
    /// The start-box number; -1 for a drawn box.
    int FirstBoxesId = -1;
};

class UIGoodyBoxPopup : public UIPopup<UIGoodyBoxPopupData> {
  public:
    /// Collected (true: doubled by a video) with the box.
    engine::Event<bool, const UIGoodyBoxPopupData&> EventBoxCollected;

    engine::Ref<engine::ui::Text> HeadText, ContainsText, AmountText, VideoButtonText, CollectButtonText;
    engine::Ref<engine::ui::Image> CurrencyIcon;
    engine::Ref<engine::GameObject> VideoButton;
    /// The reward as the fly-in shows it.
    BlimpDataBlock blimpDataBlock;
    /// The video's reward has arrived and waits for the focus.
    bool collectVideoReward = false;
    /// The game has had the focus back since the video was asked for.
    bool calledFocus = false;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;

    void OnCollectClick();
    /// Asks for a rewarded video; its reward doubles the box.
    void OnVideoClick();
    /// The video's reward.
    void CollectWithVideo();
    void CollectWithVideoOnFocus();

    void RefreshUi();
    void GenerateBlimpDataBlock();
    /// The currency's icon, or the drawn card's for a ticket reward; none (logged) otherwise.
    engine::SpritePtr GetCurrencyIcon(OfferType type) const;
    /// Whether the popup waits for an answer.
    bool Showing() const;

    /// Registers the popup at its path when nothing is registered there, and returns the template.
    static engine::TemplateRef LoadTemplate();

  private:
    void Pay(bool doubled);
    engine::Vector3 FlyInStart() const;
    IRewardedVideos* adService_ = nullptr;
    GoodyBoxService* goodyService_ = nullptr;
    UserService* userService_ = nullptr;
    TicketService* ticketService_ = nullptr;
    bool answered_ = true;
};

}  // namespace game

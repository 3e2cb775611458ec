#pragma once
// What daily projects, the streak calendar and mini quests pay: a reward object that grants itself
// and describes itself for the reward displays. Five kinds: an amount of a currency, a premium
// shop buff given a number of times, cards of one ticket, cards of a ticket drawn from a pool, and
// a few named other rewards.
//
// The kinds are built from rows of the quest-reward sheet (mini quests build such rows
// themselves). A constructor given a row of another kind logs "Cant parse <type> into <class>"
// and leaves the reward at its zero values. Services are looked up when a reward is used, so a
// reward outlives the services it was built with.
#include <functional>
#include <memory>
#include <string>

#include "config/config_rows.h"
#include "engine/core/event.h"
#include "engine/gfx/texture.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/i_popup.h"
#include "framework/types/offer_type.h"
#include "progression/buff_data.h"

namespace game {

class QuestReward_Base {
  public:
    QuestReward_Base() = default;
    virtual ~QuestReward_Base() = default;
    QuestReward_Base(const QuestReward_Base&) = delete;
    QuestReward_Base& operator=(const QuestReward_Base&) = delete;

    /// Not filled by the kinds: a reward is found by its key in QuestService::QuestRewards.
    int QuestRewardId = 0;
    std::string RewardType;

    /// Grants the reward.
    virtual void Add() = 0;
    virtual engine::SpritePtr GetRewardImage() const = 0;
    /// The short amount text under the picture.
    virtual std::string GetRewardText() const = 0;
    virtual std::string GetRewardName() const = 0;
    virtual std::string GetRewardDescription() const = 0;
};

using QuestRewardPtr = std::shared_ptr<QuestReward_Base>;

/// An amount of a currency ("HC", "SC", "BP", "OC", "SP"); the amount is a big-number text.
class QuestReward_Currency : public QuestReward_Base {
  public:
    /// A text that is not a big number throws HexaFormatError.
    explicit QuestReward_Currency(const ::QuestRewards& row);

    HexavigesimalNumber Amount;
    OfferType Type = OfferType::BossPointOffer;

    void Add() override;
    engine::SpritePtr GetRewardImage() const override;
    std::string GetRewardText() const override;
    std::string GetRewardName() const override;
    std::string GetRewardDescription() const override;
};

/// A premium shop buff given Amount times: "SkipADay", "SkipAWeek", "EnergyProgrammer",
/// "EnergyTrainer", "EnergyArtist".
class QuestReward_Item : public QuestReward_Base {
  public:
    /// Another item name throws engine::culture::FormatError ("<name> - Wrong Item name found in
    /// config!");
    /// so does an amount that is not a whole number.
    explicit QuestReward_Item(const ::QuestRewards& row);

    int ItemId = 0;
    int Amount = 0;
    /// A copy of the shop offer.
    ShopBuffs ItemBuff;

    /// The shop buff id of an item name, or -1.
    static int ShopBuffIdOf(const std::string& itemName);

    void Add() override;
    engine::SpritePtr GetRewardImage() const override;
    std::string GetRewardText() const override;
    std::string GetRewardName() const override;
    std::string GetRewardDescription() const override;
};

/// Cards of one ticket (the ticket id in RewardName).
class QuestReward_Ticket : public QuestReward_Base {
  public:
    /// A ticket id or amount that is not a whole number throws engine::culture::FormatError.
    explicit QuestReward_Ticket(const ::QuestRewards& row);

    int Amount = 0;
    int ChosenTicket = 0;

    /// A ticket the ticket table lacks is logged as a configuration error and grants nothing
    /// (no picture, empty name).
    void Add() override;
    engine::SpritePtr GetRewardImage() const override;
    std::string GetRewardText() const override;
    std::string GetRewardName() const override;
    std::string GetRewardDescription() const override;
};

/// Cards of one ticket drawn from a pool when granted. The picture is the generic ticket until the
/// grant, then the icon of the ticket drawn.
class QuestReward_TicketPool : public QuestReward_Base {
  public:
    /// An amount that is not a whole number throws engine::culture::FormatError.
    explicit QuestReward_TicketPool(const ::QuestRewards& row);

    int amount = 0;
    std::string rewardPool;
    engine::SpritePtr rewardSprite;

    void Add() override;
    engine::SpritePtr GetRewardImage() const override;
    std::string GetRewardText() const override;
    std::string GetRewardName() const override;
    std::string GetRewardDescription() const override;
};

/// "kitchen" unlocks the kitchen without payment; "boxes" shows the goody box and changes
/// nothing; any other name is an empty reward.
class QuestReward_Other : public QuestReward_Base {
  public:
    explicit QuestReward_Other(const ::QuestRewards& row);

    ::QuestRewards rewardData;

    void Add() override;
    engine::SpritePtr GetRewardImage() const override;
    std::string GetRewardText() const override;
    std::string GetRewardName() const override;
    std::string GetRewardDescription() const override;
};

/// The record of the reward popup.
class QuestRewardData : public IPopupData {
  public:
    QuestRewardPtr Reward;
    /// Shows the close button and lets the back key close the popup.
    bool AllowClosing = false;
    /// Previews: the claim button cannot be pressed, only closing is possible.
    bool DisableClaimButton = false;
};

/// A project's or a mini quest's reward popup is wanted: the interface
/// (ui/popups/service_popups.h) opens it and runs claim once when the player claims.
struct QuestRewardPopupRequest {
    QuestRewardPtr reward;
    std::function<void()> claim;
    /// The popup opened; none when it could not be (the reward then waits for the next load).
    engine::Component* opened = nullptr;

    static inline engine::Event<QuestRewardPopupRequest&> Wanted;
};

}  // namespace game

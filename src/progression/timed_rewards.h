#pragma once
// The rewards of the free gift box: an amount of a currency, cards of a ticket, or grants of a
// shop buff. Each is built from three configuration texts (type, specific, amount) and sets
// itself up only when the type is its own and the other two name something that exists;
// otherwise it stays empty (IsSet false, the reason logged as a configuration error).
#include <memory>
#include <string>

#include "engine/gfx/texture.h"
#include "engine/ui/rect_transform.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/offer_type.h"

namespace game {

class BuffService;
class ScreenAnimationService;
class TicketService;
class UserService;

class TimedRewards {
  public:
    virtual ~TimedRewards() = default;
    /// The picture the popup shows.
    engine::SpritePtr Sprite;
    /// The text under it.
    std::string Amount;
    /// Pays the reward; rewardRec is its box in the popup, where its fly-in starts (may be null).
    virtual void Add(engine::RectTransform* rewardRec) { (void)rewardRec; }
    bool IsSet() const { return set_; }

  protected:
    bool set_ = false;
};

/// "Currency": a currency code and a big number; below 1 the number is a share of the player's
/// balance, turned into an amount when the reward is built.
class TimedCurrencyReward : public TimedRewards {
  public:
    TimedCurrencyReward(const std::string& type, const std::string& specific, const std::string& amount,
                        UserService* userService, ScreenAnimationService* screenAnimationService);
    HexavigesimalNumber amountNumber;
    OfferType CurrencyType = OfferType::SoftCurrencyOffer;
    /// Adds the amount and plays its fly-in from the reward's box.
    void Add(engine::RectTransform* rewardRec) override;

  private:
    UserService* userService_;
    ScreenAnimationService* screenAnimationService_;
};

/// "Ticket": a ticket id, or "pool:<name>" for a card drawn from that pool when the reward is
/// built; a whole number of cards.
class TimedTicketReward : public TimedRewards {
  public:
    TimedTicketReward(const std::string& type, const std::string& specific, const std::string& amount,
                      TicketService* ticketService);
    int ticketId = 0;
    int ticketAmount = 0;
    void Add(engine::RectTransform* rewardRec) override;

  private:
    TicketService* ticketService_;
};

/// "Buff": a shop buff id and a whole number of grants.
class TimedBuffReward : public TimedRewards {
  public:
    TimedBuffReward(const std::string& type, const std::string& specific, const std::string& amount,
                    BuffService* buffService);
    int buffId = 0;
    int amount = 0;
    /// Grants the buff that many times, with its animation.
    void Add(engine::RectTransform* rewardRec) override;

  private:
    BuffService* buffService_;
};

/// The world point under a popup element (the screen's centre when it cannot be told).
engine::Vector3 WorldPointOfElement(engine::RectTransform* element);

}  // namespace game

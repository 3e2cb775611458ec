/*
 * Turns configuration texts into rewards that are ready to show and pay. The constructors do the
 * checking: they parse the texts, look up the target, fill the picture and label, and set set_ as
 * their last step, so an early return leaves an unset reward. Add then works from the resolved
 * values without reading the texts again, which keeps the payment equal to what the popup showed.
 * The services are borrowed pointers and may be null.
 */
#include "progression/timed_rewards.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/io/culture.h"
#include "engine/ui/canvas.h"
#include "framework/feedback/blimp_data_block.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/hexa/amount_text.h"
#include "framework/resources/resources_helper.h"
#include "progression/buff_service.h"
#include "progression/ticket_service.h"
#include "simulation/user_service.h"

namespace game {

namespace {
void ConfigError(const std::string& what) {
    engine::Log::Error("Configuration error: gift-box reward " + what + "; the reward is left out");
}

// Quotes the three texts as configured, for example (Ticket, 7, abc), so the faulty row can be
// found from the log.
std::string Describe(const std::string& type, const std::string& specific, const std::string& amount) {
    return "(" + type + ", " + specific + ", " + amount + ")";
}
}  // namespace

// Goes from the element to screen coordinates through its canvas, then to the world through the
// main camera, since the canvas may use another space than the scene. Without a main camera the
// result is the zero vector.
engine::Vector3 WorldPointOfElement(engine::RectTransform* element) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    auto* canvas = element ? element->GetComponentInParent<engine::ui::Canvas>(true) : nullptr;
    if (!canvas) return camera->ViewportToWorldPoint({0.5f, 0.5f, 0});
    const engine::Vector2 screen = canvas->WorldToScreen(element->position());
    return camera->ScreenToWorldPoint({screen.x, screen.y, 0});
}

// ---------------------------------------------------------------- currency

TimedCurrencyReward::TimedCurrencyReward(const std::string& type, const std::string& specific,
                                         const std::string& amount, UserService* userService,
                                         ScreenAnimationService* screenAnimationService)
    : userService_(userService), screenAnimationService_(screenAnimationService) {
    if (type != "Currency") return;
    const std::optional<OfferType> currency = OfferTypeFromCode(specific);
    // OtherOffer is a valid code but not a balance that can be credited, so it is refused like an
    // unknown one.
    if (!currency || *currency == OfferType::OtherOffer) {
        ConfigError(Describe(type, specific, amount) + " names no currency");
        return;
    }
    const std::optional<HexavigesimalNumber> number = HexavigesimalNumber::TryParse(amount);
    if (!number) {
        ConfigError(Describe(type, specific, amount) + " has no number as its amount");
        return;
    }
    CurrencyType = *currency;
    amountNumber = *number;
    // The share is resolved once, here: 0.25 of a balance of 2000 becomes 500 and stays 500 even
    // if the balance changes before collecting. Without a user service the amount is zero. A value
    // of 1 or more is taken as it stands.
    if (number->GetDouble() < 1)
        amountNumber = userService_
                           ? userService_->GetPercentValue(static_cast<float>(number->GetDouble()), CurrencyType)
                           : HexavigesimalNumber();
    Amount = AmountText(amountNumber);
    // A currency without a picture is still a valid reward; its Sprite just stays empty.
    const auto& sprites = ResourcesHelper::OfferSprites();
    if (auto it = sprites.find(CurrencyType); it != sprites.end()) Sprite = it->second;
    set_ = true;
}

void TimedCurrencyReward::Add(engine::RectTransform* rewardRec) {
    if (!set_ || !userService_) return;
    // The balance is credited before the animation, so a missing animation service or a failing
    // fly-in costs the player nothing. The exception stops here because the payment itself has
    // succeeded.
    userService_->AddCurrency(amountNumber, CurrencyType);
    if (!screenAnimationService_) return;
    BlimpDataBlock block;
    block.Amount = Amount;
    block.Sprite = Sprite;
    block.Type = CurrencyType;
    try {
        screenAnimationService_->PlayGoodieAnimation(WorldPointOfElement(rewardRec), block, nullptr);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Gift box fly-in: ") + e.what());
    }
}

// ---------------------------------------------------------------- ticket cards

TimedTicketReward::TimedTicketReward(const std::string& type, const std::string& specific, const std::string& amount,
                                     TicketService* ticketService)
    : ticketService_(ticketService) {
    if (type != "Ticket") return;
    // The amount is checked before the ticket is looked up, so a bad amount does not cause a draw
    // from a pool.
    const std::optional<std::int32_t> cards = engine::culture::TryParseInt32(amount);
    if (!cards) {
        ConfigError(Describe(type, specific, amount) + " has no whole number of cards");
        return;
    }
    // Without the service the reward stays unset and no configuration error is logged, as the
    // texts are not to blame.
    if (!ticketService_) return;
    const Ticket* ticket = nullptr;
    // Any colon marks a pool; the text before it is not checked. The name ends at a second colon,
    // so both "pool:rare" and "pool:rare:x" draw from "rare". The draw happens now, so the card
    // shown is the card paid.
    if (const std::size_t colon = specific.find(':'); colon != std::string::npos) {
        std::string pool = specific.substr(colon + 1);
        pool = pool.substr(0, pool.find(':'));
        ticket = ticketService_->GetRandomTicketFromPool(pool);
        if (!ticket) return;  // the ticket service has logged the empty pool
    } else {
        // A text that is not a number ends up at end() and is reported in the same way as an
        // unknown id.
        const std::optional<std::int32_t> id = engine::culture::TryParseInt32(specific);
        auto it = id ? ticketService_->AllTickets.find(*id) : ticketService_->AllTickets.end();
        if (it == ticketService_->AllTickets.end()) {
            ConfigError(Describe(type, specific, amount) + " names no ticket");
            return;
        }
        ticket = &it->second;
    }
    // Copies the id instead of keeping the pointer, so paying later does not depend on the
    // looked-up entry.
    ticketId = ticket->ID;
    ticketAmount = *cards;
    Amount = "x" + AmountText(ticketAmount);
    Sprite = ResourcesHelper::GetTicketIcon(ticket->IconId);
    set_ = true;
}

void TimedTicketReward::Add(engine::RectTransform*) {
    if (set_ && ticketService_) ticketService_->AddTicket(ticketId, ticketAmount);
}

// ---------------------------------------------------------------- shop buffs

TimedBuffReward::TimedBuffReward(const std::string& type, const std::string& specific, const std::string& amountText,
                                 BuffService* buffService)
    : buffService_(buffService) {
    if (type != "Buff") return;
    const std::optional<std::int32_t> id = engine::culture::TryParseInt32(specific);
    const std::optional<std::int32_t> grants = engine::culture::TryParseInt32(amountText);
    if (!grants) {
        ConfigError(Describe(type, specific, amountText) + " has no whole number of grants");
        return;
    }
    if (!buffService_) return;
    const auto& offers = buffService_->GetAllShopBuffs();
    // An unreadable id is handled as not found, so both cases share one error message.
    auto it = id ? offers.find(*id) : offers.end();
    if (it == offers.end()) {
        ConfigError(Describe(type, specific, amountText) + " names no shop buff");
        return;
    }
    buffId = *id;
    amount = *grants;
    Amount = "x" + amountText;
    Sprite = it->second.BuffShopSprite;
    set_ = true;
}

void TimedBuffReward::Add(engine::RectTransform*) {
    if (!set_ || !buffService_) return;
    // One call per grant: an amount of 3 calls GetBuff three times, and an amount of 0 or less
    // grants nothing.
    for (int i = 0; i < amount; ++i) buffService_->GetBuff(buffId, true);
}

}  // namespace game

#pragma once
// Two self-filling lists of the real-money store packages inside a shop popup: the package plane
// (a card per premium-currency package and the random machine, then a row of the three ticket
// packages per offered ticket), and the notes plane (a buy button per currency package with the
// player's premium-currency balance). Both hand the chosen product id to the payment service.
#include <optional>
#include <string>
#include <vector>

#include "backend/payment_sub_module.h"
#include "engine/core/event.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "progression/ticket.h"

namespace game {

class PaymentService;
class TicketService;
class UserService;

/// One package card.
class PayItemAnchor : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> PackageIcon;
    engine::Ref<engine::ui::Text> PriceText;
    std::string PaymentId;
    /// The store product id.
    engine::Event<const std::string&> EventPaymentPurchaseClick;
    PayPackage payItem;

    /// Fills the card: the package's picture, its price with the store's currency symbol.
    void SetPayItem(const PayPackage& p);
    virtual void AdditionalEdits() {}
    virtual void OnButtonClick();
};

/// A ticket package's card: its cards of one ticket and its premium currency.
class PayItemAnchorCombo : public PayItemAnchor {
  public:
    engine::Ref<engine::ui::Text> TopAmountText, BotAmountText;
    engine::Ref<engine::ui::Image> CenterImage;
    /// The ticket id and the store product id.
    engine::Event<int, const std::string&> EventComboPurchaseClick;
    int ReferredTicketId = -1;

    void Awake() override;
    void AdditionalEdits() override;
    void OnButtonClick() override;
    void OnTicketIconClick();

  private:
    TicketService* ticketService = nullptr;
};

/// A currency package's card with its headline: the amount, or the random machine.
class PayItemAnchorItem : public PayItemAnchor {
  public:
    engine::Ref<engine::ui::Text> HeadText;
    void AdditionalEdits() override;
};

class PayItemAnchorSpecialOffer : public PayItemAnchorItem {
  public:
    engine::Ref<engine::ui::Text> AdditionalTextLine;
    void AdditionalEdits() override;
};

class PackagePlaneController : public engine::Component {
  public:
    engine::Ref<engine::Transform> PayItemContentArea;
    engine::TemplateRef PayItemPrefab, PayItemComboPrefab;
    bool initialized = false;

    /// Builds the cards at the first showing that finds the store packages.
    void OnEnable() override;

  private:
    void PurchasePackage(const std::string& productId);
    void PurchaseTicketPackage(int ticketId, const std::string& productId);
    PaymentService* paymentService = nullptr;
    TicketService* ticketService = nullptr;
};

struct BuyNoteData {
    float Price = 0;
    /// The premium currency the package grants.
    int MoneyAmount = 0;
    int MoneyIconId = 0;
    std::string PackageName;
    std::optional<Ticket> TicketType;
    int TicketAmount = 0;
};

class NoteButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> MoneySprite, TicketImage;
    engine::Ref<engine::ui::Text> MoneyAmountText, ButtonPriceText;
    engine::Ref<engine::GameObject> ComboImageObject;
    engine::Event<const BuyNoteData&> PurchaseEvent;
    BuyNoteData ownData;

    void SetData(const BuyNoteData& data);
    void UpdateButton();
    void OnPurchaseClick();
};

class NotePlaneController : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> CurrentNoteValue;
    engine::Ref<engine::Transform> NotesPlane;
    engine::TemplateRef BuyNotePrefab;
    std::vector<engine::Ref<NoteButton>> allButtons;

    void Awake() override;
    void OnEnable() override;
    void GenerateButtons();
    /// One record per premium-currency package and the random machine, in the server's order.
    std::vector<BuyNoteData> GenerateNoteData() const;
    void UpdateNotes();
    void OnClickBuyNotes(const BuyNoteData& data);

  private:
    UserService* userService = nullptr;
    PaymentService* payService = nullptr;
};

/// A price as the store packages carry it ("4.99"), without trailing zeros.
std::string PriceNumber(float price);

/// The package plane and the notes plane over an area (their templates included).
PackagePlaneController* BuildPackagePlane(engine::Transform* area);
NotePlaneController* BuildNotePlane(engine::Transform* area);

}  // namespace game

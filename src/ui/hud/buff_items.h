#pragma once
// The user-interface pieces of the premium buffs outside the premium plane itself:
//   BuffItem                one entry of the top bar's buff area: icon, time left ("∞" until the
//                           reset), and a description that unfolds on a tap (one entry at a time)
//   BuffPlaneControllerNew  a buff pane: every shop buff as a card, cheapest first, until-reset
//                           buffs hidden while they run; a card's click buys its buff
//   BuffItemAnchor(BP)      a card of that pane; the Triple-A card also shows the money it would
//                           convert and the boss points it would give
//   TripleABuffItem         the Triple-A card of the premium plane, kept current with the money
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "progression/buff_data.h"
#include "ui/shop/shop_buff_item.h"

namespace game {

class BuffService;
class FactoryService;
class UserService;

class BuffItem : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/UI/TopBar/BuffItem";

    engine::Ref<engine::ui::Image> BuffIcon;
    engine::Ref<engine::ui::Text> TimerText, DescriptionText;
    engine::Ref<engine::Animator> Animator;
    /// The running buff shown (owned by the buff service).
    InternalBuffs* ownBuff = nullptr;
    bool extended = false;
    /// Every entry that exists.
    static inline std::vector<BuffItem*> allBuffItems;

    void SetBuff(InternalBuffs* value);
    void UpdateBuff();
    /// The entry's button: unfolds it (folding any other) or folds it.
    void OnBuffClick();
    void Contract();
    void OnDestroy() override;

    /// The time left of a timed buff: that of remaining + 1 s, "hh:mm" from an hour on, else "mm:ss".
    static std::string RemainingText(float remainingSeconds);
    static void RegisterTemplate();

  private:
    bool listed_ = false;
};

class BuffItemAnchor : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> ItemName, ItemDescription, ItemPrice;
    engine::Ref<engine::ui::Image> ItemImage, ButtonImage;
    ShopBuffs OwnData;
    engine::Event<ShopBuffs> EventOnButtonClick;

    virtual void OnButtonClick();
    virtual void SetBuffData(const ShopBuffs& data);
    void UpdateButton();

  protected:
    UserService* userService_ = nullptr;
};

class BuffItemAnchorBP : public BuffItemAnchor {
  public:
    engine::Ref<engine::ui::Text> SCText, BPText;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnButtonClick() override;
    void SetBuffData(const ShopBuffs& data) override { BuffItemAnchor::SetBuffData(data); }
    void UpdateTexts();

  private:
    engine::Routine RefreshRoutine();
    BuffService* buffService_ = nullptr;
};

class BuffPlaneControllerNew : public engine::Component {
  public:
    static constexpr const char* kCardPath = "Prefabs/UI/TopBar/BuffItemAnchor";
    static constexpr const char* kCardBPPath = "Prefabs/UI/TopBar/BuffItemAnchorBP";

    engine::Ref<engine::Transform> ContentPanel;
    engine::TemplateRef BuffObjectPrefab, BuffObjectBPPrefab;
    std::vector<engine::Ref<BuffItemAnchor>> allSlots;

    void Awake() override;
    void OnEnable() override { UpdateAllButtons(); }
    void BuyButtonClick(ShopBuffs currentData);
    void UpdateAllButtons();

    static void RegisterTemplates();

  private:
    BuffService* buffService_ = nullptr;
};

class TripleABuffItem : public ShopBuffItem {
  public:
    engine::Ref<engine::ui::Text> SCText, BPText;

    void Awake() override;
    void OnDestroy() override;
    void UpdateText(HexavigesimalNumber money);

  private:
    FactoryService* factoryService_ = nullptr;
    BuffService* buffService_ = nullptr;
};

}  // namespace game

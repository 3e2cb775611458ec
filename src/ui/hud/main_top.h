#pragma once
// The top bar's controller, a component of the game scene: it creates the view (UIMainTopNew) as
// the first child of "POPUPS", so that every popup layer is drawn in front of it, subscribes to the
// view's buttons and to the services' change events, pushes every value the bar shows into the
// view, keeps one buff entry per running timed or until-reset buff, and decides what each button
// opens.
#include <map>

#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/rect_transform.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "progression/buff_data.h"
#include "ui/shop/i_shop_navigation.h"

namespace game {

class BuffItem;
class BuffService;
class FactoryService;
class HappinessService;
class IPopupModule;
class MiniQuestService;
class TimeService;
class TimedOfferService;
class TimedRewardService;
class UIMainTopNew;
class UserService;
class WorkTimeService;

class MainTop : public engine::Component {
  public:
    static constexpr const char* kCompleteShopPath = "Prefabs/Popups/UICompleteShop";
    static constexpr const char* kBossShopPath = "Prefabs/Popups/UIBossShop";
    static constexpr const char* kOlympiaPath = "Prefabs/Popups/UIOlympiaSkills";

    // Scene settings (the game's own templates unless a scene sets others).
    engine::TemplateRef BuffItemPrefab, InfoMenuPrefab, OptionsPrefab, PartyModePrefab;

    engine::Ref<UIMainTopNew> currentUi;
    int maxWorkers = 0;
    int currentWorker = 0;
    std::map<int, engine::Ref<BuffItem>> currentBuffs;

    MainTop();
    void Start() override;
    void Update() override;

    // View events.
    void OnResetClick();
    void OnVideoButtonClick();
    void ClickOnInfos();
    void ClickOnOptions();
    void OpenPremiumShopNotes() { OpenCompleteShop(2); }
    void OpenPremiumShopBuffs() { OpenCompleteShop(0); }
    void OnGiftBoxClick();
    void OnTimedOfferClick();
    void OnMiniQuestClick();
    // Controls of layouts.
    void OnBossShopClick();
    void OnOlympiaClick();

    // Service events.
    void UpdateMoney(HexavigesimalNumber value);
    void UpdatePremium(int value);
    void UpdateBosspoints(HexavigesimalNumber value);
    void UpdatePoints(HexavigesimalNumber value);
    void UpdateHappiness(float value);
    void MaxEmployeeChanged(int value);
    void CurrentWorkerChanged(int value);
    void UpdateBuffBar(std::vector<InternalBuffs*> runningBuffs);
    void UpdateMiniQuestStatus(float value);
    void UpdateWorkerState();

    void InitializeUI();
    /// Where a bought buff's picture flies: its entry, else the whole buff area.
    engine::RectTransform* GetBuffRectTransform(int buffId) const;
    /// The rectangle of a buff's entry; the buff area for a buff without one (one-time, ended).
    engine::RectTransform* GetBuffStatusRect(int internalId) const;

  private:
    void OpenCompleteShop(int tab);
    void OpenOnLayer2(const engine::TemplateRef& tpl);
    void SubscribeProfile();

    IPopupModule* popupModule_ = nullptr;
    UserService* users_ = nullptr;
    BuffService* buffs_ = nullptr;
    HappinessService* happiness_ = nullptr;
    WorkTimeService* workTime_ = nullptr;
    MiniQuestService* miniQuests_ = nullptr;
    TimedRewardService* timedReward_ = nullptr;
    TimedOfferService* timedOffer_ = nullptr;
    FactoryService* factory_ = nullptr;
};

}  // namespace game

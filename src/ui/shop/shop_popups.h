#pragma once
// The stand-alone shop popups: the office shop (the owned-ticket list and the office-supply
// offers), the premium shop (packages and buffs; their planes come with the premium shop), the
// pane popup UIBigShop (nothing opens it), and the premium plane's buff card.
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"
#include "ui/shop/shop_buff_item.h"

namespace game {

class CameraController;

class UIOfficeShop : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIOfficeShop";
    std::vector<engine::Ref<engine::GameObject>> TopPanelTabs, ContentArea;
    engine::Ref<engine::ui::Text> UpgradeText, UpgradeTabText, OfficeSupplyText, OfficesupplyTabText;

    void Awake() override;
    void OnTabClick(int TabId);
};

class UIPremiumShop : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIPremiumShop";
    std::vector<engine::Ref<engine::GameObject>> TopPanelTabs, ContentArea;
    engine::Ref<engine::ui::Text> PackagesText, PackagesTabText, BuffsText, BuffsTabText, TaxText;

    void Awake() override;
    void OnTabClick(int TabId);
};

class UIBigShop : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIBigShop";
    engine::Ref<engine::ui::Text> Headline, UpgradeButtonText, TicketButtonText, BuffButtonText, NoteButtonText,
        DEBUGTEXTSUPPORTID;
    std::vector<engine::Ref<engine::GameObject>> Panes;
    std::vector<engine::Ref<engine::ui::Button>> Buttons;
    int SelectedPane = 0;
    engine::SpritePtr HighlightButton, NormalButton;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void OnClickClose() override;
    void OnDisable() override;
    void OnPaneButtonClick(int paneId);

  private:
    void SwitchPanes();
    engine::Ref<CameraController> cameraController;
};

}  // namespace game

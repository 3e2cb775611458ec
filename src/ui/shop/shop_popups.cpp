/*
 * Builds three shop popups in code and switches their tabs or panes. RegisterShopPopupTemplates
 * ties each builder to a template path; a builder creates the panel, adds the popup component,
 * fills its lists and connects the buttons to it. Awake then writes the translated labels and
 * shows a starting tab. A plain index links everything: a header, its pane and its click callback
 * must sit at the same position in their lists. UIBigShop also locks the camera while it is open.
 */
#include "ui/shop/shop_popups.h"

#include "engine/ui/rect_transform.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/camera_controller.h"
#include "ui/hud/buff_items.h"
#include "ui/kit/widgets.h"
#include "ui/shop/package_planes.h"
#include "ui/shop/shop_builders.h"
#include "ui/shop/shop_layout.h"
#include "ui/shop/ticket_offer_panes.h"
#include "ui/shop/ticket_upgrade_popups.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

namespace {

// Activates entry `tab` in both lists and deactivates the rest, so an index outside the list hides
// everything. The loop follows tabs: a shorter pane list is fine, but panes beyond the last tab
// are left as they are.
void SwitchTabs(std::vector<engine::Ref<engine::GameObject>>& tabs, std::vector<engine::Ref<engine::GameObject>>& panes,
                int tab) {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const bool on = static_cast<int>(i) == tab;
        if (engine::GameObject* go = tabs[i].get()) go->SetActive(on);
        if (i < panes.size())
            if (engine::GameObject* go = panes[i].get()) go->SetActive(on);
    }
}

// A label that is not set is skipped, so a popup works with only some of its texts in place.
void Write(const engine::Ref<ui::Text>& text, const std::string& key) {
    if (ui::Text* t = text.get()) t->set_text(T::GetTranslation(key));
}

}  // namespace

void ShopBuffItem::ShowTimer(bool on) {
    if (engine::GameObject* go = TimerPart.get()) go->SetActive(on);
}

void ShopBuffItem::ShowShopBadge(bool on) {
    if (ui::Image* badge = ShopBadge.get()) badge->gameObject()->SetActive(on);
}

// Passes on the buff's shop id together with the rectangle of its picture; listeners must accept
// null for the rectangle, which is what they get when there is no picture.
void ShopBuffItem::OnPurchaseButtonClick() {
    if (ButtonClickEvent.empty()) return;
    ui::Image* image = BuffImage.get();
    ButtonClickEvent.Invoke(BuffShopId, image ? image->rectTransform() : nullptr);
}

void UIOfficeShop::Awake() {
    // No base creation: the popup closes at once.
    Write(UpgradeText, TranslationKeys::UpgradeHead);
    // The same heading goes to two labels: one on the plain tab button and one on the selected
    // look that covers it.
    Write(UpgradeTabText, TranslationKeys::UpgradeHead);
    Write(OfficeSupplyText, TranslationKeys::OfficeSupplyHead);
    Write(OfficesupplyTabText, TranslationKeys::OfficeSupplyHead);
    // Index 1 is the office supply pane, the second entry BuildOfficeShop puts into ContentArea.
    OnTabClick(1);
}

void UIOfficeShop::OnTabClick(int TabId) { SwitchTabs(TopPanelTabs, ContentArea, TabId); }

void UIPremiumShop::Awake() {
    Write(PackagesText, TranslationKeys::PackagesHead);
    Write(PackagesTabText, TranslationKeys::PackagesHead);
    Write(BuffsText, TranslationKeys::BuffsHead);
    Write(BuffsTabText, TranslationKeys::BuffsHead);
    // Starts on the packages pane, which also makes the tax note visible.
    OnTabClick(0);
    Write(TaxText, TranslationKeys::TaxText);
}

void UIPremiumShop::OnTabClick(int TabId) {
    // The tax note belongs to the real-money packages.
    if (ui::Text* t = TaxText.get()) t->gameObject()->SetActive(TabId == 0);
    SwitchTabs(TopPanelTabs, ContentArea, TabId);
}

void UIBigShop::Awake() {
    UIPopup<>::Awake();
    cameraController = CameraController::Main();
    Write(Headline, TranslationKeys::ShopHead);
    Write(UpgradeButtonText, TranslationKeys::Upgrade);
    Write(TicketButtonText, TranslationKeys::Tickets);
    Write(BuffButtonText, TranslationKeys::Buffs);
    Write(NoteButtonText, TranslationKeys::Notes);
    // Applies the initial SelectedPane, 0 unless it was changed before, so that one pane is
    // showing before the first click.
    SwitchPanes();
    // The support key identifies the account at the save-game server; it is not shown.
    if (ui::Text* t = DEBUGTEXTSUPPORTID.get()) t->set_text("");
}

// Brings panes and buttons in line with SelectedPane. Unlike the tabs of the other popups, the
// buttons stay active and only change their sprite. Buttons are matched to panes by index, and
// missing ones are skipped.
void UIBigShop::SwitchPanes() {
    for (std::size_t i = 0; i < Panes.size(); ++i) {
        const bool on = static_cast<int>(i) == SelectedPane;
        if (engine::GameObject* go = Panes[i].get()) go->SetActive(on);
        if (i < Buttons.size())
            if (ui::Button* b = Buttons[i].get())
                if (auto* image = b->GetComponent<ui::Image>()) image->sprite = on ? HighlightButton : NormalButton;
    }
}

void UIBigShop::OnPaneButtonClick(int paneId) {
    SelectedPane = paneId;
    SwitchPanes();
}

void UIBigShop::OnOpen(PopupDataPtr data) {
    if (engine::Animator* animator = Animator()) {
        animator->SetTrigger("Open");
        animator->ResetTrigger("Open");
    }
    UIPopup<>::OnOpen(std::move(data));
    if (CameraController* camera = cameraController.get()) camera->SetLockCamera(true);
}

void UIBigShop::OnClickClose() {
    UIPopup<>::OnClickClose();
    if (CameraController* camera = cameraController.get()) camera->SetLockCamera(false);
}

// Releases the camera here as well as in OnClickClose, so that a popup disabled without its close
// button does not leave the camera locked.
void UIBigShop::OnDisable() {
    if (CameraController* camera = cameraController.get()) camera->SetLockCamera(false);
}

// ---------------------------------------------------------------- layout

namespace {

/// Tab headers along the top of the body: each a button whose selected look lies over it.
void PopupTabs(engine::Transform* body, std::vector<engine::Ref<engine::GameObject>>& selected,
               std::vector<engine::Ref<ui::Text>*> labels, std::vector<engine::Ref<ui::Text>*> selectedLabels,
               const std::vector<std::string>& names, std::function<void(int)> onClick) {
    engine::RectTransform* row = kit::Place(ui::NewRect("Tabs", body, {0, 1}, {1, 1}, {0, 0}, {0, 0}), {0, 1}, {1, 1},
                                            {0.5f, 1}, {0, 0}, {0, 58});
    const float n = static_cast<float>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each header gets an equal share of the row as anchors: with two names the first spans 0
        // to 0.5 and the second 0.5 to 1. Both label lists need at least as many entries as names,
        // as they are indexed unchecked.
        const float from = static_cast<float>(i) / n, to = static_cast<float>(i + 1) / n;
        ui::Button* head = shop_layout::PictureButton(row, names[i], kit::KitSprite("tab_off"), {0, 0}, {0, 0});
        head->GetComponent<ui::Image>()->type = ui::Image::Type::Sliced;
        // The -6 makes each header 6 units narrower than its share, which leaves a gap between
        // neighbours.
        kit::Place(static_cast<engine::RectTransform*>(head->transform()), {from, 0}, {to, 1}, {0.5f, 0.5f}, {0, 0},
                   {-6, 0});
        *labels[i] = kit::Label(head->transform(), "Label", 22, kit::kInk);
        ui::Image* on = ui::NewImage("Selected", head->transform(), engine::Color::white(), kit::KitSprite("tab_on"));
        on->type = ui::Image::Type::Sliced;
        on->rectTransform()->StretchToParent();
        // The selected look lies over the button, so it must not take the pointer itself.
        on->raycastTarget = false;
        *selectedLabels[i] = kit::Label(on->transform(), "Label", 22, kit::kInk);
        // Only the overlay goes into the list that SwitchTabs toggles. The button underneath stays
        // active, and hiding the overlay reveals it again.
        selected.emplace_back(on->gameObject());
        const int index = static_cast<int>(i);
        // Captures copies of the callback and the index, since the handler outlives both this loop
        // and the call.
        head->onClick.Add(engine::NewEventToken(), [onClick, index] { onClick(index); });
    }
}

engine::GameObject* BuildOfficeShop(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIOfficeShop", parent, {520, 880}, kit::HeaderColour::Blue);
    panel.title->set_text(T::GetTranslation(TranslationKeys::Tickets));
    auto* popup = panel.root->AddComponent<UIOfficeShop>();
    // The label lists follow the order of the tab names, and pointers are passed so that PopupTabs
    // can fill the popup's own fields.
    PopupTabs(panel.body, popup->TopPanelTabs, {&popup->UpgradeTabText, &popup->OfficesupplyTabText},
              {&popup->UpgradeText, &popup->OfficeSupplyText}, {"UpgradeTab", "OfficeSupplyTab"},
              [popup](int i) { popup->OnTabClick(i); });
    engine::RectTransform* upgrades = shop_layout::Area(panel.body, "UpgradePane", 0, 0, 0, 66);
    BuildUpgradePlane(upgrades);
    engine::RectTransform* supplies = shop_layout::Area(panel.body, "OfficeSupplyPane", 0, 0, 0, 66);
    BuildOfficeSupplyPlane(supplies);
    // Same order as the tab names above; swapping the two would open the wrong pane for a tab.
    popup->ContentArea = {upgrades->gameObject(), supplies->gameObject()};
    panel.close->onClick.Add(popup, &UIOfficeShop::OnClickClose);
    return panel.root;
}

engine::GameObject* BuildPremiumShop(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIPremiumShop", parent, {520, 880}, kit::HeaderColour::Orange);
    panel.title->set_text(T::GetTranslation(TranslationKeys::Notes));
    auto* popup = panel.root->AddComponent<UIPremiumShop>();
    PopupTabs(panel.body, popup->TopPanelTabs, {&popup->PackagesTabText, &popup->BuffsTabText},
              {&popup->PackagesText, &popup->BuffsText}, {"PackagesTab", "BuffsTab"},
              [popup](int i) { popup->OnTabClick(i); });
    // The packages pane lists the store packages, the buffs pane the shop buffs.
    engine::RectTransform* packages = shop_layout::Area(panel.body, "PackagesPane", 0, 40, 0, 66);
    BuildPackagePlane(packages);
    engine::RectTransform* buffs = shop_layout::Area(panel.body, "BuffsPane", 0, 0, 0, 66);
    auto* buffList = buffs->gameObject()->AddComponent<BuffPlaneControllerNew>();
    // The list fills the scroll content, not the pane itself, so the buff cards land in the
    // two-column grid.
    buffList->ContentPanel = kit::NewCardGrid(buffs, "BuffList", {220, 300}, 2)->content.get();
    popup->ContentArea = {packages->gameObject(), buffs->gameObject()};
    ui::Text* tax = kit::Label(panel.body, "TaxText", 18, kit::kInk);
    // Anchored to the bottom edge across the full width, covering the strip from 4 to 36 units
    // above it.
    kit::Place(tax->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, 32});
    popup->TaxText = tax;
    panel.close->onClick.Add(popup, &UIPremiumShop::OnClickClose);
    return panel.root;
}

engine::GameObject* BuildBigShop(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIBigShop", parent, {520, 900}, kit::HeaderColour::Orange);
    auto* popup = panel.root->AddComponent<UIBigShop>();
    popup->Headline = panel.title;
    popup->HighlightButton = kit::KitSprite("tab_on");
    popup->NormalButton = kit::KitSprite("tab_off");
    engine::RectTransform* row = kit::Place(ui::NewRect("PaneButtons", panel.body, {0, 1}, {1, 1}, {0, 0}, {0, 0}),
                                            {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 58});
    // Runs parallel to names: entry i of both belongs to button i and pane i, and the loop below
    // relies on both having four entries.
    engine::Ref<ui::Text>* texts[] = {&popup->UpgradeButtonText, &popup->TicketButtonText, &popup->BuffButtonText,
                                      &popup->NoteButtonText};
    const char* names[] = {"UpgradeButton", "TicketButton", "BuffButton", "NoteButton"};
    for (int i = 0; i < 4; ++i) {
        ui::Button* b = shop_layout::PictureButton(row, names[i], popup->NormalButton, {0, 0}, {0, 0});
        b->GetComponent<ui::Image>()->type = ui::Image::Type::Sliced;
        // Each button takes a quarter of the row; for i = 2 the anchors run from 0.5 to 0.75.
        kit::Place(static_cast<engine::RectTransform*>(b->transform()), {i * 0.25f, 0}, {i * 0.25f + 0.25f, 1},
                   {0.5f, 0.5f}, {0, 0}, {-6, 0});
        *texts[i] = kit::Label(b->transform(), "Label", 20, kit::kInk);
        b->onClick.Add(engine::NewEventToken(), [popup, i] { popup->OnPaneButtonClick(i); });
        popup->Buttons.emplace_back(b);
        engine::RectTransform* pane = shop_layout::Area(panel.body, std::string(names[i]) + "Pane", 0, 30, 0, 66);
        // Added in the same pass as the button, which keeps both lists in step for SwitchPanes.
        popup->Panes.emplace_back(pane->gameObject());
    }
    // The ticket pane holds the daily offers, the notes pane the currency packages; the others
    // are hosts for the upgrade and buff lists.
    BuildTicketPlane(popup->Panes[1].get()->transform());
    // Index 3 is the NoteButton pane and index 1 the TicketButton pane, so reordering names means
    // changing these two indices.
    BuildNotePlane(popup->Panes[3].get()->transform());
    ui::Text* support = kit::Label(panel.body, "DEBUGTEXTSUPPORTID", 14, kit::kInk);
    kit::Place(support->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 26});
    popup->DEBUGTEXTSUPPORTID = support;
    panel.close->onClick.Add(popup, &UIBigShop::OnClickClose);
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    return panel.root;
}

}  // namespace

void RegisterShopPopupTemplates() {
    // Registers a builder only when nothing can be loaded from the path yet. Calling the function
    // again therefore changes nothing, and a template that is already there takes precedence.
    auto once = [](const char* path, engine::Template::Builder builder) {
        if (!engine::Templates::Load(path)) engine::Templates::Register(path, std::move(builder));
    };
    once(UIOfficeShop::kTemplatePath, BuildOfficeShop);
    once(UIPremiumShop::kTemplatePath, BuildPremiumShop);
    once(UIBigShop::kTemplatePath, BuildBigShop);
}

}  // namespace game

/*
 * Builds the complete shop popup in code and runs its shop switching, its notice and its button
 * lock. The builder fills parallel lists of headers, planes and plane components, and one shop
 * index addresses the same entry in all of them. Selecting a shop swaps headers and planes along
 * those lists, raises the tab event and, once the tutorial is done, refreshes the button table and
 * releases the lock. The lock remembers the buttons it switched off, so that a release touches no
 * others. The notice methods share one panel and use texts translated in Awake. Templates have to
 * be registered before the popup is loaded, which LoadTemplate takes care of.
 */
#include "ui/shop/ui_complete_shop_controller.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/tutorial_gates.h"
#include "ui/kit/widgets.h"
#include "ui/shop/shop_builders.h"
#include "ui/shop/shop_layout.h"
#include "ui/shop/shop_plane_controller.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

void UICompleteShopController::Awake() {
    // No animator: the shop closes at once.
    allButtons.clear();
    shopNotReady = T::GetTranslation(TranslationKeys::ShopNotReady);
    shopEmpty = T::GetTranslation(TranslationKeys::ShopEmpty);
    purchasesNotAvailable = T::GetTranslation(TranslationKeys::PurchasesNotAvailable);
    animationService = ServiceManager::TryGetService<ScreenAnimationService>();
    // The tax notes get their text only here, so MwstTexts must be filled before Awake runs.
    for (auto& text : MwstTexts)
        if (ui::Text* t = text.get()) t->set_text(T::GetTranslation(TranslationKeys::TaxText));
    OnShopButtonClick(kOfficeShop);
}

// Only allButtons is emptied. ButtonsByName and locked_ keep their contents, so a lock outlasts
// the popup being disabled and enabled again.
void UICompleteShopController::OnEnable() { allButtons.clear(); }

void UICompleteShopController::OnDisable() {
    if (ScreenAnimationService* animations = animationService.get()) animations->FireStoredFlowAnimations(0.15f);
}

// An index outside the list matches no entry: the headers and planes are all switched off,
// selectedShop_ keeps its old value and no event is raised.
void UICompleteShopController::OnShopButtonClick(int shopId) {
    for (std::size_t i = 0; i < ClickedShops.size(); ++i) {
        const bool selected = static_cast<int>(i) == shopId;
        if (engine::GameObject* go = ClickedShops[i].get()) go->SetActive(selected);
        if (i < ClickShopButtons.size())
            if (engine::GameObject* go = ClickShopButtons[i].get()) go->SetActive(!selected);
        if (i < ContentPlanes.size())
            if (engine::GameObject* go = ContentPlanes[i].get()) go->SetActive(selected);
        // The event goes out in the middle of the loop. On a switch from shop 2 to shop 0,
        // listeners run while plane 2 is still active, and entries after the selected one are
        // updated only afterwards.
        if (selected) {
            selectedShop_ = shopId;
            EventTabChanged.Invoke(shopId);
        }
    }
    // During the tutorial a switch leaves its locks in place.
    if (TutorialGates::Done) {
        // This has to follow the loop: only active buttons are collected, so the table then holds
        // those of the shop just shown.
        RecollectButtons();
        UnlockAllCurrentButtons();
    }
}

void UICompleteShopController::ShowShopTab(int shop, int tab) {
    OnShopButtonClick(shop);
    // The shop is selected first, so its plane is already active when the tab is chosen. Tab 0 is
    // a real choice; -1 skips the call.
    if (ShopPlaneController* plane = Plane(shop); plane && tab >= 0) plane->OnTabClicked(tab);
}

void UICompleteShopController::OnClickClose() {
    RecollectButtons();
    UnlockAllCurrentButtons();
    UIPopup<>::OnClickClose();
}

void UICompleteShopController::CollectActiveButtons() {
    allButtons.clear();
    for (ui::Button* button : GetComponentsInChildren<ui::Button>(false)) allButtons.emplace_back(button);
}

void UICompleteShopController::RecollectButtons() {
    CollectActiveButtons();
    // The table must be emptied first, because emplace keeps an existing entry and would hold on
    // to a button from an earlier shop.
    ButtonsByName.clear();
    for (auto& ref : allButtons)
        if (ui::Button* button = ref.get()) ButtonsByName.emplace(button->gameObject()->name(), ref);
}

// Locks add up until the next unlock. With A and B on and C off, the first call stores A and B; if
// a later call finds a new button D, it adds only D, since A and B are already off. The unlock
// then restores A, B and D, and C stays off.
void UICompleteShopController::LockAllCurrentButtons() {
    CollectActiveButtons();
    for (auto& ref : allButtons) {
        ui::Button* button = ref.get();
        if (!button || !button->interactable()) continue;
        button->set_interactable(false);
        locked_.push_back(ref);
    }
}

void UICompleteShopController::UnlockAllCurrentButtons() {
    CollectActiveButtons();
    // Walks locked_ and not the buttons just collected, so a button whose shop has been hidden
    // since the lock is restored too.
    for (auto& ref : locked_)
        if (ui::Button* button = ref.get()) button->set_interactable(true);
    locked_.clear();
}

namespace {
/// The notice stands in for the prices, so their tax note goes with them.
void ShowNotice(engine::GameObject* notice, const std::vector<engine::Ref<ui::Text>>& taxNotes, bool on) {
    if (notice) notice->SetActive(on);
    for (const auto& text : taxNotes)
        if (ui::Text* t = text.get()) t->set_enabled(!on);
}
}  // namespace

// The three notices write to the same text, so the last call wins, and ShopFunctionsNormally hides
// whichever is showing.
void UICompleteShopController::ShopEmpty() {
    if (ui::Text* t = ShopEmptyNotReadyText.get()) t->set_text(shopEmpty);
    ShowNotice(ShopEmptyNotReadyPart.get(), MwstTexts, true);
}

void UICompleteShopController::ShopNotReady() {
    if (ui::Text* t = ShopEmptyNotReadyText.get()) t->set_text(shopNotReady);
    ShowNotice(ShopEmptyNotReadyPart.get(), MwstTexts, true);
}

void UICompleteShopController::PurchasesNotAvailable() {
    if (ui::Text* t = ShopEmptyNotReadyText.get()) t->set_text(purchasesNotAvailable);
    ShowNotice(ShopEmptyNotReadyPart.get(), MwstTexts, true);
}

void UICompleteShopController::ShopFunctionsNormally() { ShowNotice(ShopEmptyNotReadyPart.get(), MwstTexts, false); }

ShopPlaneController* UICompleteShopController::Plane(int shopId) const {
    // The range is checked on the signed value; a negative index cast to size_t first would become
    // a huge number.
    if (shopId < 0 || shopId >= static_cast<int>(Controller.size())) return nullptr;
    return Controller[static_cast<std::size_t>(shopId)].get();
}

namespace {

engine::GameObject* BuildCompleteShop(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UICompleteShop", parent, {524, 930}, kit::HeaderColour::Orange);
    kit::Inset(panel.body, 12, 14, 12, 96);
    panel.title->set_text(T::GetTranslation(TranslationKeys::ShopHead));
    auto* shop = panel.root->AddComponent<UICompleteShopController>();

    // The three shop headers.
    engine::RectTransform* heads = kit::Place(ui::NewRect("ShopHeaders", panel.body, {0, 1}, {1, 1}, {0, 0}, {0, 0}),
                                              {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 72});
    // The order of these arrays is the shop index (0 premium, 1 boss, 2 office) and must match
    // both the class constants and the order of the planes below.
    const char* names[] = {"PremiumShop", "BossShop", "OfficeShop"};
    const char* icons[] = {"shop_premium", "shop_boss", "shop_office"};
    const std::string* labels[] = {&TranslationKeys::Notes, &TranslationKeys::BossShop, &TranslationKeys::Tickets};
    for (int i = 0; i < 3; ++i) {
        // Each header takes a third of the strip: for i = 1 it runs from 1/3 to 2/3 of the width.
        const float from = static_cast<float>(i) / 3, to = static_cast<float>(i + 1) / 3;
        // Draws either state of a header at the same place, so swapping the two on selection does
        // not shift it.
        auto head = [&](const std::string& name, const char* sprite) {
            ui::Image* image = ui::NewImage(name, heads, engine::Color::white(), kit::KitSprite(sprite));
            image->type = ui::Image::Type::Sliced;
            kit::Place(image->rectTransform(), {from, 0}, {to, 1}, {0.5f, 0.5f}, {0, 0}, {-8, 0});
            shop_layout::Picture(image->transform(), "Icon", kit::KitSprite(icons[i]), {-52, 0}, {46, 46});
            ui::Text* label = kit::Label(image->transform(), "Label", 22, kit::kInk, kit::Wrap::OneLine);
            kit::Inset(label->rectTransform(), 56, 6, 8, 6);
            label->fontStyle = engine::FontStyle::Bold;
            label->set_text(T::GetTranslation(*labels[i]));
            return image;
        };
        // The clickable header carries the plain name, which is its key in ButtonsByName. It is
        // inactive while its shop is selected, and so is not collected then.
        ui::Image* off = head(names[i], "shop_head_off");
        auto* button = off->gameObject()->AddComponent<ui::Button>();
        button->targetGraphic = off;
        // The index is captured by value because clicks arrive after the loop variable is gone.
        button->onClick.Add(engine::NewEventToken(), [shop, i] { shop->OnShopButtonClick(i); });
        ui::Image* on = head(std::string(names[i]) + "Selected", "shop_head_on");
        on->gameObject()->SetActive(false);
        shop->ClickShopButtons.emplace_back(off->gameObject());
        shop->ClickedShops.emplace_back(on->gameObject());
    }

    // The planes, each over the content area; shown one at a time.
    engine::RectTransform* content = shop_layout::Area(panel.body, "Content", 0, 0, 0, 80);
    ShopPlaneController* planes[] = {BuildPremiumPlane(content, shop), BuildBossShopPlane(content, shop),
                                     BuildOfficeShopPlane(content, shop)};
    // Planes start hidden, and the first selection shows one. Both lists grow in the same pass,
    // which keeps Plane(i) and ContentPlanes[i] on the same shop.
    for (ShopPlaneController* plane : planes) {
        plane->Controller = shop;
        plane->gameObject()->SetActive(false);
        shop->ContentPlanes.emplace_back(plane->gameObject());
        shop->Controller.emplace_back(plane);
    }

    // The notice covers the pages below the planes' tabs and the offers' header, so that the
    // renewal of the daily offers stays at hand when they are bought out.
    engine::RectTransform* notice = shop_layout::Area(content, "ShopEmptyNotReadyPart", 0, 0, 0, 150);
    ui::Image* noticeBack = notice->gameObject()->AddComponent<ui::Image>();
    noticeBack->sprite = kit::KitSprite("panel");
    noticeBack->type = ui::Image::Type::Sliced;
    shop_layout::Picture(notice, "NoticeIcon", kit::KitSprite("shop_office"), {0, 90}, {120, 120});
    shop->ShopEmptyNotReadyText =
        shop_layout::Text(notice, "ShopEmptyNotReadyText", 28, kit::kInk, {0, -40}, {400, 160});
    notice->gameObject()->SetActive(false);
    shop->ShopEmptyNotReadyPart = notice->gameObject();

    // Bound to this class's own handler, so the close button releases the lock before the popup
    // closes.
    panel.close->onClick.Add(shop, &UICompleteShopController::OnClickClose);
    return panel.root;
}

}  // namespace

engine::TemplateRef UICompleteShopController::LoadTemplate() {
    RegisterShopTemplates();
    return engine::Templates::Load(kTemplatePath);
}

void RegisterShopTemplates() {
    // The static's initialiser runs on the first call only; later calls do nothing. A template
    // already at the shop's path is kept, and the other popups are registered either way.
    static const bool once = [] {
        if (!engine::Templates::Load(UICompleteShopController::kTemplatePath))
            engine::Templates::Register(UICompleteShopController::kTemplatePath, BuildCompleteShop);
        RegisterBossShopPopupTemplates();
        RegisterTicketPopupTemplates();
        RegisterShopPopupTemplates();
        return true;
    }();
    (void)once;
}

}  // namespace game

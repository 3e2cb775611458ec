#include "ui/menu/new_room_panel.h"

#include "config/load_parts_of_config.h"
#include "engine/core/templates.h"
#include "engine/gfx/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/hexa/amount_text.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "simulation/factory_service.h"
#include "simulation/tower/tower_templates.h"
#include "ui/kit/widgets.h"
#include "ui/menu/game_menu.h"

namespace game {

namespace {

bool CountsAsUnlocked(BossPointService* boss, RoomType type) {
    const int id = static_cast<int>(type);
    if (id < 1 || id > 3) return true;
    return boss && boss->IsNeedRoomUnlocked(type);
}

}  // namespace

void NewRoomPanel::Awake() {
    for (auto* button : gameObject()->GetComponentsInChildren<engine::ui::Button>(true)) {
        AllButtons.emplace_back(button);
        ButtonByName[button->gameObject()->name()] = engine::Ref<engine::ui::Button>(button);
    }
    factoryService = ServiceManager::TryGetService<FactoryService>();
    bossService = ServiceManager::TryGetService<BossPointService>();
    if (factoryService) {
        factoryService->EventCurrentLevelsChanged.RemoveThenAdd(this, &NewRoomPanel::OnCurrentLevelChanged);
        factoryService->EventMaxLevelsChanged.RemoveThenAdd(this, &NewRoomPanel::OnMaxLevelChanged);
        OnCurrentLevelChanged(factoryService->CurrentLevels());
    }
    if (bossService) bossService->EventNeedRoomUnlocked.RemoveThenAdd(this, &NewRoomPanel::NeedRoomUnlocked);
    NeedRoomUnlocked();
    // The price shows from the start, not only once the floor limit changes.
    ShowNextLevelPrice();
}

void NewRoomPanel::Start() {
    SetCameraToCanvas();
    if (GameMenu* menu = Menu.get()) {
        menu->EventRemovePreview.RemoveThenAdd(this, &NewRoomPanel::OnRemovePreview);
        subscribedMenu_ = Menu;
    }
}

void NewRoomPanel::OnDestroy() {
    // The services may be gone already when the whole world is torn down.
    if (factoryService && ServiceManager::TryGetService<FactoryService>() == factoryService) {
        factoryService->EventCurrentLevelsChanged.Remove(this, &NewRoomPanel::OnCurrentLevelChanged);
        factoryService->EventMaxLevelsChanged.Remove(this, &NewRoomPanel::OnMaxLevelChanged);
    }
    if (bossService && ServiceManager::TryGetService<BossPointService>() == bossService)
        bossService->EventNeedRoomUnlocked.Remove(this, &NewRoomPanel::NeedRoomUnlocked);
    if (GameMenu* menu = subscribedMenu_.get()) menu->EventRemovePreview.Remove(this, &NewRoomPanel::OnRemovePreview);
    subscribedMenu_.reset();
}

void NewRoomPanel::SetCameraToCanvas() {
    if (auto* canvas = Canvas.get()) canvas->worldCamera = engine::Ref<engine::Camera>(engine::Camera::main());
}

void NewRoomPanel::UpdateVisibility() {
    auto* part = NewRoomPart.get();
    if (!part || !factoryService) return;
    const int floors = factoryService->CurrentLevels();
    const bool atLimit = floors == factoryService->MaxLevels();
    const bool atMoon = floors >= LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    part->SetActive(!atLimit && !atMoon);
}

void NewRoomPanel::OnCurrentLevelChanged(int value) {
    UpdateVisibility();
    transform()->set_localPosition({0, static_cast<float>(value) * 1.5f - 1.9f, 0});
}

void NewRoomPanel::OnMaxLevelChanged() {
    UpdateVisibility();
    ShowNextLevelPrice();
}

void NewRoomPanel::ShowNextLevelPrice() {
    if (auto* text = NextLevelBossPrice.get())
        text->set_text(bossService ? AmountText(bossService->GetpriceMoreLevel()) : std::string());
}

void NewRoomPanel::NeedRoomUnlocked() {
    static const std::pair<const char*, RoomType> kNeedRooms[] = {
        {"Kitchen", RoomType::Diner}, {"FunZone", RoomType::Funzone}, {"Toilet", RoomType::Toilet}};
    for (const auto& [name, type] : kNeedRooms) {
        auto it = ButtonByName.find(name);
        auto* button = it != ButtonByName.end() ? it->second.get() : nullptr;
        if (!button) continue;
        // Locked rooms only look disabled: the button stays clickable.
        const bool unlocked = bossService && bossService->IsNeedRoomUnlocked(type);
        if (unlocked) {
            button->colors.normalColor = engine::Color::white();
        } else {
            button->colors.normalColor = button->colors.disabledColor;
            button->colors.selectedColor = button->colors.disabledColor;
        }
        if (engine::Transform* lock = button->transform()->Find("Lock")) lock->gameObject()->SetActive(!unlocked);
    }
}

void NewRoomPanel::OnIconClick(int ID) {
    if (GameMenu* menu = Menu.get(); menu && menu->HasPreview()) return;
    const auto type = static_cast<RoomType>(ID);
    if (!EventRoomButtonClick.empty()) EventRoomButtonClick.Invoke(type);
    if (CountsAsUnlocked(bossService, type))
        if (auto* part = NewRoomPart.get()) part->SetActive(false);
}

void NewRoomPanel::OnRemovePreview() {
    // The same rule as for the floor events, the moon included: above it the panel stays hidden.
    UpdateVisibility();
}

namespace {

namespace ui = engine::ui;

// The panel's look, in canvas units (100 to the world unit). The four cards span the tower's width
// above its next free floor, from the shaft's left edge (x -3.625) to the side rooms' left edge
// (x 1.25), and fill most of the floor's height (1.5).
constexpr float kTowerCentreX = -118.75f;
constexpr engine::Vector2 kCardSize{112, 110};
constexpr float kCardStep = 120;
constexpr float kCardY = -14;
// Locked need rooms show this grey, opaque so that nothing behind the panel shows through.
constexpr engine::Color kLockedGrey{0.66f, 0.67f, 0.71f, 1};

ui::Button* RoomCard(engine::Transform* parent, const char* name, RoomType type, float x) {
    ui::Image* face = ui::NewImage(name, parent, kit::kWhite, kit::KitSprite("card"));
    face->type = ui::Image::Type::Sliced;
    kit::Place(face->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, kCardY}, kCardSize);
    auto* button = face->gameObject()->AddComponent<ui::Button>();
    button->targetGraphic = face;
    button->colors.disabledColor = kLockedGrey;
    // The pictures of the bottom bar's room items: the need rooms' cards, the office's own icon.
    const auto& cards = ResourcesHelper::RoomSpriteCards();
    auto it = cards.find(type);
    engine::SpritePtr picture = it != cards.end() ? it->second : engine::Sprites::Load("Graphics/UI/Menu/room_Office");
    ui::Image* icon = ui::NewImage("Icon", face->transform(), kit::kWhite, std::move(picture));
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    kit::Inset(icon->rectTransform(), 12, 30, 12, 8);
    ui::Text* label =
        kit::Label(face->transform(), "Label", 18, kit::kInk, kit::Wrap::OneLine, engine::TextAnchor::MiddleCenter, 10);
    kit::Place(label->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {-10, 24});
    label->set_text(TranslationManager::GetTranslation(TranslationKeys::GetRoomTranslation(type)));
    // Shown while the room is locked (the tutorial and the boss shop unlock it).
    ui::Image* lock = ui::NewImage("Lock", face->transform(), kit::kWhite, kit::KitSprite("lock"));
    lock->raycastTarget = false;
    lock->preserveAspect = true;
    kit::Place(lock->rectTransform(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-16, -16}, {34, 34});
    lock->gameObject()->SetActive(false);
    return button;
}

}  // namespace

NewRoomPanel* BuildNewRoomPanel(engine::Transform* parent) {
    ui::Canvas* canvas = ui::NewCanvas("NewRoomPanel", ui::RenderMode::WorldSpace);
    // In front of the height-goal blimps' signs (4), behind a goody box floating by (6).
    canvas->sortingOrder = 5;
    engine::GameObject* root = canvas->gameObject();
    // Inactive while it is put together: the panel's Awake reads its buttons and parts.
    root->SetActive(false);
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->set_localScale({0.01f, 0.01f, 1});
    engine::GameObject* part = ui::NewUiObject("NewRoomPart", root->transform());
    auto* panel = root->AddComponent<NewRoomPanel>();
    engine::Ref<NewRoomPanel> self(panel);
    static const std::pair<const char*, RoomType> kButtons[] = {{"Office", RoomType::Office},
                                                                {"Kitchen", RoomType::Diner},
                                                                {"Toilet", RoomType::Toilet},
                                                                {"FunZone", RoomType::Funzone}};
    float x = kTowerCentreX - 1.5f * kCardStep;
    for (const auto& [name, type] : kButtons) {
        ui::Button* button = RoomCard(part->transform(), name, type, x);
        x += kCardStep;
        button->onClick.Add([self, id = static_cast<int>(type)] {
            if (auto* p = self.get()) p->OnIconClick(id);
        });
    }
    // The boss-point price of one more floor on a small plate over the right end of the cards, the
    // icon after the amount; the plate keeps it readable over the blimps' signs. It belongs to the
    // room part: at the floor limit the next-floor panel shows that price in the same place.
    const float right = kTowerCentreX + 1.5f * kCardStep + kCardSize.x / 2;
    ui::Image* plate = ui::NewImage("PriceRow", part->transform(), kit::kWhite, kit::KitSprite("card"));
    plate->type = ui::Image::Type::Sliced;
    plate->raycastTarget = false;
    engine::RectTransform* priceRow = kit::Place(plate->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0},
                                                 {right, kCardY + kCardSize.y / 2 + 4}, {128, 32});
    const auto& icons = ResourcesHelper::OfferTypeIcons();
    auto star = icons.find(OfferType::BossPointOffer);
    ui::Image* icon = ui::NewImage("BossIcon", priceRow, kit::kWhite, star != icons.end() ? star->second : nullptr);
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    kit::Place(icon->rectTransform(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-6, 0}, {24, 24});
    ui::Text* price = kit::Label(priceRow, "NextLevelBossPrice", 20, kit::kInk, kit::Wrap::OneLine,
                                 engine::TextAnchor::MiddleRight, 12);
    price->fontStyle = engine::FontStyle::Bold;
    kit::Inset(price->rectTransform(), 8, 2, 34, 2);
    panel->Canvas = engine::Ref<ui::Canvas>(canvas);
    panel->NewRoomPart = engine::Ref<engine::GameObject>(part);
    panel->NextLevelBossPrice = engine::Ref<ui::Text>(price);
    root->SetActive(true);
    return panel;
}

void RegisterNewRoomPanelTemplate() {
    // The panel above the top floor; the game menu creates it and listens to its room buttons.
    engine::Templates::Register(kNewRoomPanelPath,
                                [](engine::Transform* parent) { return BuildNewRoomPanel(parent)->gameObject(); });
}

}  // namespace game

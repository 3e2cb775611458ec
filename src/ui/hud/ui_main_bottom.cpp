/*
 * Builds the bar in code and turns taps on it into events. LoadTemplate registers BuildMainBottom,
 * which makes the object tree while its root is inactive, fills the references of the UIMainBottom
 * component and then activates the root, so that Awake can index finished buttons by name. A tap
 * runs a lambda that looks the bar up again and calls its handler; apart from the video button's,
 * the handlers set the layer blocker before they raise their event. They never touch the
 * fold-outs: those follow the "Open" value of their animators, which the bar only hands out.
 */
#include "ui/hud/ui_main_bottom.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/ui/factory.h"
#include "framework/enum_names.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/kit/widgets.h"
#include "ui/popups/close_current_menu.h"

namespace game {

// ---------------------------------------------------------------- handlers

void UIMainBottom::Awake() {
    // Emptied first because a second run would otherwise find its own names in the map and throw
    // below.
    AllButtons.clear();
    ButtonByName.clear();
    // The fold-outs' items count too: they are put together closed.
    for (engine::ui::Button* button : gameObject()->GetComponentsInChildren<engine::ui::Button>(true)) {
        const std::string& name = button->gameObject()->name();
        // Names are the keys of Button(), so they must differ across the row and the fold-outs
        // together, not just within one menu. The nine staff items take theirs from EnumToString,
        // so a new role must not be called like an existing item, such as "Office" or "Lift". The
        // throw comes before the second button is stored and skips the hiding of markers and
        // blocker.
        if (ButtonByName.count(name)) throw std::logic_error("The bottom bar has two buttons named " + name);
        AllButtons.emplace_back(button);
        ButtonByName[name] = engine::Ref<engine::ui::Button>(button);
    }
    // The builder leaves markers and blocker switched on; without these two calls the bar would
    // start with its markers showing and its blocker taking taps.
    ShowAttentionMarker(false);
    ShowBlocker(false);
}

// An unset or vanished blocker is skipped, so the handlers still raise their events without one.
void UIMainBottom::ShowBlocker(bool show) {
    if (auto* blocker = LayerBlocker.get()) blocker->SetActive(show);
}

namespace {
// Only for events without arguments; the item handlers make the same test for listeners themselves
// because they have a value to pass.
template <class E>
void Raise(const E& event) {
    if (!event.empty()) event.Invoke();
}
}  // namespace

// The blocker goes up before the event, so listeners already find it in its new state, and a
// listener that changes LayerBlocker has the last word.
void UIMainBottom::OnClickRoomsMenu() {
    ShowBlocker(true);
    Raise(RoomsMenuClickEvent);
}

void UIMainBottom::OnUpgradeClick() {
    ShowBlocker(true);
    Raise(UpgradeClickEvent);
}

// Choosing an item lowers the blocker that the menu button raised. The number must be the value of
// a RoomType, as the builder passes it: the cast checks no range. The other item handlers work the
// same way with their own enums.
void UIMainBottom::OnClickRoomsMenuItem(int roomType) {
    ShowBlocker(false);
    if (!RoomsMenuItemEvent.empty()) RoomsMenuItemEvent.Invoke(static_cast<RoomType>(roomType));
}

// Belongs to the bar's transport button, whose fold-out holds the event items as well as the
// transports.
void UIMainBottom::OnClickElevatorsMenu() {
    ShowBlocker(true);
    Raise(ElevatorsMenuClickEvent);
}

void UIMainBottom::OnClickEventsMenu() {
    ShowBlocker(true);
    Raise(EventsMenuClickEvent);
}

void UIMainBottom::OnClickEventItem(int number) {
    ShowBlocker(false);
    if (!EventMenuItemEvent.empty()) EventMenuItemEvent.Invoke(static_cast<EventMenuType>(number));
}

void UIMainBottom::OnClickElevatorItem(int number) {
    ShowBlocker(false);
    engine::Log::Info("Button clicked!");
    if (!ElevatorMenuItemEvent.empty()) ElevatorMenuItemEvent.Invoke(static_cast<ElevatorType>(number));
}

void UIMainBottom::OnClickEmployeesMenu() {
    ShowBlocker(true);
    Raise(EmployeesMenuClickEvent);
}

// Takes the value of the role itself, not its place in EmployeeOrder.
void UIMainBottom::OnClickEmployeeItem(int number) {
    engine::Log::Info("Button clicked!");
    ShowBlocker(false);
    // The blocker is already down here, so without a listener the tap still ends the menu's
    // blocking; only the name's log line and the event are dropped.
    if (EmployeeMenuItemEvent.empty()) return;
    // The sub-type sent along is the one whose value lies 10 above the role's: a role of value 3
    // goes out with sub-type 13. Renumbering either enum breaks this pairing without a compile
    // error.
    const auto sub = static_cast<EmployeeSubType>(number + 10);
    engine::Log::Info(EnumToString(sub));
    EmployeeMenuItemEvent.Invoke(static_cast<Employee>(number), sub);
}

void UIMainBottom::OnClickShopsMenu() {
    // The complete shop is a popup with its own blocker (as the project menu below).
    ShowBlocker(false);
    Raise(ShopsMenuClickEvent);
}

void UIMainBottom::OnClickShopItem(int number) {
    ShowBlocker(false);
    if (!ShopMenuItemEvent.empty()) ShopMenuItemEvent.Invoke(static_cast<ShopMenuType>(number));
}

// Raises the blocker, unlike the shops button, because selling opens one of the bar's own
// fold-outs.
void UIMainBottom::OnClickSellMenu() {
    ShowBlocker(true);
    Raise(SellMenuClickEvent);
}

void UIMainBottom::OnClickSellItem(int number) {
    ShowBlocker(false);
    engine::Log::Info("Button clicked!");
    if (!SellMenuItemEvent.empty()) SellMenuItemEvent.Invoke(static_cast<PurchasableType>(number));
}

void UIMainBottom::OnClickShopMenu() {
    // The project menu is a popup with its own blocker: the bar's would stay up after it closes
    // and take the next tap.
    ShowBlocker(false);
    Raise(QuestMenuClickEvent);
}

// The only handler that leaves the blocker alone: if a fold-out is open, its blocker stays up
// behind it.
void UIMainBottom::OnVideoAdClick() { Raise(VideoAdClickEvent); }

// Lowers only the blocker; closing the open fold-out is up to the listeners of the event.
void UIMainBottom::OnLayerBlockerClick() {
    ShowBlocker(false);
    Raise(LayerBlockerClickEvent);
}

// Switches every marker, the olympia one included. To show a different state for olympia, call
// ShowOlympiaMarker afterwards; in the other order this call overwrites it.
void UIMainBottom::ShowAttentionMarker(bool show) {
    for (auto& marker : AttentionMarker)
        if (auto* m = marker.get()) m->gameObject()->SetActive(show);
}

// With fewer than three markers there is no olympia entry and the call does nothing.
void UIMainBottom::ShowOlympiaMarker(bool show) {
    if (AttentionMarker.size() > 2)
        if (auto* m = AttentionMarker[2].get()) m->gameObject()->SetActive(show);
}

// ---------------------------------------------------------------- the layout

namespace {

using engine::RectTransform;
using engine::Vector2;
namespace ui = engine::ui;

// Also sets where the fold-outs start: their lower edge is at 118 - 6 = 112, so they overlap the
// bar by 6 and leave no gap.
constexpr float kBarHeight = 118;
// Set separately on the staff panel, on its nine items and on the bar's employees button. A new
// object that belongs to the staff menu needs it too.
constexpr const char* kEmployeeMenuTag = CloseCurrentMenu::kEmployeeMenuTag;

engine::SpritePtr MenuSprite(const std::string& name) { return engine::Sprites::Load("Graphics/UI/Menu/" + name); }

// A key without an entry gives a null sprite instead of an error; the button is still made and can
// be tapped.
template <class K>
engine::SpritePtr PathSprite(const ResourcesHelper::PathTable<K>& table, K key) {
    auto it = table.find(key);
    return it != table.end() ? engine::Sprites::Load(it->second) : nullptr;
}

/// A square button with an icon and, below it, a small label.
ui::Button* IconButton(engine::Transform* parent, const std::string& name, engine::SpritePtr icon, Vector2 at,
                       Vector2 size, const std::string& label = {}) {
    ui::Image* face = ui::NewImage(name, parent, kit::kWhite, kit::KitSprite("card"));
    face->type = ui::Image::Type::Sliced;
    // Anchored to the parent's lower left corner with the pivot in the middle, so "at" is the
    // button's centre. At x 39 with width 72 it reaches from 3 to 75.
    kit::Place(face->rectTransform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, at, size);
    auto* button = face->gameObject()->AddComponent<ui::Button>();
    button->targetGraphic = face;
    ui::Image* picture = ui::NewImage("Icon", face->transform(), kit::kWhite, std::move(icon));
    // The face carries the button and is the graphic it tints, so the picture must not catch the
    // tap in its place.
    picture->raycastTarget = false;
    picture->preserveAspect = true;
    // The label below is 22 high and starts 3 above the lower edge, so it ends at 25. With a label
    // the picture keeps 26 clear there, without one only 8. Callers look this child up by the name
    // "Icon".
    kit::Inset(picture->rectTransform(), 8, label.empty() ? 8 : 26, 8, 6);
    if (!label.empty()) {
        ui::Text* text = kit::Label(face->transform(), "Label", 15, kit::kInk, kit::Wrap::OneLine,
                                    engine::TextAnchor::MiddleCenter, 9);
        // Stretched across the face, so the width of -8 is relative: on a button 96 wide the label
        // gets 88.
        kit::Place(text->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 3}, {-8, 22});
        text->set_text(label);
    }
    return button;
}

// Centred 6 inside the parent's upper right corner; being 26 wide it sticks out 7 beyond the edge.
// It takes no taps, so the button under it stays fully usable.
ui::Image* Marker(engine::Transform* parent) {
    ui::Image* marker = ui::NewImage("AttentionMarker", parent, kit::kWhite, MenuSprite("marker"));
    marker->raycastTarget = false;
    kit::Place(marker->rectTransform(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-6, -6}, {26, 26});
    return marker;
}

/// A fold-out above the bar: open while its animator's "Open" is true; its panel slides up.
struct FoldOut {
    engine::Animator* animator = nullptr;
    RectTransform* panel = nullptr;
};

// One controller, built at the first call and shared by the four fold-outs. The way open is
// Closed, Opened for 0.14 s, then Shown, which holds the panel open until "Open" turns false. The
// curves name their target "Panel", so the child made in NewFoldOut must keep that name.
engine::AnimatorControllerPtr FoldOutAnimation() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("FoldOut");
        c->AddState("Closed", 1, true)
            .Curve(engine::AnimatedProperty::Active, engine::AnimationCurve::Constant(0, 1, 0), "Panel");
        // The panel is active from the start of this state and grows in height from 0.6 to 1. Its
        // pivot lies on the lower edge, so it rises from the bar instead of spreading both ways.
        c->AddState("Opened", 0.14f)
            .Curve(engine::AnimatedProperty::Active, engine::AnimationCurve::Constant(0, 0.14f, 1), "Panel")
            .Curve(engine::AnimatedProperty::ScaleY, engine::AnimationCurve::EaseInOut(0, 0.6f, 0.14f, 1), "Panel");
        c->AddState("Shown", 1, true)
            .Curve(engine::AnimatedProperty::Active, engine::AnimationCurve::Constant(0, 1, 1), "Panel")
            .Curve(engine::AnimatedProperty::ScaleY, engine::AnimationCurve::Constant(0, 1, 1), "Panel");
        c->AddBoolTransition("Closed", "Opened", "Open", true);
        // Needs no condition: it follows when the 0.14 s have run.
        c->AddExitTransition("Opened", "Shown");
        // Lets a fold-out be closed while it is still growing. Closing has no animation of its
        // own: Closed switches the panel off at once, from here as from Shown.
        c->AddBoolTransition("Opened", "Closed", "Open", false);
        c->AddBoolTransition("Shown", "Closed", "Open", false);
        return c;
    }();
    return controller;
}

FoldOut NewFoldOut(engine::Transform* parent, const std::string& name, Vector2 size, float x = 0) {
    // The zeros given to NewRect are placeholders; Place sets the real anchors, at the middle of
    // the lower edge, with x as the sideways shift.
    RectTransform* root = kit::Place(ui::NewRect(name, parent, {0, 0}, {0, 0}, {0, 0}, {0, 0}), {0.5f, 0}, {0.5f, 0},
                                     {0.5f, 0}, {x, kBarHeight - 6}, size);
    ui::Image* panel = ui::NewImage("Panel", root, kit::kWhite, kit::KitSprite("panel"));
    panel->type = ui::Image::Type::Sliced;
    panel->rectTransform()->set_pivot({0.5f, 0});
    panel->rectTransform()->StretchToParent();
    // Off from the start, so the panel cannot flash up before the animator first applies the
    // Closed state.
    panel->gameObject()->SetActive(false);
    // Sits on the root, not on the panel, because it switches the panel on and off and must keep
    // running while the panel is off.
    auto* animator = root->gameObject()->AddComponent<engine::Animator>();
    // Unscaled time lets the menus open and close even while the game's time is stopped or sped
    // up.
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator->set_runtimeAnimatorController(FoldOutAnimation());
    return {animator, panel->rectTransform()};
}

/// The bar's blocker takes taps without being one of the bar's buttons (the tutorial locks those).
class BarBlocker : public engine::Component, public ui::IPointerClickHandler {
  public:
    engine::Ref<UIMainBottom> bar;
    void OnPointerClick(ui::PointerEventData&) override {
        if (auto* b = bar.get()) b->OnLayerBlockerClick();
    }
};

// The lambda keeps a reference instead of the raw pointer and asks it at each tap, so a tap that
// finds no bar does nothing.
template <class F>
void OnClick(ui::Button* button, UIMainBottom* bar, F handler) {
    engine::Ref<UIMainBottom> self(bar);
    button->onClick.Add([self, handler] {
        if (auto* b = self.get()) handler(b);
    });
}

// Used while building: the labels receive the finished text, not the key, and do not follow a
// later change of language by themselves.
std::string Tr(const std::string& key) { return TranslationManager::GetTranslation(key); }

engine::GameObject* BuildMainBottom(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("UIMainBottom", parent);
    static_cast<RectTransform*>(root->transform())->StretchToParent();
    // Put together inactive: the view's creation step collects the finished buttons.
    root->SetActive(false);
    auto* bar = root->AddComponent<UIMainBottom>();

    // The bar's own blocker behind an open fold-out: a tap on it closes the fold-outs.
    ui::Image* blocker = ui::NewImage("LayerBlocker", root->transform(), engine::Color{0.04f, 0.05f, 0.09f, 0.25f});
    // Made before the strip and the fold-outs so that it lies behind them: it covers the whole
    // area, yet the bar's buttons and menu items can still be tapped.
    blocker->rectTransform()->StretchToParent();
    blocker->raycastTarget = true;
    blocker->gameObject()->AddComponent<BarBlocker>()->bar = engine::Ref<UIMainBottom>(bar);
    bar->LayerBlocker = engine::Ref<engine::GameObject>(blocker->gameObject());

    ui::Image* strip = ui::NewImage("Bar", root->transform(), kit::kWhite, MenuSprite("bar"));
    strip->type = ui::Image::Type::Sliced;
    kit::Place(strip->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBarHeight});
    engine::Transform* row = strip->transform();

    // The fold-outs.
    FoldOut rooms = NewFoldOut(root->transform(), "RoomsMenu", {440, 140});
    FoldOut transport = NewFoldOut(root->transform(), "TransportMenu", {520, 250});
    FoldOut staff = NewFoldOut(root->transform(), "EmployeesMenu", {520, 250});
    FoldOut sell = NewFoldOut(root->transform(), "SellMenu", {520, 250});
    // The menus are driven from outside through these four references; the panels are needed only
    // here, as parents of the items.
    bar->RoomsMenuAnimator = engine::Ref<engine::Animator>(rooms.animator);
    bar->ElevatorsMenuAnimator = engine::Ref<engine::Animator>(transport.animator);
    bar->EmployeesMenuAnimator = engine::Ref<engine::Animator>(staff.animator);
    bar->SellMenuAnimator = engine::Ref<engine::Animator>(sell.animator);
    staff.panel->gameObject()->set_tag(kEmployeeMenuTag);

    // Rooms: the four main rooms.
    const std::pair<const char*, RoomType> roomItems[] = {{"Office", RoomType::Office},
                                                          {"Kitchen", RoomType::Diner},
                                                          {"Toilet", RoomType::Toilet},
                                                          {"FunZone", RoomType::Funzone}};
    // The centres are at 66, 168, 270 and 372; with a width of 96 the items fill 18 to 420 of the
    // panel's 440.
    for (int i = 0; i < 4; ++i) {
        const char* name = roomItems[i].first;
        const auto type = roomItems[i].second;
        auto it = ResourcesHelper::RoomSpriteCards().find(type);
        // A missing or null card falls back to a menu sprite named after the item, not after the
        // room type: the diner's is "room_Kitchen".
        engine::SpritePtr card = it != ResourcesHelper::RoomSpriteCards().end() ? it->second : nullptr;
        ui::Button* item = IconButton(rooms.panel, name, card ? card : MenuSprite(std::string("room_") + name),
                                      {66 + 102.f * static_cast<float>(i), 70}, {96, 112},
                                      Tr(TranslationKeys::GetRoomTranslation(type)));
        OnClick(item, bar, [type](UIMainBottom* b) { b->OnClickRoomsMenuItem(static_cast<int>(type)); });
    }

    // Transports above, the events below.
    const std::pair<const char*, ElevatorType> transportItems[] = {{"Paternoster", ElevatorType::Paternoster},
                                                                   {"Lift", ElevatorType::Lift},
                                                                   {"LiftCabin", ElevatorType::LiftCabin},
                                                                   {"Hypertube", ElevatorType::Hypertube}};
    for (int i = 0; i < 4; ++i) {
        const char* name = transportItems[i].first;
        const auto type = transportItems[i].second;
        // The transports' centres run from 76 to 442, so they fill 20 to 498 of 520. At height 186
        // they cover 134 to 238, which leaves the lower row, centred at 66 and ending at 118,
        // free.
        ui::Button* item = IconButton(transport.panel, name, PathSprite(ResourcesHelper::ElevatorIcons(), type),
                                      {76 + 122.f * static_cast<float>(i), 186}, {112, 104},
                                      Tr(TranslationKeys::GetElevatorTranslation(type)));
        OnClick(item, bar, [type](UIMainBottom* b) { b->OnClickElevatorItem(static_cast<int>(type)); });
    }
    const std::pair<const char*, EventMenuType> eventItems[] = {
        {"Olympia", EventMenuType::Olympia}, {"Events", EventMenuType::Events}, {"Rewards", EventMenuType::Rewards}};
    // Kept by position for the code below: entry 0 is the olympia item with its level text and
    // marker, entry 2 the rewards item with its marker. Reordering eventItems means changing those
    // indices too.
    std::array<ui::Button*, 3> eventButtons{};
    for (int i = 0; i < 3; ++i) {
        const char* name = eventItems[i].first;
        const auto type = eventItems[i].second;
        eventButtons[i] = IconButton(transport.panel, name, MenuSprite(std::string("event_") + name),
                                     {137 + 122.f * static_cast<float>(i), 66}, {112, 104});
        OnClick(eventButtons[i], bar, [type](UIMainBottom* b) { b->OnClickEventItem(static_cast<int>(type)); });
    }
    // Find relies on the child name given in IconButton, and its result is used unchecked, as for
    // the staff items and the project button.
    bar->OlympiaIcon = engine::Ref<ui::Image>(eventButtons[0]->transform()->Find("Icon")->GetComponent<ui::Image>());
    ui::Text* olympiaLevel = kit::Label(eventButtons[0]->transform(), "OlympiaUnlockText", 20, kit::kInk);
    // The event items are built without a label, so the level text can take the strip at the lower
    // edge.
    kit::Place(olympiaLevel->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {-8, 26});
    bar->OlympiaUnlockText = engine::Ref<ui::Text>(olympiaLevel);

    // The nine roles, in two rows.
    for (int i = 0; i < UIMainBottom::kRoles; ++i) {
        // The index ties this role to its circle, head and buy images: entry i of those arrays
        // belongs to EmployeeOrder[i]. The click passes on the role itself.
        const Employee role = bar->EmployeeOrder[i];
        // Five roles in the upper row, four in the lower one, which starts 50 further right to
        // look centred. Role 4 lands at 58 + 404 = 462, role 7 at 108 + 202 = 310. A tenth role
        // would be at 512 and run over the panel's edge at 520.
        const float x = i < 5 ? 58 + 101.f * static_cast<float>(i) : 108 + 101.f * static_cast<float>(i - 5);
        const float y = i < 5 ? 186 : 66;
        // The role's enum name becomes the object name and so the key for Button(). No sprite is
        // given: the circle and head images are handed out below to be filled later.
        ui::Button* item = IconButton(staff.panel, EnumToString(role), nullptr, {x, y}, {96, 112},
                                      Tr(TranslationKeys::GetEmployeeTranslation(role)));
        item->gameObject()->set_tag(kEmployeeMenuTag);
        auto* icon = item->transform()->Find("Icon");
        ui::Image* circle = icon->GetComponent<ui::Image>();
        ui::Image* head = ui::NewImage("Head", icon, kit::kWhite);
        head->rectTransform()->StretchToParent();
        head->raycastTarget = false;
        head->preserveAspect = true;
        ui::Image* buy = ui::NewImage("BuyEmployee", item->transform(), kit::kWhite, MenuSprite("buy"));
        buy->raycastTarget = false;
        // Inside the item's corner: the lower row's badges stay clear of the upper row's names.
        kit::Place(buy->rectTransform(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-13, -18}, {30, 30});
        bar->CircleImages[i] = engine::Ref<ui::Image>(circle);
        bar->HeadImages[i] = engine::Ref<ui::Image>(head);
        bar->BuyEmployeeImage[i] = engine::Ref<ui::Image>(buy);
        OnClick(item, bar, [role](UIMainBottom* b) { b->OnClickEmployeeItem(static_cast<int>(role)); });
    }

    // Selling above, the shops below.
    const std::tuple<const char*, PurchasableType, const char*, std::string> sellItems[] = {
        {"SellFloor", PurchasableType::Room, "sell_floor", TranslationKeys::SellRoom},
        {"SellStaff", PurchasableType::Employee, "sell_staff", TranslationKeys::FireEmployee}};
    for (int i = 0; i < 2; ++i) {
        const auto& [name, itemType, icon, key] = sellItems[i];
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const PurchasableType type = itemType;
        ui::Button* item = IconButton(sell.panel, name, MenuSprite(icon), {170 + 180.f * static_cast<float>(i), 186},
                                      {150, 104}, Tr(key));
        OnClick(item, bar, [type](UIMainBottom* b) { b->OnClickSellItem(static_cast<int>(type)); });
    }
    const std::pair<const char*, ShopMenuType> shopItems[] = {{"ShopPremium", ShopMenuType::Premium},
                                                              {"ShopTickets", ShopMenuType::Ticket},
                                                              {"ShopBoss", ShopMenuType::Boss}};
    // Parallel to shopItems: entry i is the icon of item i, so both lists must keep the same
    // order.
    const char* shopIcons[] = {"shop_premium", "shop_tickets", "shop_boss"};
    for (int i = 0; i < 3; ++i) {
        const char* name = shopItems[i].first;
        const auto type = shopItems[i].second;
        ui::Button* item = IconButton(sell.panel, name, MenuSprite(shopIcons[i]),
                                      {137 + 122.f * static_cast<float>(i), 66}, {112, 104});
        OnClick(item, bar, [type](UIMainBottom* b) { b->OnClickShopItem(static_cast<int>(type)); });
    }

    // The row of the bar.
    struct MainButton {
        const char* name;
        const char* icon;
        // The row's handlers share one signature without arguments, so a member pointer in the
        // table can name them.
        void (UIMainBottom::*handler)();
    };
    // The names mislead in places: "ButtonSellMenu" opens the selling fold-out while "ButtonSell"
    // opens the shops, and OnClickShopMenu serves the project button. Go by the handler column
    // when changing an entry.
    const MainButton mains[] = {{"ButtonRooms", "rooms", &UIMainBottom::OnClickRoomsMenu},
                                {"ButtonTransport", "transport", &UIMainBottom::OnClickElevatorsMenu},
                                {"ButtonEmployees", "staff", &UIMainBottom::OnClickEmployeesMenu},
                                {"ButtonSellMenu", "sell", &UIMainBottom::OnClickSellMenu},
                                {"ButtonSell", "shop", &UIMainBottom::OnClickShopsMenu},
                                {"ButtonProject", "project", &UIMainBottom::OnClickShopMenu},
                                {"ButtonVideo", "video", &UIMainBottom::OnVideoAdClick}};
    std::map<std::string, ui::Button*> row_buttons;
    // The count is written out and must match the table. The centres are 77 apart for buttons 72
    // wide, which leaves gaps of 5; the last one is at 39 + 462 = 501 and ends at 537.
    for (int i = 0; i < 7; ++i) {
        const MainButton& m = mains[i];
        ui::Button* button =
            IconButton(row, m.name, MenuSprite(m.icon), {39 + 77.f * static_cast<float>(i), 56}, {72, 92});
        // The click lambda outlives the local table, so it gets its own copy of the pointer.
        auto handler = m.handler;
        OnClick(button, bar, [handler](UIMainBottom* b) { (b->*handler)(); });
        row_buttons[m.name] = button;
    }
    // The names used from here on must match the table: operator[] adds a null entry for an
    // unknown one, and that would be dereferenced.
    row_buttons["ButtonEmployees"]->gameObject()->set_tag(kEmployeeMenuTag);
    bar->EmployeeAnchor = engine::Ref<engine::Transform>(row_buttons["ButtonEmployees"]->transform());
    // The olympia item itself lies in the transport fold-out, whose panel is inactive while
    // closed, so the anchor is the bar button that opens it.
    bar->OlympiaAnchor = engine::Ref<engine::Transform>(row_buttons["ButtonTransport"]->transform());

    // The project button: its icon, the unlock level, and the running project's bar.
    engine::Transform* project = row_buttons["ButtonProject"]->transform();
    bar->QuestAnchor = engine::Ref<RectTransform>(static_cast<RectTransform*>(project));
    bar->QuestImage = engine::Ref<ui::Image>(project->Find("Icon")->GetComponent<ui::Image>());
    // The button was built with the "project" picture, so it starts out looking available.
    bar->QuestRunningImage = MenuSprite("project_running");
    bar->QuestAvailableImage = MenuSprite("project");
    ui::Text* questLevel = kit::Label(project, "QuestUnlockText", 18, kit::kInk);
    kit::Place(questLevel->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {-6, 24});
    bar->QuestUnlockText = engine::Ref<ui::Text>(questLevel);
    // Starts 28 above the button's lower edge, clear of the level text, which covers 2 to 26.
    RectTransform* running = kit::Place(ui::NewRect("QuestRunningRegion", project, {0, 0}, {0, 0}, {0, 0}, {0, 0}),
                                        {0, 0}, {1, 0}, {0.5f, 0}, {0, 28}, {-10, 12});
    ui::Image* back = ui::NewImage("Back", running, kit::kWhite, kit::KitSprite("bar_back"));
    back->rectTransform()->StretchToParent();
    back->raycastTarget = false;
    ui::Image* fill = ui::NewImage("QuestProgressBar", running, engine::Color{0.3f, 0.75f, 0.35f, 1});
    fill->rectTransform()->StretchToParent();
    // Progress is shown through fillAmount, from 0 for empty to 1 for full, and not by resizing
    // the image.
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    bar->QuestRunningRegion = engine::Ref<engine::Transform>(running);
    bar->QuestProgressBar = engine::Ref<ui::Image>(fill);

    // Markers: the events button, the rewards item and (entry 2) the olympia item.
    bar->AttentionMarker = {engine::Ref<ui::Image>(Marker(row_buttons["ButtonTransport"]->transform())),
                            engine::Ref<ui::Image>(Marker(eventButtons[2]->transform())),
                            engine::Ref<ui::Image>(Marker(eventButtons[0]->transform()))};

    // Added last and stretched over the whole root, so bubbles placed in it lie above the bar and
    // the fold-outs. It has no graphic of its own and therefore takes no taps.
    RectTransform* bubbles = ui::NewRect("BubbleHolder", root->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    bar->BubbleHolder = engine::Ref<engine::Transform>(bubbles);

    // This sets off Awake. Buttons, markers and blocker must be in place before it: a button added
    // later would be absent from AllButtons and ButtonByName.
    root->SetActive(true);
    return root;
}

}  // namespace

engine::TemplateRef UIMainBottom::LoadTemplate() {
    // Registers only when the path yields nothing yet, so repeated calls keep the first
    // registration; the second Load then returns it.
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildMainBottom);
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game

/*
 * Builds the tower's popups and their smaller parts in code and registers each builder under its
 * template path. A popup builder makes a kit panel, adds the popup's component, creates the
 * widgets under the panel's body, stores them in the component's fields and hooks the clicks to
 * its methods. Pictures and texts that depend on the room are left blank for the component to
 * fill. LoadTowerPopupTemplate is the way in for openers: it registers first and then looks the
 * path up.
 */
#include "ui/rooms/tower_popups.h"

#include <map>
#include <string>

#include "engine/audio/audio.h"
#include "engine/gfx/texture.h"
#include "engine/ui/factory.h"
#include "framework/enum_names.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/kit/widgets.h"
#include "ui/rooms/ui_add_side_room.h"
#include "ui/rooms/ui_room_popup.h"
#include "ui/rooms/ui_side_room_popups.h"
#include "ui/rooms/ui_stairs_upgrade.h"
#include "ui/rooms/ui_upgrade_room.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;
using engine::Vector2;

namespace {

// The text is looked up when a builder runs, so captions set through this are in the language of
// that moment.
std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }

// The cast is unchecked: pass only transforms of interface widgets, which are rect transforms.
RectTransform* Rect(engine::Transform* t) { return static_cast<RectTransform*>(t); }

/// A rectangle hung from the top left of its parent.
RectTransform* TopLeft(RectTransform* rect, Vector2 at, Vector2 size) {
    // Callers count y downwards from the top edge while the engine counts it upwards, hence the
    // sign change: a y of 108 becomes an anchored position of -108, 108 below the top.
    return kit::Place(rect, {0, 1}, {0, 1}, {0, 1}, {at.x, -at.y}, size);
}

/// A rectangle centred horizontally, hung from the top of its parent.
RectTransform* TopCentre(RectTransform* rect, float y, Vector2 size, float x = 0) {
    // The x is an offset of the rectangle's own centre from the parent's centre: -20 with a width
    // of 72 spans -56 to 16. As above, y is counted downwards.
    return kit::Place(rect, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {x, -y}, size);
}

// A picture for show only. It takes no raycasts, so a badge or icon lying on a button lets the tap
// through to the button. A null sprite is passed where the picture depends on the room and is set
// later.
ui::Image* Picture(engine::Transform* parent, const std::string& name, engine::SpritePtr sprite) {
    ui::Image* img = ui::NewImage(name, parent, Color::white(), std::move(sprite));
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

/// Nine-slice borders (left, bottom, right, top) of the pictures these popups add to the kit's.
engine::SpritePtr RoomSprite(const std::string& name) {
    // The order of the four numbers is the one given above; cabin_counter is the uneven one, with
    // 92 on its left and 28 on its right. A new sliced picture that does not bring its own borders
    // needs an entry here.
    static const std::map<std::string, engine::Vector4> borders = {
        {"ribbon", {22, 8, 22, 8}},       {"banner_ready", {20, 20, 20, 20}},  {"banner_done", {20, 20, 20, 20}},
        {"banner_out", {20, 20, 20, 20}}, {"cabin_counter", {92, 24, 28, 24}},
    };
    engine::SpritePtr sprite = kit::KitSprite(name);
    auto it = borders.find(name);
    // The border is written into the sprite itself, not into the image that shows it, and each
    // call writes the same value again. Placeholders are left alone, and a name without an entry,
    // such as "card", keeps whatever border it came with.
    if (sprite && !sprite->isPlaceholder && it != borders.end()) sprite->border = it->second;
    return sprite;
}

// The middle stretches while the borders keep their size, so one picture serves blocks of
// different sizes. Like Picture it takes no raycasts; a card that must be tapped as a whole is
// therefore made with NewImage instead.
ui::Image* Sliced(engine::Transform* parent, const std::string& name, const std::string& sprite) {
    ui::Image* img = ui::NewImage(name, parent, Color::white(), RoomSprite(sprite));
    img->type = ui::Image::Type::Sliced;
    img->raycastTarget = false;
    return img;
}

// The defaults suit a centred one-line caption on a light card. Texts on ribbons and coloured
// banners pass white, and descriptions pass Wrap::Lines.
ui::Text* Text(engine::Transform* parent, const std::string& name, int size, kit::Wrap wrap = kit::Wrap::OneLine,
               engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter, Color colour = kit::kInk) {
    return kit::Label(parent, name, size, colour, wrap, anchor, 12);
}

kit::PriceButton* Price(engine::Transform* parent, const std::string& name, Vector2 size) {
    return kit::NewPriceButton(parent, name, size);
}

// Anchored to the bottom edge of the body, so the button follows when a panel's height changes,
// while parts placed with TopLeft or TopCentre stay where they are. The x is counted from the
// centre.
ui::Button* BottomButton(RectTransform* body, const std::string& name, kit::ButtonColour colour, float x, Vector2 size,
                         const std::string& label) {
    ui::Button* b = kit::NewButton(body, name, colour, size, label);
    kit::Place(Rect(b->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 0}, size);
    return b;
}

// ---------------------------------------------------------------- office popups

/// The office picture, the four desk cards and the sell button, shared by every office popup.
void BuildOfficeParts(UIRoomPopup* popup, const kit::Panel& panel) {
    // Takes the base type, so that the basic and the advanced popup get the same parts from one
    // place. The sprites have to be loaded before the loop below, which hands them to the desk
    // cards.
    popup->HeadText = panel.title;
    popup->HireEmployeeSprite = kit::KitSprite("badge_hire");
    popup->FireEmployeeSprite = kit::KitSprite("badge_fire");
    popup->NoEmployeeCircle = kit::KitSprite("no_employee");
    popup->FireEmployeeClip = engine::AudioClips::Load("Sounds/UI/popup_close");
    ui::Image* office = Picture(panel.body, "OfficeImage", nullptr);
    TopLeft(office->rectTransform(), {0, 0}, {168, 96});
    popup->OfficeImage = office;
    // Each desk is 64 wide at a step of 68: the first starts at 182, right of the 168 wide office
    // picture, and the last at 182 + 3 x 68 = 386, ending at 450.
    for (int i = 0; i < 4; ++i) {
        ui::Image* circle =
            ui::NewImage("Desk" + std::to_string(i), panel.body, Color::white(), popup->NoEmployeeCircle);
        TopLeft(circle->rectTransform(), {182.f + static_cast<float>(i) * 68.f, 14}, {64, 64});
        circle->preserveAspect = true;
        // The circle itself is the button's target, which is why it comes from NewImage: Picture
        // would switch its raycasts off and the desk could not be tapped. The badge made below is
        // a Picture, so a tap on it still reaches this button.
        auto* button = circle->gameObject()->AddComponent<ui::Button>();
        button->targetGraphic = circle;
        ui::Image* badge = Picture(circle->transform(), "EmployeeCard", popup->HireEmployeeSprite);
        // Hangs from the circle's lower right corner and sticks out 6 to the right and 6 below.
        kit::Place(badge->rectTransform(), {1, 0}, {1, 0}, {1, 0}, {6, -6}, {30, 30});
        EmployeeInformations info;
        info.BackgroundImage = circle;
        info.FireButton = button;
        info.EmployeeCard = badge;
        // The place in the list is the desk number: entry i must belong to the button that passes
        // i to FireEmployeeByID. Desks added in another order would make a tap act on the wrong
        // desk.
        popup->EmployeePart.push_back(info);
        // A lambda is used because the handler needs the desk number. It holds a Ref and not the
        // bare pointer, so a click that arrives after the popup is gone does nothing.
        button->onClick.Add([popup = engine::Ref<UIRoomPopup>(popup), i] {
            if (auto* p = popup.get()) p->FireEmployeeByID(i);
        });
    }
    ui::Button* sell =
        BottomButton(panel.body, "SellButton", kit::ButtonColour::Red, 0, {240, 60}, T(TranslationKeys::SellRoom));
    sell->onClick.Add(popup, &UIRoomPopup::OnDestroyClick);
    panel.close->onClick.Add(popup, &UIRoomPopup::OnClickClose);
}

// One card of the specialise list, as a template of its own. Its SpecialiseSlot component gets
// every part it has to change and also receives the click, so the popup that makes the cards needs
// no knowledge of their inside.
engine::GameObject* BuildSpecialiseSlot(engine::Transform* parent) {
    RectTransform* root = ui::NewRect("SpecialiseSlot", parent, {0, 1}, {0, 1}, {0, 0}, {144, 164});
    ui::Image* card = Sliced(root, "Card", "card");
    kit::Inset(card->rectTransform(), 0, 0, 0, 0);
    auto* slot = root->gameObject()->AddComponent<SpecialiseSlot>();
    ui::Image* ribbon = Sliced(root, "Ribbon", "ribbon");
    // Stretched between the card's left and right edge and 4 narrower than it, which gives 140 on
    // the 144 wide card.
    kit::Place(ribbon->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -4}, {-4, 34});
    ui::Text* head =
        Text(ribbon->transform(), "HeadText", 18, kit::Wrap::OneLine, engine::TextAnchor::MiddleCenter, kit::kWhite);
    kit::Inset(head->rectTransform(), 10, 2, 10, 2);
    ui::Image* desk = Picture(root, "DeskImage", nullptr);
    // The desk and the effect picture stand side by side without overlap: the desk reaches from
    // -52 to 20 around the card's centre, and the effect picture below from 20 to 60.
    kit::Place(desk->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {-16, -44}, {72, 60});
    ui::Image* effect = Picture(root, "ImprovementImage", nullptr);
    kit::Place(effect->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {40, -44}, {40, 40});
    kit::PriceButton* price = Price(root, "PurchaseButton", {132, 50});
    kit::Place(Rect(price->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 8}, {132, 50});
    // Created last, so it is drawn over the other parts of the card. Being a Picture it does not
    // block the price button; whether a locked card reacts to a tap is up to the slot's component.
    ui::Image* lock = Picture(root, "Lock", kit::KitSprite("lock"));
    kit::Place(lock->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -6}, {64, 72});
    // A fresh card starts without the lock. The slot keeps the object in LockObject to show it
    // when needed.
    lock->gameObject()->SetActive(false);
    slot->HeadText = head;
    slot->PriceText = price->priceText;
    slot->PurchaseButton = price->button;
    slot->PriceLook = price;
    slot->ImprovementImage = effect;
    slot->DeskImage = desk;
    slot->Ribbon = ribbon->gameObject();
    slot->Price = price->gameObject();
    slot->LockObject = lock->gameObject();
    price->button->onClick.Add(slot, &SpecialiseSlot::OnButtonClick);
    return root->gameObject();
}

// The popup of an office without a specialisation: the shared office parts on top, and below them
// an empty area for the specialise cards. The cards are not made here; the component only receives
// their template and the area.
engine::GameObject* BuildRoomPopupBasic(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIRoomPopupBasic", parent, {500, 900}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UIRoomPopupBasic>();
    BuildOfficeParts(popup, panel);
    ui::Text* choose = Text(panel.body, "SpecialiseText", 26);
    TopLeft(choose->rectTransform(), {0, 108}, {452, 36});
    choose->fontStyle = engine::FontStyle::Bold;
    popup->SpecialiseText = choose;
    RectTransform* part = ui::NewRect("SpecialisePart", panel.body, {0, 1}, {0, 1}, {0, 0}, {0, 0});
    // Replaces the zero size given above. The area has room for three cards of 144 by 164 each way
    // with gaps of 9: 3 x 144 + 2 x 9 = 450 across and 3 x 164 + 2 x 9 = 510 down. A change of the
    // card's size in BuildSpecialiseSlot has to be carried over here.
    TopLeft(part, {1, 150}, {450, 510});
    popup->SpecialisePart = part;
    popup->SpecialiseSlotPrefab = engine::Templates::Load(tower_popups::kSpecialiseSlot);
    // This popup names the advanced one, and the advanced one names this one back. No order of
    // registration could serve both, so these loads count on all templates being registered by the
    // time a builder runs.
    popup->SpecialisedRoomPopup = engine::Templates::Load(tower_popups::kRoomAdvanced);
    popup->SpecialiseRoomClip = engine::AudioClips::Load("Sounds/UI/shop_buy");
    return panel.root;
}

/// The advanced popup, and with upgrade false the last level's popup without an upgrade control.
engine::GameObject* BuildRoomPopupAdvanced(engine::Transform* parent, bool upgrade) {
    // Both variants carry the same component, UIRoomPopupAdvanced. Without the upgrade block the
    // panel is 180 lower, and the fields UpgradeToText, NextLevelDescription, PaymentButtonImage
    // and UpgradePriceText are not assigned, so code in that class has to test them before use.
    kit::Panel panel = kit::BuildPanel(upgrade ? "UIRoomPopupAdvanced" : "UIRoomPopupMax", parent,
                                       {500, upgrade ? 780.f : 600.f}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UIRoomPopupAdvanced>();
    BuildOfficeParts(popup, panel);
    ui::Text* current = Text(panel.body, "CurrentLevel", 24, kit::Wrap::OneLine, engine::TextAnchor::MiddleLeft);
    TopLeft(current->rectTransform(), {0, 112}, {200, 34});
    ui::Text* level = Text(panel.body, "Level", 40, kit::Wrap::OneLine, engine::TextAnchor::MiddleRight);
    TopLeft(level->rectTransform(), {352, 106}, {100, 44});
    level->fontStyle = engine::FontStyle::Bold;
    ui::Text* description = Text(panel.body, "CurrentDescription", 22, kit::Wrap::Lines, engine::TextAnchor::UpperLeft);
    TopLeft(description->rectTransform(), {0, 152}, {452, 84});
    popup->CurrentLevel = current;
    popup->Level = level;
    popup->CurrentDescription = description;
    // Running top edge for what follows the description, which ends at 152 + 84 = 236. With the
    // upgrade block it moves on by 250, the block's 236 and a gap of 14, so the remove button
    // lands at 496, and without the block at 246.
    float y = 246;
    if (upgrade) {
        ui::Image* block = Sliced(panel.body, "UpgradeBlock", "card");
        TopLeft(block->rectTransform(), {0, y}, {452, 236});
        ui::Text* to =
            Text(block->transform(), "UpgradeToText", 26, kit::Wrap::OneLine, engine::TextAnchor::MiddleLeft);
        TopLeft(to->rectTransform(), {16, 10}, {420, 36});
        to->fontStyle = engine::FontStyle::Bold;
        ui::Text* next =
            Text(block->transform(), "NextLevelDescription", 22, kit::Wrap::Lines, engine::TextAnchor::UpperLeft);
        TopLeft(next->rectTransform(), {16, 52}, {420, 84});
        kit::PriceButton* buy = Price(block->transform(), "UpgradeButton", {240, 70});
        kit::Place(Rect(buy->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {240, 70});
        buy->button->onClick.Add(popup, &UIRoomPopupAdvanced::OnUpgradeClick);
        popup->UpgradeToText = to;
        popup->NextLevelDescription = next;
        // The price button is stored twice, as a whole for its look and through its text for the
        // amount. Both fields belong to the same widget.
        popup->PaymentButtonImage = buy;
        popup->UpgradePriceText = buy->priceText;
        y += 250;
    }
    ui::Button* remove = kit::NewButton(panel.body, "RemoveSpecialisationButton", kit::ButtonColour::Orange, {340, 60});
    TopCentre(Rect(remove->transform()), y, {340, 60});
    remove->onClick.Add(popup, &UIRoomPopupAdvanced::OnRemoveSpecialisationClick);
    // The button is made without a caption; its label is handed to the component, which writes it.
    popup->RemoveSpecialisation = kit::ButtonLabel(remove);
    // The popups that can take this one's place. Both variants get the same pair, the last level's
    // popup included.
    popup->BasicRoomPopup = engine::Templates::Load(tower_popups::kRoomBasic);
    popup->MaxRoomPopup = engine::Templates::Load(tower_popups::kRoomMax);
    popup->SpecialiseRoomClip = engine::AudioClips::Load("Sounds/UI/shop_buy");
    return panel.root;
}

// Nine cards in a grid, one for each specialisation, each tappable over its whole surface. The
// component receives the cards as a list of SpecialiseButton records and one click handler that is
// told the type's number.
engine::GameObject* BuildSpecialiseOverlay(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UISpecialiseOverlay", parent, {500, 760}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UISpecialiseOverlay>();
    panel.title->set_text(T(TranslationKeys::SpecialiseRoom));
    popup->NormalBackground = kit::KitSprite("card");
    // Prices in the two currencies differ only while they can be paid, blue for boss and green for
    // soft; a price that cannot be paid is red in both.
    popup->CanAffordBossSprite = kit::KitSprite("button_blue");
    popup->CantAffordBossSprite = kit::KitSprite("button_red");
    popup->CanAffordSoftSprite = kit::KitSprite("button_green");
    popup->CantAffordSoftSprite = kit::KitSprite("button_red");
    // Relies on the office types being numbered 1 to 9 without a gap. The number is the type,
    // while i counts from 0 for the grid: id 5 gives i = 4, column 4 % 3 = 1 and row 4 / 3 = 1, so
    // the card stands at 150, 200. A tenth type needs a longer loop and a fourth row.
    for (int id = 1; id <= 9; ++id) {
        const auto type = static_cast<OfficeType>(id);
        const int i = id - 1;
        ui::Image* back =
            ui::NewImage("SpecialiseButton" + std::to_string(id), panel.body, Color::white(), popup->NormalBackground);
        back->type = ui::Image::Type::Sliced;
        TopLeft(back->rectTransform(), {static_cast<float>(i % 3) * 150.f, static_cast<float>(i / 3) * 200.f},
                {144, 192});
        // The card's background is the button's target, so it keeps its raycasts. Everything laid
        // on it below has them off or is a caption, which makes the whole card one button.
        auto* button = back->gameObject()->AddComponent<ui::Button>();
        button->targetGraphic = back;
        SpecialiseButton b;
        b.Type = type;
        b.Button = button;
        b.BackgroundImage = back;
        b.NameText = Text(back->transform(), "NameText", 18);
        TopCentre(b.NameText->rectTransform(), 6, {132, 30});
        b.DeskImage = Picture(back->transform(), "DeskImage", nullptr);
        TopCentre(b.DeskImage->rectTransform(), 40, {72, 60}, -20);
        b.EffectImage = Picture(back->transform(), "EffectImage", nullptr);
        TopCentre(b.EffectImage->rectTransform(), 44, {40, 40}, 40);
        // Only a coloured plate behind the price and no button of its own. It starts with the
        // affordable soft look; the four sprites set above are there to replace it.
        b.PriceBackGround =
            ui::NewImage("PriceBackGround", back->transform(), Color::white(), popup->CanAffordSoftSprite);
        b.PriceBackGround->type = ui::Image::Type::Sliced;
        b.PriceBackGround->raycastTarget = false;
        kit::Place(b.PriceBackGround->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 8}, {128, 48});
        b.PriceText =
            Text(back->transform(), "PriceText", 20, kit::Wrap::OneLine, engine::TextAnchor::MiddleCenter, kit::kWhite);
        kit::Place(b.PriceText->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 8}, {116, 48});
        b.LockImage = Picture(back->transform(), "Lock", kit::KitSprite("lock"));
        kit::Place(b.LockImage->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 72});
        // The record is copied into the list, so it may only be added once all its fields are set;
        // a later change to b would not reach the popup.
        popup->SpecialiseButtons.push_back(b);
        // Passes the type's number from 1 to 9, not the place in the list, which is one lower.
        button->onClick.Add([p = engine::Ref<UISpecialiseOverlay>(popup), id] {
            if (auto* o = p.get()) o->OnSelectButtonClick(id);
        });
    }
    panel.close->onClick.Add(popup, &UISpecialiseOverlay::OnClickClose);
    return panel.root;
}

// ---------------------------------------------------------------- need room, machine, playground

engine::GameObject* BuildNeedRoomPopup(engine::Transform* parent) {
    // The popup of a need room: picture and capacity on top, the upgrade in the middle, and the
    // sell button with its note at the bottom. Fixed captions are written here; what depends on
    // the room goes through the component's fields.
    kit::Panel panel = kit::BuildPanel("UISpecialRoomPopup", parent, {480, 640}, kit::HeaderColour::Orange);
    auto* popup = panel.root->AddComponent<UISpecialRoomPopup>();
    popup->HeadText = panel.title;
    ui::Image* room = Picture(panel.body, "RoomImage", nullptr);
    TopCentre(room->rectTransform(), 0, {300, 150});
    popup->RoomImage = room;
    ui::Text* capacityHead = Text(panel.body, "CapacityHead", 24, kit::Wrap::OneLine, engine::TextAnchor::MiddleLeft);
    TopLeft(capacityHead->rectTransform(), {0, 160}, {300, 40});
    capacityHead->set_text(T("capacity"));
    ui::Text* capacity = Text(panel.body, "CapacityValue", 32, kit::Wrap::OneLine, engine::TextAnchor::MiddleRight);
    TopLeft(capacity->rectTransform(), {312, 158}, {120, 44});
    capacity->fontStyle = engine::FontStyle::Bold;
    popup->CapacityValue = capacity;
    ui::Image* ready = Sliced(panel.body, "UpgradeReadyBanner", "banner_ready");
    TopCentre(ready->rectTransform(), 212, {432, 54});
    ui::Text* readyText =
        Text(ready->transform(), "Text", 22, kit::Wrap::OneLine, engine::TextAnchor::MiddleCenter, kit::kWhite);
    kit::Inset(readyText->rectTransform(), 16, 4, 16, 4);
    readyText->set_text(T(TranslationKeys::Upgrade));
    // Lies exactly over the ready banner, same place and size. Both are left active here and
    // handed over as objects, so the component has to show the fitting one and hide the other.
    ui::Image* done = Sliced(panel.body, "UpgradeDoneBanner", "banner_done");
    TopCentre(done->rectTransform(), 212, {432, 54});
    ui::Image* doneTick = Picture(done->transform(), "Done", kit::KitSprite("done"));
    kit::Place(doneTick->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {44, 44});
    popup->UpgradeReadyBanner = ready->gameObject();
    popup->UpgradeDoneBanner = done->gameObject();
    kit::PriceButton* buy = Price(panel.body, "UpgradeButton", {240, 70});
    TopCentre(Rect(buy->transform()), 276, {240, 70});
    // The price button goes into four fields: its object to show or hide it, the button, its look,
    // and the price text. All of them refer to the one widget.
    popup->PurchaseButton = buy->gameObject();
    popup->UpgradeButton = buy->button;
    popup->UpgradePriceLook = buy;
    popup->UpgradeButtonPrice = buy->priceText;
    buy->button->onClick.Add(popup, &UISpecialRoomPopup::OnUpgradeClick);
    // Starts 66 above the bottom edge, which leaves 6 over the 60 high sell button. It may take
    // several lines, unlike the captions.
    ui::Text* info = Text(panel.body, "RemoveRoomInfo", 20, kit::Wrap::Lines);
    kit::Place(info->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 66}, {432, 56});
    popup->RemoveRoomInfo = info;
    ui::Button* sell =
        BottomButton(panel.body, "SellButton", kit::ButtonColour::Red, 0, {240, 60}, T(TranslationKeys::SellRoom));
    popup->RemoveLevelButton = sell;
    sell->onClick.Add(popup, &UISpecialRoomPopup::RemoveRoomClick);
    panel.close->onClick.Add(popup, &UISpecialRoomPopup::OnClickClose);
    return panel.root;
}

// The popup of a vending machine. Poster, machine and the charges stand side by side in the upper
// part, with the charges as a column of heading, current number and maximum. The out-of-order
// banner and the refill button follow below.
engine::GameObject* BuildRefillPopup(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIRefillMachine", parent, {480, 600}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UIRefillMachine>();
    popup->HeadText = panel.title;
    ui::Image* poster = Picture(panel.body, "PosterImage", nullptr);
    TopLeft(poster->rectTransform(), {0, 0}, {180, 220});
    ui::Image* machine = Picture(panel.body, "MachineImage", nullptr);
    TopLeft(machine->rectTransform(), {196, 10}, {110, 200});
    popup->PosterImage = poster;
    popup->MachineImage = machine;
    ui::Text* chargesHead = Text(panel.body, "ChargesHead", 22);
    TopLeft(chargesHead->rectTransform(), {316, 20}, {136, 34});
    ui::Text* current = Text(panel.body, "CurrentCharges", 44);
    TopLeft(current->rectTransform(), {316, 60}, {136, 56});
    current->fontStyle = engine::FontStyle::Bold;
    ui::Text* maximum = Text(panel.body, "MaximumCharges", 22);
    TopLeft(maximum->rectTransform(), {316, 120}, {136, 34});
    popup->ChargesHead = chargesHead;
    popup->CurrentCharges = current;
    popup->MaximumCharges = maximum;
    ui::Image* out = Sliced(panel.body, "OutOfOrderBlock", "banner_out");
    TopLeft(out->rectTransform(), {0, 236}, {452, 58});
    ui::Text* outText =
        Text(out->transform(), "OutOfOrder", 26, kit::Wrap::OneLine, engine::TextAnchor::MiddleCenter, kit::kWhite);
    kit::Inset(outText->rectTransform(), 16, 4, 16, 4);
    outText->fontStyle = engine::FontStyle::Bold;
    // The banner is kept as an object apart from its text, so that the component can hide the
    // whole block, background included, while the text only carries the wording.
    popup->OutOfOrderBlock = out->gameObject();
    popup->OutOfOrder = outText;
    ui::Text* recharge = Text(panel.body, "Recharge", 26);
    TopCentre(recharge->rectTransform(), 306, {452, 36});
    popup->Recharge = recharge;
    kit::PriceButton* buy = Price(panel.body, "RefillButton", {260, 76});
    kit::Place(Rect(buy->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6}, {260, 76});
    // The price button serves as the currency picture too: the component changes its look through
    // this field and the amount through the text below.
    popup->CurrencyImage = buy;
    popup->RechargeCost = buy->priceText;
    buy->button->onClick.Add(popup, &UIRefillMachine::OnRefillButtonClick);
    panel.close->onClick.Add(popup, &UIRefillMachine::OnClickClose);
    return panel.root;
}

// The popup of the playground, laid out like the refill popup but with one centred picture and no
// charges. Its price button leads to OnRefillClick of UIRepairRoom.
engine::GameObject* BuildRepairPopup(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIRepairRoom", parent, {480, 560}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UIRepairRoom>();
    popup->HeadText = panel.title;
    ui::Image* room = Picture(panel.body, "RoomImage", nullptr);
    TopCentre(room->rectTransform(), 0, {240, 200});
    popup->RoomImage = room;
    ui::Image* out = Sliced(panel.body, "OutOfOrderBlock", "banner_out");
    TopLeft(out->rectTransform(), {0, 214}, {432, 58});
    ui::Text* outText =
        Text(out->transform(), "OutOfOrderText", 26, kit::Wrap::OneLine, engine::TextAnchor::MiddleCenter, kit::kWhite);
    kit::Inset(outText->rectTransform(), 16, 4, 16, 4);
    outText->fontStyle = engine::FontStyle::Bold;
    popup->OutOfOrderBlock = out->gameObject();
    popup->OutOfOrderText = outText;
    ui::Text* repair = Text(panel.body, "RepairHeadText", 26);
    TopCentre(repair->rectTransform(), 286, {432, 36});
    popup->RepairHeadText = repair;
    kit::PriceButton* buy = Price(panel.body, "RepairButton", {260, 76});
    kit::Place(Rect(buy->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6}, {260, 76});
    popup->ButtonImage = buy;
    popup->RepairPriceText = buy->priceText;
    buy->button->onClick.Add(popup, &UIRepairRoom::OnRefillClick);
    panel.close->onClick.Add(popup, &UIRepairRoom::OnClickClose);
    return panel.root;
}

// ---------------------------------------------------------------- side-room purchase

engine::GameObject* BuildAddonHolder(engine::Transform* parent) {
    // A heading with an area for cards beneath it. Both rectangles are stretched to the parent's
    // width and have no height yet, since the number of cards is not known here. The parts hang
    // from the top edge, so they keep their place when a height is set later.
    RectTransform* root = ui::NewRect("AddonHolder", parent, {0, 1}, {1, 1}, {0, 0}, {0, 0});
    auto* holder = root->gameObject()->AddComponent<AddonHolder>();
    ui::Text* head = Text(root, "HeadText", 24, kit::Wrap::OneLine, engine::TextAnchor::MiddleLeft);
    kit::Place(head->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 34});
    head->fontStyle = engine::FontStyle::Bold;
    RectTransform* slots = ui::NewRect("CardSlotParent", root, {0, 1}, {1, 1}, {0, 0}, {0, 0});
    // Starts 38 below the top, which is the heading's 34 and a gap of 4.
    kit::Place(slots, {0, 1}, {1, 1}, {0.5f, 1}, {0, -38}, {0, 0});
    holder->HeadText = head;
    holder->CardSlotParent = slots;
    return root->gameObject();
}

// One purchasable side room, as a template of its own. As with the specialise card, the component
// on the root holds the parts and takes the click, so each card answers for its own room.
engine::GameObject* BuildRoomCard(engine::Transform* parent) {
    RectTransform* root = ui::NewRect("AdditionalRoomCard", parent, {0, 1}, {0, 1}, {0, 0}, {144, 196});
    ui::Image* card = Sliced(root, "Card", "card");
    kit::Inset(card->rectTransform(), 0, 0, 0, 0);
    auto* roomCard = root->gameObject()->AddComponent<AdditionalRoomCard>();
    ui::Text* head = Text(root, "HeadText", 18);
    TopCentre(head->rectTransform(), 4, {132, 28});
    ui::Image* poster = Picture(root, "PosterImage", nullptr);
    TopCentre(poster->rectTransform(), 34, {96, 96});
    ui::Text* unlock = Text(root, "UnlockText", 18);
    TopCentre(unlock->rectTransform(), 130, {132, 24});
    kit::PriceButton* buy = Price(root, "BuyButton", {132, 50});
    kit::Place(Rect(buy->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6}, {132, 50});
    roomCard->HeadText = head;
    roomCard->PosterImage = poster;
    roomCard->UnlockText = unlock;
    roomCard->PriceText = buy->priceText;
    roomCard->PurchaseButtonImage = buy;
    buy->button->onClick.Add(roomCard, &AdditionalRoomCard::OnButtonClick);
    return root->gameObject();
}

engine::GameObject* BuildAddSideRoom(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIAddSideRoom", parent, {500, 900}, kit::HeaderColour::Orange);
    auto* popup = panel.root->AddComponent<UIAddSideRoom>();
    popup->HeadText = panel.title;
    // An empty area over the whole body. The holders and cards in it are made by the component
    // from the two templates loaded below, so this builder does not depend on which side rooms
    // exist.
    RectTransform* slot = ui::NewRect("CardHolderSlot", panel.body, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    kit::Inset(slot, 0, 0, 0, 0);
    popup->CardHolderSlot = slot;
    popup->CardHolderPrefab = engine::Templates::Load(tower_popups::kAddonHolder);
    popup->CardPrefab = engine::Templates::Load(tower_popups::kRoomCard);
    panel.close->onClick.Add(popup, &UIAddSideRoom::OnClickClose);
    return panel.root;
}

// ---------------------------------------------------------------- transport

engine::GameObject* BuildStairsUpgrade(engine::Transform* parent, bool lift) {
    // Builds the stairs popup and, with lift set, the lift's popup, which is the same upgrade part
    // with a cabin counter beneath and a panel 180 higher for it.
    kit::Panel panel = kit::BuildPanel(lift ? "UIStairsUpgradeElevator" : "UIStairsUpgrade", parent,
                                       {480, lift ? 660.f : 480.f}, kit::HeaderColour::Blue);
    // The lift's component derives from the stairs' component, so the shared part below is filled
    // through the base pointer whichever was added.
    UIStairsUpgrade* popup =
        lift ? panel.root->AddComponent<UIStairsUpgradeElevator>() : panel.root->AddComponent<UIStairsUpgrade>();
    popup->HeadText = panel.title;
    // One pass per side, with the right side shifted by 252. The 180 wide picture starts 10
    // further in than the 200 wide name, so both share a centre: 10 + 90 = 100 on the left, 262 +
    // 90 = 352 on the right.
    for (int side = 0; side < 2; ++side) {
        const char* name = side == 0 ? "Left" : "Right";
        ui::Image* icon = Picture(panel.body, std::string(name) + "Image", nullptr);
        TopLeft(icon->rectTransform(), {side == 0 ? 10.f : 262.f, 0}, {180, 180});
        ui::Text* text = Text(panel.body, std::string(name) + "Name", 24);
        TopLeft(text->rectTransform(), {side == 0 ? 0.f : 252.f, 186}, {200, 36});
        (side == 0 ? popup->LeftImage : popup->RightImage) = icon;
        (side == 0 ? popup->LeftName : popup->RightName) = text;
    }
    ui::Image* arrow = Picture(panel.body, "Arrow", kit::KitSprite("arrow_right"));
    TopCentre(arrow->rectTransform(), 70, {56, 48});
    kit::PriceButton* buy = Price(panel.body, "ConfirmButton", {260, 76});
    TopCentre(Rect(buy->transform()), 236, {260, 76});
    popup->ConfirmButton = buy;
    popup->PriceText = buy->priceText;
    buy->button->onClick.Add(popup, &UIStairsUpgrade::OnUpgradeButtonClick);
    if (lift) {
        // The cast needs no check, because the same flag chose the component's type above. The two
        // conditions have to stay in step.
        auto* elevator = static_cast<UIStairsUpgradeElevator*>(popup);
        // Begins at 330, below the confirm button that ends at 236 + 76 = 312. The cabins have
        // their own price button, so buying a cabin and upgrading the lift are separate clicks.
        ui::Image* counter = Sliced(panel.body, "CabinCounter", "cabin_counter");
        TopLeft(counter->rectTransform(), {0, 330}, {452, 150});
        ui::Text* cabinText =
            Text(counter->transform(), "CabinText", 22, kit::Wrap::OneLine, engine::TextAnchor::MiddleLeft);
        TopLeft(cabinText->rectTransform(), {110, 12}, {320, 34});
        ui::Text* count = Text(counter->transform(), "LiftCabinCounter", 40, kit::Wrap::OneLine,
                               engine::TextAnchor::MiddleCenter, kit::kWhite);
        TopLeft(count->rectTransform(), {14, 36}, {84, 76});
        count->fontStyle = engine::FontStyle::Bold;
        kit::PriceButton* cabin = Price(counter->transform(), "BuyLiftCabinButton", {240, 70});
        TopLeft(Rect(cabin->transform()), {150, 58}, {240, 70});
        cabin->button->onClick.Add(elevator, &UIStairsUpgradeElevator::OnCabinClick);
        elevator->CabinText = cabinText;
        elevator->LiftCabinCounter = count;
        elevator->BuyLiftCabinButton = cabin;
        elevator->BuyLiftCabinText = cabin->priceText;
    }
    panel.close->onClick.Add(popup, &UIStairsUpgrade::OnClickClose);
    return panel.root;
}

// ---------------------------------------------------------------- upgrade overview and confirmation

engine::GameObject* BuildUpgradeRoom(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIUpgradeRoom", parent, {500, 820}, kit::HeaderColour::Blue);
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    auto* popup = panel.root->AddComponent<UIUpgradeRoom>();
    panel.title->set_text(T(TranslationKeys::Upgrade));
    popup->GreenBuyButton = kit::KitSprite("button_green");
    popup->RedBuyButton = kit::KitSprite("button_red");
    float y = 0;
    // Roles() decides which rows there are and in what order. Rows are 80 high at a step of 86, so
    // the third starts at 172. The panel's height is fixed, so more roles need a higher panel.
    for (OfficeType type : UIUpgradeRoom::Roles()) {
        // The role's name is added to the objects' names to tell the rows apart in the tree.
        const std::string role = EnumToString(type);
        ui::Image* row = Sliced(panel.body, "Row_" + role, "card");
        TopLeft(row->rectTransform(), {0, y}, {452, 80});
        UIUpgradeRoom::Row r;
        r.OfficeName =
            Text(row->transform(), "OfficeName_" + role, 22, kit::Wrap::OneLine, engine::TextAnchor::MiddleLeft);
        TopLeft(r.OfficeName->rectTransform(), {14, 6}, {220, 34});
        r.UpgradePrice =
            Text(row->transform(), "UpgradePrice_" + role, 20, kit::Wrap::OneLine, engine::TextAnchor::MiddleLeft);
        TopLeft(r.UpgradePrice->rectTransform(), {14, 42}, {220, 30});
        ui::Button* buy = kit::NewButton(row->transform(), "Button_" + role, kit::ButtonColour::Green, {180, 60},
                                         T(TranslationKeys::Upgrade));
        kit::Place(Rect(buy->transform()), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {180, 60});
        // The handler takes a plain number, so the type is converted here; each button captures
        // its own. The Ref turns the click into nothing once the popup is gone.
        buy->onClick.Add([p = engine::Ref<UIUpgradeRoom>(popup), id = static_cast<int>(type)] {
            if (auto* o = p.get()) o->OnUpgradeButtonClick(id);
        });
        r.Button = buy;
        // Shares its place at the right edge with the buy button. Both are created for each row,
        // and the component decides which of them is seen.
        r.NotResearched = Text(row->transform(), "NotResearched_" + role, 20, kit::Wrap::Lines);
        kit::Place(r.NotResearched->rectTransform(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {190, 60});
        // Stored by type, so the component finds a row without knowing its position. A type listed
        // twice would replace the first record, though both rows would remain on screen.
        popup->Rows[type] = r;
        y += 86;
    }
    panel.close->onClick.Add(popup, &UIUpgradeRoom::OnClickClose);
    return panel.root;
}

engine::GameObject* BuildUpgradeInfo(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIUpgradeInfoPopup", parent, {480, 640}, kit::HeaderColour::Blue);
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    auto* popup = panel.root->AddComponent<UIUpgradeInfoPopup>();
    popup->Headline = panel.title;
    ui::Image* circle = Picture(panel.body, "EmployeeCircleImage", nullptr);
    TopCentre(circle->rectTransform(), 0, {110, 110});
    // A child of the circle and 10 smaller on each side, so the face measures 90 by 90 and moves
    // with its frame.
    ui::Image* face = Picture(circle->transform(), "EmployeeHeadImage", nullptr);
    kit::Inset(face->rectTransform(), 10, 10, 10, 10);
    popup->EmployeeCircleImage = circle;
    popup->EmployeeHeadImage = face;
    // All five texts share the left edge and width and differ in place, height and size. The
    // heights and places have to be kept in step by hand: the first description runs from 156 to
    // 226 and the next heading starts at 232.
    auto text = [&](const char* name, float y, float h, int size, kit::Wrap wrap) {
        ui::Text* t = Text(panel.body, name, size, wrap, engine::TextAnchor::UpperLeft);
        TopLeft(t->rectTransform(), {0, y}, {432, h});
        return t;
    };
    popup->CurrentLevel = text("CurrentLevel", 120, 34, 24, kit::Wrap::OneLine);
    popup->CurrentLevelDescription = text("CurrentLevelDescription", 156, 70, 20, kit::Wrap::Lines);
    popup->UpgradeHeadText = text("UpgradeHeadText", 232, 34, 24, kit::Wrap::OneLine);
    popup->UpgradeLevelText = text("UpgradeLevelText", 268, 34, 22, kit::Wrap::OneLine);
    popup->UpgradeLevelDescription = text("UpgradeLevelDescription", 304, 70, 20, kit::Wrap::Lines);
    ui::Button* buy = BottomButton(panel.body, "PurchaseButton", kit::ButtonColour::Green, 0, {260, 70}, "");
    popup->PurchaseButton = buy->gameObject();
    // The caption is kept as a field because the component writes it.
    popup->ButtonText = kit::ButtonLabel(buy);
    buy->onClick.Add(popup, &UIUpgradeInfoPopup::OnButtonClick);
    // Stands on the bottom edge like the purchase button and has the same height of 70, so the two
    // cover each other. The button's object and this text are both handed over, for the component
    // to show the one that applies.
    ui::Text* note = Text(panel.body, "NotResearchedText", 22, kit::Wrap::Lines);
    kit::Place(note->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {432, 70});
    popup->NotResearchedText = note;
    panel.close->onClick.Add(popup, &UIUpgradeInfoPopup::OnClickClose);
    return panel.root;
}

// The first registration of a path wins: a template that is already there, from wherever it came,
// is kept and the builder is dropped. This also makes repeated calls harmless.
void RegisterIfMissing(const char* path, engine::Template::Builder builder) {
    if (!engine::Templates::Load(path)) engine::Templates::Register(path, std::move(builder));
}

}  // namespace

// Can be called any number of times, as each path is tested first. The builders take nothing but
// the parent, so those with a second parameter are wrapped in a lambda that fixes it; that is how
// one function yields the advanced and the last level's popup, and another the stairs' and the
// lift's. A new popup needs a line here, or its path finds no template.
void RegisterTowerPopupTemplates() {
    RegisterIfMissing(tower_popups::kSpecialiseSlot, BuildSpecialiseSlot);
    RegisterIfMissing(tower_popups::kRoomBasic, BuildRoomPopupBasic);
    RegisterIfMissing(tower_popups::kRoomAdvanced,
                      [](engine::Transform* p) { return BuildRoomPopupAdvanced(p, true); });
    RegisterIfMissing(tower_popups::kRoomMax, [](engine::Transform* p) { return BuildRoomPopupAdvanced(p, false); });
    RegisterIfMissing(UISpecialiseOverlay::kTemplatePath, BuildSpecialiseOverlay);
    RegisterIfMissing(tower_popups::kNeedRoom, BuildNeedRoomPopup);
    RegisterIfMissing(tower_popups::kRefill, BuildRefillPopup);
    RegisterIfMissing(tower_popups::kRepair, BuildRepairPopup);
    RegisterIfMissing(tower_popups::kAddonHolder, BuildAddonHolder);
    RegisterIfMissing(tower_popups::kRoomCard, BuildRoomCard);
    RegisterIfMissing(tower_popups::kAddSideRoom, BuildAddSideRoom);
    RegisterIfMissing(tower_popups::kStairsUpgrade, [](engine::Transform* p) { return BuildStairsUpgrade(p, false); });
    RegisterIfMissing(tower_popups::kLiftUpgrade, [](engine::Transform* p) { return BuildStairsUpgrade(p, true); });
    RegisterIfMissing(UIUpgradeRoom::kTemplatePath, BuildUpgradeRoom);
    RegisterIfMissing(UIUpgradeInfoPopup::kTemplatePath, BuildUpgradeInfo);
    RegisterNextLevelPanelTemplate();
}

// Registering first means that no start-up step has to come before the first popup. A path that
// nobody registered gives an empty reference, which the caller has to test, as OpenTowerPopup
// does.
engine::TemplateRef LoadTowerPopupTemplate(const std::string& path) {
    RegisterTowerPopupTemplates();
    return engine::Templates::Load(path);
}

}  // namespace game

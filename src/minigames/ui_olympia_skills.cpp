/*
 * Runs the minigame menu, a popup with one tab for choosing a character and starting a game and
 * another for buying upgrades. Awake fetches the services and writes the fixed texts; OnOpen then
 * works out the attempts left today, which the texts, the countdown in Update and the start
 * buttons all rely on. Purchases are passed to OlympiaService, and RefreshUpgradeTab redraws the
 * figures from the user's data afterwards. BuildMenu assembles the widgets, stores them in the
 * menu's fields and connects the clicks, and LoadTemplate registers it.
 */
#include "minigames/ui_olympia_skills.h"

#include "config/load_parts_of_config.h"
#include "engine/io/culture.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/popup/popup_style.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "minigames/olympia_service.h"
#include "minigames/olympia_templates.h"
#include "minigames/ui_olympia_timer.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;
using engine::Vector2;

namespace {

std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }

// Accepts an empty reference, so the callers can fill their texts without testing each one.
void SetText(const engine::Ref<ui::Text>& text, const std::string& value) {
    if (text) text->set_text(value);
}

// Changes the picture alone and leaves the button pressable. A null sprite keeps the current
// picture instead of blanking the button.
void SetImage(ui::Button* button, const engine::SpritePtr& sprite) {
    if (!button || !sprite) return;
    if (auto* image = button->GetComponent<ui::Image>()) image->sprite = sprite;
}

/// "Lv. 25": the level a locked game or skill opens at.
std::string UnlockLevelText() {
    return T(TranslationKeys::ShortLevel) + " " + std::to_string(LoadPartsOfConfig::GetOlympiaRowUnlock());
}

}  // namespace

// Either service may be absent; the pointers then stay null and the other methods test them before
// use.
void UIOlympiaSkills::Awake() {
    // No base creation step: the menu has no animator and closes at once.
    olympiaService_ = ServiceManager::TryGetService<OlympiaService>();
    userService_ = ServiceManager::TryGetService<UserService>();
    // Removing before adding keeps this menu subscribed once, however often the line runs. Changes
    // made elsewhere reach the upgrade tab through this event; OnDestroy takes the subscription
    // back.
    if (olympiaService_) olympiaService_->UpdateSkillUI.RemoveThenAdd(this, &UIOlympiaSkills::RefreshUpgradeTab);
    SetText(HeadText, T(TranslationKeys::OlympiaHeadText));
    SetText(CharacterButtonText, T(TranslationKeys::OlympiaCharacterButtonText));
    SetText(UpgradeButtonText, T(TranslationKeys::OlympiaUpgradeButtonText));
    SetText(StrengthText, T(TranslationKeys::OlympiaAttributeStrength));
    SetText(StaminaText, T(TranslationKeys::OlympiaAttributeStamina));
    SetText(PrecisionText, T(TranslationKeys::OlympiaAttributePrecision));
    SetText(CoolnessText, T(TranslationKeys::OlympiaAttributeCoolness));
    SetText(ThrowNameText, T(TranslationKeys::OlympiaThrowGame));
    SetText(RawNameText, T(TranslationKeys::OlympiaRawGame));
    SetText(RawSkillOneName, T(TranslationKeys::OlympiaSkillRawOne));
    SetText(RawSkillTwoName, T(TranslationKeys::OlympiaSkillRawTwo));
    SetText(ThrowSkillOneName, T(TranslationKeys::OlympiaSkillThrowOne));
    SetText(ThrowSkillTwoName, T(TranslationKeys::OlympiaSkillThrowTwo));
    SetText(AllSkillsBoostName, T(TranslationKeys::OlympiaSkillBoostAll));
    // Has to come after both service lookups, because the refresh returns at once when either is
    // null.
    RefreshUpgradeTab();
}

void UIOlympiaSkills::Start() { ShowPreviewSkin(); }

// Takes this object off the service's event, which would otherwise keep calling a destroyed menu.
// The service is looked up again instead of using the stored pointer, so one that has already left
// the registry isn't touched.
void UIOlympiaSkills::OnDestroy() {
    if (OlympiaService* service = ServiceManager::TryGetService<OlympiaService>())
        service->UpdateSkillUI.Remove(this, &UIOlympiaSkills::RefreshUpgradeTab);
}

// Puts the user's chosen character on the preview. It runs at the start and after each new pick,
// and does nothing without a preview or a user.
void UIOlympiaSkills::ShowPreviewSkin() {
    engine::spine::SkeletonGraphic* preview = CharacterPreview.get();
    UserData* user = userService_ ? userService_->User() : nullptr;
    if (!preview || !user) return;
    preview->Initialize();
    // A chosen name that the skeleton data doesn't know is skipped, and the preview keeps the skin
    // it has.
    if (preview->skeletonDataAsset && preview->skeletonDataAsset->HasSkin(user->ChosenOlympiaCharacter)) {
        // Written in both places: the skeleton on screen changes now, and the name is there for a
        // later Initialize to start from.
        preview->initialSkinName = user->ChosenOlympiaCharacter;
        preview->skeleton().SetSkin(user->ChosenOlympiaCharacter);
    }
    // Changing the skin alone can leave attachments of the old one in the slots. Resetting the
    // slots picks up the new skin's attachments, and applying the animation state afterwards puts
    // the current pose back over the setup pose.
    preview->skeleton().SetSlotsToSetupPose();
    preview->state().Apply(preview->skeleton());
}

// Opens on the character tab and brings attempts and button looks up to date. Without the service
// or a user it stops after choosing the tab.
void UIOlympiaSkills::OnOpen(PopupDataPtr data) {
    UIPopup<IPopupData>::OnOpen(std::move(data));
    tomorrow = OlympiaService::Today().AddDays(1);
    // This also writes the attempt texts, from counts that may be old at this point; they are
    // written again below once the new counts are known.
    OnCharacterClick();
    UserData* user = userService_ ? userService_->User() : nullptr;
    if (!olympiaService_ || !user) return;
    // Must run before the played counters are read, so that the counts below reflect the service's
    // daily check.
    olympiaService_->CheckDailyAttempts();
    const int max = OlympiaService::MaxAttempts();
    // The user's data stores games played, the menu shows games left: with a maximum of 3 and 1
    // played, 2 remain.
    throwAttempts = max - user->OlympiaGameThrowPlayedToday;
    rowAttempts = max - user->OlympiaGameRawPlayedToday;
    WriteAttemptTexts();
    const bool throwOpen = user->OlympiaGameThrowPlayedToday != max;
    // Grey is just the look of a used-up game. The refusal itself happens in the click handlers,
    // which test the attempts.
    if (OlympiaThrowButton) OlympiaThrowButton->sprite = throwOpen ? RegularButton : GreyButton;
    if (StaplerOutline) StaplerOutline->effectColor = throwOpen ? ButtonActiveOutline : ButtonInactiveOutline;
    // Rowing has a second condition: it must be unlocked as well as have attempts left.
    const bool rowOpen = user->OlympiaGameRawPlayedToday != max && user->OlympiaRowUnlocked;
    if (OlympiaRowButton) OlympiaRowButton->sprite = rowOpen ? RegularButton : GreyButton;
    if (RowOutline) RowOutline->effectColor = rowOpen ? ButtonActiveOutline : ButtonInactiveOutline;
}

// Writes the attempts left, such as "2 / 3", from the stored counts, so callers update
// throwAttempts and rowAttempts first. While rowing is locked, or there is no user, its text names
// the unlock level instead.
void UIOlympiaSkills::WriteAttemptTexts() {
    UserData* user = userService_ ? userService_->User() : nullptr;
    const std::string max = std::to_string(OlympiaService::MaxAttempts());
    SetText(ThrowAmountText, std::to_string(throwAttempts) + " / " + max);
    if (user && user->OlympiaRowUnlocked)
        SetText(RawAmountText, std::to_string(rowAttempts) + " / " + max);
    else
        SetText(RawAmountText, UnlockLevelText());
}

// Once a game has no attempts left, the countdown replaces its text each frame. That covers the "0
// / 3" written by WriteAttemptTexts, so the two methods need no agreement on who writes last.
void UIOlympiaSkills::Update() {
    const std::string countdown = OlympiaCountdown(tomorrow, OlympiaService::Now());
    if (rowAttempts <= 0) SetText(RawAmountText, countdown);
    if (throwAttempts <= 0) SetText(ThrowAmountText, countdown);
}

// Shows one plane and hides the other; OnUpgradeClick is the mirror image. Both planes fill the
// same area, so the two switches belong together, as do the two tab pictures.
void UIOlympiaSkills::OnCharacterClick() {
    WriteAttemptTexts();
    if (CharacterButtonImage) CharacterButtonImage->sprite = HighlightButton;
    if (UpgradeButtonImage) UpgradeButtonImage->sprite = RegularButton;
    if (CharacterPlane) CharacterPlane->SetActive(true);
    if (UpgradePlane) UpgradePlane->SetActive(false);
}

void UIOlympiaSkills::OnUpgradeClick() {
    if (CharacterButtonImage) CharacterButtonImage->sprite = RegularButton;
    if (UpgradeButtonImage) UpgradeButtonImage->sprite = HighlightButton;
    if (CharacterPlane) CharacterPlane->SetActive(false);
    if (UpgradePlane) UpgradePlane->SetActive(true);
}

// Ignores the press when no attempts are left. Otherwise the menu closes first and the service
// then starts the game. The count isn't lowered here; the next OnOpen reads it afresh.
void UIOlympiaSkills::OnThrowGameClick() {
    if (throwAttempts <= 0 || !olympiaService_) return;
    OnClickClose();
    olympiaService_->StartGame(OlympiaGames::ThrowStapler);
}

void UIOlympiaSkills::OnRawGameClick() {
    UserData* user = userService_ ? userService_->User() : nullptr;
    // The unlock is tested here too, because a locked rowing button looks grey but can still be
    // pressed.
    if (!user || !user->OlympiaRowUnlocked || rowAttempts <= 0 || !olympiaService_) return;
    OnClickClose();
    olympiaService_->StartGame(OlympiaGames::Row);
}

// The id is cast straight to the enum, so the numbers connected in BuildMenu have to match the
// values of OlympiaAttribute. The service decides whether the purchase goes through, and the tab
// is redrawn when it does.
void UIOlympiaSkills::OnAttributeUpgradeClick(int id) {
    if (olympiaService_ && olympiaService_->TryUpgradeAttribute(static_cast<OlympiaAttribute>(id))) RefreshUpgradeTab();
}

// Same pattern as for the attributes, with ids that have to match OlympiaSkills.
void UIOlympiaSkills::OnSkillUpgradeClick(int id) {
    if (olympiaService_ && olympiaService_->TryUpgradeSkill(static_cast<OlympiaSkills>(id))) RefreshUpgradeTab();
}

void UIOlympiaSkills::OnAllSkillsUpgradeClick() {
    if (olympiaService_ && olympiaService_->TryUpgradeAllSkillBoost()) RefreshUpgradeTab();
}

void UIOlympiaSkills::OnCharacterSelectClick() {
    if (!olympiaService_) return;
    // The pick is made by the service; the preview then reads the chosen character back from the
    // user's data.
    olympiaService_->SetRandomEmployee();
    ShowPreviewSkin();
}

// Redraws every value, price and price button on the upgrade tab. It redraws them all even after a
// single purchase, because spending points can make the other upgrades too expensive as well.
void UIOlympiaSkills::RefreshUpgradeTab() {
    UserData* user = userService_ ? userService_->User() : nullptr;
    if (!olympiaService_ || !user || !userService_) return;
    const auto& green = ResourcesHelper::OfferButtonsGreen();
    const auto& red = ResourcesHelper::OfferButtonsRed();
    // Picks the picture for something paid in boss points: green if the user can afford the price,
    // red if not. With 40 points, a price of 50 shows red.
    const auto bossButton = [&](int price) {
        return userService_->CanAfford(price, OfferType::BossPointOffer) ? green.at(OfferType::BossPointOffer)
                                                                         : red.at(OfferType::BossPointOffer);
    };
    // Ties an attribute to its three widgets. The members are references to the menu's own fields,
    // so the loop reaches the real widgets, and a new attribute needs just one more entry in the
    // table.
    struct Attribute {
        OlympiaAttribute type;
        engine::Ref<ui::Text>& value;
        engine::Ref<ui::Text>& price;
        engine::Ref<ui::Button>& button;
    };
    const Attribute attributes[] = {
        {OlympiaAttribute::Strength, StrengthValueText, StrengthUpgradeText, StrengthButton},
        {OlympiaAttribute::Stamina, StaminaValueText, StaminaUpgradeText, StaminaButton},
        {OlympiaAttribute::Precision, PrecisionValueText, PrecisionUpgradeText, PrecisionButton},
        {OlympiaAttribute::Coolness, CoolnessValueText, CoolnessUpgradeText, CoolnessButton}};
    for (const Attribute& a : attributes) {
        SetText(a.value, std::to_string(olympiaService_->GetOlympiaAttribute(a.type)));
        const int price = olympiaService_->GetPriceForAttribute(a.type);
        SetText(a.price, kit::Amount(HexavigesimalNumber(price)));
        SetImage(a.button.get(), bossButton(price));
    }

    // The same sum as in OnOpen, without the daily check, so the attempt texts also follow changes
    // announced by the service.
    const int max = OlympiaService::MaxAttempts();
    throwAttempts = max - user->OlympiaGameThrowPlayedToday;
    rowAttempts = max - user->OlympiaGameRawPlayedToday;
    WriteAttemptTexts();

    struct Skill {
        OlympiaSkills type;
        engine::Ref<ui::Text>& level;
        engine::Ref<ui::Text>& price;
        engine::Ref<ui::Button>& button;
    };
    const Skill skills[] = {{OlympiaSkills::RawOne, RawSkillOneLevel, RawSkillOnePrice, RowSkillOne},
                            {OlympiaSkills::RawTwo, RawSkillTwoLevel, RawSkillTwoPrice, RowSkillTwo},
                            {OlympiaSkills::ThrowOne, ThrowSkillOneLevel, ThrowSkillOnePrice, ThrowSkillOne},
                            {OlympiaSkills::ThrowTwo, ThrowSkillTwoLevel, ThrowSkillTwoPrice, ThrowSkillTwo}};
    for (const Skill& s : skills) {
        SetText(s.level, std::to_string(olympiaService_->SkillLevel(s.type)));
        // The unlock concerns the two rowing skills; the throwing skills are priced in any case.
        const bool rowing = s.type == OlympiaSkills::RawOne || s.type == OlympiaSkills::RawTwo;
        if (rowing && !user->OlympiaRowUnlocked) {
            // A locked skill still shows its level, but the price gives way to the unlock level on
            // a grey button, and the price lookup is skipped.
            SetImage(s.button.get(), GreyBosspoints);
            SetText(s.price, UnlockLevelText());
            continue;
        }
        const int price = olympiaService_->GetPriceForSkill(s.type);
        SetText(s.price, kit::Amount(HexavigesimalNumber(price)));
        SetImage(s.button.get(), bossButton(price));
    }

    // The config holds the gain per boost level as a fraction. With 0.25 per level and level 3 the
    // result is 0.25 * 3 * 100 = 75, shown as "+ 75%"; at level 0 it is "+ 0%".
    const float percent = LoadPartsOfConfig::OlympiaValues.SKillBoostUpgradePercent *
                          static_cast<float>(user->OlympiaAllSkillBoost) * 100;
    SetText(AllSkillsBoostEffect, "+ " + engine::culture::FormatGeneral(percent) + "%");
    const int boostPrice = olympiaService_->GetPriceForAllBoost();
    SetText(AllSkillsBoostPrice, kit::Amount(boostPrice));
    // The boost costs premium currency, so it is compared with that balance instead of using
    // bossButton. Having exactly the price counts as enough.
    SetImage(PremiumButton.get(), user->CurrentPremium() >= boostPrice ? green.at(OfferType::HardCurrencyOffer)
                                                                       : red.at(OfferType::HardCurrencyOffer));
}

// ---------------------------------------------------------------- template

namespace {

constexpr Color kInk{0.18f, 0.17f, 0.22f, 1};
constexpr Color kPanel{0.98f, 0.95f, 0.88f, 1};
constexpr Color kHeader{0.93f, 0.52f, 0.20f, 1};

// Uses one point for both anchors, so size is the real size and doesn't depend on the parent's.
RectTransform* Place(RectTransform* rect, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    rect->set_anchorMin(anchor);
    rect->set_anchorMax(anchor);
    rect->set_pivot(pivot);
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(position);
    return rect;
}

// A bold text measured from the parent's centre, empty until the menu writes it. The alignment
// matters for the upgrade names, which start at the left of their boxes.
ui::Text* Label(engine::Transform* parent, const std::string& name, int size, Color color, Vector2 position,
                Vector2 box, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    ui::Text* text = StyleLabel(ui::NewText(name, parent, ""), size, engine::FontStyle::Bold, color);
    text->alignment = alignment;
    Place(text->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, position, box);
    return text;
}

// A button that consists of its picture. The callers put their own texts on it afterwards.
ui::Button* ImageButton(engine::Transform* parent, const std::string& name, const engine::SpritePtr& sprite,
                        Vector2 position, Vector2 size) {
    ui::Button* button = ui::NewButton(name, parent, "", Color::white());
    Place(static_cast<RectTransform*>(button->transform()), {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    if (auto* image = button->GetComponent<ui::Image>()) image->sprite = sprite;
    // Done before any other text is added, so the search can find just the button's stock label.
    if (auto* label = button->GetComponentInChildren<ui::Text>(true)) label->gameObject()->SetActive(false);
    return button;
}

ui::Image* Icon(engine::Transform* parent, const std::string& name, const std::string& sprite, Vector2 position,
                float size) {
    ui::Image* image = ui::NewImage(name, parent, Color::white(), engine::Sprites::Load(sprite));
    // Keeps the picture from catching presses meant for the button it lies on.
    image->raycastTarget = false;
    Place(image->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, position, {size, size});
    return image;
}

/// A price button with its price text over the button's picture.
ui::Button* PriceButton(engine::Transform* parent, const std::string& name, Vector2 position,
                        engine::Ref<ui::Text>& price) {
    // The green picture is a starting value; RefreshUpgradeTab replaces it according to price and
    // balance.
    ui::Button* button = ImageButton(parent, name, ResourcesHelper::OfferButtonsGreen().at(OfferType::BossPointOffer),
                                     position, {150, 58});
    // Shifted to the right: the box spans x -26 to 70 on a button reaching from -75 to 75, which
    // leaves the left part of the picture uncovered.
    ui::Text* text = Label(button->transform(), name + "Price", 22, Color::white(), {22, 0}, {96, 46});
    if (auto* outline = text->gameObject()->AddComponent<ui::Outline>()) outline->effectColor = {0, 0, 0, 0.6f};
    // Hands the text back through the caller's reference, which in BuildMenu is a field of the
    // menu itself.
    price = text;
    return button;
}

// Builds the menu in one pass: frame and header, tabs, character plane, upgrade plane, then the
// fields and the click handlers. The handlers come last because they need both the buttons and the
// menu component.
engine::GameObject* BuildMenu(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("UIOlympiaSkills", parent);
    static_cast<RectTransform*>(root->transform())->StretchToParent();
    ui::Image* panel = ui::NewImage("Panel", root->transform(), kPanel);
    panel->rectTransform()->set_sizeDelta({500, 830});
    engine::Transform* p = panel->transform();
    const engine::SpritePtr highlight = OlympiaSprite("Graphics/Olympia/button_highlight", 0);
    const engine::SpritePtr regular = OlympiaSprite("Graphics/Olympia/button_regular", 0);
    const engine::SpritePtr grey = OlympiaSprite("Graphics/Olympia/button_grey", 0);

    RectTransform* header = ui::NewRect("Header", p, {0, 1}, {1, 1}, {0, 0}, {0, 86});
    // With the pivot on its upper edge the header hangs down from the top of the panel, 86 high,
    // instead of standing half above it.
    header->set_pivot({0.5f, 1});
    header->gameObject()->AddComponent<ui::Image>()->color = kHeader;
    ui::Text* head = Label(header, "HeadText", 34, Color::white(), {0, 0}, {340, 70});
    // The round close button of the game's other popups.
    ui::Image* closeFace = ui::NewImage("CloseButton", header, Color::white(), kit::KitSprite("button_close"));
    // Anchor and pivot are both at the right edge, so -14 is the gap between the button and the
    // header's border.
    Place(closeFace->rectTransform(), {1, 0.5f}, {1, 0.5f}, {-14, 0}, {60, 60});
    ui::Button* close = closeFace->gameObject()->AddComponent<ui::Button>();
    // This button is added to an existing image by hand, so it has to be told which graphic shows
    // its pressed and hover states.
    close->targetGraphic = closeFace;

    // The two tabs are 224 wide at -118 and 118, which leaves 12 between them. This one starts
    // highlighted, in keeping with the plane that is visible at first.
    ui::Button* characterTab = ImageButton(p, "CharacterButton", highlight, {-118, 300}, {224, 70});
    ui::Text* characterTabText =
        Label(characterTab->transform(), "CharacterButtonText", 26, Color::white(), {0, 0}, {200, 56});
    ui::Button* upgradeTab = ImageButton(p, "UpgradeButton", regular, {118, 300}, {224, 70});
    ui::Text* upgradeTabText =
        Label(upgradeTab->transform(), "UpgradeButtonText", 26, Color::white(), {0, 0}, {200, 56});

    // The character tab.
    RectTransform* characterPlane = ui::NewRect("CharacterPlane", p, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {480, 620});
    auto* preview = ui::NewUiObject("CharacterPreview", characterPlane)->AddComponent<engine::spine::SkeletonGraphic>();
    // Data and skin name are set before Initialize, which builds the skeleton from them; the
    // looping animation needs the state that exists after that. The skin is a starting one until
    // ShowPreviewSkin applies the user's choice.
    preview->skeletonDataAsset = OlympiaSkeletonData();
    preview->initialSkinName = "programmer_0";
    preview->raycastTarget = false;
    Place(preview->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-40, 170}, {170, 260});
    preview->Initialize();
    preview->state().SetAnimation(0, "idle", true);
    ui::Button* dice = ImageButton(characterPlane, "NewCharacterButton",
                                   engine::Sprites::Load("Graphics/Olympia/icon_dice"), {130, 130}, {96, 96});
    ui::Button* throwStart = ImageButton(characterPlane, "OlympiaThrowButton", regular, {0, -50}, {440, 130});
    Icon(throwStart->transform(), "Icon", "Graphics/icon_olympiaGame_Tackerweitwurf", {-150, 0}, 100);
    ui::Text* throwName = Label(throwStart->transform(), "ThrowNameText", 30, Color::white(), {50, 22}, {300, 46});
    ui::Text* throwAmount = Label(throwStart->transform(), "ThrowAmountText", 28, Color::white(), {50, -24}, {300, 42});
    ui::Button* rowStart = ImageButton(characterPlane, "OlympiaRowButton", regular, {0, -210}, {440, 130});
    Icon(rowStart->transform(), "Icon", "Graphics/icon_olympiaGame_Stuhlrudern", {-150, 0}, 100);
    ui::Text* rowName = Label(rowStart->transform(), "RawNameText", 30, Color::white(), {50, 22}, {300, 46});
    ui::Text* rowAmount = Label(rowStart->transform(), "RawAmountText", 28, Color::white(), {50, -24}, {300, 42});

    // The upgrade tab: four attributes, four skills and the boost, one a row.
    RectTransform* upgradePlane = ui::NewRect("UpgradePlane", p, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {480, 620});
    // Builds one line of the upgrade tab and returns its price button. Name, value and price texts
    // go directly into the references passed in.
    auto row = [&](int i, const std::string& name, engine::Ref<ui::Text>& label, engine::Ref<ui::Text>& value,
                   engine::Ref<ui::Text>& price, const std::string& buttonName) {
        // Rows are 66 apart and the buttons 58 high, so 8 stays free between them. Row 0 lies at
        // 270 and row 8 at 270 - 528 = -258, whose button ends at -287, still inside the plane's
        // lower edge at -310.
        const float y = 270 - 66.f * static_cast<float>(i);
        label = Label(upgradePlane, name, 22, kInk, {-130, y}, {200, 50}, engine::TextAnchor::MiddleLeft);
        value = Label(upgradePlane, name + "Value", 24, kInk, {20, y}, {80, 50});
        return PriceButton(upgradePlane, buttonName, {150, y}, price);
    };
    // The component must exist before the first row is built, because the rows write into its
    // fields.
    auto* menu = root->AddComponent<UIOlympiaSkills>();
    menu->StrengthButton = row(0, "StrengthText", menu->StrengthText, menu->StrengthValueText,
                               menu->StrengthUpgradeText, "StrengthButton");
    menu->StaminaButton =
        row(1, "StaminaText", menu->StaminaText, menu->StaminaValueText, menu->StaminaUpgradeText, "StaminaButton");
    menu->PrecisionButton = row(2, "PrecisionText", menu->PrecisionText, menu->PrecisionValueText,
                                menu->PrecisionUpgradeText, "PrecisionButton");
    menu->CoolnessButton = row(3, "CoolnessText", menu->CoolnessText, menu->CoolnessValueText,
                               menu->CoolnessUpgradeText, "CoolnessButton");
    // For the skills the middle column holds the level, where the attributes show their value.
    menu->RowSkillOne =
        row(4, "RawSkillOneName", menu->RawSkillOneName, menu->RawSkillOneLevel, menu->RawSkillOnePrice, "RowSkillOne");
    menu->RowSkillTwo =
        row(5, "RawSkillTwoName", menu->RawSkillTwoName, menu->RawSkillTwoLevel, menu->RawSkillTwoPrice, "RowSkillTwo");
    menu->ThrowSkillOne = row(6, "ThrowSkillOneName", menu->ThrowSkillOneName, menu->ThrowSkillOneLevel,
                              menu->ThrowSkillOnePrice, "ThrowSkillOne");
    menu->ThrowSkillTwo = row(7, "ThrowSkillTwoName", menu->ThrowSkillTwoName, menu->ThrowSkillTwoLevel,
                              menu->ThrowSkillTwoPrice, "ThrowSkillTwo");
    // The last row uses the middle column for the percentage text.
    menu->PremiumButton = row(8, "AllSkillsBoostName", menu->AllSkillsBoostName, menu->AllSkillsBoostEffect,
                              menu->AllSkillsBoostPrice, "PremiumButton");
    // PriceButton gave it the boss point picture, but the boost is paid in hard currency.
    menu->PremiumButton->GetComponent<ui::Image>()->sprite =
        ResourcesHelper::OfferButtonsGreen().at(OfferType::HardCurrencyOffer);
    // The row helper derived the names "AllSkillsBoostNameValue" and "PremiumButtonPrice"; these
    // two objects are renamed after their fields instead.
    menu->AllSkillsBoostEffect->gameObject()->set_name("AllSkillsBoostEffect");
    menu->AllSkillsBoostPrice->gameObject()->set_name("AllSkillsBoostPrice");

    menu->HeadText = head;
    menu->CharacterPlane = characterPlane->gameObject();
    menu->UpgradePlane = upgradePlane->gameObject();
    menu->CharacterButtonImage = characterTab->GetComponent<ui::Image>();
    menu->UpgradeButtonImage = upgradeTab->GetComponent<ui::Image>();
    menu->HighlightButton = highlight;
    menu->RegularButton = regular;
    menu->GreyButton = grey;
    menu->OlympiaThrowButton = throwStart->GetComponent<ui::Image>();
    menu->OlympiaRowButton = rowStart->GetComponent<ui::Image>();
    menu->CharacterButtonText = characterTabText;
    menu->UpgradeButtonText = upgradeTabText;
    menu->ThrowNameText = throwName;
    menu->ThrowAmountText = throwAmount;
    menu->RawNameText = rowName;
    menu->RawAmountText = rowAmount;
    menu->GreyBosspoints = ResourcesHelper::GrayButton();
    // The outlines sit on the game names, not on the buttons. OnOpen colours them to show whether
    // the game can be played.
    menu->StaplerOutline = throwName->gameObject()->AddComponent<ui::Outline>();
    menu->RowOutline = rowName->gameObject()->AddComponent<ui::Outline>();
    menu->CharacterPreview = preview;

    close->onClick.Add(menu, &UIOlympiaSkills::OnClickClose);
    characterTab->onClick.Add(menu, &UIOlympiaSkills::OnCharacterClick);
    upgradeTab->onClick.Add(menu, &UIOlympiaSkills::OnUpgradeClick);
    throwStart->onClick.Add(menu, &UIOlympiaSkills::OnThrowGameClick);
    rowStart->onClick.Add(menu, &UIOlympiaSkills::OnRawGameClick);
    dice->onClick.Add(menu, &UIOlympiaSkills::OnCharacterSelectClick);
    // The numbers become OlympiaAttribute values in OnAttributeUpgradeClick. Changing the order of
    // that enum means changing them here.
    const std::pair<engine::Ref<ui::Button>*, int> attributes[] = {
        {&menu->StrengthButton, 0}, {&menu->StaminaButton, 1}, {&menu->PrecisionButton, 2}, {&menu->CoolnessButton, 3}};
    // The handlers take an argument, so each is a lambda with its own token. The id is copied into
    // it, because the loop variable is gone by the time of a press.
    for (auto [button, id] : attributes)
        (*button)->onClick.Add(engine::NewEventToken(), [menu, id = id] { menu->OnAttributeUpgradeClick(id); });
    // Rowing skills are 0 and 1, throwing skills 2 and 3, as cast to OlympiaSkills in
    // OnSkillUpgradeClick.
    const std::pair<engine::Ref<ui::Button>*, int> skills[] = {
        {&menu->RowSkillOne, 0}, {&menu->RowSkillTwo, 1}, {&menu->ThrowSkillOne, 2}, {&menu->ThrowSkillTwo, 3}};
    for (auto [button, id] : skills)
        (*button)->onClick.Add(engine::NewEventToken(), [menu, id = id] { menu->OnSkillUpgradeClick(id); });
    menu->PremiumButton->onClick.Add(menu, &UIOlympiaSkills::OnAllSkillsUpgradeClick);
    // Leaves the character tab as the visible one, matching the highlighted tab button.
    upgradePlane->gameObject()->SetActive(false);
    return root;
}

}  // namespace

engine::TemplateRef UIOlympiaSkills::LoadTemplate() {
    // Registers BuildMenu if the path has no template yet, so later calls just fetch the existing
    // one.
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildMenu);
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game

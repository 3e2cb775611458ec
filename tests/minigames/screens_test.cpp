// The olympia menu, the result popup and the no-attempts popup: their texts, looks and buttons.
#include <gtest/gtest.h>

#include "framework/resources/resources_helper.h"
#include "minigames/olympia_fixture.h"
#include "minigames/ui_olympia_skills.h"
#include "minigames/ui_olympia_timer.h"
#include "minigames/ui_olympia_victory.h"

namespace olympia_test {
namespace {

using game::OfferType;
using game::ResourcesHelper;
using game::UIOlympiaSkills;

// Opens the olympia popups on a prepared user and compares their texts, sprites and colours with
// what that state calls for. Tests change the user, the boss points or the clock, act through a
// button or its handler, and read the widgets again. Some changes show at once, some after a frame
// and some only when the menu is opened anew, so the order of steps and the frames between them
// are part of what is tested. Prices start from the 100 boss points given in the set-up.
class MenuTest : public OlympiaTest {
  protected:
    void SetUp() override {
        OlympiaTest::SetUp();
        if (HasFatalFailure()) return;
        LoadShippedTexts();
        user().OlympiaUnlocked = true;
        SetBossPoints(100);
    }
    // The frame lets the menu fill itself before it is read. The pointer is good only while this
    // menu stays open; after a close, call this again.
    UIOlympiaSkills* OpenMenu() {
        popups->OpenPopup(UIOlympiaSkills::LoadTemplate(), nullptr, game::popup_layer::kScreen, game::kKeepOthers,
                          game::kShowBlocker);
        RunFrames(1);
        return Open<UIOlympiaSkills>();
    }
    // The sprite of the image on the button's own object, which must have one, as the result is
    // not checked for null. Comparing sprites tells the green, red and grey looks apart.
    static const engine::SpritePtr& Picture(const engine::Ref<engine::ui::Button>& button) {
        return button->GetComponent<engine::ui::Image>()->sprite;
    }
};

TEST_F(MenuTest, AFreshMenuShowsTheCharacterTabWithTodaysAttemptsAndRowingLocked) {
    UIOlympiaSkills* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->HeadText->text(), "Olympia");
    EXPECT_EQ(menu->CharacterButtonText->text(), "Character");
    EXPECT_EQ(menu->UpgradeButtonText->text(), "Upgrade");
    EXPECT_EQ(menu->ThrowNameText->text(), "Stapler Throw");
    EXPECT_EQ(menu->RawNameText->text(), "Chair Rowing");
    EXPECT_TRUE(menu->CharacterPlane->activeSelf());
    EXPECT_FALSE(menu->UpgradePlane->activeSelf());
    EXPECT_EQ(menu->CharacterButtonImage->sprite, menu->HighlightButton);
    EXPECT_EQ(menu->ThrowAmountText->text(), "3 / 3");
    // While rowing is locked, the place of the attempts shows the level that opens it.
    EXPECT_EQ(menu->RawAmountText->text(), "Lv. 25");
    EXPECT_EQ(menu->OlympiaThrowButton->sprite, menu->RegularButton);
    EXPECT_EQ(menu->OlympiaRowButton->sprite, menu->GreyButton);
    EXPECT_EQ(menu->RowOutline->effectColor, menu->ButtonInactiveOutline);
    EXPECT_EQ(menu->StaplerOutline->effectColor, menu->ButtonActiveOutline);
    // A new profile's day is set on the first opening.
    EXPECT_EQ(user().LastDayOlympiaPlayed, LocalTime(2024, 5, 10, 0));
    EXPECT_EQ(menu->CharacterPreview->skeleton().skinName(), "programmer_0");

    // The upgrade tab: values, prices and their looks.
    menu->OnUpgradeClick();
    EXPECT_FALSE(menu->CharacterPlane->activeSelf());
    EXPECT_TRUE(menu->UpgradePlane->activeSelf());
    EXPECT_EQ(menu->UpgradeButtonImage->sprite, menu->HighlightButton);
    EXPECT_EQ(menu->StrengthText->text(), "Strength");
    EXPECT_EQ(menu->StrengthValueText->text(), "10");
    EXPECT_EQ(menu->StrengthUpgradeText->text(), "20");
    EXPECT_EQ(Picture(menu->StrengthButton), ResourcesHelper::OfferButtonsGreen().at(OfferType::BossPointOffer));
    EXPECT_EQ(menu->ThrowSkillOneName->text(), "Tailwind");
    EXPECT_EQ(menu->ThrowSkillOneLevel->text(), "1");
    EXPECT_EQ(menu->ThrowSkillOnePrice->text(), "30");
    // Rowing skills wait for rowing: grey, with the level that unlocks it.
    EXPECT_EQ(menu->RawSkillOnePrice->text(), "Lv. 25");
    EXPECT_EQ(Picture(menu->RowSkillTwo), menu->GreyBosspoints);
    EXPECT_EQ(menu->AllSkillsBoostName->text(), "All Skills Boost");
    EXPECT_EQ(menu->AllSkillsBoostEffect->text(), "+ 0%");
    EXPECT_EQ(menu->AllSkillsBoostPrice->text(), "25");
    EXPECT_EQ(Picture(menu->PremiumButton), ResourcesHelper::OfferButtonsRed().at(OfferType::HardCurrencyOffer));
    // Back on the character tab.
    menu->OnCharacterClick();
    EXPECT_TRUE(menu->CharacterPlane->activeSelf());
    EXPECT_EQ(menu->RawAmountText->text(), "Lv. 25");
}

TEST_F(MenuTest, PurchasesThroughTheMenuRefreshItAndARefusalLeavesItAsItWas) {
    UIOlympiaSkills* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->OnUpgradeClick();
    menu->StrengthButton->Press();
    EXPECT_EQ(menu->StrengthValueText->text(), "12");
    EXPECT_EQ(menu->StrengthUpgradeText->text(), "28");  // floor(20 x 1.4)
    // The purchase takes the price shown before it, 100 - 20 = 80, and not the new 28.
    EXPECT_DOUBLE_EQ(BossPoints(), 80);
    // One point short of 20, the price the strength upgrade had at the same value of 10.
    SetBossPoints(19);
    menu->StaminaButton->Press();  // refused: the message, the menu unchanged
    EXPECT_EQ(menu->StaminaValueText->text(), "10");
    // Still green although the points no longer suffice: a refused purchase does not redraw the
    // menu.
    EXPECT_EQ(Picture(menu->StaminaButton), ResourcesHelper::OfferButtonsGreen().at(OfferType::BossPointOffer));

    // The boost refreshes the menu through the service's event.
    user().set_CurrentPremium(200);
    // Written straight to the user, so the open menu knows nothing of it until the purchase below
    // raises it to 3.
    user().OlympiaAllSkillBoost = 2;
    menu->PremiumButton->Press();
    EXPECT_EQ(user().OlympiaAllSkillBoost, 3);
    // Ten percent a level: level 3 reads 30, where the fresh menu read 0.
    EXPECT_EQ(menu->AllSkillsBoostEffect->text(), "+ 30%");
    EXPECT_EQ(menu->AllSkillsBoostPrice->text(), "100");

    // A new character shows in the preview.
    menu->OnCharacterClick();
    // A copy, since the selection below overwrites the field it is compared with.
    const std::string before = user().ChosenOlympiaCharacter;
    menu->OnCharacterSelectClick();
    EXPECT_NE(user().ChosenOlympiaCharacter, before);
    EXPECT_EQ(menu->CharacterPreview->skeleton().skinName(), user().ChosenOlympiaCharacter);
}

TEST_F(MenuTest, AGameWithoutAttemptsCountsDownToMidnightUntilTheMenuOpensOnTheNextDay) {
    user().OlympiaRowUnlocked = true;
    // Settles the day first; done after the two counts, a change of day would set them back.
    olympia->CheckDailyAttempts();
    user().OlympiaGameThrowPlayedToday = 3;
    user().OlympiaGameRawPlayedToday = 1;
    UIOlympiaSkills* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // All three throws are used up, so the time left takes the place of the count: nine hours to
    // midnight, which puts the fixture's clock at 15:00. Rowing has one of three used and still
    // shows 2 / 3.
    EXPECT_EQ(menu->ThrowAmountText->text(), "09:00:00");
    EXPECT_EQ(menu->RawAmountText->text(), "2 / 3");
    EXPECT_EQ(menu->OlympiaThrowButton->sprite, menu->GreyButton);
    EXPECT_EQ(menu->OlympiaRowButton->sprite, menu->RegularButton);
    // The menu's field is the image; the button sits on the same object and has to be fetched from
    // there.
    menu->OlympiaThrowButton->GetComponent<engine::ui::Button>()->Press();  // nothing: no attempt left
    EXPECT_FALSE(olympia->GameRunning());
    EXPECT_EQ(Open<UIOlympiaSkills>(), menu);

    SetClock(LocalTime(2024, 5, 10, 23, 58));
    RunFrames(1);
    EXPECT_EQ(menu->ThrowAmountText->text(), "00:02:00");
    SetClock(LocalTime(2024, 5, 11, 0, 1));
    RunFrames(1);
    // Past midnight the countdown stops at zero instead of going negative or starting on the next
    // day. The open menu does not hand out new attempts; that takes the reopening below.
    EXPECT_EQ(menu->ThrowAmountText->text(), "00:00:00");
    menu->OnClickClose();
    RunFrames(1);
    // The closed menu's pointer must not be used any more, so it is replaced here.
    menu = OpenMenu();
    EXPECT_EQ(menu->ThrowAmountText->text(), "3 / 3");
    EXPECT_EQ(menu->RawAmountText->text(), "3 / 3");

    // A start button closes the menu and starts its game.
    menu->OlympiaRowButton->GetComponent<engine::ui::Button>()->Press();
    EXPECT_TRUE(olympia->GameRunning());
    EXPECT_EQ(olympia->CurrentGameRoot()->name(), "InfiniteHills");
    // The game runs right after the press, but the menu is looked for only after a frame, which
    // gives it time to go.
    RunFrames(1);
    EXPECT_EQ(Open<UIOlympiaSkills>(), nullptr);
    // The 1 set at the top was wiped by the new day, as the 3 / 3 above shows, so this one comes
    // from the start just made.
    EXPECT_EQ(user().OlympiaGameRawPlayedToday, 1);
}

TEST_F(MenuTest, TheResultShowsItsLinesOnlyWhenTheyAreThereAndStampsThePoints) {
    auto record = std::make_shared<game::UIOlympiaVictoryData>();
    record->RewardAmount = "34";
    record->StatNameOne = "Distance";
    record->ResultOne = "23.2 m";
    // A name alone is not enough: without its result the whole second line stays blank, name
    // included. The best line, given neither, is blank too.
    record->StatNameTwo = "Time";  // without a result: no second line
    popups->OpenPopup(game::UIOlympiaVictory::LoadTemplate(), record, game::popup_layer::kMessage, game::kKeepOthers,
                      game::kShowBlocker);
    // No frame is run after opening, so the scale read further down is still the animation's first
    // value.
    auto* result = Open<game::UIOlympiaVictory>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->HeadText->text(), "Victory!");
    EXPECT_EQ(result->BottomHeadText->text(), "You did it!");
    EXPECT_EQ(result->BackToOfficeText->text(), "Back to the Office");
    EXPECT_EQ(result->RewardAmountText->text(), "34");
    EXPECT_EQ(result->StatTextOne->text(), "Distance");
    EXPECT_EQ(result->ResultTextOne->text(), "23.2 m");
    EXPECT_EQ(result->StatTextTwo->text(), "");
    EXPECT_EQ(result->ResultTextTwo->text(), "");
    EXPECT_EQ(result->BestName->text(), "");
    EXPECT_EQ(result->BestValue->text(), "");
    // The points come down from ten times their size.
    EXPECT_FLOAT_EQ(result->RewardAmountText->transform()->localScale().x, 10);
    // Only the range is checked halfway, which leaves the curve of the animation free; by frame 50
    // it has to be over and the scale exactly 1.
    RunFrames(20);
    const float midway = result->RewardAmountText->transform()->localScale().x;
    EXPECT_LT(midway, 10);
    EXPECT_GT(midway, 1);
    RunFrames(30);
    EXPECT_FALSE(result->Stamping());
    EXPECT_FLOAT_EQ(result->RewardAmountText->transform()->localScale().x, 1);
}

TEST_F(MenuTest, TheNoAttemptsPopupCountsDownToMidnight) {
    // Opened directly through the service, with no attempts used up beforehand.
    olympia->OpenNotEnoughAttemptsPopup(game::OlympiaGames::Row);
    auto* timer = Open<game::UIOlympiaTimer>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Layer(), 3);
    EXPECT_EQ(timer->HeadText->text(), "No Tries Left");
    EXPECT_EQ(timer->ButtonText->text(), "Confirm");
    EXPECT_EQ(timer->TimerText->text(), "09:00:00");
    // From 16:54:51 to midnight are 7 hours, 5 minutes and 9 seconds, so each part also needs its
    // leading zero.
    SetClock(LocalTime(2024, 5, 10, 16, 54, 51));
    RunFrames(1);
    EXPECT_EQ(timer->TimerText->text(), "07:05:09");
}

}  // namespace
}  // namespace olympia_test

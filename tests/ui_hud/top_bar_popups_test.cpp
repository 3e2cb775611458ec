// The popups of the top bar: the reset popup (the game's clock, the premium reset, the cooldown, a
// reset paid once however often it is tapped), the options switches, the info popup's support id
// and video switch, and the party button.
#include <gtest/gtest.h>

#include "backend/backend_core_module.h"
#include "config/load_parts_of_config.h"
#include "engine/audio/audio.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "framework/feedback/sound_system.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "services/ad_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "topbar_fixture.h"
#include "ui/hud/screen_animation_reset.h"
#include "ui/kit/format.h"
#include "ui/popups/system_popups.h"
#include "ui/popups/top_bar_popups.h"
#include "ui/popups/ui_reset.h"

namespace topbar_test {
namespace {

using game::HexavigesimalNumber;

// The tests open the reset popup through the top bar as a player would, then compare its texts and
// the user's data before and after a tap. Where a test depends on the cooldown, it moves the
// user's last reset instead of waiting.
class ResetPopupTest : public TopBarTest {
  protected:
    game::UIReset* OpenReset() {
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns a pointer. The result can therefore be null, and a caller that uses it has
        // to check it first.
        EXPECT_TRUE(ui.Press("UIMainTopNew/BossBar"));
        ui.Frames(15);
        auto* popup = engine::Object::FindObjectOfType<game::UIReset>();
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    /// A reset allowed once the given seconds have passed (negative: allowed now).
    void CooldownLeft(double seconds) {
        // The cooldown depends on AmountResets, so a test sets that count before calling this. The
        // last reset is placed so that adding the cooldown to it gives now plus the wanted
        // seconds: with two hours (7200 s) and 3909.9 s left, it lies 3290.1 s back.
        const double cooldown = game::LoadPartsOfConfig::GetResetSeconds(users->User()->AmountResets);
        users->User()->LastReset = engine::DateTime::Now().AddSeconds(seconds - cooldown);
    }
    double BossPoints() const { return users->User()->CurrentBossPoints().GetDouble(); }
};

// ---------------------------------------------------------------- the game's clock

struct FreezeCase {
    const char* name;
    float scaleBefore;     // the time scale when the popup opens
    bool otherFreeze;      // another freeze holds when it opens...
    bool otherEndsFirst;   // ...and ends while the popup is open
    bool closedByAnother;  // another popup of the layer replaces it (closing others)
    float scaleAfter;
};

void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }

// Each case differs in who holds the clock and who lets go first. The rule under test: time stands
// still while at least one holder remains, and the last release brings back the scale from before
// the first freeze.
class ResetFreezeTest : public ResetPopupTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(ResetFreezeTest, TheGameStandsStillWhileItIsOpenAndRunsAgainAfter) {
    const FreezeCase& c = GetParam();
    engine::Time::SetTimeScale(c.scaleBefore);
    // Only the address matters: it names the holder, and the release has to pass the same one.
    const int other = 0;  // another popup that pauses the game
    if (c.otherFreeze) engine::Time::FreezeTimeScale(&other);
    game::UIReset* popup = OpenReset();
    ASSERT_NE(popup, nullptr);
    // Zero in every case, including the one where the scale was already 0 and the one where
    // another freeze came first.
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    if (c.otherEndsFirst) engine::Time::ReleaseTimeScale(&other);
    EXPECT_EQ(engine::Time::timeScale(), 0.f) << "still frozen by the popup";
    // Being replaced must release the freeze just as the close button does, or the game would stay
    // stopped with no reset popup left to close.
    if (c.closedByAnother)
        Open(game::UIOptionMenu::LoadTemplate(), 2, true);
    else
        ASSERT_TRUE(ui.Press("UIReset/CloseButton"));
    ui.Frames(20);
    EXPECT_FALSE(ui.Shows("UIReset"));
    // Expected is the scale found at opening, not a plain 1: a game at double speed returns to 2,
    // and one that stood at 0 stays at 0. If the other holder outlasts the popup, it is still 0
    // here.
    EXPECT_EQ(engine::Time::timeScale(), c.scaleAfter);
    if (c.otherFreeze && !c.otherEndsFirst) {
        engine::Time::ReleaseTimeScale(&other);
        // The scale from before both freezes must survive the popup's closing: the popup itself
        // opened at 0, but the last release has to give 1.
        EXPECT_EQ(engine::Time::timeScale(), c.scaleBefore) << "the last freeze to end thaws";
    }
}

INSTANTIATE_TEST_SUITE_P(Clock, ResetFreezeTest,
                         ::testing::Values(FreezeCase{"ClosedByItsButton", 1, false, false, false, 1},
                                           FreezeCase{"ClosedByAnotherPopup", 1, false, false, true, 1},
                                           FreezeCase{"OpenedWhileTheScaleWasZero", 0, false, false, false, 0},
                                           FreezeCase{"OpenedAtTwiceTheSpeed", 2, false, false, false, 2},
                                           FreezeCase{"InsideAnotherFreezeThatOutlastsIt", 1, true, false, false, 0},
                                           FreezeCase{"InsideAnotherFreezeThatEndsFirst", 1, true, true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- what it shows and buys

TEST_F(ResetPopupTest, PremiumResetsRaiseTheShownTotalAndTooLittlePremiumOffersMore) {
    auto* boss = game::ServiceManager::GetService<game::BossPointService>();
    factory->AddMoney(HexavigesimalNumber(5.0e9));
    // Exactly the price of the first premium reset, so the first purchase succeeds and leaves 0,
    // and the second cannot be paid.
    users->AddCurrency(boss->GetResetPremiumPrice(0), game::OfferType::HardCurrencyOffer);
    game::UIReset* popup = OpenReset();
    ASSERT_NE(popup, nullptr);
    // The button shows the bonus after the next purchase, not the present one: +100% with none
    // bought, +200% after the first.
    EXPECT_EQ(Text("UIReset/PremiumResetButtonText"), "+100%");
    // Empty until a premium reset has been bought; the plain total stands in its own field, below.
    EXPECT_EQ(Text("UIReset/TotalPremiumResetValue"), "");
    EXPECT_EQ(Text("UIReset/TotalValue"), game::kit::Amount(boss->GetTotalBosspoints(0)));
    EXPECT_TRUE(ui.Shows("UIReset/BossPointImage0"));
    EXPECT_FALSE(ui.Shows("UIReset/BossPointImage1"));
    EXPECT_TRUE(ui.ScreenIsClean("UIReset"));

    int bought = 0;
    // Counts successful purchases only; it must still be 1 after the refused tap at the end.
    popup->EventPremiumSuccessful.Add([&] { ++bought; });
    ASSERT_TRUE(ui.Press("UIReset/PremiumButton"));
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(users->User()->CurrentPremium(), 0);
    EXPECT_EQ(users->User()->CurrentPremiumResetCounter, 1);
    EXPECT_EQ(Text("UIReset/PremiumResetButtonText"), "+200%");
    // The cost shown is that of the next purchase, so after one purchase it is the price at index
    // 1, while the total takes the one already bought.
    EXPECT_EQ(Text("UIReset/PremiumResetCostText"), std::to_string(boss->GetResetPremiumPrice(1)));
    EXPECT_EQ(Text("UIReset/TotalPremiumResetValue"), game::kit::Amount(boss->GetTotalBosspoints(1)));
    EXPECT_FALSE(ui.Shows("UIReset/BossPointImage0"));
    EXPECT_TRUE(ui.Shows("UIReset/BossPointImage1"));

    // Nothing left to pay the next one with: the popup gives way to the offer of more.
    ASSERT_TRUE(ui.Press("UIReset/PremiumButton"));
    ui.Frames(20);
    EXPECT_FALSE(ui.Shows("UIReset"));
    EXPECT_TRUE(ui.Shows("UIBasicPopup"));
    // The refused purchase must leave the counter alone, or the bonus would rise without payment.
    EXPECT_EQ(users->User()->CurrentPremiumResetCounter, 1);
    EXPECT_EQ(bought, 1);
}

TEST_F(ResetPopupTest, BeforeTheCooldownTheWholeTimeLeftShowsAndATapPaysNothing) {
    users->User()->AmountResets = 3;  // a cooldown of two hours: more than an hour can be left
    CooldownLeft(3909.9);
    const double points = BossPoints();
    ASSERT_NE(OpenReset(), nullptr);
    // Set a second time because opening the popup took real time. 3909.9 s is 1 h, 5 min and 9.9
    // s; the fraction is cut off when shown, so the text stays at 09 for up to 0.9 s of delay
    // before the frame is drawn.
    CooldownLeft(3909.9);  // 1 h 5 min 9 s and a little, on the device's clock that runs on
    ui.Frames(1);
    EXPECT_EQ(Text("UIReset/ResetButtonText"), "01:05:09") << "the hour too, not 05:09";
    ASSERT_TRUE(ui.Press("UIReset/ResetButton"));
    ui.Frames(20);
    // A refused tap leaves the popup open, the count and the points unchanged, and starts no reset
    // screen.
    EXPECT_TRUE(ui.Shows("UIReset"));
    EXPECT_EQ(users->User()->AmountResets, 3);
    EXPECT_EQ(BossPoints(), points);
    EXPECT_EQ(engine::Object::FindObjectOfType<game::ScreenAnimationReset>(), nullptr);

    CooldownLeft(-1);
    // One frame is enough: the open popup follows the cooldown by itself and need not be opened
    // again.
    ui.Frames(1);
    EXPECT_EQ(Text("UIReset/ResetButtonText"), game::TranslationManager::GetTranslation("reset_button"));
}

TEST_F(ResetPopupTest, ADoubleTapOnTheResetPaysOnceAndStartsOneResetScreen) {
    auto* boss = game::ServiceManager::GetService<game::BossPointService>();
    factory->AddMoney(HexavigesimalNumber(5.0e9));
    factory->set_CurrentEmployees(12);
    // Read before the tap, since the reset changes the state this total is worked out from. The
    // money and employees above give it something to pay for; with a payout of 0, paying twice
    // would look the same as paying once.
    const double payout = boss->GetTotalBosspoints(0).GetDouble();
    ASSERT_GT(payout, 0);
    const double points = BossPoints();
    game::UIReset* popup = OpenReset();
    ASSERT_NE(popup, nullptr);
    // Taken while the popup is at rest, so that the second tap hits the same point on the screen
    // whatever the button does after the first.
    const engine::Vector2 at = ui.PointOf("UIReset/ResetButton");
    ASSERT_TRUE(ui.Press("UIReset/ResetButton"));
    // The second tap lands while the popup closes; a call from elsewhere is refused as well.
    ui.Tap(at);
    // Calls the handler directly, past any blocking of input, so the refusal has to come from the
    // reset's own logic.
    popup->OnResetClick();
    EXPECT_EQ(users->User()->AmountResets, 1);
    EXPECT_DOUBLE_EQ(BossPoints(), points + payout);
    EXPECT_FALSE(users->ResetReady()) << "the cooldown runs from the tap on";
    // One screen for three attempts; a second one would run the reset's steps twice.
    EXPECT_EQ(engine::Object::FindObjectsOfType<game::ScreenAnimationReset>().size(), 1u);
    ui.Frames(30);
    EXPECT_FALSE(ui.Shows("UIReset"));
    // The popup's freeze must have been released by now, since a screen animated on the game's
    // clock would stand still.
    EXPECT_NE(engine::Time::timeScale(), 0.f) << "the reset screen runs with the game's clock going";

    // Opened again during the reset screen, it refuses too.
    popup->OnOpen(nullptr);
    popup->OnResetClick();
    popup->OnClickClose();
    // Neither the second opening nor the call after it may count or pay again; the values are
    // those of the first tap.
    EXPECT_EQ(users->User()->AmountResets, 1);
    EXPECT_DOUBLE_EQ(BossPoints(), points + payout);
}

TEST_F(ResetPopupTest, TheTownBoxIsTitledAsTheTownItNames) {
    OpenReset();
    EXPECT_EQ(Text("UIReset/LevelBoxHeader"), "Current Town");
    EXPECT_EQ(Text("UIReset/LevelBoxText"), factory->Setting.GetName());
}

TEST_F(ResetPopupTest, TheNewTownPopupShowsAnOrdinaryTownsNoChangePart) {
    // Sets the precondition: an ordinary town has no effect to show, so the popup offers its
    // equivalent part instead.
    testing_support::UseAnOrdinaryTown(nullptr);
    game::IPopup* popup = Open(game::UINewTownPopup::LoadTemplate(), 4);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(ui.Shows("UINewTownPopup/EquivalentSpace"));
    EXPECT_FALSE(ui.Shows("UINewTownPopup/EffectSpace"));
    EXPECT_EQ(Text("UINewTownPopup/HeadText"), factory->Setting.GetName());
    int closed = 0;
    // The event belongs to the concrete popup, not to the IPopup interface, hence the cast.
    static_cast<game::UINewTownPopup*>(popup->PopupComponent())->EventPopupClosed.Add([&] { ++closed; });
    ASSERT_TRUE(ui.Press("UINewTownPopup/StartButton"));
    EXPECT_EQ(closed, 1);
    // No frame runs between the press and this check, so a closing animation would fail it.
    EXPECT_FALSE(ui.Shows("UINewTownPopup")) << "closes at once";
}

// ---------------------------------------------------------------- options, info, party

TEST_F(TopBarTest, OptionSwitchesChangeTheProfileAndTheMixerAtOnce) {
    ASSERT_TRUE(ui.Press("UIMainTopNew/OptionsButton"));
    ui.Frames(2);
    EXPECT_TRUE(ui.Shows("UIOptionMenu/MusicOn"));
    EXPECT_TRUE(ui.Shows("UIOptionMenu/NotificationsOn"));
    auto mixer = engine::AudioMixer::Game();
    ASSERT_TRUE(ui.Press("UIOptionMenu/MusicButton"));
    ASSERT_TRUE(ui.Press("UIOptionMenu/SoundButton"));
    ASSERT_TRUE(ui.Press("UIOptionMenu/NotificationButton"));
    // The flags point opposite ways: off means true for the two mutes but false for
    // ReceiveNotifications.
    EXPECT_TRUE(users->User()->MuteMusic);
    EXPECT_TRUE(users->User()->MuteSound);
    EXPECT_FALSE(users->User()->ReceiveNotifications);
    float music = 0, office = 0;
    // Read with no frame in between, so the switches have to reach the mixer within the press
    // itself. The music switch is checked on the music volume, the sound switch on the office
    // volume.
    ASSERT_TRUE(mixer->GetFloat("Volume_Music", music));
    ASSERT_TRUE(mixer->GetFloat("Volume_Office", office));
    EXPECT_EQ(music, game::SoundSystem::kOffDb);
    EXPECT_EQ(office, game::SoundSystem::kOffDb);
    EXPECT_TRUE(ui.Shows("UIOptionMenu/MusicOff"));
    EXPECT_FALSE(ui.Shows("UIOptionMenu/MusicOn"));

    // Shown again, it reads the profile; music back on is audible at once.
    ASSERT_TRUE(ui.Press("UIOptionMenu/CloseButton"));
    ASSERT_TRUE(ui.Press("UIMainTopNew/OptionsButton"));
    ui.Frames(2);
    // The switches have to come from the saved profile; a popup that started from its defaults
    // would show them on.
    EXPECT_TRUE(ui.Shows("UIOptionMenu/SoundOff"));
    EXPECT_TRUE(ui.Shows("UIOptionMenu/NotificationsOff"));
    // A second press on the same button turns music back on; sound and notifications stay off.
    ASSERT_TRUE(ui.Press("UIOptionMenu/MusicButton"));
    ASSERT_TRUE(mixer->GetFloat("Volume_Music", music));
    EXPECT_EQ(music, game::SoundSystem::kMusicOnDb);
    EXPECT_FALSE(users->User()->MuteMusic);
}

TEST_F(TopBarTest, TheInfoPopupShowsTheSupportIdAndSwitchesVideosOffAtOnceAndOnThroughThePrompt) {
    // Without player data the popup must still open and show the label with nothing behind it.
    game::BackendCoreModule::PlayerData.reset();
    ASSERT_TRUE(ui.Press("UIMainTopNew/InfoButton"));
    ui.Frames(2);
    EXPECT_EQ(Text("UIInfoPopup/SupportIdText"), "Support ID: ");
    ASSERT_TRUE(ui.Press("UIInfoPopup/CloseButton"));
    // Set while the popup is closed; the id is expected the next time it opens.
    game::BackendCoreModule::PlayerData = game::PlayerData{};
    game::BackendCoreModule::PlayerData->SupportKey = "SUP-4711";
    ASSERT_TRUE(ui.Press("UIMainTopNew/InfoButton"));
    ui.Frames(2);
    EXPECT_EQ(Text("UIInfoPopup/SupportIdText"), "Support ID: SUP-4711");
    // PlayerData is static and would otherwise carry this id into later tests.
    game::BackendCoreModule::PlayerData.reset();

    // Off at once, without a prompt.
    const char* key = game::AdService::kVideoAdsActivatedKey;
    // The preference is stored as the text "true" or "false". It is written before the popup is
    // reopened, so that the button and image are read from it on opening.
    engine::PlayerPrefs::SetString(key, "true");
    ASSERT_TRUE(ui.Press("UIInfoPopup/CloseButton"));
    ASSERT_TRUE(ui.Press("UIMainTopNew/InfoButton"));
    ui.Frames(2);
    // The button names what a tap will do, not the present state: while videos are on, it offers
    // to turn them off.
    EXPECT_EQ(Text("UIInfoPopup/VideoOptButtonText"), game::TranslationManager::GetTranslation("deactivate_ads"));
    EXPECT_TRUE(ui.Shows("UIInfoPopup/VideosActivatedImage"));
    ASSERT_TRUE(ui.Press("UIInfoPopup/VideoOptButton"));
    EXPECT_EQ(engine::PlayerPrefs::GetString(key), "false");
    EXPECT_EQ(Text("UIInfoPopup/VideoOptButtonText"), game::TranslationManager::GetTranslation("activate_ads"));
    EXPECT_TRUE(ui.Shows("UIInfoPopup/VideosDeactivedImage"));

    // On goes through the ads' opt-in prompt, which writes the preference; the button follows.
    ASSERT_TRUE(ui.Press("UIInfoPopup/VideoOptButton"));
    ui.Frames(15);
    // Opening the prompt alone must change nothing; consent counts only once its own button is
    // pressed.
    EXPECT_EQ(engine::PlayerPrefs::GetString(key), "false");
    ASSERT_TRUE(ui.Press("MarlixVideoAdNotification/btn_Activate"));
    EXPECT_EQ(engine::PlayerPrefs::GetString(key), "true");
    // No frame runs after the press, so the info popup beneath must be told of the change at once.
    EXPECT_EQ(Text("UIInfoPopup/VideoOptButtonText"), game::TranslationManager::GetTranslation("deactivate_ads"));
    ui.Frames(30);
    EXPECT_FALSE(ui.Shows("MarlixVideoAdNotification"));
    EXPECT_EQ(game::UIInfoPopup::LegalPage("terms"), "https://legal.example/terms");
    // The name is passed through unchanged, so the question mark at its end must not be escaped or
    // cut off.
    EXPECT_EQ(game::UIInfoPopup::LegalPage("mprivacy?"), "https://legal.example/mprivacy?");
}

TEST_F(TopBarTest, ThePartyButtonStartsTheBoostAndTheBarFollows) {
    ASSERT_TRUE(ui.Press("UIMainTopNew/VideoButton"));
    ui.Frames(2);
    // Taken from the configuration, so the test still holds when the length of the boost is
    // changed there.
    const double minutes = game::LoadPartsOfConfig::GeneralFactory.VideoAdBoostTime;
    EXPECT_EQ(Text("UIPartyMode/ImprovementText"), "+" + game::UIPartyMode::SpanText(minutes));
    int clicks = 0;
    workTime->EventVideoButtonClick.Add([&] { ++clicks; });
    // Taken before the tap, so the boost cannot end earlier than this time plus its length; one
    // second of slack covers rounding.
    const engine::DateTime before = engine::DateTime::Now();
    ASSERT_TRUE(ui.Press("UIPartyMode/VideoBoostButton"));
    EXPECT_EQ(clicks, 1);
    EXPECT_GE(workTime->VideoBoostEnding, before.AddMinutes(minutes).AddSeconds(-1)) << "early in the game, no video";
    EXPECT_TRUE(ui.Shows("UIPartyMode")) << "the popup does not close itself";
    // The boost's end is set by the tap, but the active flag follows only as frames run, so the
    // test waits for it before looking at the bar.
    ASSERT_TRUE(ui.Until([] { return game::WorkTimeService::videoBonusActive; }, 150));
    ui.Frames(2);
    EXPECT_TRUE(ui.Shows("UIMainTopNew/VideoTimerText"));
}

// The days come first with a dot, and only when there are any; a fraction of a second adds seven
// digits. So 1530 minutes are 25.5 hours, shown as 1.01:30:00, and 0.0001 minutes are 0.006 s,
// shown as 00:00:00.0060000.
TEST(PartyModeText, TheBoostsLengthReadsAsATimeSpan) {
    struct Case {
        double minutes;
        const char* shown;
    };
    for (const Case& c :
         {Case{240, "04:00:00"}, Case{1530, "1.01:30:00"}, Case{0.5, "00:00:30"}, Case{0.0001, "00:00:00.0060000"}}) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(game::UIPartyMode::SpanText(c.minutes), c.shown);
    }
}

}  // namespace
}  // namespace topbar_test

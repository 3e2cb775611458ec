// The rating prompt after a reset: four stars at every opening, the store page from four stars,
// the feedback page in the device's language below, asked once, and on this build (no addresses)
// a rating that opens nothing and says why.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/application.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/service_manager.h"
#include "platform_fixture.h"
#include "services/ui_rating_popup.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "tutorial/tutorial_service.h"

namespace platform_test {
namespace {

using game::UIRatingPopup;

// Both environment variables are process-wide, so TearDown removes them for every case, including
// those that never set a language.
class RatingTest : public PlatformTest {
  protected:
    void SetUp() override {
        setenv("HOLLOWMARCH_NO_BROWSER", "1", 1);
        PlatformTest::SetUp();
    }
    void TearDown() override {
        PlatformTest::TearDown();
        unsetenv("HOLLOWMARCH_NO_BROWSER");
        unsetenv("LC_ALL");
    }
    // Null when no rating popup is active. LitStars uses the result unchecked, so a case makes
    // sure that the popup is open before counting.
    UIRatingPopup* Shown() const {
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* rating = dynamic_cast<UIRatingPopup*>(p->PopupComponent())) return rating;
        return nullptr;
    }
    int LitStars() const {
        UIRatingPopup* popup = Shown();
        int lit = 0;
        // A star counts as lit when it carries the popup's ActiveStar sprite; each comparison adds
        // 0 or 1.
        for (const auto& star : popup->Stars) lit += star->sprite == popup->ActiveStar;
        return lit;
    }
};

// The second opening matters most: after Star2 left two stars lit and the popup was put off, it
// must start at four again and not at the last choice.
TEST_F(RatingTest, FourStarsAtEveryOpeningAndAskedOnceRated) {
    users->CheckForRating();
    ui.Frames(15);  // popped in
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(LitStars(), 4);
    EXPECT_TRUE(ui.ScreenIsClean("UIRatingPopup"));
    ASSERT_TRUE(ui.Press("UIRatingPopup/Star2"));
    EXPECT_EQ(LitStars(), 2);
    ASSERT_TRUE(ui.Press("UIRatingPopup/LaterButton"));
    ui.Frames(30);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_FALSE(user->RatedGame) << "later asks again after the next reset";

    users->CheckForRating();
    ui.Frames(15);  // popped in
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(LitStars(), 4);
    // No star is pressed this time, so the preset four count as the rating and lead to the store
    // branch, which has no address in the shipped settings.
    ASSERT_TRUE(ui.Press("UIRatingPopup/RateButton"));
    EXPECT_TRUE(log().Contains("Rated 4 stars; this build has no store page address, so nothing opens"));
    // Nothing opened: the player is told so, and nothing is recorded.
    EXPECT_FALSE(user->RatedGame);
    ui.Frames(30);
    bool told = false;
    for (game::IPopup* p : popups->ActivePopups())
        if (auto* message = dynamic_cast<game::UIBasicPopup*>(p))
            told |=
                message->popupData()->BodyText == "This device has no store page to open, so your rating was not sent.";
    EXPECT_TRUE(told);
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(RatingTest, ARatingThatOpenedItsPageIsRecordedAndNotAskedAgain) {
    // Replaces the settings after the services have started, so the address must be read later
    // than start-up for this to pass.
    UseShippedSettings(R"({"rating":{"storePageUrl":"https://store.example/hollowmarch"}})");
    users->CheckForRating();
    ui.Frames(15);
    ASSERT_TRUE(ui.Press("UIRatingPopup/RateButton"));
    EXPECT_TRUE(user->RatedGame);
    ui.Frames(30);
    users->CheckForRating();
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(RatingTest, NoPromptDuringTheTutorial) {
    // The flag is static and must be set back by hand. The check in between is an EXPECT, which
    // carries on after a failure, so the restoring line is still reached.
    game::TutorialService::TutorialDone = false;
    users->CheckForRating();
    EXPECT_EQ(Shown(), nullptr);
    game::TutorialService::TutorialDone = true;
}

// Three stars fall below the limit and open the feedback page, with DE in its path from the de_DE
// locale; the untouched four of the second opening go to the store.
TEST_F(RatingTest, BelowFourStarsOpensTheFeedbackPageInTheDevicesLanguageAndFromFourTheStore) {
    UseShippedSettings(
        R"({"rating":{"feedbackBaseUrl":"https://feedback.example/","storePageUrl":"https://store.example/hollowmarch"}})");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    users->CheckForRating();
    ui.Frames(15);
    ASSERT_TRUE(ui.Press("UIRatingPopup/Star3"));
    ASSERT_TRUE(ui.Press("UIRatingPopup/RateButton"));
    EXPECT_EQ(engine::Application::lastOpenedURL(), "https://feedback.example/DE/app_feedback/1207");

    // The first rating opened a page and was recorded, so without this the second CheckForRating
    // would ask nothing.
    user->RatedGame = false;
    ui.Frames(30);
    users->CheckForRating();
    ui.Frames(15);
    ASSERT_TRUE(ui.Press("UIRatingPopup/RateButton"));
    EXPECT_EQ(engine::Application::lastOpenedURL(), "https://store.example/hollowmarch");
}

}  // namespace
}  // namespace platform_test

// Rewarded videos through a scripted ad network: the opt-in prompt in front of the first video,
// the reward handed out once in the pause callback after the video, the no-video message with its
// reload rule, the load and retry timing, and the desktop, where no video is ever ready.
#include <gtest/gtest.h>

#include "backend/api_calls.h"
#include "backend/backend_core_module.h"
#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "framework/translation/translation_manager.h"
#include "platform_fixture.h"
#include "services/ad_service.h"
#include "services/marlix_video_ad_handler.h"

namespace platform_test {
namespace {

using Marlix::MarlixVideoAdHandler;

// A test decides when a load completes or fails and how a video ends, and lets time pass by
// running frames. At 60 frames a second the 1.5 seconds in the rules are 90 frames, and the counts
// below sit closely on either side of such limits.
class AdServiceTest : public PlatformTest {
  protected:
    /// Asks for a video whose reward and fallback are counted.
    void Ask(int& rewards, int& fallbacks) {
        ads->ShowAd([&rewards] { ++rewards; }, [&fallbacks] { ++fallbacks; });
    }
};

TEST_F(AdServiceTest, TheFirstVideoWaitsForTheOptInAndClosingThePromptGrantsNothing) {
    WaitForFirstLoad();
    network->CompleteLoad();
    int rewards = 0, fallbacks = 0;
    Ask(rewards, fallbacks);
    ASSERT_TRUE(ui.Shows("MarlixVideoAdNotification/btn_Close")) << "no opt-in stored: the prompt asks first";
    EXPECT_EQ(network->current()->shown, 0);
    ui.Frames(15);  // the prompt has popped in
    ASSERT_TRUE(ui.Press("MarlixVideoAdNotification/btn_Close"));
    ui.Frames(30);
    EXPECT_FALSE(ui.Shows("MarlixVideoAdNotification")) << "the prompt removes itself after \"Out\"";
    EXPECT_EQ(network->current()->shown, 0);
    // The default tells a missing key from a stored value: closing the prompt stores no answer at
    // all, so the next request asks again.
    EXPECT_EQ(engine::PlayerPrefs::GetString(MarlixVideoAdHandler::playerPrefsKey, "missing"), "missing");
    EXPECT_EQ(fallbacks, 1);

    // Asked again, the prompt comes back; agreeing shows the video at once.
    Ask(rewards, fallbacks);
    ui.Frames(15);
    ASSERT_TRUE(ui.Press("MarlixVideoAdNotification/btn_Activate"));
    EXPECT_EQ(network->current()->shown, 1);
    EXPECT_TRUE(game::AdService::VideoInProgress);
    // The reward has arrived by the time this returns, so it also goes through the pause or resume
    // that pays; the network's reports alone would not.
    network->Watch(true);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(fallbacks, 1);
    ui.Frames(30);
    EXPECT_FALSE(ui.Shows("MarlixVideoAdNotification"));
}

TEST_F(AdServiceTest, AnyStoredValueButFalseCountsAsOptedIn) {
    struct Case {
        const char* stored;
        bool prompt;
    };
    // No load is completed in this test, so the prompt for "false" also shows that the opt-in
    // question comes up even when there is no video to play.
    for (const Case& c : {Case{"true", false}, Case{"yes", false}, Case{"", false}, Case{"false", true}}) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        engine::PlayerPrefs::SetString(MarlixVideoAdHandler::playerPrefsKey, c.stored);
        int rewards = 0, fallbacks = 0;
        Ask(rewards, fallbacks);
        EXPECT_EQ(MarlixVideoAdHandler::Instance() != nullptr, c.prompt);
        if (MarlixVideoAdHandler* prompt = MarlixVideoAdHandler::Instance()) prompt->OnClickedClose();
        ui.Frames(30);
    }
}

TEST_F(AdServiceTest, OnlyTheLatestRequestIsPaidAndOnlyAtTheNextPauseOrResume) {
    MakeVideoReady();
    int first = 0, second = 0, firstFallback = 0, secondFallback = 0;
    ads->ShowAd([&] { ++first; }, [&] { ++firstFallback; });
    ASSERT_EQ(network->current()->shown, 1);
    // Replaces both callbacks while the first video is still on screen, so the reward that this
    // video earns goes to the second request.
    ads->ShowAd([&] { ++second; }, [&] { ++secondFallback; });  // while the video plays
    EXPECT_EQ(firstFallback, 1) << "the replaced request gets its answer";

    ASSERT_NE(network->shownAd(), nullptr);
    network->shownAd()->reports.earnedReward();
    network->shownAd()->reports.closed();
    ui.Frames(10);
    EXPECT_EQ(first + second, 0) << "the network's report pays nothing by itself";
    engine::Application::SetPaused(true);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A pause and the resume after it are both chances to pay, so the callback has to be dropped
    // once it has run; second is still 1 at the end.
    engine::Application::SetPaused(false);

    // The next video that earns its reward does not pay the old callback again.
    network->CompleteLoad();
    ads->ShowRewardedVideo();
    network->Watch(true);
    EXPECT_EQ(second, 1);
}

TEST_F(AdServiceTest, AVideoClosedEarlyPaysNothingAndLoadsTheNextAtOnce) {
    MakeVideoReady();
    // Counted before the video, because the load that made it ready is already included. The test
    // runs no frames of its own before the check, so the next load cannot wait for the retry
    // delay.
    const int loads = network->loads();
    int rewards = 0, fallbacks = 0;
    Ask(rewards, fallbacks);
    network->Watch(false);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(fallbacks, 1);
    EXPECT_EQ(network->loads(), loads + 1);
}

TEST_F(AdServiceTest, VideoInProgressLastsUntilOneAndAHalfSecondsAfterTheVideo) {
    MakeVideoReady();
    int rewards = 0, fallbacks = 0;
    Ask(rewards, fallbacks);
    network->Watch(true);
    EXPECT_TRUE(game::AdService::VideoInProgress);
    // 80 frames are about 1.33 seconds and the 20 more make 1.67, so the flag has to drop between
    // the two checks.
    ui.Frames(80);
    EXPECT_TRUE(game::AdService::VideoInProgress);
    ui.Frames(20);
    EXPECT_FALSE(game::AdService::VideoInProgress);
}

TEST_F(AdServiceTest, WithoutAVideoTheMessageShowsAndOnlyALoadCallOlderThanASecondIsRepeated) {
    engine::PlayerPrefs::SetString(MarlixVideoAdHandler::playerPrefsKey, "true");
    WaitForFirstLoad();
    ASSERT_EQ(network->loads(), 1);
    int rewards = 0, fallbacks = 0;
    Ask(rewards, fallbacks);
    EXPECT_EQ(MessageBody(), game::TranslationManager::GetTranslation("no_video_body"));
    EXPECT_EQ(network->loads(), 1) << "the load call is less than a second old";
    EXPECT_EQ(fallbacks, 1);
    ui.Frames(65);
    Ask(rewards, fallbacks);
    EXPECT_EQ(network->loads(), 2);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdServiceTest, OfflineNoVideoIsShownEvenWhenOneIsLoaded) {
    MakeVideoReady();
    const std::string baseUrl = game::ApiCalls::BaseUrl;
    game::ApiCalls::BaseUrl = "https://save.example.org/";  // a save-game server that is out of reach
    game::BackendCoreModule::Offline = true;
    int rewards = 0, fallbacks = 0;
    Ask(rewards, fallbacks);
    EXPECT_EQ(network->current()->shown, 0);
    EXPECT_FALSE(game::AdService::VideoInProgress);
    EXPECT_EQ(fallbacks, 1);
    EXPECT_TRUE(MessageBody().empty()) << "the no-connection popup, not the no-video message";
    // Only the server address changes between the two requests; Offline stays true. The address is
    // global and has to be put back even when a check fails, and the checks above are EXPECTs,
    // which do not leave the test early.
    game::ApiCalls::BaseUrl = baseUrl;

    // Without a save-game server the game plays on its local files: that is no lost connection.
    Ask(rewards, fallbacks);
    EXPECT_EQ(network->current()->shown, 1);
}

TEST_F(AdServiceTest, LoadsAfterOneAndAHalfSecondsAndRetriesAFailureEveryFiveSeconds) {
    ui.Frames(85);
    EXPECT_EQ(network->loads(), 0);
    WaitForFirstLoad();
    EXPECT_EQ(network->adUnit, "hollowmarch-rewarded-0001");
    EXPECT_EQ(network->initialisedWith, "hollowmarch-ads-app-0001");
    network->FailLoad("no fill");
    // 295 frames after the failure are about 4.92 seconds and 305 are about 5.08, which encloses
    // the 5 second retry. The 85 frames at the top end at 1.42, just short of the first load.
    ui.Frames(295);
    EXPECT_EQ(network->loads(), 1);
    ui.Frames(10);
    EXPECT_EQ(network->loads(), 2);
    EXPECT_TRUE(log().Contains("Video loading failed: no fill"));
}

class DesktopAdTest : public PlatformTest {
  protected:
    DesktopAdTest() : PlatformTest(false) {}
};

TEST_F(DesktopAdTest, NoVideoIsEverReadyAndTheMessageSaysThisBuildShowsNone) {
    // About 6.7 seconds, longer than the first load delay and one retry together, so a video that
    // was merely late would have had its chance.
    ui.Frames(400);
    EXPECT_FALSE(ads->IsVideoReady());
    EXPECT_FALSE(ads->CanVideoBecomeReady()) << "the loading screen need not wait";
    engine::PlayerPrefs::SetString(MarlixVideoAdHandler::playerPrefsKey, "true");
    int rewards = 0;
    ads->ShowAd([&] { ++rewards; });
    EXPECT_EQ(MessageBody(), game::TranslationManager::GetTranslation(game::AdService::kNoVideoBodyDesktop));
    EXPECT_NE(MessageBody(), game::TranslationManager::GetTranslation("no_video_body"));
    // A pause and a resume are where an earned reward is paid, so they are run to show that none
    // is waiting. The request above gave no fallback, which the service accepts.
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(ui.ScreenIsClean("UIBasicPopup"));
}

}  // namespace
}  // namespace platform_test

// The video-ad opt-in prompt: its texts by the device's language (English for a language or code
// without an entry, built-in English for a language file that does not read), one live prompt at
// a time, the stored opt-in before Activated runs, and the prompt gone once "Out" has played.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/prefs.h"
#include "engine/io/resources.h"
#include "framework/popup/ui_basic_popup.h"
#include "platform_fixture.h"
#include "services/marlix_video_ad_handler.h"
#include "support/engine_fixture.h"

namespace platform_test {
namespace {

using Marlix::MarlixVideoAdHandler;

// LC_ALL belongs to the whole process, so the fixture saves it before a case can change it and
// puts it back afterwards.
class PromptTest : public PlatformTest {
  protected:
    void SetUp() override {
        // Copied into a string, because the pointer from getenv may no longer be valid after a
        // later setenv.
        if (const char* v = std::getenv("LC_ALL")) savedLocale_ = v;
        PlatformTest::SetUp();
    }
    void TearDown() override {
        // A variable that was set to nothing is restored as such, while one that was absent is
        // removed again.
        if (savedLocale_)
            setenv("LC_ALL", savedLocale_->c_str(), 1);
        else
            unsetenv("LC_ALL");
        PlatformTest::TearDown();
    }
    static void DeviceLocale(const char* locale) { setenv("LC_ALL", locale, 1); }
    std::string Shown(const char* text) const { return ui.Text(std::string("MarlixVideoAdNotification/") + text); }
    /// The shipped assets with another language file.
    void UseLanguageFile(const std::string& content) {
        assets_ = testing_support::MakeTempDir("hm-prompt-assets");
        std::filesystem::create_directories(assets_ / "MarlixVideoAdNotification");
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // disk before the assets root moves to it. The next case's SetUp points the root back at
        // the source assets.
        std::ofstream(assets_ / "MarlixVideoAdNotification" / "Language.json") << content;
        engine::Resources::SetAssetsRootForTests(assets_);
    }

  private:
    // Holds no value when LC_ALL was not set at all.
    std::optional<std::string> savedLocale_;
    std::filesystem::path assets_;
};

// One device: name becomes the test's suffix and so may hold only letters and digits, locale goes
// into LC_ALL, and code is the Langcode expected on the prompt.
struct LanguageCase {
    const char* name;
    const char* locale;
    // Not simply the language part of the locale: da_DK expects DK, yet cs_CZ expects CS.
    const char* code;
};

// PromptTest already brings the gtest base class, so only the parameter interface is added here.
class PromptLanguageTest : public PromptTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(PromptLanguageTest, ShowsTheEntryOfTheDevicesLanguage) {
    // Set before Create, since the prompt picks its entry from the locale while it is being made.
    DeviceLocale(GetParam().locale);
    ASSERT_NE(MarlixVideoAdHandler::Create(), nullptr);
    const Marlix::LanguageEntry& entry = MarlixVideoAdHandler::Instance()->current();
    // The labels below are compared with the chosen entry itself, so they would match for a wrong
    // language too. This check pins down which entry was chosen, and the one for an empty text
    // stops two blank strings from passing as equal.
    EXPECT_EQ(entry.Langcode, GetParam().code);
    EXPECT_EQ(Shown("txt_Notification"), entry.Notification);
    EXPECT_EQ(Shown("txt_Activate"), entry.Activate);
    EXPECT_EQ(Shown("txt_Hint"), entry.Hint);
    EXPECT_FALSE(entry.Notification.empty());
    EXPECT_TRUE(ui.ScreenIsClean("MarlixVideoAdNotification"));
}

// The last two rows cover the fallback: ja_JP is a real language without an entry and xx_XX is no
// language at all, and both expect EN.
INSTANTIATE_TEST_SUITE_P(Devices, PromptLanguageTest,
                         ::testing::Values(LanguageCase{"Czech", "cs_CZ.UTF-8", "CS"},
                                           LanguageCase{"German", "de_DE.UTF-8", "DE"},
                                           LanguageCase{"Danish", "da_DK.UTF-8", "DK"},
                                           LanguageCase{"English", "en_GB.UTF-8", "EN"},
                                           LanguageCase{"LanguageWithoutRow", "ja_JP.UTF-8", "EN"},
                                           LanguageCase{"Unknown", "xx_XX.UTF-8", "EN"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// The device stays German throughout. The first file is valid but holds only EN, so DE finds no
// entry; the second breaks off inside its first object, so no entry can be read from it.
TEST_F(PromptTest, ACodeWithoutEntryShowsEnglishAndAnUnreadableFileBuiltInEnglish) {
    DeviceLocale("de_DE.UTF-8");
    UseLanguageFile(R"([{"Langcode":"EN","Notification":"Videos?","Activate":"Yes","Hint":"Later too"}])");
    MarlixVideoAdHandler::Create();
    EXPECT_EQ(Shown("txt_Notification"), "Videos?");
    // Create hands back a prompt that is still live, so the first must be closed before the second
    // file can show in a new one.
    MarlixVideoAdHandler::Instance()->OnClickedClose();
    ui.Frames(30);

    UseLanguageFile("[{\"Langcode\":");
    MarlixVideoAdHandler::Create();
    EXPECT_EQ(MarlixVideoAdHandler::Instance()->current().Langcode, "EN");
    EXPECT_FALSE(Shown("txt_Notification").empty());
    EXPECT_FALSE(Shown("txt_Activate").empty());
    // Exactly one error for both files: the valid file without a German entry is not an error,
    // only the broken one is.
    EXPECT_EQ(log().Count("language file", engine::LogType::Error), 1);
}

// Both callers get the same object and add their handlers to the same event, so one press has to
// raise first and second to 1 each.
TEST_F(PromptTest, ASecondCreationKeepsOnePromptAndActivationAnswersBothCallers) {
    int first = 0, second = 0;
    MarlixVideoAdHandler* a = MarlixVideoAdHandler::Create();
    a->Activated.Add([&] { ++first; });
    ui.Frames(1);
    MarlixVideoAdHandler* b = MarlixVideoAdHandler::Create();
    EXPECT_EQ(a, b);
    b->Activated.Add([&] { ++second; });
    ui.Frames(1);
    EXPECT_EQ(engine::Object::FindObjectsOfType<MarlixVideoAdHandler>().size(), 1u);

    std::string storedWhenRaised;
    // Reads the setting from inside the event, which proves the order: a handler that checks the
    // opt-in must already find "true".
    a->Activated.Add([&] { storedWhenRaised = engine::PlayerPrefs::GetString(MarlixVideoAdHandler::playerPrefsKey); });
    ui.Frames(15);
    ASSERT_TRUE(ui.Press("MarlixVideoAdNotification/btn_Activate"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(storedWhenRaised, "true");
    // After the reload the value has to come from the saved copy and not from memory, so an opt-in
    // that was set but not saved would fail here.
    engine::PlayerPrefs::Reload();
    EXPECT_EQ(engine::PlayerPrefs::GetString(MarlixVideoAdHandler::playerPrefsKey), "true") << "saved at once";
    ui.Frames(30);
    EXPECT_TRUE(engine::Object::FindObjectsOfType<MarlixVideoAdHandler>().empty());

    // Agreed once, a new prompt removes itself at once.
    MarlixVideoAdHandler::Create();
    // One frame has to be enough for the prompt to go, whereas an answered one above is given 30.
    ui.Frames(1);
    EXPECT_FALSE(ui.Shows("MarlixVideoAdNotification"));
    EXPECT_EQ(MarlixVideoAdHandler::Instance(), nullptr);
}

TEST_F(PromptTest, APromptThatHasClosedLetsTheNextRequestAskAgain) {
    MarlixVideoAdHandler* first = MarlixVideoAdHandler::Create();
    // The second click reaches a prompt that is already closing and must change nothing.
    first->OnClickedClose();
    first->OnClickedClose();  // answered once
    // Checked before any frame runs: the prompt stops being the live one on the click itself, not
    // when its object is gone. A request made in between would otherwise be handed the closing
    // prompt.
    EXPECT_EQ(MarlixVideoAdHandler::Instance(), nullptr) << "a closing prompt is no longer the live one";
    ui.Frames(30);
    MarlixVideoAdHandler* next = MarlixVideoAdHandler::Create();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(ui.Shows("MarlixVideoAdNotification/btn_Activate"));
}

}  // namespace
}  // namespace platform_test

namespace platform_test {
namespace {

TEST_F(PromptTest, TheBackKeyClosesThePromptAndLeavesThePopupBehindItOpen) {
    auto data = std::make_shared<game::UIBasicPopupData>();
    data->HeadText = "Behind";
    popups->OpenPopup(game::UIBasicPopup::LoadTemplate(), data, game::popup_layer::kMessage, game::kKeepOthers,
                      game::kShowBlocker);
    // The popup has to be open before the prompt is created, so that the prompt is the newer of
    // the two when the back key comes.
    ui.Frames(30);
    ASSERT_TRUE(ui.Shows("UIBasicPopup"));
    bool closed = false;
    MarlixVideoAdHandler* prompt = MarlixVideoAdHandler::Create();
    ASSERT_NE(prompt, nullptr);
    // The event shows that the prompt was answered; its disappearance alone would not tell that
    // from mere removal.
    prompt->Closed.Add([&] { closed = true; });
    ui.Frames(5);
    // One press may close one thing only. If the prompt let the key through, the popup would close
    // as well and the check on UIBasicPopup below would fail.
    ui.Back();
    ui.Frames(30);
    EXPECT_TRUE(closed) << "the back key answers the prompt as its close button";
    EXPECT_FALSE(ui.Shows("MarlixVideoAdNotification/btn_Activate"));
    EXPECT_TRUE(ui.Shows("UIBasicPopup")) << "the popup behind the prompt stays";
    // With the prompt gone the back key reaches the popups again.
    ui.Back();
    ui.Frames(30);
    EXPECT_FALSE(ui.Shows("UIBasicPopup"));
}

}  // namespace
}  // namespace platform_test

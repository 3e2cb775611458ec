/*
 * Checks how asset paths turn into text and how dotted keys read values out of a JSON settings
 * document. ResourcesTest writes a small asset tree to a temporary directory and points the static
 * assets root at it, ResourcesSearch looks for the real tree, and SettingsTest swaps in an inline
 * document. Both fixtures change static state, so their TearDown has to put it back before the
 * next test runs.
 */
#include "engine/io/resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/io/settings.h"
#include "support/engine_fixture.h"

namespace {

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = testing_support::MakeTempDir("hm-assets");
        std::filesystem::create_directories(root_ / "Configs");
        std::filesystem::create_directories(root_ / "LanguageData");
        std::ofstream(root_ / "Configs/NeedTime.json") << "[{\"Id\":1}]";
        // Two files with one stem make the extension order visible: "Configs/Both" has to give the
        // .json content.
        std::ofstream(root_ / "Configs/Both.json") << "json";
        std::ofstream(root_ / "Configs/Both.txt") << "txt";
        // The text starts with the three bytes of the UTF-8 byte order mark, which LoadText has to
        // strip to answer "{}".
        std::ofstream(root_ / "LanguageData/translationData.txt") << "\xEF\xBB\xBF{}";
        std::ofstream(root_ / "Plain") << "plain";
        engine::Resources::SetAssetsRootForTests(root_);
    }
    void TearDown() override {
        // The root is reset before the directory is deleted, so a later test does not resolve
        // against a tree that is gone.
        engine::Resources::SetAssetsRootForTests({});
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
};

TEST_F(ResourcesTest, PathsResolveByExtensionOrder) {
    EXPECT_EQ(engine::Resources::LoadText("Configs/NeedTime").value(), "[{\"Id\":1}]");
    EXPECT_EQ(engine::Resources::LoadText("Configs/Both").value(), "json");
    EXPECT_EQ(engine::Resources::LoadText("LanguageData/translationData").value(), "{}");
    EXPECT_EQ(engine::Resources::LoadText("Plain").value(), "plain");
    EXPECT_FALSE(engine::Resources::Exists("Configs/Missing"));
}

TEST_F(ResourcesTest, MissingAndEscapingPathsAreRefused) {
    std::string error;
    EXPECT_FALSE(engine::Resources::LoadText("Configs/Missing", &error));
    EXPECT_NE(error.find("not found"), std::string::npos);
    EXPECT_FALSE(engine::Resources::LoadText("../hm-assets/Plain", &error));
    EXPECT_NE(error.find("refused"), std::string::npos);
    // SetUp wrote this file, so the failure comes from the absolute form of the path and not from
    // a missing file.
    EXPECT_FALSE(engine::Resources::LoadText((root_ / "Plain").string(), &error));
}

TEST(ResourcesSearch, FindsTheShippedAssets) {
    // Under ctest HOLLOWMARCH_ASSETS points at the source tree; without it the search falls back to it.
    EXPECT_TRUE(std::filesystem::exists(engine::Resources::AssetsRoot() / "settings.json"));
    EXPECT_TRUE(engine::Resources::Exists("settings"));
}

class SettingsTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::Settings::Reload(); }
};

TEST_F(SettingsTest, DottedKeysAndDefaults) {
    engine::Settings::SetDocumentForTests(
        R"({"config":{"baseUrl":"http://127.0.0.1:1/","retries":3,"on":true,"ratio":0.5},"top":"x"})");
    EXPECT_EQ(engine::Settings::GetString("config.baseUrl"), "http://127.0.0.1:1/");
    EXPECT_EQ(engine::Settings::GetInt("config.retries"), 3);
    EXPECT_TRUE(engine::Settings::GetBool("config.on"));
    EXPECT_EQ(engine::Settings::GetDouble("config.ratio"), 0.5);
    // An integer may be read as a double, but a number is not turned into text: GetString on the
    // same key answers its default.
    EXPECT_EQ(engine::Settings::GetDouble("config.retries"), 3.0);
    EXPECT_EQ(engine::Settings::GetString("top"), "x");
    EXPECT_EQ(engine::Settings::Get("config")["retries"], 3);
    // Missing keys and other kinds answer the default.
    EXPECT_EQ(engine::Settings::GetString("config.missing", "d"), "d");
    EXPECT_EQ(engine::Settings::GetString("config.retries", "d"), "d");
    EXPECT_EQ(engine::Settings::GetInt("config.baseUrl", 7), 7);
    // "top" holds a string, so there is nothing to descend into; the lookup answers the default
    // instead of throwing.
    EXPECT_EQ(engine::Settings::GetString("top.deeper", "d"), "d");
    EXPECT_FALSE(engine::Settings::Has("nothing.here"));
    EXPECT_TRUE(engine::Settings::Get("nothing").is_null());
    EXPECT_THROW(engine::Settings::SetDocumentForTests("{bad"), engine::json::ParseError);
}

TEST_F(SettingsTest, ReadsTheShippedFile) {
    // The capture has to exist before Reload, and the lookup precedes the count, so messages from
    // a load put off until first use are counted too.
    testing_support::LogCapture log;
    engine::Settings::Reload();
    EXPECT_FALSE(engine::Settings::Has("no-such-section"));
    EXPECT_EQ(log.Count("[Settings]"), 0);  // the shipped file is a readable JSON object
}

}  // namespace

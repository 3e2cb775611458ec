// The lookup's messages and fall-backs, before and after the module and its first table.
#include <gtest/gtest.h>

#include "engine/io/resources.h"
#include "translation_fixture.h"

namespace translation_test {
namespace {

using testing_support::LoopbackServer;
using testing_support::PumpUntil;

// The lookup is a static call, so it must answer at any moment of the module's life. Walks through
// four stages: no module registered, registered without a table, table built, module destroyed. A
// missing module and a missing key give different messages, so a caller can tell the two apart.
TEST_F(TranslationTest, LookupAnswersForEachStageOfTheModule) {
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "translationModule not ready yet");

    LoopbackServer server;
    UseServer(server.Url(""));
    // The version list is held back for 300 ms and no frame runs between Boot and the next lookup,
    // so that lookup falls between registration and the first table.
    server.Reply("/api/project/key/versions", Answer("[]", 300));
    server.ReplyPrefix("/api/project/all/", Answer("[]"));
    game::TranslationModule* m = Boot();
    // The key is trimmed and lower-cased before the search, and the message shows the result: "
    // Some_KEY\t" is reported as some_key.
    EXPECT_EQ(game::TranslationManager::GetTranslation("  Some_KEY\t"), "translation not found for some_key")
        << "registered, no table yet";

    ASSERT_TRUE(PumpUntil([&] { return m->dataLoaded(); }));
    EXPECT_EQ(game::TranslationManager::GetTranslation(" Room"), "Room");
    EXPECT_EQ(game::TranslationManager::GetTranslation("PUSH_SEVEN_DAYS_HEAD"), "A Week Without You")
        << "a key stored with capitals is found in any letter case";
    EXPECT_EQ(game::TranslationManager::GetTranslation("No_Such_Key"), "translation not found for no_such_key");
    // A null key is treated as an empty one instead of being dereferenced, so the message ends
    // right after "for " with its trailing space.
    EXPECT_EQ(game::TranslationManager::GetTranslation(static_cast<const char*>(nullptr)),
              "translation not found for ");

    engine::Object::DestroyImmediate(m->gameObject());
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "translationModule not ready yet");
}

TEST_F(TranslationTest, ChangeLanguageBuildsATableWhereNoneExists) {
    game::TranslationModule* loaded = Boot();
    ASSERT_TRUE(PumpUntil([&] { return loaded->dataLoaded(); }));

    // A second module over the same data, without a table of its own.
    auto* fresh = engine::GameObject::Create("Fresh")->AddComponent<game::TranslationModule>();
    // These calls go to the second module itself. No frame runs after its creation, so it has had
    // no chance to load anything of its own.
    EXPECT_EQ(fresh->GetTranslation("room"), "translation not found for room");
    EXPECT_FALSE(fresh->IsTranslationLoaded());
    fresh->ChangeLanguage("en");
    EXPECT_EQ(fresh->GetTranslation("room"), "Room") << "switching builds a table even without one";
}

TEST_F(TranslationTest, KeptTextsWithoutTheShippedLanguagesAreKeptAsideForTheShippedOnes) {
    SetDeviceLocale("fr_FR");
    const std::string kept = R"({"content":{"de":{"room":"Raum"}}})";
    WriteLocalFile(kept);
    game::TranslationModule* m = Boot();
    // Waiting for dataLoaded alone could end while the download is still failing; the checks below
    // need the state after both.
    ASSERT_TRUE(PumpUntil([&] { return m->dataLoaded() && !m->loadingData(); }));
    EXPECT_EQ(m->languageCode(), "en");
    EXPECT_TRUE(m->IsTranslationLoaded()) << "the shipped texts";
    // The download failed here too, but a table stands, so no failure is reported.
    EXPECT_EQ(m->failure(), "");
    EXPECT_EQ(engine::files::ReadText("translationData.unusable.txt"), kept);
    EXPECT_FALSE(LocalFile()) << "not read again at the next start";
}

TEST_F(TranslationTest, NoEnglishAnywhereBuildsNoTableAndSaysWhy) {
    SetDeviceLocale("fr_FR");
    const std::filesystem::path root = engine::Resources::AssetsRoot();
    const std::filesystem::path assets = engine::files::Resolve("assets");
    ASSERT_TRUE(
        engine::files::WriteText(assets / "LanguageData" / "translationData", R"({"content":{"de":{"room":"Raum"}}})"));
    engine::Resources::SetAssetsRootForTests(assets);
    int raised = 0;
    game::TranslationModule::OnLanguageLoaded().Add([&] { ++raised; });
    game::TranslationModule* m = Boot();
    // The outcome is stored and asserted after the assets root is put back. The root is shared by
    // the whole process, so an assertion here would leave later tests with the German texts.
    const bool failed = PumpUntil([&] { return !m->failure().empty(); });
    engine::Resources::SetAssetsRootForTests(root);
    ASSERT_TRUE(failed);
    EXPECT_EQ(m->failure(), "the translations could not be loaded: the texts hold neither \"fr\" nor \"en\"");
    EXPECT_FALSE(m->IsTranslationLoaded());
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "translation not found for room");
    EXPECT_EQ(raised, 0) << "no table, no raise (the download failed too)";
}

TEST_F(TranslationTest, EmptyLanguageTableBeforeLoadSaysNotLoadedYet) {
    WriteLocalFile(R"({"content":{"en":{"room":"Room"},"empty":{}}})");
    game::TranslationModule* loaded = Boot();
    ASSERT_TRUE(PumpUntil([&] { return loaded->dataLoaded(); }));
    auto* fresh = engine::GameObject::Create("Fresh")->AddComponent<game::TranslationModule>();
    // The same empty table gives two messages. The fresh module has never finished a load, so it
    // says the texts are not loaded yet; the loaded one has, so the key counts as missing.
    fresh->ChangeLanguage("empty");
    EXPECT_EQ(fresh->GetTranslation("room"), "translation not loaded yet");
    loaded->ChangeLanguage("empty");
    EXPECT_EQ(loaded->GetTranslation("room"), "translation not found for room") << "loaded flag set";
}

}  // namespace
}  // namespace translation_test

// The load order of the translation module against a loopback translation server: shipped copy,
// local file, download, write-back, bad input and the language-loaded event.
#include <gtest/gtest.h>

#include "engine/io/json.h"
#include "engine/io/resources.h"
#include "translation_fixture.h"

namespace translation_test {
namespace {

using testing_support::CannedReply;
using testing_support::LoopbackServer;
using testing_support::PumpUntil;

// The key "Room" has a capital to show that lookups ignore case, the shipped key elevator_stairs
// is left out to show that texts are replaced rather than merged, and lastLanguageCode is null so
// that a value found in the file must have been written by the module.
const char* kServerDoc =
    R"({"content":{"en":{"Room":"Chamber","only_on_server":"Fresh"},"de":{"room":"Raum"}},)"
    R"("last_modified":{"date":"2024-05-01 10:00:00.000000","timezone":"UTC","timezone_type":"3"},)"
    R"("used_branches":"main","lastLanguageCode":null})";

class ModuleTest : public TranslationTest {
  protected:
    // As a member the server outlives TearDown, so a request still under way while the world is
    // taken down has something to talk to.
    LoopbackServer server;

    void SetUp() override {
        TranslationTest::SetUp();
        // Must follow the base SetUp, which points the settings at a port where nothing listens.
        UseServer(server.Url(""));
        server.Reply("/api/project/key/versions", Answer("[]"));
    }
    // Matched by prefix because the path ends in the version and the stamp, as in
    // /api/project/all/key/1.0$0.
    void ServeAll(CannedReply reply) { server.ReplyPrefix("/api/project/all/", std::move(reply)); }
    // Counts in the server's request log, so ClearRequests also sets this count back to zero. The
    // comparison of rfind at position 0 with 0 is a test for the prefix.
    std::size_t AllRequests() const {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            if (r.path.rfind("/api/project/all/", 0) == 0) ++n;
        return n;
    }
    /// Boots and runs frames until the download has ended and the module has settled.
    game::TranslationModule* BootAndSettle() {
        game::TranslationModule* m = Boot();
        // A stored copy can set dataLoaded before the download has begun, so the wait also asks
        // for at least one document request. EXPECT is used because a fatal assertion cannot stand
        // in a function that returns a value.
        EXPECT_TRUE(PumpUntil([&] { return AllRequests() >= 1 && m->dataLoaded() && !m->loadingData(); }));
        RunFrames(3);
        return m;
    }
};

// Built on the plain fixture, whose settings name an unused port, so the download fails and the
// shipped copy is what remains.
TEST_F(TranslationTest, WithoutServerShowsShippedEnglishAndWritesNoFile) {
    game::TranslationModule* m = Boot();
    ASSERT_TRUE(PumpUntil([&] { return m->dataLoaded() && !m->loadingData(); }));
    RunFrames(3);
    EXPECT_EQ(m->languageCode(), "en");
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Room");
    EXPECT_EQ(game::TranslationManager::GetTranslation(" Elevator_Stairs "), "Stairs");
    EXPECT_TRUE(log().Contains("Loading resource language data"));
    EXPECT_FALSE(LocalFile().has_value()) << "a failed download must not write the file";
}

TEST_F(ModuleTest, ChangedDocumentReplacesTextsAndIsWrittenToTheFile) {
    ServeAll(Answer(kServerDoc));
    game::TranslationModule* m = BootAndSettle();
    EXPECT_EQ(game::TranslationManager::GetTranslation("ROOM"), "Chamber");
    EXPECT_EQ(game::TranslationManager::GetTranslation("only_on_server"), "Fresh");
    // The shipped texts hold this key and the downloaded document does not. That it is gone shows
    // the document takes the place of the old texts as a whole.
    EXPECT_EQ(game::TranslationManager::GetTranslation("elevator_stairs"), "translation not found for elevator_stairs");
    auto file = LocalFile();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, m->translationDataString());
    // Compact, the four members in order, the language of the last table recorded.
    auto j = engine::json::Parse(*file);
    std::vector<std::string> members;
    for (auto& [k, v] : j.items()) members.push_back(k);
    EXPECT_EQ(members, (std::vector<std::string>{"content", "last_modified", "used_branches", "lastLanguageCode"}));
    // The served document had null here; the module filled in the language of the table it built.
    EXPECT_EQ(j["lastLanguageCode"], "en");
    EXPECT_EQ(j["content"]["de"]["room"], "Raum");
    // Languages keep the order of the document, in the list and in the rewritten file.
    EXPECT_EQ(m->GetAvailableLanguages(), (std::vector<std::string>{"en", "de"}));
    std::vector<std::string> languages;
    for (auto& [k, v] : j["content"].items()) languages.push_back(k);
    EXPECT_EQ(languages, (std::vector<std::string>{"en", "de"}));
    EXPECT_EQ(file->find('\n'), std::string::npos);

    // The next launch reads the file first.
    game::ModuleManager::ResetForTests();
    // The registries and the world start afresh while the written file stays, which is what a
    // restart of the game looks like to the module.
    game::TranslationManager::ResetForTests();
    engine::World::Reset();
    // Without this the request of the first launch would still be counted, and BootAndSettle could
    // return before the second launch has asked for anything.
    server.ClearRequests();
    // An empty list means that nothing changed, so "Chamber" can come from nowhere but the local
    // file.
    ServeAll(Answer("[]"));
    log().Clear();
    BootAndSettle();
    EXPECT_TRUE(log().Contains("Loading local language data"));
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Chamber");
}

// The reply "[]" stands for unchanged texts. The file is written all the same, from the texts in
// memory, so a first launch leaves a local copy even when the server has nothing newer.
TEST_F(ModuleTest, UnchangedReplyKeepsTextsAndRewritesTheFileFromThem) {
    ServeAll(Answer("[]"));
    BootAndSettle();
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Room");
    auto file = LocalFile();
    ASSERT_TRUE(file.has_value());
    game::AllLanguageData written;
    ASSERT_TRUE(game::ParseAllLanguageData(*file, written));
    EXPECT_EQ(written.content.at("en").at("room"), "Room");
}

struct BadReply {
    const char* name;
    CannedReply reply;
    // Makes the test framework print a case by its name instead of dumping the bytes of the
    // structure.
    friend void PrintTo(const BadReply& r, std::ostream* os) { *os << r.name; }
};

class BadDownloadTest : public ModuleTest, public ::testing::WithParamInterface<BadReply> {};

// BootAndSettle returns after the document request was made and loading has ended, so the checks
// see the state after the bad reply was handled and not the one before it. The shipped text must
// survive, and no file may appear that the next launch would read first.
TEST_P(BadDownloadTest, ChangesNothing) {
    ServeAll(GetParam().reply);
    BootAndSettle();
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Room");
    EXPECT_FALSE(LocalFile().has_value());
}

// The cases fail at different steps: the first two do not parse, the next two parse but bring no
// language, and the last carries a usable document that its status 500 alone must rule out.
INSTANTIATE_TEST_SUITE_P(Replies, BadDownloadTest,
                         ::testing::Values(BadReply{"NotJson", Answer("<html>busy</html>", 0, 200, "text/html")},
                                           BadReply{"Truncated", Answer(R"({"content":{"en":{"room":"Cha)")},
                                           BadReply{"ErrorObject", Answer(R"({"error":"unknown project"})")},
                                           BadReply{"NoLanguages", Answer(R"({"content":{}})")},
                                           BadReply{"ServerError",
                                                    Answer(R"({"content":{"en":{"room":"x"}}})", 0, 500)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModuleTest, CorruptLocalFileIsIgnoredOnceAndReplacedByTheNextDownload) {
    WriteLocalFile(R"({"content":{"en":{"room":"Cha)");
    // The delay keeps the download from finishing first, so that the first table seen below is the
    // one from the shipped copy.
    ServeAll(Answer(kServerDoc, 300));
    game::TranslationModule* m = Boot();
    ASSERT_TRUE(PumpUntil([&] { return m->dataLoaded(); }));
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Room") << "the shipped copy stands in";
    EXPECT_EQ(log().Count("Local language data unusable"), 1);
    ASSERT_TRUE(PumpUntil([&] { return AllRequests() >= 1 && !m->loadingData(); }));
    RunFrames(3);
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Chamber");
    game::AllLanguageData written;
    ASSERT_TRUE(game::ParseAllLanguageData(LocalFile().value_or(""), written));
    // The file keeps the key as the server spelled it, "Room". Lower-casing belongs to the lookup
    // table and does not reach the stored document.
    EXPECT_EQ(written.content.at("en").at("Room"), "Chamber");
    // Still one message after the download: the broken file was not read a second time.
    EXPECT_EQ(log().Count("Local language data unusable"), 1);
}

// The settings ask for version 1.0. Entry 2 is newer than entry 3 but inactive, and entry 4 is the
// newest but its version 1.01 is not an exact match. Of entries 1 and 3 the later one wins, and
// 2024-02-01 00:00 UTC is 1706745600 in Unix seconds. The dates also come in two notations, with a
// space and an offset or with T and Z.
TEST_F(ModuleTest, StampComesFromTheLastActiveEntryOfTheVersion) {
    server.Reply("/api/project/key/versions", Answer(R"([{"id":1,"version":"1.0","active":true,
                               "last_translation_modification":{"date":"2024-01-01 00:00:00+00:00"}},
                              {"id":2,"version":"1.0","active":false,
                               "last_translation_modification":{"date":"2024-03-01T00:00:00Z"}},
                              {"id":3,"version":"1.0","active":true,
                               "last_translation_modification":{"date":"2024-02-01T00:00:00Z"}},
                              {"id":4,"version":"1.01","active":true,
                               "last_translation_modification":{"date":"2024-04-01T00:00:00Z"}}])"));
    ServeAll(Answer("[]"));
    game::TranslationModule* m = BootAndSettle();
    EXPECT_EQ(m->serverLastModifiedUnixTime(), 1706745600);
    ASSERT_EQ(AllRequests(), 1u);
    // The stamp goes into the path behind a dollar sign, after the project key and the version
    // from the settings.
    EXPECT_EQ(server.requests().back().path, "/api/project/all/key/1.0$1706745600");
}

// A list that offers no stamp must not stop the download: the document is still asked for, with
// stamp 0. The first list parses but names version 2.0 where 1.0 is wanted, the second is no JSON
// at all.
TEST_F(ModuleTest, WithoutMatchingVersionOrWithUnreadableListTheStampIsZero) {
    for (const char* list :
         {R"([{"version":"2.0","active":true,"last_translation_modification":{"date":"2024-01-01"}}])", "not json"}) {
        SCOPED_TRACE(list);
        // Each round counts its own requests and starts with a fresh world. The second round also
        // finds the local file that the first one wrote, which has no influence on the stamp.
        server.ClearRequests();
        game::ModuleManager::ResetForTests();
        game::TranslationManager::ResetForTests();
        engine::World::Reset();
        server.Reply("/api/project/key/versions", Answer(list));
        ServeAll(Answer("[]"));
        BootAndSettle();
        ASSERT_EQ(AllRequests(), 1u);
        EXPECT_EQ(server.requests().back().path, "/api/project/all/key/1.0$0");
    }
}

// A raise empties the subscriber list, so a handler hears the next raise and no later one unless
// it is added again. The launch raises twice here, for the shipped table and for the downloaded
// one.
TEST_F(ModuleTest, EventDropsItsSubscribersOnEachRaise) {
    ServeAll(Answer(kServerDoc, 300));
    int early = 0, twice = 0, between = 0, late = 0;
    auto& e = game::TranslationModule::OnLanguageLoaded();
    e.Add([&] { ++early; });
    // Two handlers under one token are kept as two entries; the second does not replace the first.
    auto token = engine::NewEventToken();
    e.Add(token, [&] { ++twice; });
    e.Add(token, [&] { ++twice; });
    game::TranslationModule* m = Boot();
    ASSERT_TRUE(PumpUntil([&] { return m->dataLoaded(); }));
    EXPECT_EQ(early, 1);
    EXPECT_EQ(twice, 2) << "a handler added twice runs twice";
    EXPECT_TRUE(e.empty());

    e.Add([&] { ++between; });  // after the first raise, before the download ends
    ASSERT_TRUE(PumpUntil([&] { return AllRequests() >= 1 && !m->loadingData(); }));
    RunFrames(3);
    EXPECT_EQ(between, 1);
    // The second raise did not reach this handler again, since the first had already dropped it.
    EXPECT_EQ(early, 1);

    e.Add([&] { ++late; });  // after the last raise of the launch
    RunFrames(120, 0.05);
    EXPECT_EQ(late, 0);
}

// The locale cs_CZ gives the language "cs", while the texts use "cz". The two are not mapped to
// each other, so English is chosen although Czech texts are there. A switch by hand lasts until
// the next table is built, because each build chooses by the device language again.
TEST_F(ModuleTest, CzechDeviceFallsBackToEnglishAndCanBeSwitchedUntilTheNextTable) {
    SetDeviceLocale("cs_CZ");
    WriteLocalFile(R"({"content":{"cz":{"room":"Mistnost"},"en":{"room":"Room"}}})");
    // The delayed reply leaves time to switch languages before the download rebuilds the table.
    ServeAll(Answer("[]", 300));
    game::TranslationModule* m = Boot();
    ASSERT_TRUE(PumpUntil([&] { return m->dataLoaded(); }));
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Room") << "no \"cs\" texts: English";
    m->ChangeLanguage("cz");
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Mistnost");
    m->ChangeLanguage("xx");
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Mistnost") << "an unknown code changes nothing";
    // The reply reports no change, yet the table is still built anew, and that drops the choice of
    // "cz".
    ASSERT_TRUE(PumpUntil([&] { return AllRequests() >= 1 && !m->loadingData(); }));
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Room") << "the rebuilt table is the device's";
    EXPECT_EQ(m->languageCode(), "en");
}

// The counterpart to the fall-back: the downloaded document holds "de", so the device language is
// used and English is not consulted.
TEST_F(ModuleTest, DeviceLanguageHeldByTheDataIsChosen) {
    SetDeviceLocale("de_DE");
    ServeAll(Answer(kServerDoc));
    game::TranslationModule* m = BootAndSettle();
    EXPECT_EQ(m->languageCode(), "de");
    EXPECT_EQ(game::TranslationManager::GetTranslation("Room"), "Raum");
}

TEST_F(ModuleTest, SecondRegistrationStartsNothing) {
    ServeAll(Answer("[]"));
    BootAndSettle();
    // Taken after the first module has settled, so that a later request could come from nothing
    // but the second registration.
    const std::size_t before = server.requestCount();
    engine::GameObject::Create("Boot2")->AddComponent<game::TranslationManager>();
    RunFrames(30);
    EXPECT_EQ(server.requestCount(), before);
    EXPECT_EQ(log().Count("already"), 1);
}

}  // namespace
}  // namespace translation_test

namespace translation_test {
namespace {

// With neither a local file nor shipped texts there is nothing to show until the server answers.
// The document is then asked for twice in one launch, where the other tests see a single request.
TEST_F(ModuleTest, WithoutAnyStoredTextsTwoDownloadsRunOneAfterTheOther) {
    const auto emptyAssets = testing_support::MakeTempDir("hm-no-assets");
    engine::Resources::SetAssetsRootForTests(emptyAssets);
    ServeAll(Answer(kServerDoc, 200));
    game::TranslationModule* m = Boot();
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "translation not found for room");
    // The wait is given a longer limit because two delayed downloads follow one another.
    ASSERT_TRUE(PumpUntil([&] { return AllRequests() >= 2 && !m->loadingData(); }, 15.0));
    RunFrames(3);
    engine::Resources::SetAssetsRootForTests({});
    // Checked again after the extra frames: the second download does not lead to a third.
    EXPECT_EQ(AllRequests(), 2u);
    EXPECT_EQ(game::TranslationManager::GetTranslation("room"), "Chamber");
    EXPECT_TRUE(LocalFile().has_value());
}

}  // namespace
}  // namespace translation_test

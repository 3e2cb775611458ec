// The configuration module against a loopback server: version choice, the first download, the
// cache that spares a second one, and every failure ending in exactly one outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_module.h"
#include "config/config_rows.h"
#include "config/version_meta_cache.h"
#include "engine/core/application.h"
#include "engine/io/files.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

namespace {

using game::ConfigModule;
using game::ConfigServerHandlerArgs;
using game::DownloadType;
using game::ServerFailReasons;
using game::VersionMeta;
namespace fs = std::filesystem;

// Plays the configuration server for a real ConfigModule and checks what it reports, requests and
// leaves on disk. A test sets canned replies, starts a download and pumps frames until the
// module's handler has put an outcome into the fixture's list. That list is also the stop signal,
// so it must be emptied before a further download or the wait ends at once. Replacing the module
// while server and disk stay stands for a new launch of the game. The tests of the resources tool
// at the end block instead, and read files and exceptions rather than outcomes.
const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// For release 1.5 the right choice is 1.5.7: 1.5.0 weighs less, and 1.6.0 weighs 1006000, above
// the limit of 1005999. The date goes into the 1.5.7 record alone, so changing it looks like an
// edit of the very version the module has cached.
std::string VersionList(const std::string& date = "2024-03-05 07:10:00.000000") {
    return R"([{"id":"v-150","version":"1.5.0","active":true,"released":true,"last_config_modification":{"date":"2024-01-01 00:00:00.000000","timezone_type":3,"timezone":"UTC"}},
              {"id":"v-157","version":"1.5.7","active":true,"released":true,"last_config_modification":{"date":")" +
           date + R"(","timezone_type":3,"timezone":"UTC"}},
              {"id":"v-160","version":"1.6.0","active":true,"released":false}])";
}

// Each Content is JSON text inside a JSON string, so quotes in needTimeContent must arrive already
// escaped with backslashes. Unescaped ones would end the string early and make the whole reply
// unreadable.
std::string Sheets(const std::string& needTimeContent = R"([{\"Home_Food\": 12.5}])") {
    return R"({"configVersion":"1.5.7","configs":[{"Name":"NeedTime","Content":")" + needTimeContent +
           R"("},{"Name":"Formulas","Content":"[{\"Formula\":\"OfficePrice;n*10;n\"}]"}]})";
}

class ConfigDownloadTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The document must be in place before the module is made, because a plain http address
        // such as the loopback one is refused without allowPlainHttp. The timeout of one second
        // keeps the slow-server test short.
        engine::Settings::SetDocumentForTests(
            R"({"config": {"allowPlainHttp": true, "timeoutSeconds": 1, "developBaseUrl": "http://dev.invalid"}})");
        module = NewModule();
    }
    void TearDown() override {
        engine::Settings::Reload();
        EngineTest::TearDown();
    }
    // Stands for one launch of the game. Address, token, release and serializer are set before
    // OnRegister, and the outcome handler is added to each new module because it belongs to the
    // module. The outcomes themselves go to the fixture, so they survive the module's destruction.
    ConfigModule* NewModule() {
        auto* go = engine::GameObject::Create("ConfigModule");
        auto* m = go->AddComponent<ConfigModule>();
        m->SetWebServer(server.baseUrl());
        m->SetApiToken(kToken);
        m->SetGameConfigVersion("1.5");
        m->SetSerializer(std::make_shared<game::JsonLibrarySerializer>());
        m->OnRegister();
        m->ConfigDownloadHandler().Add(
            [this](game::IConfigModule*, const ConfigServerHandlerArgs& a) { outcomes.push_back(a); });
        return m;
    }
    std::string Prefix() const { return "/api/project/" + kToken; }
    // The '$' is a literal character that ends the fixed part of the path. The server matches by
    // prefix, so a test needs no knowledge of the stamp that follows.
    void ServeList(const std::string& body, int status = 200) {
        server.ReplyPrefix(Prefix() + "/versions$", {.status = status, .body = body, .headers = {}});
    }
    // The version is fixed in the path, so a module that chose any version but 1.5.7 would not get
    // this reply.
    void ServeSheets(const std::string& body, int status = 200) {
        server.ReplyPrefix(Prefix() + "/config/1.5.7/structured$", {.status = status, .body = body, .headers = {}});
    }
    // Runs the download to its outcome and a few frames more, to see that no second one follows.
    void Download(bool useCache = true) {
        // Only the completion count is reset here; outcomes is left to the caller, since a first
        // download starts with it empty anyway.
        finished = 0;
        module->DownloadAll(useCache, [this] { ++finished; });
        // A failed ASSERT leaves only this helper and not the test that called it, which is why
        // the tests check the size of outcomes before they index it.
        ASSERT_TRUE(testing_support::PumpUntil([&] { return !outcomes.empty(); }));
        RunFrames(5);
    }
    // Looks for the '$' form of the path, so requests made by the blocking resources tool, which
    // end in plain "/structured", are not counted.
    std::size_t StructuredRequests() const {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            if (r.path.find("/structured$") != std::string::npos) ++n;
        return n;
    }
    // Cached sheets lie under lower-case names without an extension: NeedTime is looked up as
    // "needtime".
    fs::path CacheFile(const std::string& name) const { return fs::path(module->LocalFilePath()) / name; }

    testing_support::LoopbackServer server;
    ConfigModule* module = nullptr;
    std::vector<ConfigServerHandlerArgs> outcomes;
    // Counts calls of the completion callback. It runs once after a successful download and stays
    // at 0 after a failed one, where the outcome is the only signal.
    int finished = 0;
};

// Each part of a version takes three decimal digits: 1.5.3 is 1 * 1000000 + 5 * 1000 + 3 =
// 1005003. Missing parts are not filled in, so "1.6" weighs just 1006.
TEST(ConfigVersionChoice, WeightsAndLimits) {
    EXPECT_EQ(ConfigModule::GetVersionWeight("1.5.3"), 1005003);
    EXPECT_EQ(ConfigModule::GetVersionWeight("2.0.12"), 2000012);
    EXPECT_EQ(ConfigModule::GetVersionWeight("1.6"), 1006);
    EXPECT_EQ(ConfigModule::GetVersionWeight(""), 0);
    // The upper limit does fill in missing parts before it adds 999: "1.5" counts as 1005000 and
    // gives 1005999, so each patch number of 1.5 fits below it while 1.6.0 at 1006000 does not.
    EXPECT_EQ(ConfigModule::GetNextWeight("1.5"), 1005999);
    EXPECT_EQ(ConfigModule::GetNextWeight("1"), 1000999);
    EXPECT_EQ(ConfigModule::GetNextWeight("1.5.3"), 1005003 + 999);
}

// Year, month and day run together unpadded and the hour follows the dash, so 5 March 2024 at 7 is
// 2024, 3, 5 and then 7. Minutes are dropped: 23:30 still belongs to hour 23.
TEST(ConfigVersionChoice, HourStampHasNoLeadingZeros) {
    EXPECT_EQ(ConfigModule::HourStamp(1709622000), "202435-7");     // 2024-03-05 07:00 UTC
    EXPECT_EQ(ConfigModule::HourStamp(1735687800), "20241231-23");  // 2024-12-31 23:30 UTC
    EXPECT_EQ(ConfigModule::HourStamp(1735689900), "202511-0");     // 2025-01-01 00:05 UTC
}

class ConfigChoiceTest : public testing_support::EngineTest {};

TEST_F(ConfigChoiceTest, ActiveHighestWeightWithinTheRelease) {
    auto* m = engine::GameObject::Create("m")->AddComponent<ConfigModule>();
    m->SetGameConfigVersion("1.5");
    auto meta = [](std::string id, std::string v, bool active) {
        VersionMeta x;
        x.id = std::move(id);
        x.version = std::move(v);
        x.active = active;
        return x;
    };
    // One record for each rule: "a" is outweighed, "b" should win, "c" lies above the release
    // limit, and "d" weighs most within the limit but is inactive.
    std::vector<VersionMeta> list = {meta("a", "1.5.0", true), meta("b", "1.5.7", true), meta("c", "1.6.0", true),
                                     meta("d", "1.5.9", false)};
    EXPECT_EQ(m->GetLatestVersion(list)->id, "b");
    // Develop mode lifts the demand for an active record, so 1.5.9 with 1005009 now beats 1.5.7
    // with 1005007. The release limit still holds, or "c" would win.
    m->SetDevelopMode(true);
    EXPECT_EQ(m->GetLatestVersion(list)->id, "d");
    m->SetDevelopMode(false);

    // On equal weights the earlier record in the list stays chosen.
    EXPECT_EQ(m->GetLatestVersion({meta("x", "1.5.2", true), meta("y", "1.5.2", true)})->id, "x");
    // Shows that weights decide and not the usual order of versions: "1.6" weighs 1006 and "0.1.7"
    // weighs 1007.
    EXPECT_EQ(m->GetLatestVersion({meta("old", "1.6", true), meta("new", "0.1.7", true)})->id, "new");
    // A weight of 0 counts as no candidate, so the result is as empty as for an empty list.
    EXPECT_FALSE(m->GetLatestVersion({meta("z", "0.0.0", true)}).has_value());
    EXPECT_FALSE(m->GetLatestVersion({}).has_value());
    // A record the server got wrong is never chosen and does not hide the others.
    EXPECT_EQ(m->GetLatestVersion({meta("bad", "1.x.1", true), meta("ok", "1.5.1", true)})->id, "ok");
}

// Three downloads in a row: the first fetches, the second is answered by the record on disk, and
// the third fetches again because the server's date differs from the recorded one.
TEST_F(ConfigDownloadTest, FirstDownloadFillsTheCacheThenTheNextLaunchDoesNotRefetch) {
    ServeList(VersionList());
    ServeSheets(Sheets());
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].Success);
    EXPECT_EQ(outcomes[0].File, DownloadType::ConfigFile);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(StructuredRequests(), 1u);
    auto text = engine::files::ReadText(CacheFile("needtime"));
    ASSERT_TRUE(text);
    // The file holds the inner JSON with its escapes resolved, not the string as it stood in the
    // reply.
    EXPECT_EQ(*text, R"([{"Home_Food": 12.5}])");
    EXPECT_TRUE(engine::files::FileExists(CacheFile("formulas")));

    // The cached sheet loads by id.
    auto sheet = module->LoadConfigFromFile<NeedTime>(module->GetLocalFilePath("NeedTime"), 0);
    EXPECT_FLOAT_EQ(sheet->ConfigItems.at(0)->Home_Food, 12.5f);

    // A new launch: same version, same change date.
    outcomes.clear();
    module->gameObject()->set_name("old");
    // The old module goes at once, so the next one can know of the earlier download only through
    // what is on disk.
    engine::Object::DestroyImmediate(module->gameObject());
    module = NewModule();
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].Success);
    // VersionMeta as the file type tells that the run ended after the version list. The request
    // count, still 1, confirms that the sheets were not fetched.
    EXPECT_EQ(outcomes[0].File, DownloadType::VersionMeta);
    EXPECT_EQ(StructuredRequests(), 1u);

    // The change date moved: fetched again.
    outcomes.clear();
    // One second's difference is enough to make the cached set stale.
    ServeList(VersionList("2024-03-05 07:10:01.000000"));
    ServeSheets(Sheets(R"([{\"Home_Food\": 3}])"));
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].File, DownloadType::ConfigFile);
    EXPECT_EQ(StructuredRequests(), 2u);
    EXPECT_EQ(*engine::files::ReadText(CacheFile("needtime")), R"([{"Home_Food": 3}])");
}

TEST_F(ConfigDownloadTest, TruncatedVersionRecordsMeanAFreshDownload) {
    ServeList(VersionList());
    ServeSheets(Sheets());
    Download();
    ASSERT_TRUE(outcomes.at(0).Success);

    // Every file of the record cache cut in half, as a crash while writing would leave it.
    const fs::path records =
        fs::path(module->LocalFilePath()).parent_path().parent_path() / "Cache" / game::VersionMetaCache::kCacheName;
    // Makes sure the path built above is the real record folder; otherwise the loop would damage
    // nothing and the test would prove nothing.
    ASSERT_TRUE(engine::files::FileExists(records / "cache.json"));
    for (const auto& entry : fs::directory_iterator(records)) {
        std::string text = *engine::files::ReadText(entry.path());
        ASSERT_TRUE(engine::files::WriteText(entry.path(), text.substr(0, text.size() / 2)));
    }

    outcomes.clear();
    engine::Object::DestroyImmediate(module->gameObject());
    module = NewModule();
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].Success);
    EXPECT_EQ(outcomes[0].File, DownloadType::ConfigFile);
    // Damaged records count as no records: the sheets are fetched a second time although the
    // server's date has not moved.
    EXPECT_EQ(StructuredRequests(), 2u);
    VersionMeta cached;
    // The download also repairs the cache, so the launch after this one finds a readable record
    // again.
    EXPECT_TRUE(module->VersionCache()->TryGetCachedEntity("v-157", cached));
}

// Both runs see the same date, so the second would normally be spared. Skipping the cache covers
// writing too: no record of the version is left behind.
TEST_F(ConfigDownloadTest, WithoutTheCacheItAlwaysFetchesAndKeepsNoRecord) {
    ServeList(VersionList());
    ServeSheets(Sheets());
    Download(false);
    outcomes.clear();
    Download(false);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].File, DownloadType::ConfigFile);
    EXPECT_EQ(StructuredRequests(), 2u);
    EXPECT_FALSE(module->VersionCache()->HasCached("v-157"));
}

TEST_F(ConfigDownloadTest, RequestsCarryTheTokenAndStamps) {
    ServeList(VersionList());
    ServeSheets(Sheets());
    Download();
    auto reqs = server.requests();
    // Exactly two requests in a fixed order: the version list first, because its answer supplies
    // both the version and the stamp of the sheet request.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].path.rfind(Prefix() + "/versions$", 0), 0u);
    // 2024-03-05 07:10:00 on the local clock.
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 mean March 2024. With tm_isdst at
    // -1, mktime works out daylight saving itself. The expected stamp is made on the same local
    // clock the module uses, so the test holds in any time zone; on a machine set to UTC it is
    // 1709622600.
    tm.tm_year = 124, tm.tm_mon = 2, tm.tm_mday = 5, tm.tm_hour = 7, tm.tm_min = 10, tm.tm_isdst = -1;
    EXPECT_EQ(reqs[1].path, Prefix() + "/config/1.5.7/structured$" + std::to_string(std::mktime(&tm)));
}

// The month comes first in this form, so 3/5 is 5 March and not 3 May. The stamp in the request
// must equal the one for the ISO-like form of that moment.
TEST_F(ConfigDownloadTest, ChangeDateInTheEnUsFormDenotesTheSameInstant) {
    ServeList(VersionList("3/5/2024 7:10:00 AM"));
    ServeSheets(Sheets());
    Download();
    ASSERT_TRUE(outcomes.at(0).Success);
    std::tm tm{};
    tm.tm_year = 124, tm.tm_mon = 2, tm.tm_mday = 5, tm.tm_hour = 7, tm.tm_min = 10, tm.tm_isdst = -1;
    EXPECT_EQ(server.requests().at(1).path, Prefix() + "/config/1.5.7/structured$" + std::to_string(std::mktime(&tm)));
}

// An empty list stands for a good version list with a newer date, while empty sheets are served as
// they are. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct FailureCase {
    const char* name;
    int listStatus;
    std::string list;
    int sheetsStatus;
    std::string sheets;
    ServerFailReasons reason;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigDownloadFailureTest : public ConfigDownloadTest, public ::testing::WithParamInterface<FailureCase> {};

// Works in two rounds: a good download puts files and a record on disk, then the failing replies
// must leave both as they were.
TEST_P(ConfigDownloadFailureTest, OneFailureOutcomeAndTheOldCacheStays) {
    // A good set first.
    ServeList(VersionList());
    ServeSheets(Sheets());
    Download();
    ASSERT_TRUE(outcomes.at(0).Success);
    const std::string before = *engine::files::ReadText(CacheFile("needtime"));
    outcomes.clear();

    const FailureCase& c = GetParam();
    server.ClearReplies();
    // The default list carries a later date on purpose. With the recorded date the module would be
    // content with its cache, never ask for the sheets and report a success.
    ServeList(c.list.empty() ? VersionList("2024-06-01 10:00:00") : c.list, c.listStatus);
    ServeSheets(c.sheets, c.sheetsStatus);
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].Success);
    EXPECT_EQ(outcomes[0].Reasons, c.reason);
    EXPECT_EQ(finished, 0);
    // In the SheetNotAList case the first sheet is good and only the second is not, yet the old
    // NeedTime stays. The whole set must pass before any of it replaces a cached file.
    EXPECT_EQ(*engine::files::ReadText(CacheFile("needtime")), before);
    // The token is part of the request path, so a log line quoting the raw address would contain
    // it.
    EXPECT_FALSE(log().Contains(kToken));
    // The record still names the old change date, so the next launch fetches again.
    VersionMeta cached;
    ASSERT_TRUE(module->VersionCache()->TryGetCachedEntity("v-157", cached));
    EXPECT_EQ(cached.last_config_modification.date, "2024-03-05 07:10:00.000000");
}

// NoConfigsAvailable means the list was readable but offered nothing to choose, either because it
// is empty or because its one record is inactive. Unreadable replies and error statuses end as
// Various. Where the list itself fails, the sheets columns play no part.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigDownloadFailureTest,
    ::testing::Values(
        FailureCase{"ListStatus503", 503, "<html>busy</html>", 200, "", ServerFailReasons::Various},
        FailureCase{"ListNotJson", 200, "not json", 200, "", ServerFailReasons::Various},
        FailureCase{"ListEmpty", 200, "[]", 200, "", ServerFailReasons::NoConfigsAvailable},
        FailureCase{"ListNoActive", 200, R"([{"id":"v","version":"1.5.1","active":false}])", 200, "",
                    ServerFailReasons::NoConfigsAvailable},
        FailureCase{"SheetsNotJson", 200, "", 200, "<html>oops", ServerFailReasons::Various},
        FailureCase{"SheetsStatus503", 200, "", 503, "Service Unavailable", ServerFailReasons::Various},
        FailureCase{
            "SheetNotAList", 200, "", 200,
            R"({"configs":[{"Name":"NeedTime","Content":"[{\"Home_Food\": 1}]"},{"Name":"Formulas","Content":"{\"a\":1}"}]})",
            ServerFailReasons::Various},
        FailureCase{"SheetsWithoutList", 200, "", 200, R"({"configVersion":"1.5.7"})", ServerFailReasons::Various},
        FailureCase{"ChangeDateNotADate", 200, VersionList("last tuesday"), 200, "", ServerFailReasons::Various}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigDownloadTest, NoServerIsANetworkFailure) {
    module->SetWebServer("http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort()));
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].Success);
    EXPECT_EQ(outcomes[0].Reasons, ServerFailReasons::Various);
    // The reply text starts with "Error " here, as no server answered to supply a body.
    EXPECT_EQ(outcomes[0].Response.rfind("Error ", 0), 0u);
    EXPECT_FALSE(log().Contains(kToken));
    // A server that cannot be reached is no fault of the game: one warning with the transport's
    // reason, no error line, no second line about the empty body.
    EXPECT_EQ(log().Count("Request error", engine::LogType::Warning), 1);
    EXPECT_EQ(log().Count("", engine::LogType::Error), 0);
    EXPECT_FALSE(log().Contains("Exception:"));
}

// The outcome still arrives although nothing is sent, so code waiting on the handler is not left
// hanging.
TEST_F(ConfigDownloadTest, NoAddressSendsNoRequestAndIsAWarning) {
    module->SetWebServer("");
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].Success);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(log().Count("No config server is set", engine::LogType::Warning), 1);
    EXPECT_EQ(log().Count("", engine::LogType::Error), 0);
}

TEST_F(ConfigDownloadTest, ErrorRepliesAreReportedOnceWithTheirReason) {
    struct Case {
        int status;
        std::string body;
        ServerFailReasons reason;
        const char* logged;
        engine::LogType type;  // a refused request is a fault; a server down or busy is not
    };
    // A JSON error body supplies the logged reason through its message; a body that is not JSON
    // falls back to the status, as in "HTTP 503". Of these, only the rejected token has a reason
    // of its own.
    const Case cases[] = {
        {401, R"({"message":"Invalid api token","code":0})", ServerFailReasons::ApiTokenInvalid, "Invalid api token",
         engine::LogType::Error},
        {500, R"({"message":"Database down","code":7})", ServerFailReasons::Various, "Database down",
         engine::LogType::Warning},
        {503, "<html>busy</html>", ServerFailReasons::Various, "HTTP 503", engine::LogType::Warning},
        // A list body behind an error status is still a failure, never a success.
        {503, VersionList(), ServerFailReasons::Various, "HTTP 503", engine::LogType::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        outcomes.clear();
        // The log is emptied for each case because the counts below must cover a single download.
        log().Clear();
        server.ClearReplies();
        ServeList(c.body, c.status);
        Download();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(outcomes[0].Success);
        EXPECT_EQ(outcomes[0].Reasons, c.reason);
        // The two counts work together: this one fixes the severity, and the next shows that no
        // further line of another severity was written.
        EXPECT_EQ(log().Count("Request error", c.type), 1);
        EXPECT_EQ(log().Count("Request error"), 1);
        EXPECT_TRUE(log().Contains(c.logged));
        EXPECT_EQ(StructuredRequests(), 0u);
    }
}

// Success and failure arrive at different handlers: an accepted upload at the upload handler, a
// refused one at the download handler that fills outcomes.
TEST_F(ConfigDownloadTest, UploadIsASuccessOnlyWhenTheServerTakesIt) {
    std::vector<ConfigServerHandlerArgs> uploads;
    module->ConfigUploadHandler().Add(
        [&](game::IConfigModule*, const ConfigServerHandlerArgs& a) { uploads.push_back(a); });
    for (int status : {200, 403}) {
        SCOPED_TRACE(status);
        uploads.clear();
        outcomes.clear();
        server.ClearReplies();
        server.ReplyPrefix("/api/project/config/import/json", {.status = status, .body = "{}", .headers = {}});
        module->Upload("NeedTime", "[]");
        // Waits for either list, since a refused upload never reaches the upload handler and
        // waiting for that alone would run into the pump's limit.
        ASSERT_TRUE(testing_support::PumpUntil([&] { return !uploads.empty() || !outcomes.empty(); }));
        RunFrames(5);
        EXPECT_EQ(uploads.size(), status == 200 ? 1u : 0u);
        EXPECT_EQ(outcomes.size(), status == 200 ? 0u : 1u);
        if (!outcomes.empty()) {
            EXPECT_EQ(outcomes[0].Reasons, ServerFailReasons::Various);
        }
    }
    EXPECT_FALSE(log().Contains(kToken));
}

TEST_F(ConfigDownloadTest, SlowServerTimesOut) {
    // The delay of 3000 ms is well past the fixture's timeout of one second, so the good body
    // comes too late to count.
    server.ReplyPrefix(Prefix() + "/versions$", {.body = VersionList(), .headers = {}, .delayMs = 3000});
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    // A timeout has its own reason, unlike an unreachable server, which ends as Various.
    EXPECT_EQ(outcomes[0].Reasons, ServerFailReasons::ConnectionTimeOut);
    EXPECT_EQ(log().Count("Request error", engine::LogType::Warning), 1);
    EXPECT_EQ(log().Count("", engine::LogType::Error), 0);
}

// One refused name does not spoil the download: that sheet is skipped with a log line, the other
// is written and the outcome is a success.
TEST_F(ConfigDownloadTest, SheetNameThatIsNotAFileNameIsNeverWritten) {
    ServeList(VersionList());
    ServeSheets(R"({"configs":[{"Name":"../escape","Content":"[]"},{"Name":"NeedTime","Content":"[]"}]})");
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].Success);
    EXPECT_FALSE(engine::files::Exists(fs::path(module->LocalFilePath()).parent_path().parent_path() / "escape"));
    EXPECT_TRUE(engine::files::FileExists(CacheFile("needtime")));
    EXPECT_TRUE(log().Contains("Refused the sheet name"));
}

TEST_F(ConfigDownloadTest, PlainHttpNeedsTheSetting) {
    // This document lacks allowPlainHttp, so setting the loopback address again leaves the module
    // without one, while an https address is kept as given.
    engine::Settings::SetDocumentForTests(R"({"config": {}})");
    module->SetWebServer(server.baseUrl());
    EXPECT_TRUE(module->WebServerUrl().empty());
    module->SetWebServer("https://config.example");
    EXPECT_EQ(module->WebServerUrl(), "https://config.example");
    module->SetWebServer(server.baseUrl());
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].Success);
    // The server's own count shows that nothing was sent, which the failed outcome alone would not
    // prove.
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace

namespace {

// The list does hold active versions, but neither an empty release nor "beta" gives a limit to
// choose under. That ends as NoConfigsAvailable, the same as a list without candidates.
TEST_F(ConfigDownloadTest, AReleaseThatIsNoVersionEndsInOneFailureOutcome) {
    ServeList(VersionList());
    for (const char* release : {"", "beta"}) {
        SCOPED_TRACE(release);
        outcomes.clear();
        module->SetGameConfigVersion(release);
        Download();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(outcomes[0].Success);
        EXPECT_EQ(outcomes[0].Reasons, ServerFailReasons::NoConfigsAvailable);
    }
}

// A sheet may come as a bare list of rows or as an object with ConfigItems. The object form is
// recognised by that member; the failure table has an object without it, which is rejected.
TEST_F(ConfigDownloadTest, SheetsInTheWholeRecordFormAreWrittenLikeRowLists) {
    ServeList(VersionList());
    ServeSheets(
        R"({"configs":[{"Name":"NeedTime","Content":"{\"ConfigItems\":[{\"Home_Food\":6}],\"Name\":\"NeedTime\"}"},)"
        R"({"Name":"Formulas","Content":"[]"}]})");
    Download();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].Success);
    auto sheet = module->LoadConfigFromFile<NeedTime>(module->GetLocalFilePath("NeedTime"), 0);
    EXPECT_FLOAT_EQ(sheet->ConfigItems.at(0)->Home_Food, 6.f);
}

TEST_F(ConfigDownloadTest, LatestMetaIsChosenForTheGivenReleaseOrTheGameRelease) {
    ServeList(R"([{"id":"a","version":"1.5.7","active":true},{"id":"b","version":"1.6.2","active":true}])");
    // An empty release falls back to the module's own 1.5, whose limit of 1005999 shuts out 1.6.2
    // at 1006002. Asking for 1.6 raises the limit to 1006999 and lets it in.
    for (const auto& [release, expected] :
         {std::pair{std::string(), "1.5.7"}, std::pair{std::string("1.6"), "1.6.2"}}) {
        std::optional<VersionMeta> chosen;
        // The callback writes to a local of this loop round, so the wait below must see it arrive
        // before the round ends.
        module->DownloadLatestMeta([&](const VersionMeta& m) { chosen = m; }, release);
        ASSERT_TRUE(testing_support::PumpUntil([&] { return chosen.has_value(); })) << release;
        EXPECT_EQ(chosen->version, expected) << release;
    }
    // Asking for the latest record stops at the version list and fetches no sheets.
    EXPECT_EQ(StructuredRequests(), 0u);
}

TEST_F(ConfigDownloadTest, UploadOfALoadedSheetSendsItsWholeRecordUnderItsName) {
    std::vector<ConfigServerHandlerArgs> uploads;
    module->ConfigUploadHandler().Add(
        [&](game::IConfigModule*, const ConfigServerHandlerArgs& a) { uploads.push_back(a); });
    server.ReplyPrefix("/api/project/config/import/json", {.status = 200, .body = "{}", .headers = {}});
    // A bare row list carries no name, so it is set by hand; the upload takes its configName field
    // from there.
    module->LoadConfigFromString<NeedTime>(std::string(R"([{"Home_Food": 2.5}])"), 0)->Name = "NeedTime";
    module->Upload<NeedTime>(0);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !uploads.empty(); }));
    ASSERT_FALSE(server.requests().empty());
    const auto fields = server.requests().back().FormFields();
    ASSERT_EQ(fields.count("data"), 1u);
    EXPECT_EQ(fields.find("configName")->second, "NeedTime");
    // The upload names the game release 1.5, not a full version such as 1.5.7.
    EXPECT_EQ(fields.find("versionNumber")->second, "1.5");
    // The whole record, which the loader reads back.
    auto back = module->LoadConfigFromString<NeedTime>(fields.find("data")->second, 1);
    EXPECT_FLOAT_EQ(back->ConfigItems.at(0)->Home_Food, 2.5f);
    EXPECT_EQ(back->Name, "NeedTime");
    // No sheet was loaded under id 42. That is an error of the caller and is thrown at once, not
    // reported through a handler.
    EXPECT_THROW(module->Upload<NeedTime>(42), game::ConfigException);
}

// Points the assets root at a folder below the persistent data path, so the tool's output and the
// later load from resources meet in a place made for the test.
class ConfigToolTest : public ConfigDownloadTest {
  protected:
    void SetUp() override {
        ConfigDownloadTest::SetUp();
        engine::Resources::SetAssetsRootForTests(root());
    }
    void TearDown() override {
        engine::Resources::SetAssetsRootForTests({});
        ConfigDownloadTest::TearDown();
    }
    fs::path root() const { return engine::Application::persistentDataPath() / "assets"; }
};

TEST_F(ConfigToolTest, DownloadAllToResourcesWritesTheNewestVersionsSheets) {
    // The last part is compared as a number: 12 beats 9, though as text "1.5.9" would sort higher.
    // The record with "x" is passed over, and the two records of 1.5.12 lead to the same request
    // because the path holds the version and not the id. The paths here have no '$' stamp.
    server.ReplyPrefix(Prefix() + "/versions/1.5",
                       {.status = 200,
                        .body = R"([{"id":"a","version":"1.5.9"},{"id":"b","version":"1.5.12"},)"
                                R"({"id":"c","version":"1.5.12"},{"id":"d","version":"1.5.x"}])",
                        .headers = {}});
    server.ReplyPrefix(Prefix() + "/config/1.5.12/structured", {.status = 200, .body = Sheets(), .headers = {}});
    // Blocking: no frame runs while it works.
    module->DownloadAllToResources("Configs");
    // Files in the resources folder keep the sheet's own spelling and gain ".json", unlike the
    // lower-case names in the cache.
    EXPECT_EQ(*engine::files::ReadText(root() / "Configs" / "NeedTime.json"), R"([{"Home_Food": 12.5}])");
    // Where the game reads its shipped copies.
    EXPECT_FLOAT_EQ(module->LoadConfigFromResources<NeedTime>("Configs/NeedTime", 0)->ConfigItems.at(0)->Home_Food,
                    12.5f);
    EXPECT_TRUE(engine::files::FileExists(root() / "Configs" / "Formulas.json"));
    EXPECT_TRUE(log().Contains("Finished downloading metas"));
    EXPECT_TRUE(log().Contains("Finished downloading configs"));
    // The tool answers through log lines and exceptions, so the download handler hears nothing
    // even on success.
    EXPECT_TRUE(outcomes.empty());
    // Takes the last part, whichever position it has: 12 from "1.5.12" and 2 from "2". A part that
    // is no number gives -1, below any real one.
    EXPECT_EQ(ConfigModule::GetMinor("1.5.12"), 12);
    EXPECT_EQ(ConfigModule::GetMinor("2"), 2);
    EXPECT_EQ(ConfigModule::GetMinor("1.5.x"), -1);
}

// Each case lets the run get one step further before it fails: list status, empty list, sheet
// reply, and finally the target folder, where both replies are good and only "../outside" is at
// fault.
TEST_F(ConfigToolTest, DownloadAllToResourcesFailures) {
    const struct {
        const char* what;
        int listStatus;
        std::string list;
        std::string sheets;
        std::string path;
        const char* message;
    } cases[] = {
        {"no list", 503, "busy", "", "Configs", "Could not download metas!!"},
        {"empty list", 200, "[]", "", "Configs", "Create the game versions"},
        {"bad reply", 200, R"([{"version":"1.5.1"}])", "<html>", "Configs", "Could not deserialize server response"},
        {"path outside", 200, R"([{"version":"1.5.1"}])", Sheets(), "../outside", "is refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.ClearReplies();
        server.ReplyPrefix(Prefix() + "/versions/1.5", {.status = c.listStatus, .body = c.list, .headers = {}});
        server.ReplyPrefix(Prefix() + "/config/1.5.1/structured", {.status = 200, .body = c.sheets, .headers = {}});
        try {
            module->DownloadAllToResources(c.path);
            // Returning normally is a failure too; without this line a case that threw nothing
            // would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const game::ConfigException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find(kToken), std::string::npos);
        }
    }
    // A sheet name from the server never becomes a path outside the folder.
    server.ClearReplies();
    server.ReplyPrefix(Prefix() + "/versions/1.5", {.status = 200, .body = R"([{"version":"1.5.1"}])", .headers = {}});
    server.ReplyPrefix(Prefix() + "/config/1.5.1/structured",
                       {.status = 200, .body = R"({"configs":[{"Name":"../x","Content":"[]"}]})", .headers = {}});
    // Unlike a bad target folder, a bad sheet name does not throw: the call returns, the sheet is
    // skipped and the log says so. From "Configs", the name "../x" would have ended up as x.json
    // directly in the root, which is where the next check looks.
    module->DownloadAllToResources("Configs");
    EXPECT_FALSE(engine::files::Exists(root() / "x.json"));
    EXPECT_TRUE(log().Contains("Refused the sheet name"));
}

}  // namespace

// The GET and POST routines against the loopback save-game server: what goes out, and which
// callbacks and events each kind of answer brings, in which order.
#include <gtest/gtest.h>

#include "backend/api_calls.h"
#include "backend_fixture.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/io/gzip.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"

namespace backend_test {
namespace {

using game::ApiCalls;
using game::BackendCoreModule;
using testing_support::Answer;
using Strings = std::vector<std::string>;

// Requests go out through the fixture's Post and Get, and their callbacks write into calls while
// Pump runs frames. Nothing arrives until frames run, so a test waits for the entries it needs
// before it looks at them. Here two requests are in flight together and may finish in either
// order. That is why calls[0] is matched only by the start that both replies share, and the
// server's records are looked up by path.
TEST_F(BackendTest, RequestsCarryTheKeyHeaderAndPostsAGzipBody) {
    StartBackend();
    AnswerSuccess("api/savegame/notifications");
    // In a raw literal the escape stays as six plain characters, backslash included. Comparing the
    // unpacked body with this string therefore shows that the text was sent byte for byte, not
    // parsed and written out again.
    const std::string json = R"({"sgid":"sg-1","deviceId":"dev-\u00e4"})";
    Post(ApiCalls::GetAllNotifications, json);
    Get(ApiCalls::Time);
    ASSERT_TRUE(Pump([&] { return calls.size() == 2; }));

    auto posts = server->Received("api/savegame/notifications");
    ASSERT_EQ(posts.size(), 1u);
    const auto& post = posts[0];
    EXPECT_EQ(post.raw.method, "POST");
    EXPECT_EQ(post.raw.Header("apiKey"), testing_support::SaveGameServer::kApiKey);
    EXPECT_EQ(post.raw.Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(post.raw.Header("Content-Encoding"), "gzip");
    EXPECT_EQ(post.raw.Header("Accept-Encoding"), "gzip");
    EXPECT_TRUE(post.gzipBody);
    EXPECT_EQ(post.text, json);

    auto gets = server->Received("api/user/time");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].raw.method, "GET");
    EXPECT_EQ(gets[0].raw.Header("apiKey"), testing_support::SaveGameServer::kApiKey);
    EXPECT_EQ(calls[0].rfind("success:{\"Success\":true", 0), 0u) << calls[0];
}

// The reply is compared in its unpacked form, so a success callback never has to deal with
// compression. One request must give exactly one trace line, whose path has lost scheme and host
// and whose ending is newline before carriage return. RequestTag cuts further: the path
// savegame/load/meta under api becomes " load/meta", leading space included.
TEST_F(BackendTest, GzipRepliesArriveAsTextAndTheTraceLineNamesTheCall) {
    StartBackend();
    server->SetGzipReplies(true);
    std::vector<std::string> traces;
    BackendCoreModule::OnLogReceived.Add([&](const std::string& line) { traces.push_back(line); });
    Post(ApiCalls::LoadLocal, "{}");
    ASSERT_TRUE(Pump([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, Strings{"success:{\"Success\":true}"});
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], "> Called: " + ApiCalls::LoadLocal + ". Response: 200\n\r");
    EXPECT_EQ(BackendCoreModule::TraceLine("https://save.hollowmarch.com/api/savegame/save", 200),
              "> Called: api/savegame/save. Response: 200\n\r");
    EXPECT_EQ(BackendCoreModule::RequestTag("https://x.example/api/savegame/load/meta"), " load/meta");
}

// ---- What each answer brings. A POST runs its failure callback before it goes offline; a GET
// goes offline first. Offline mode queues the repeat callback.

struct Outcome {
    // Becomes the suffix of the generated test name, so it has to be unique within its suite and
    // made of letters, digits or underscores.
    const char* name;
    // Runs once the backend has started and before the request is sent, so start-up meets a server
    // that still answers normally.
    std::function<void(testing_support::SaveGameServer&)> arrange;
    // The order counts, because the whole list is compared: callbacks and events share one record.
    Strings calls;  // "success" stands for any success
    // Also decides the expected length of the repeat queue: one entry when offline, none
    // otherwise.
    bool offline;
    // googletest finds this by argument lookup and prints the case name on failure, where it would
    // otherwise dump the raw bytes of the struct.
    friend void PrintTo(const Outcome& o, std::ostream* os) { *os << o.name; }
};

// Drops the reply text after "success:" so the tables needn't spell it out. Other entries pass
// unchanged, so "maintenance:true" keeps its value.
Strings Simplified(const Strings& calls) {
    Strings out;
    for (const auto& c : calls) out.push_back(c.rfind("success:", 0) == 0 ? "success" : c);
    return out;
}

// The answer is captured by value because the tables are built long before a test runs. The "*"
// covers every path, so the reconnection check gets this answer too.
auto Answering(Answer a) {
    return [a](testing_support::SaveGameServer& s) { s.Override("*", a); };
}

class PostOutcomeTest : public BackendTest, public ::testing::WithParamInterface<Outcome> {};

// The ordinary success reply is set up first, since the Success row arranges nothing of its own.
// The two extra frames after the wait let a late event show up, which would then break the
// comparison of the lists.
TEST_P(PostOutcomeTest, CallbacksEventsAndOfflineMode) {
    StartBackend();
    AnswerSuccess("api/savegame/notifications");
    RecordEvents();
    GetParam().arrange(*server);
    Post(ApiCalls::GetAllNotifications, R"({"sgid":"sg-1"})");
    // A first entry alone isn't enough: the failure callback comes before the offline events, so
    // the wait also requires that no request is pending.
    ASSERT_TRUE(Pump([&] { return !calls.empty() && engine::http::PendingCount() == 0; }));
    RunFrames(2);
    EXPECT_EQ(Simplified(calls), GetParam().calls);
    EXPECT_EQ(BackendCoreModule::Offline, GetParam().offline);
    EXPECT_EQ(backend->m_RepeatRequests.size(), GetParam().offline ? 1u : 0u);
    EXPECT_EQ(BackendCoreModule::m_ConnectionCheck, GetParam().offline) << "a check runs while offline";
}

// For a POST the status matters: 503 and maintenance take the module offline, while 500, 404, 401,
// an unreadable or oversized body and a refused connection only fail the call. Such a failed call
// isn't queued for repeating, so its failure callback is all the caller gets.
INSTANTIATE_TEST_SUITE_P(
    Answers, PostOutcomeTest,
    ::testing::Values(Outcome{"Success", [](auto&) {}, {"success"}, false},
                      Outcome{
                          "Maintenance", Answering(Answer::Maintenance()), {"fail", "lost", "maintenance:true"}, true},
                      Outcome{"Status500StaysOnline", Answering(Answer::Error(500)), {"fail"}, false},
                      Outcome{"Status404", Answering(Answer::Error(404)), {"fail"}, false},
                      Outcome{"Status503GoesOffline", Answering(Answer::Error(503)), {"fail", "lost"}, true},
                      Outcome{"WrongKeyIs401", [](auto& s) { s.SetApiKey("another"); }, {"fail"}, false},
                      Outcome{"NotJson", Answering(Answer::Malformed()), {"fail"}, false},
                      Outcome{"JsonButNoObject", Answering(Answer::NotAnObject()), {"fail"}, false},
                      Outcome{"OversizedBody", Answering(Answer::Oversized(200 * 1024)), {"fail"}, false},
                      Outcome{"OversizedWhenGunzipped",
                              [](auto& s) {
                                  // The same 204,800-byte answer as in the row above, now sent
                                  // compressed: the size limit has to hold for the unpacked text
                                  // as well.
                                  s.SetGzipReplies(true);
                                  s.Override("*", Answer::Oversized(200 * 1024));
                              },
                              {"fail"},
                              false},
                      Outcome{"ServerDown", [](auto& s) { s.Stop(); }, {"fail"}, false}),
    [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

class GetOutcomeTest : public BackendTest, public ::testing::WithParamInterface<Outcome> {};

// Waiting for the expected number of entries means a Maintenance row waits for three, not just for
// "lost". Surplus entries are caught by the two frames that follow.
TEST_P(GetOutcomeTest, CallbacksEventsAndOfflineMode) {
    StartBackend();
    RecordEvents();
    GetParam().arrange(*server);
    Get(ApiCalls::Time);
    // Until the answer's callbacks came: a wait for every request would let the reconnection
    // check's own request (slow, not timed out) bring the module back.
    ASSERT_TRUE(Pump([&] { return calls.size() >= GetParam().calls.size(); }));
    RunFrames(2);
    EXPECT_EQ(Simplified(calls), GetParam().calls);
    EXPECT_EQ(BackendCoreModule::Offline, GetParam().offline);
    EXPECT_EQ(backend->m_RepeatRequests.size(), GetParam().offline ? 1u : 0u);
}

// Compare with the POST table: here 500, 401, an oversized body and a stopped server all lead
// offline, and "fail" comes last. Only a reply that arrives but isn't JSON fails without going
// offline.
INSTANTIATE_TEST_SUITE_P(
    Answers, GetOutcomeTest,
    ::testing::Values(Outcome{"Success", [](auto&) {}, {"success"}, false},
                      Outcome{
                          "Maintenance", Answering(Answer::Maintenance()), {"lost", "maintenance:true", "fail"}, true},
                      Outcome{"Status500", Answering(Answer::Error(500)), {"lost", "fail"}, true},
                      Outcome{"WrongKeyIs401", [](auto& s) { s.SetApiKey("another"); }, {"lost", "fail"}, true},
                      Outcome{"NotJsonFailsAndStaysOnline", Answering(Answer::Malformed()), {"fail"}, false},
                      Outcome{"OversizedBody", Answering(Answer::Oversized(200 * 1024)), {"lost", "fail"}, true},
                      Outcome{"OversizedWhenGunzipped",
                              [](auto& s) {
                                  s.SetGzipReplies(true);
                                  s.Override("*", Answer::Oversized(200 * 1024));
                              },
                              {"lost", "fail"},
                              true},
                      Outcome{"TimedOut", Answering(Answer::Slow(3000)), {"lost", "fail"}, true},
                      Outcome{"ServerDown", [](auto& s) { s.Stop(); }, {"lost", "fail"}, true}),
    [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

// The failure callback runs inside Get itself, so callers must be ready for it before the call
// returns. Nothing reaches the server and nothing is queued, so reconnecting won't repeat this
// request; whoever still wants the answer must ask again.
TEST_F(BackendTest, AGetWhileOfflineFailsAtOnceAndDropsItsRepeat) {
    StartBackend();
    BackendCoreModule::SetOffline("", 0, nullptr, false);
    Get(ApiCalls::Time);
    EXPECT_EQ(calls, Strings{"fail"}) << "at once, before any frame";
    RunFrames(3);
    EXPECT_TRUE(server->Received("api/user/time").empty());
    EXPECT_TRUE(backend->m_RepeatRequests.empty());
}

// One request brings both callbacks here, so a caller of LoadMeta can't treat "fail" as the end:
// the success callback follows with the body of the 401 reply. The wait is for two entries for
// that reason.
TEST_F(BackendTest, AMetaRequestAnsweredWith401FailsThenGoesOnWithTheErrorReply) {
    StartBackend();
    server->Override("api/savegame/load/meta", Answer::Error(401));
    Post(ApiCalls::LoadMeta, R"({"sgid":"sg-1"})");
    ASSERT_TRUE(Pump([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls[0], "fail");
    EXPECT_EQ(calls[1], "success:" + Answer::Error(401).body.value());
    EXPECT_FALSE(BackendCoreModule::Offline);
}

// ---- POST time-outs count real seconds, whatever the game's speed.

/// Time-outs shortened for the test: a POST waits a second and a half, the bulk log six.
void ShortPostTimeouts(const testing_support::SaveGameServer& server) {
    // Starts from the server's own settings because the whole document is replaced; a document
    // holding just the two time-outs would lose the other entries.
    nlohmann::json settings = server.Settings();
    settings["backend"]["postTimeoutSeconds"] = 1.5;
    settings["backend"]["bulkPostTimeoutSeconds"] = 6;
    engine::Settings::SetDocumentForTests(settings.dump());
}

struct SpeedCase {
    const char* name;
    // Factor from real to game time; 0 stops the game clock.
    float timeScale;
    // Real milliseconds the server holds back its reply, to be compared with the 1.5 s time-out.
    int replyDelayMs;
    Strings calls;
    friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }
};

class PostSpeedTest : public BackendTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PostSpeedTest, TheTimeOutCountsRealSeconds) {
    StartBackend();
    AnswerSuccess("api/savegame/save");
    RecordEvents();
    ShortPostTimeouts(*server);
    server->Override("*", Answer::Slow(GetParam().replyDelayMs));
    // Counted in game time, 1.5 s would be used up after 15 ms at scale 100, long before the 200
    // ms reply, and would never be reached at scale 0. Each case would then end differently from
    // what its row expects.
    engine::Time::SetTimeScale(GetParam().timeScale);
    Post(ApiCalls::Save, "{}");
    ASSERT_TRUE(Pump([&] { return !calls.empty() && engine::http::PendingCount() == 0; }, 30));
    RunFrames(2);
    EXPECT_EQ(Simplified(calls), GetParam().calls);
}

// A timed-out POST gives "fail" and then "lost", so it goes offline, unlike a POST to a stopped
// server.
INSTANTIATE_TEST_SUITE_P(Speeds, PostSpeedTest,
                         ::testing::Values(
                             // Many frames of game time pass before the reply; it still comes within the time-out.
                             SpeedCase{"AHundredTimesWaitsForAReplyWithinTheTimeOut", 100, 200, {"success"}},
                             // A game standing still does not keep a request waiting for ever.
                             SpeedCase{"StandingStillStillTimesOut", 0, 5000, {"fail", "lost"}},
                             SpeedCase{"NormalSpeedTimesOut", 1, 5000, {"fail", "lost"}}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

// Both replies take 3 s, between the 1.5 s limit of the save and the 6 s limit of the bulk log.
// The save fails first and takes the module offline, yet the bulk request already under way still
// delivers its reply. Events aren't recorded here, so calls holds just the two results.
TEST_F(BackendTest, TheBulkLogWaitsLongerThanAnyOtherPost) {
    StartBackend();
    AnswerSuccess("api/savegame/save");
    AnswerSuccess("api/savegame/log/bulk");
    ShortPostTimeouts(*server);
    server->Override("*", Answer::Slow(3000));
    // Called directly instead of through Post, so that each request has its own labels and the
    // order of the two results can be read from calls.
    game::BackendCoreModule::StartRoutineToPostToServer(
        engine::gzip::Compress("{}"), ApiCalls::Save, Success(), [&] { calls.push_back("fail:save"); }, Repeat("save"));
    game::BackendCoreModule::StartRoutineToPostToServer(
        engine::gzip::Compress("{}"), ApiCalls::BulkLogging, [&](const std::string&) { calls.push_back("bulk"); },
        [&] { calls.push_back("fail:bulk"); }, Repeat("bulk"));
    ASSERT_TRUE(Pump([&] { return calls.size() == 2 && engine::http::PendingCount() == 0; }, 30));
    EXPECT_EQ(calls, (Strings{"fail:save", "bulk"}));
    EXPECT_EQ(backend->m_RepeatRequests.size(), 1u) << "the timed-out save waits for the reconnection";
}

}  // namespace
}  // namespace backend_test

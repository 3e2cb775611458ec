/*
 * Sends real HTTP requests to a server on the loopback address and checks both ends: the response
 * the caller gets and the request the server recorded. A test first registers its replies, then
 * calls Send, then pumps frames until the call is done or its callback has run, since results are
 * delivered in a later frame. Requests in progress are shared engine state, visible through
 * PendingCount. They leave it by completing, by Cancel, or when a scoped handle, an owner object
 * or the world goes away.
 */
#include "engine/io/http.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/io/gzip.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

namespace {

namespace http = engine::http;
using testing_support::CannedReply;
using testing_support::PumpUntil;

// GoogleTest builds a new fixture for each test, so replies and recorded requests do not carry
// over. The server is a member of the derived class and is therefore destroyed before the engine
// part of the fixture.
class HttpTest : public testing_support::EngineTest {
  protected:
    testing_support::LoopbackServer server;
};

TEST_F(HttpTest, GetReturnsStatusHeadersAndBody) {
    // The reply is registered under the bare path; the query string of the request plays no part
    // in finding it.
    server.Reply("/api/user/time", {.body = R"({"unixTimestamp":1700000000})", .headers = {{"X-Test", "yes"}}});
    http::Request req = http::Request::Get(server.Url("/api/user/time?x=1&y=a+b"), 3);
    req.Header("apiKey", "k-123");
    http::Call call = http::Send(req);
    EXPECT_FALSE(call.done());  // nothing happens inside Send
    ASSERT_TRUE(PumpUntil([&] { return call.done(); }));
    const auto& r = call.response();
    EXPECT_EQ(r.outcome, http::Outcome::Completed);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.text(), R"({"unixTimestamp":1700000000})");
    // Header names are looked up without regard to case, here on the response and below on the
    // recorded request.
    EXPECT_EQ(r.Header("x-test"), "yes");
    EXPECT_EQ(r.Header("content-type"), "application/json");

    auto got = server.RequestsTo("/api/user/time");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].Header("APIKEY"), "k-123");
    // In a query "+" stands for a space, so "a+b" arrives as "a b".
    EXPECT_EQ(got[0].query.find("y")->second, "a b");
    EXPECT_EQ(http::PendingCount(), 0u);
}

TEST_F(HttpTest, PostWithGzipBodyAndHeaders) {
    server.Reply("/api/savegame/save", {.body = R"({"Success":true})", .gzip = true});
    std::string json = R"({"sgid":"abc","deviceId":"dev"})" + std::string(5000, ' ');
    http::Request req = http::Request::Post(server.Url("api/savegame/save"), engine::gzip::Compress(json),
                                            "application/octet-stream", 10);
    req.Header("Content-Encoding", "gzip").Header("Accept-Encoding", "gzip").Header("apiKey", "key");
    http::Response seen;
    int calls = 0;
    // The returned Call is dropped at once and the request still completes, so a plain Call does
    // not cancel when it is destroyed. ScopedCall does.
    http::Send(req, [&](const http::Response& r) {
        seen = r;
        ++calls;
    });
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    // The extra frames would expose a callback that is delivered twice.
    RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen.ok());
    EXPECT_EQ(seen.Header("Content-Encoding"), "gzip");
    ASSERT_TRUE(engine::gzip::IsGzip(seen.body));  // the body comes as sent; the caller decompresses
    EXPECT_EQ(engine::gzip::Decompress(seen.body).value(), R"({"Success":true})");

    auto got = server.requests().at(0);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(got.Header("Content-Encoding"), "gzip");
    // Some HTTP clients announce a body with "Expect: 100-continue" and hold it back until the
    // server agrees; this request must go out without that step.
    EXPECT_FALSE(got.HasHeader("Expect"));
    // Packed bytes were sent, yet the plain JSON is compared: BodyText gives the body unpacked.
    EXPECT_EQ(got.BodyText(), json);
}

TEST_F(HttpTest, FormPostAndHead) {
    server.Reply("/mobile/", {.body = "ok", .contentType = "text/plain"});
    // The values contain "&", "=", a space, quotes and a non-ASCII letter, which would split or
    // garble the fields if they were not escaped.
    auto form = http::Send(http::Request::PostForm(
        server.Url("/mobile/"), {{"user", "42"}, {"hash", "a&b=c d"}, {"request", "{\"x\":\"\u00e4\"}"}}));
    auto head = http::Send(http::Request::Head(server.Url("/mobile/")));
    ASSERT_TRUE(PumpUntil([&] { return form.done() && head.done(); }));
    EXPECT_EQ(form.response().text(), "ok");
    EXPECT_TRUE(head.response().ok());
    EXPECT_TRUE(head.response().body.empty());

    auto posts = server.RequestsTo("/mobile/");
    ASSERT_EQ(posts.size(), 2u);
    // Both requests are in flight together and may arrive in either order, so the POST is picked
    // by its method and not by position.
    const auto& post = posts[0].method == "POST" ? posts[0] : posts[1];
    EXPECT_EQ(post.Header("Content-Type"), "application/x-www-form-urlencoded");
    auto fields = post.FormFields();
    EXPECT_EQ(fields.find("user")->second, "42");
    EXPECT_EQ(fields.find("hash")->second, "a&b=c d");
    EXPECT_EQ(fields.find("request")->second, "{\"x\":\"\u00e4\"}");
    EXPECT_EQ(http::EncodeForm({{"a b", "c&d"}, {"e", ""}}), "a+b=c%26d&e=");
}

// A 503 or 404 is still an answer: the outcome is Completed and networkFailed() is false, while
// ok() is false. Callers that retry on network trouble must look at the status separately.
TEST_F(HttpTest, ErrorStatusesAreCompletedReplies) {
    server.Reply("/busy", {.status = 503, .body = "maintenance"});
    server.ReplyPrefix("/missing/", {.status = 404, .body = "gone"});
    auto busy = http::Send(http::Request::Get(server.Url("/busy")));
    auto missing = http::Send(http::Request::Get(server.Url("/missing/a/b")));
    ASSERT_TRUE(PumpUntil([&] { return busy.done() && missing.done(); }));
    EXPECT_EQ(busy.response().outcome, http::Outcome::Completed);
    EXPECT_EQ(busy.response().status, 503);
    EXPECT_FALSE(busy.response().ok());
    EXPECT_FALSE(busy.response().networkFailed());
    EXPECT_EQ(busy.response().text(), "maintenance");
    EXPECT_EQ(missing.response().status, 404);
    // Describe gives scheme, host, port and status but leaves out the path.
    EXPECT_EQ(missing.response().Describe(), "http://127.0.0.1:" + std::to_string(server.port()) + ": status 404");
}

TEST_F(HttpTest, TimeOutEndsTheRequest) {
    server.Reply("/slow", {.body = "late", .delayMs = 3000});
    // The time limit is 0.2 and the reply is held back for 3000 ms, so an elapsed time below 2.0
    // proves that the limit ended the call and not the reply.
    auto call = http::Send(http::Request::Get(server.Url("/slow"), 0.2));
    ASSERT_TRUE(PumpUntil([&] { return call.done(); }, 5));
    EXPECT_EQ(call.response().outcome, http::Outcome::TimedOut);
    EXPECT_TRUE(call.response().networkFailed());
    EXPECT_LT(call.response().seconds, 2.0);
    EXPECT_NE(call.response().error.find("timed out"), std::string::npos);
}

TEST_F(HttpTest, NetworkErrorsAreNotReplies) {
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(server.UnusedPort()) + "/x";
    struct Case {
        std::string url;
        std::string message;
    };
    const Case cases[] = {
        {refusedUrl, ""},
        {"ftp://127.0.0.1/file", "only http and https"},
        {"file:///etc/passwd", "only http and https"},
        {"not a url", "only http and https"},
    };
    for (const auto& c : cases) {
        http::Response seen;
        bool called = false;
        // The loop below waits for the callback and not for call.done(), because delivery of the
        // failure is what is being tested.
        auto call = http::Send(http::Request::Get(c.url, 2), [&](const http::Response& r) {
            seen = r;
            called = true;
        });
        EXPECT_FALSE(called) << c.url;  // even an immediate failure arrives in a later frame
        ASSERT_TRUE(PumpUntil([&] { return called; }, 5)) << c.url;
        EXPECT_EQ(seen.outcome, http::Outcome::NetworkError) << c.url;
        // Without a reply there is no status, so it stays 0 and the reason is found in the error
        // text.
        EXPECT_EQ(seen.status, 0);
        EXPECT_FALSE(seen.error.empty());
        EXPECT_NE(seen.error.find(c.message), std::string::npos) << seen.error;
    }
}

TEST_F(HttpTest, HttpsVerifiesItsPeerAndKeepsHttpsThroughRedirects) {
    // A second server speaks TLS while the fixture's own one stays plain, so a redirect can cross
    // between the two and each one counts what reaches it.
    testing_support::LoopbackServer tls(testing_support::LoopbackOptions{.tls = true});
    tls.Reply("/ok", {.body = "secure"});
    tls.Reply("/to-https", {.status = 302, .headers = {{"Location", tls.Url("/ok")}}});
    tls.Reply("/to-http", {.status = 302, .headers = {{"Location", server.Url("/leak")}}});
    server.Reply("/leak", {.body = "plain"});
    // Runs one request to its end and returns a copy of the response, since the call is local to
    // the lambda. EXPECT_TRUE is used inside because the ASSERT macros need a function that
    // returns void.
    auto send = [&](const std::string& path, bool trusted) {
        http::Request req = http::Request::Get(tls.Url(path), 3);
        req.Header("apiKey", "k-123");
        // The test server's certificate is accepted just for requests that name this file; without
        // it the connection fails.
        if (trusted) req.trustedCaFile = testing_support::LoopbackServer::TrustedCaFile();
        http::Call call = http::Send(req);
        EXPECT_TRUE(PumpUntil([&] { return call.done(); }));
        return call.response();
    };
    // A certificate nobody vouches for: the request never reaches the server.
    EXPECT_EQ(send("/ok", false).outcome, http::Outcome::NetworkError);
    EXPECT_EQ(tls.requestCount(), 0u);

    EXPECT_EQ(send("/ok", true).text(), "secure");
    EXPECT_EQ(send("/to-https", true).text(), "secure") << "https to https is followed";
    const http::Response downgraded = send("/to-http", true);
    EXPECT_EQ(downgraded.outcome, http::Outcome::NetworkError);
    // This count has to be read before the "/up" request below, which goes to the plain server
    // itself and would raise it.
    EXPECT_EQ(server.requestCount(), 0u) << "the key header never goes out in the clear";

    // Plain http may still be sent on to https.
    server.Reply("/up", {.status = 302, .headers = {{"Location", tls.Url("/ok")}}});
    http::Request up = http::Request::Get(server.Url("/up"), 3);
    // The first address is plain http, but the redirect leads to the TLS server, so the request
    // needs the trust file from the start.
    up.trustedCaFile = testing_support::LoopbackServer::TrustedCaFile();
    http::Call call = http::Send(up);
    ASSERT_TRUE(PumpUntil([&] { return call.done(); }));
    EXPECT_EQ(call.response().text(), "secure");
}

TEST_F(HttpTest, HeadersWithLineBreaksAreRefused) {
    // Written out as it is, the line break in this value would end the header and begin a second
    // one, "X-Evil". The whole request fails and the server sees nothing.
    auto call = http::Send(http::Request::Get(server.Url("/x")).Header("apiKey", "a\r\nX-Evil: 1"));
    ASSERT_TRUE(PumpUntil([&] { return call.done(); }));
    EXPECT_EQ(call.response().outcome, http::Outcome::NetworkError);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpTest, ReplyLargerThanTheLimitFails) {
    server.Reply("/big", {.body = std::string(200000, 'x')});
    http::Request req = http::Request::Get(server.Url("/big"));
    // The body is 200000 bytes against a limit of 1000. The call fails as a network error, and the
    // part already received is not handed out.
    req.maxResponseBytes = 1000;
    auto call = http::Send(req);
    ASSERT_TRUE(PumpUntil([&] { return call.done(); }));
    EXPECT_EQ(call.response().outcome, http::Outcome::NetworkError);
    EXPECT_NE(call.response().error.find("larger than 1000"), std::string::npos);
    EXPECT_TRUE(call.response().body.empty());
}

TEST_F(HttpTest, CancelStopsWithoutCallback) {
    server.Reply("/slow", {.body = "late", .delayMs = 1500});
    bool called = false;
    auto call = http::Send(http::Request::Get(server.Url("/slow")), [&](const http::Response&) { called = true; });
    // Two frames let the request get under way, so that Cancel acts on one in progress.
    RunFrames(2);
    call.Cancel();
    // Cancel takes effect inside the call: the handle is done and the pending count is down before
    // another frame runs. The frames after it check that no callback follows.
    EXPECT_TRUE(call.done());
    EXPECT_EQ(call.response().outcome, http::Outcome::Cancelled);
    EXPECT_EQ(http::PendingCount(), 0u);
    RunFrames(5);
    EXPECT_FALSE(called);
}

struct Owner : engine::Component {};

TEST_F(HttpTest, OwnerGoingAwayCancels) {
    server.Reply("/slow", {.body = "late", .delayMs = 500});
    auto* owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
    bool called = false;
    auto call = http::Send(
        http::Request::Get(server.Url("/slow")), [&](const http::Response&) { called = true; },
        engine::ObjectLifeToken(owner));
    // From here on the owner pointer must not be used, as the object goes away during the
    // following frames.
    engine::Object::Destroy(owner->gameObject());
    RunFrames(2);
    EXPECT_EQ(call.response().outcome, http::Outcome::Cancelled);
    // The condition is never true, so this pumps for the full 0.8, past the 500 ms at which the
    // reply would have come.
    PumpUntil([] { return false; }, 0.8);
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, ScopedCallAndWorldResetCancel) {
    server.Reply("/slow", {.body = "late", .delayMs = 1000});
    http::Call kept;
    {
        http::ScopedCall scoped = http::Send(http::Request::Get(server.Url("/slow")));
        // Release moves the request out of the scoped handle. At the end of the block "scoped" has
        // nothing left to cancel while "dropped" cancels its own request, so the count falls from
        // 2 to 1.
        kept = scoped.Release();
        http::ScopedCall dropped = http::Send(http::Request::Get(server.Url("/slow")));
        EXPECT_EQ(http::PendingCount(), 2u);
    }
    EXPECT_EQ(http::PendingCount(), 1u);
    EXPECT_FALSE(kept.done());
    engine::World::Reset();
    // The handle outlives the reset and can still be asked for its response.
    EXPECT_EQ(kept.response().outcome, http::Outcome::Cancelled);
    EXPECT_EQ(http::PendingCount(), 0u);
}

// The address is taken by value because the coroutine runs on after the call, and "out" must
// outlive it. The ScopedCall lives in the coroutine's frame, so destroying a suspended routine
// cancels the request it waits for. A failed request adds its description in place of a text.
engine::Routine FetchTwice(std::string url, std::vector<std::string>* out) {
    for (int i = 0; i < 2; ++i) {
        http::ScopedCall call = http::Send(http::Request::Get(url));
        co_await call;
        out->push_back(call.response().ok() ? call.response().text() : call.response().Describe());
    }
}

TEST_F(HttpTest, RoutineAwaitsRequests) {
    // The second request is sent after the first has been awaited, so the replies are used in the
    // order given.
    server.ReplySequence("/seq", {{.body = "one"}, {.body = "two"}});
    auto* owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
    std::vector<std::string> out;
    owner->StartRoutine(FetchTwice(server.Url("/seq"), &out));
    ASSERT_TRUE(PumpUntil([&] { return out.size() == 2; }));
    EXPECT_EQ(out, (std::vector<std::string>{"one", "two"}));
}

TEST_F(HttpTest, StoppedRoutineCancelsItsRequest) {
    server.Reply("/slow", {.body = "late", .delayMs = 1000});
    auto* owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
    std::vector<std::string> out;
    owner->StartRoutine(FetchTwice(server.Url("/slow"), &out));
    RunFrames(2);
    EXPECT_EQ(http::PendingCount(), 1u);
    owner->StopAllRoutines();
    // No frame runs in between: stopping the routine destroys its frame, and with it the
    // ScopedCall, at once.
    EXPECT_EQ(http::PendingCount(), 0u);
    EXPECT_TRUE(out.empty());
}

TEST_F(HttpTest, CallbackMayStartAnotherRequest) {
    server.Reply("/a", {.body = "a"});
    server.Reply("/b", {.body = "b"});
    std::string second;
    // The inner Send happens while the first result is being delivered, so delivery has to cope
    // with a new request being added under it. Both lambdas refer to "second", which the pumping
    // below keeps in scope.
    http::Send(http::Request::Get(server.Url("/a")), [&](const http::Response&) {
        http::Send(http::Request::Get(server.Url("/b")), [&](const http::Response& r) { second = r.text(); });
    });
    ASSERT_TRUE(PumpUntil([&] { return !second.empty(); }));
    EXPECT_EQ(second, "b");
}

TEST_F(HttpTest, CallbackExceptionIsLoggedAndOthersStillRun) {
    server.Reply("/a", {.body = "a"});
    int good = 0;
    http::Send(http::Request::Get(server.Url("/a")), [](const http::Response&) { throw std::runtime_error("boom"); });
    http::Send(http::Request::Get(server.Url("/a")), [&](const http::Response&) { ++good; });
    ASSERT_TRUE(PumpUntil([&] { return good == 1; }));
    // The two replies may arrive in either order, so the good callback can run before the throwing
    // one. This wait gives the log entry time to appear; its result is checked on the next line.
    PumpUntil([&] { return log().Contains("boom"); }, 2);
    EXPECT_TRUE(log().Contains("boom"));
}

}  // namespace

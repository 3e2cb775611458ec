// Requests to the save-game server, offline mode and the reconnection check.
#include <algorithm>

#include "backend/backend_core_module.h"
#include "backend/json_builder.h"
#include "backend/notification_sub_module.h"
#include "backend/unregistered_sub_modules.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"

namespace game {

namespace {

namespace http = engine::http;

// Serves both as the delay before a check posts and as the pause between looks at the network
// while there is none.
constexpr double kCheckIntervalSeconds = 10;

double GetTimeoutSeconds() {
    const double t = engine::Settings::GetDouble("backend.getTimeoutSeconds", 3);
    // Zero, a negative number and NaN all fail `t > 0`, so a bad setting falls back to 3 seconds
    // instead of giving a request no time at all.
    return t > 0 ? t : 3;
}

// Real seconds, whatever the game's speed: a server does not answer faster because the game runs
// at a hundred times, nor slower while it stands still.
double PostTimeoutSeconds(const std::string& url) {
    // Only an exact match with the bulk logging address gets the longer limit: 30 seconds by
    // default against 10 for other posts.
    const bool bulk = url == ApiCalls::BulkLogging;
    const double t = bulk ? engine::Settings::GetDouble("backend.bulkPostTimeoutSeconds", 30)
                          : engine::Settings::GetDouble("backend.postTimeoutSeconds", 10);
    return t > 0 ? t : (bulk ? 30 : 10);
}

// One limit for two sizes: the bytes received and the text they unpack to. A setting of zero or
// less gives 4 MB (4194304 bytes).
std::size_t MaxReplyBytes() {
    const std::int64_t n = engine::Settings::GetInt("backend.maxReplyBytes", 4 * 1024 * 1024);
    return n > 0 ? static_cast<std::size_t>(n) : 4u * 1024u * 1024u;
}

bool NoNetwork() { return engine::Application::internetReachability() == engine::NetworkReachability::NotReachable; }

// Callers pass nullptr for a callback they do not need. Calling an empty std::function throws, so
// callbacks go through these two helpers.
void Run(const BackendCoreModule::Callback& cb) {
    if (cb) cb();
}
void Run(const BackendCoreModule::SuccessCallback& cb, const std::string& text) {
    if (cb) cb(text);
}

void LogModule(const std::string& message) { ModuleProtocol::LogModule(message); }

// The reply as text, decompressed when it is gzip; nullopt when it is larger than the limit.
std::optional<std::string> ReplyText(const http::Response& r) {
    // The size is tested before and after unpacking, because a small gzip body can unpack to far
    // more than was received.
    if (r.body.size() > MaxReplyBytes()) return std::nullopt;
    auto& compressor = BackendCoreModule::compressor;
    // The compressor is shared by the whole module and made on first use, so whichever request
    // comes first creates it.
    if (!compressor) compressor = std::make_shared<BackendModuleGZipCompressor>();
    return compressor->DecompressBounded(r.body, MaxReplyBytes());
}

// Why a request has no usable reply, as the client says it (no address path: no key, no id).
std::string ErrorText(const http::Response& r) {
    if (r.completed()) return "HTTP/1.1 " + std::to_string(r.status);
    return r.error.empty() ? std::string(http::OutcomeName(r.outcome)) : r.error;
}

}  // namespace

// Keeps the last two parts of the path for the log, with a leading space so that callers can
// append it directly. For "a/b/c/" the end slash goes, last is 3, before is 1, and the tag is "
// b/c".
std::string BackendCoreModule::RequestTag(const std::string& url) {
    std::string path = url;
    while (!path.empty() && path.back() == '/') path.pop_back();
    const auto last = path.rfind('/');
    if (last == std::string::npos) return " " + path;
    // With the only slash at the start, as in "/save", last is 0 and `last - 1` would wrap round.
    // The search then finds that same slash, `before >= last` holds, and the whole path is kept.
    const auto before = path.rfind('/', last == 0 ? 0 : last - 1);
    const std::size_t from = (before == std::string::npos || before >= last) ? 0 : before + 1;
    return " " + path.substr(from);
}

std::string BackendCoreModule::TraceLine(const std::string& url, long status) {
    std::string address = url;
    // Cuts through the first "com/", its four characters included, so the trace shows only what
    // follows. An address without it is shown whole.
    if (auto at = address.find("com/"); at != std::string::npos) address.erase(0, at + 4);
    return "> Called: " + address + ". Response: " + std::to_string(status) + "\n\r";
}

// ---------------------------------------------------------------- GET

void BackendCoreModule::StartRoutineToGetFromServer(std::string url, SuccessCallback successMethod,
                                                    Callback repeatMethod, Callback failMethod) {
    // A routine needs the module to run on. Without one failMethod runs at once, before this call
    // returns, so callers must be ready for that.
    BackendCoreModule* m = Module();
    if (!m) {
        Run(failMethod);
        return;
    }
    m->StartRoutine(
        GetFromServer(std::move(url), std::move(successMethod), std::move(repeatMethod), std::move(failMethod)));
}

// The parameters are taken by value because the coroutine outlives the call that made it;
// references could dangle after the first co_await. A run that reaches its end calls either
// successMethod or failMethod, once.
engine::Routine BackendCoreModule::GetFromServer(std::string url, SuccessCallback successMethod, Callback repeatMethod,
                                                 Callback failMethod) {
    const std::string tag = RequestTag(url);
    LogModule("start GET" + tag);
    // While offline a GET fails without being sent, and its repeatMethod is not queued. Only a
    // request that was tried and failed, or met maintenance, is queued for repeating.
    if (Offline || !ServerConfigured()) {
        LogModule("offline, fail GET" + tag);
        Run(failMethod);
        co_return;
    }
    http::Request request = http::Request::Get(url, GetTimeoutSeconds());
    request.Header("apiKey", apiKey);
    request.maxResponseBytes = MaxReplyBytes();
    http::ScopedCall call = http::Send(std::move(request));
    co_await call;
    const http::Response& r = call.response();

    std::optional<std::string> text;
    if (r.ok()) text = ReplyText(r);
    // Two failures meet here: a response that is not ok, and an ok one whose text is over the
    // limit. Both take the game offline.
    if (!r.ok() || !text) {
        const std::string why =
            r.ok() ? "reply larger than " + std::to_string(MaxReplyBytes()) + " bytes" : ErrorText(r);
        if (!NoLogging) engine::Log::Info("SaveModule GetFromServer Error: " + why);
        LogModule("error, fail GET" + tag);
        // Offline is set before failMethod runs, so the callback already sees the new state.
        // FinishPost does it the other way round.
        SetOffline(url, r.seconds, repeatMethod, false);
        Run(failMethod);
        co_return;
    }
    BaseResponse reply;
    if (!ReadServerReply(*text, reply)) {
        // A reply that does not read would otherwise leave the caller waiting for ever.
        LogModule("malformed reply, fail GET" + tag);
        Run(failMethod);
        co_return;
    }
    // Maintenance arrives inside a reply that is otherwise good, so it can be tested only after
    // the text has been read. The success callback never sees such a reply.
    if (reply.Maintenance) {
        SetOffline(url, r.seconds, repeatMethod, true);
        Run(failMethod);
        co_return;
    }
    LogModule("success GET" + tag);
    Run(successMethod, *text);
    // Another request may have set Offline while this one was waiting. The success callback has
    // run by the time OnConnectionRestored is raised.
    GoOnline();
    if (!OnLogReceived.empty()) OnLogReceived.Invoke(TraceLine(url, r.status));
}

// ---------------------------------------------------------------- POST

engine::RoutineHandle BackendCoreModule::StartRoutineToPostToServer(engine::Bytes content, std::string url,
                                                                    SuccessCallback successMethod, Callback failMethod,
                                                                    Callback repeatMethod) {
    BackendCoreModule* m = Module();
    if (!m) {
        Run(failMethod);
        return {};
    }
    return m->StartRoutine(PostToServer(std::move(content), std::move(url), std::move(successMethod),
                                        std::move(failMethod), std::move(repeatMethod)));
}

// Unlike GetFromServer, this does not test Offline. The connection check posts through here while
// the game is offline, and with such a test it could never bring the game back.
engine::Routine BackendCoreModule::PostToServer(engine::Bytes content, std::string url, SuccessCallback successMethod,
                                                Callback failMethod, Callback repeatMethod) {
    const std::string tag = RequestTag(url);
    LogModule("start POST" + tag);
    const bool supportLoad = Module() && Module()->SupportLoad;
    // During a support load only these two addresses are posted to. Other posts end here, and
    // neither callback runs.
    if (supportLoad && url != ApiCalls::Save && url != ApiCalls::LoadSupportSave) co_return;
    if (!ServerConfigured()) {
        // No server is a setting: nothing to wait for, nothing to repeat.
        LogModule("no server, fail POST" + tag);
        Run(failMethod);
        co_return;
    }
    if (NoNetwork()) {
        LogModule("offline, fail POST" + tag);
        Run(failMethod);
        if (MultiDeviceEnabled) MultiDeviceSubModule::StartMultiDeviceCheck();
        // The request time is 0 because nothing was sent.
        SetOffline(url, 0, repeatMethod, false);
        co_return;
    }
    http::ScopedCall call = http::Send(PostRequest(std::move(content), url, PostTimeoutSeconds(url)));
    while (!call.done()) co_await engine::NextFrame();
    FinishPost(call.response(), url, successMethod, failMethod, repeatMethod, true);
}

// Returns Unanswered without running failMethod when there is no server, no network or no
// completed response. Otherwise FinishPost judges the reply, and the result tells whether
// successMethod was reached.
BackendCoreModule::WaitedPost BackendCoreModule::PostToServerAndWait(engine::Bytes content, const std::string& url,
                                                                     SuccessCallback successMethod, Callback failMethod,
                                                                     double seconds) {
    const std::string tag = RequestTag(url);
    LogModule("start POST, waited for" + tag);
    if (!ServerConfigured() || NoNetwork()) {
        LogModule("offline, fail POST" + tag);
        return WaitedPost::Unanswered;
    }
    // Nothing steps the frames any more: the client is stepped here, for a bounded time.
    const http::Response r = http::SendBlocking(PostRequest(std::move(content), url, seconds));
    if (!r.completed()) {
        LogModule("no answer, POST abandoned" + tag);
        return WaitedPost::Unanswered;
    }
    bool answered = false;
    // The lambda may capture locals by reference because FinishPost calls it before returning and
    // does not store it. The last argument, false, keeps FinishPost from going offline or handing
    // on notifications.
    FinishPost(
        r, url,
        [&](const std::string& text) {
            answered = true;
            Run(successMethod, text);
        },
        failMethod, nullptr, false);
    return answered ? WaitedPost::Answered : WaitedPost::Failed;
}

// The content must already be gzip: the header declares it so, and nothing here compresses it.
engine::http::Request BackendCoreModule::PostRequest(engine::Bytes content, const std::string& url,
                                                     double timeoutSeconds) {
    http::Request request = http::Request::Post(url, std::move(content), "application/octet-stream", timeoutSeconds);
    request.Header("Accept-Encoding", "gzip").Header("Content-Encoding", "gzip").Header("apiKey", apiKey);
    request.maxResponseBytes = MaxReplyBytes();
    return request;
}

// Sorts a response into timeout, error, malformed, maintenance or success, in that order.
// failMethod runs for the first four, but for some addresses successMethod follows it with the
// text of an error reply, so the two callbacks do not exclude each other.
void BackendCoreModule::FinishPost(const engine::http::Response& r, const std::string& url,
                                   const SuccessCallback& successMethod, const Callback& failMethod,
                                   const Callback& repeatMethod, bool handReplyOn) {
    const std::string tag = RequestTag(url);
    const double elapsed = r.seconds;
    if (r.outcome == http::Outcome::TimedOut) {
        if (MultiDeviceEnabled) MultiDeviceSubModule::StartMultiDeviceCheck();
        LogModule("timeout, fail POST" + tag);
        Run(failMethod);
        if (handReplyOn) SetOffline(url, elapsed, repeatMethod, false);
        return;
    }
    // A response that did not complete has no text. Below, an empty text means either that or a
    // reply over the limit.
    std::optional<std::string> text = r.completed() ? ReplyText(r) : std::nullopt;
    if (!r.ok() || !text) {
        LogModule("error, fail POST" + tag);
        Run(failMethod);
        // A 503 counts as the server being out of reach: the game goes offline and the request is
        // queued, but the maintenance flag is not set.
        if (r.completed() && r.status == 503) {
            if (handReplyOn) SetOffline(url, elapsed, repeatMethod, false);
        } else if (r.completed() && text) {
            // For this address and LoadMeta the body of an error reply is still of use, so it is
            // handed on although failMethod has already run.
            if (url == ApiCalls::CheckUserName && FriendsEnabled) {
                Run(successMethod, *text);
            } else if (url == ApiCalls::LoadMeta) {
                LogModule("loadmeta despite error");
                Run(successMethod, *text);
            } else if (r.status == 404 && MultiDeviceEnabled) {
                MultiDeviceSubModule::StartMultiDeviceCheck();
            }
        }
        return;
    }
    BaseResponse reply;
    if (!ReadServerReply(*text, reply)) {
        LogModule("malformed reply, fail POST" + tag);
        Run(failMethod);
        return;
    }
    if (reply.Maintenance) {
        LogModule("maintenance, fail POST" + tag);
        Run(failMethod);
        if (handReplyOn) SetOffline(url, elapsed, repeatMethod, true);
        return;
    }
    LogModule("successs POST" + tag);
    Run(successMethod, *text);
    if (handReplyOn && NotificationsEnabled && !(Module() && Module()->SupportLoad))
        NotificationSubModule::OnOnNotificationReceived(*text);
    restart = false;
    // Only a successful post to Save clears this flag; success at another address leaves it set.
    if (SaveOverwritten && url == ApiCalls::Save) SaveOverwritten = false;
    GoOnline();
    if (!OnLogReceived.empty()) OnLogReceived.Invoke(TraceLine(url, r.status));
}

// ---------------------------------------------------------------- offline mode

void BackendCoreModule::SetOffline(const std::string& url, double requestTime, Callback repeatMethod,
                                   bool maintenance) {
    LogOfflineState(url, requestTime, true, !maintenance);
    BackendCoreModule* m = Module();
    if (repeatMethod && m) m->m_RepeatRequests.push_back(std::move(repeatMethod));
    // Both events compare with the old flags, so they must come before the assignments below.
    // OnConnectionLost is raised only on the change to offline, not for each further failure.
    if (!Offline && m && !m->OnConnectionLost.empty()) m->OnConnectionLost.Invoke();
    if (Maintenance != maintenance && m && !m->OnMaintenance.empty()) m->OnMaintenance.Invoke(maintenance);
    Maintenance = maintenance;
    Offline = true;
    // m_ConnectionCheck is true while a check is under way, so several failing requests share one
    // check.
    if (!m_ConnectionCheck && m) m->StartConnectionCheck();
}

// Leaves Maintenance and the queue of repeats alone; StopOfflineChecking deals with those. Offline
// is cleared first, so handlers of the event can send requests again.
void BackendCoreModule::GoOnline() {
    const bool wasOffline = Offline;
    Offline = false;
    BackendCoreModule* m = Module();
    if (wasOffline && m && !m->OnConnectionRestored.empty()) m->OnConnectionRestored.Invoke();
}

void BackendCoreModule::StartConnectionCheck() { StartRoutine(ConnectionCheck()); }

engine::Routine BackendCoreModule::ConnectionCheck() {
    // Two starts can be asked for in a row: a failed check post calls StopOfflineChecking and may
    // then reach SetOffline. The second routine to run ends here.
    if (m_ConnectionCheck) co_return;
    m_ConnectionCheck = true;
    co_await engine::WaitForSeconds(kCheckIntervalSeconds);
    // The id comes from a file: escaped, so that the body stays the JSON it claims to be.
    const std::string body = "{\"sgid\":\"" + StringConvert::EscapeString(SgId()) + "\",\"deviceId\":\"" +
                             StringConvert::EscapeString(engine::SystemInfo::deviceUniqueIdentifier()) + "\"}";
    if (!compressor) compressor = std::make_shared<BackendModuleGZipCompressor>();
    engine::Bytes gz = compressor->Compress(body);
    while (NoNetwork()) co_await engine::WaitForSeconds(kCheckIntervalSeconds);
    // Without an id the prepared body is not sent. PostStartSave takes over, and this routine
    // leaves m_ConnectionCheck set.
    if (SgId().empty()) {
        PostStartSave(true);
        co_return;
    }
    // A failure is turned into the text "false", so both outcomes end in StopOfflineChecking. The
    // repeat callback is null because the check starts itself again and must not join the queue.
    StartRoutineToPostToServer(
        std::move(gz), ApiCalls::LoadLocal, &BackendCoreModule::StopOfflineChecking,
        [] { StopOfflineChecking("false"); }, nullptr);
}

void BackendCoreModule::StopOfflineChecking(const std::string& response) {
    // Cleared before anything else, or the new check started at the end would stop at its own
    // guard.
    m_ConnectionCheck = false;
    if (response != "false") {
        BaseResponse reply;
        if (ReadServerReply(response, reply) && reply.Success && !reply.Maintenance) {
            // This must come before the repeats: a GET repeated while Offline is still set would
            // fail unsent.
            GoOnline();
            BackendCoreModule* m = Module();
            if (Maintenance) {
                Maintenance = false;
                if (m && !m->OnMaintenance.empty()) m->OnMaintenance.Invoke(false);
            }
            if (!m) return;
            // Newest first. A repeat that fails again queues itself anew and waits for the next check.
            std::vector<Callback> queue = std::exchange(m->m_RepeatRequests, {});
            // Requests queued as A, B, C run as C, B, A. The queue was swapped out first, so a
            // repeat that queues itself during the loop does not disturb these iterators.
            for (auto it = queue.rbegin(); it != queue.rend(); ++it) Run(*it);
            return;
        }
    }
    // Reached for "false", an unreadable reply, one without Success, or maintenance: the next
    // check begins with a full wait.
    if (BackendCoreModule* m = Module()) m->StartConnectionCheck();
}

// ---------------------------------------------------------------- game record

void BackendCoreModule::LoadGameInfo() {
    StartRoutineToGetFromServer(
        ApiCalls::GameInfos, [this](const std::string& reply) { DeserializeGameInfo(reply); }, nullptr, nullptr);
}

void BackendCoreModule::DeserializeGameInfo(const std::string& response) {
    // Read into a local record first, so a reply that does not read leaves the earlier GameInfos
    // untouched.
    GameInfo info;
    if (ReadServerReply(response, info)) GameInfos = std::move(info);
}

}  // namespace game

/*
 * Runs HTTP requests over a single libcurl multi handle. Send fills a shared state and gives it to
 * the client, which sets up a curl easy handle for it and lists it as active. Each Step lets curl
 * move data, turns its finished messages into outcomes, drops the ended states from the list and
 * only then runs callbacks. The outcome is the one mark of progress that handles, waits and the
 * list all read: once it leaves Pending, the curl resources are already released. There is no
 * locking, so sending, cancelling and stepping belong on one thread.
 */
#include "engine/io/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/settings.h"

namespace engine::http {

// One request from start to delivery, owned jointly by the Call handles and the client's active
// list. It must not move or die while its transfer runs: curl keeps raw pointers to the state
// itself, to errorBuffer and to the request body.
struct Call::State {
    Request request;
    Callback onDone;
    std::weak_ptr<void> owner;
    // Set when the caller passed an owner, even one that has since died. The weak pointer alone
    // cannot tell "no owner" from "owner gone", as expired() is true for both.
    bool hasOwner = false;
    Response response;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Set by OnBody when it refuses data, so that Complete can tell this abort from other write
    // errors.
    bool tooLarge = false;
    std::chrono::steady_clock::time_point started;
};

namespace {

using State = Call::State;

// Folds ASCII letters only and ignores the locale; other bytes pass unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return std::string(s);
}

// Scheme, host and port only: some servers carry keys in the path or the query.
std::string Origin(std::string_view url) {
    auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return "(invalid URL)";
    auto end = url.find_first_of("/?#", scheme + 3);
    std::string_view origin = url.substr(0, end);
    if (auto at = origin.rfind('@'); at != std::string_view::npos && at > scheme)  // drop user:password
        return std::string(origin.substr(0, scheme + 3)) + std::string(origin.substr(at + 1));
    return std::string(origin);
}

// curl calls this for each piece of the body. The size is tested before appending, so the stored
// body never exceeds the limit: with a limit of 10 and 8 bytes held, 2 more fit, while 3 more are
// refused. Returning a count other than n makes curl end the transfer with an error.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    std::size_t n = size * count;
    if (s->response.body.size() + n > s->request.maxResponseBytes) {
        s->tooLarge = true;
        return 0;  // aborts the transfer
    }
    s->response.body.insert(s->response.body.end(), data, data + n);
    return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    std::size_t n = size * count;
    std::string_view line(data, n);
    if (StartsWithNoCase(line, "HTTP/")) {
        s->response.headers.clear();  // a new response (after a redirect or a 100 Continue)
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        s->response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return n;
}

class Client {
  public:
    static Client& Get() {
        // Never destroyed: calls held by objects that go during the process's exit still cancel
        // into a live client.
        static Client* c = new Client;
        return *c;
    }

    // The state is listed before its transfer starts. If the start fails, it is finished at once
    // but stays in the list, so the next Step delivers the callback and Send never runs it itself.
    // Finish also frees whatever StartTransfer had created by then.
    void Add(const std::shared_ptr<State>& s) {
        EnsureRegistered();
        active_.push_back(s);
        std::string error;
        if (!StartTransfer(*s, error)) Finish(*s, Outcome::NetworkError, error);
    }

    // The caller's handle keeps s alive through the Sweep, which may drop the list's reference.
    void Cancel(State& s) {
        if (s.response.done()) return;
        Finish(s, Outcome::Cancelled, "cancelled");
        Sweep();
    }

    void CancelAll() {
        // The copy holds the states until after active_ is cleared, so whatever their callbacks
        // captured is not destroyed while the list is being emptied.
        auto list = active_;
        for (auto& s : list)
            if (!s->response.done()) Finish(*s, Outcome::Cancelled, "cancelled");
        active_.clear();
    }

    // Counts unfinished states rather than the list's size, because a request that failed to start
    // stays listed until the next Step.
    std::size_t Pending() const {
        return static_cast<std::size_t>(
            std::count_if(active_.begin(), active_.end(), [](auto& s) { return !s->response.done(); }));
    }

    void Step() {
        if (active_.empty()) return;
        // Requests whose owner has gone are ended before curl runs, so no further data is moved
        // for them.
        for (auto& s : active_)
            if (!s->response.done() && s->hasOwner && s->owner.expired()) Finish(*s, Outcome::Cancelled, "owner gone");
        int running = 0;
        // Moves every transfer as far as it can go without waiting; finished ones are reported
        // through the message queue read below.
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            State* s = nullptr;
            // The pointer is the one StartTransfer stored in the handle. It is still valid because
            // a state leaves active_ only after its handle has been released.
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&s));
            if (!s || s->response.done()) continue;
            // The result is passed by value, and msg is not touched afterwards: Complete removes
            // the easy handle, which invalidates the message.
            Complete(*s, msg->data.result);
        }
        // Deliver outside the loops: a callback may start or cancel requests.
        std::vector<std::shared_ptr<State>> finished;
        for (auto& s : active_)
            if (s->response.done()) finished.push_back(s);
        Sweep();
        for (auto& s : finished) {
            if (s->response.outcome == Outcome::Cancelled || !s->onDone) continue;
            // Tested again here because an earlier callback in this same pass may have destroyed
            // this request's owner.
            if (s->hasOwner && s->owner.expired()) continue;
            // Moving the callback into a local lets its captures go at the end of this pass
            // instead of living as long as the state, which Call handles may keep much longer.
            auto cb = std::move(s->onDone);
            // An exception stops here, so the remaining finished requests still get their
            // callbacks.
            try {
                cb(s->response);
            } catch (const std::exception& e) {
                Log::Exception(e);
            } catch (...) {
                Log::Exception("unknown", "exception in an HTTP callback");
            }
        }
    }

  private:
    Client() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }

    // Hooks the client into the frame and the world reset on the first request only. The flag
    // matters: a second registration would step the client twice per frame.
    void EnsureRegistered() {
        if (registered_) return;
        registered_ = true;
        FrameSystems::Add(FramePhase::PostUpdate, [] { Client::Get().Step(); });
        World::Resetting().Add(NewEventToken(), [] { Client::Get().CancelAll(); });
    }

    void Sweep() {
        active_.erase(std::remove_if(active_.begin(), active_.end(), [](auto& s) { return s->response.done(); }),
                      active_.end());
    }

    // Takes the easy handle out of the multi handle before destroying it, the order libcurl
    // requires, and frees the header list last because curl uses it without copying. Nulling both
    // pointers makes a second call harmless.
    void Release(State& s) {
        if (s.easy) {
            curl_multi_remove_handle(multi_, s.easy);
            curl_easy_cleanup(s.easy);
            s.easy = nullptr;
        }
        if (s.headerList) {
            curl_slist_free_all(s.headerList);
            s.headerList = nullptr;
        }
    }

    // The single way out of Pending. The error is taken by value and the curl resources go first,
    // so a state that reports done no longer has a transfer writing into it. Headers and body
    // received so far stay in the response; status is kept for Completed alone.
    void Finish(State& s, Outcome outcome, std::string error) {
        Release(s);
        s.response.outcome = outcome;
        s.response.error = std::move(error);
        s.response.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count();
        if (outcome != Outcome::Completed) s.response.status = 0;
    }

    // Turns curl's result into an outcome. The status is read first because Finish destroys the
    // handle it comes from. A 404 is still CURLE_OK here, so it ends as Completed with status 404.
    void Complete(State& s, CURLcode result) {
        long status = 0;
        curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &status);
        if (result == CURLE_OK) {
            s.response.status = status;
            Finish(s, Outcome::Completed, {});
            return;
        }
        // curl's own buffer usually names the host or the cause; the generic text for the code is
        // used when it is empty.
        std::string why = s.errorBuffer[0] ? std::string(s.errorBuffer) : curl_easy_strerror(result);
        if (result == CURLE_OPERATION_TIMEDOUT) {
            Finish(s, Outcome::TimedOut, "timed out after " + std::to_string(s.request.timeoutSeconds) + " s");
        } else if (s.tooLarge) {
            // The part already stored is dropped so that nobody takes a truncated body for a
            // reply.
            s.response.body.clear();
            Finish(s, Outcome::NetworkError,
                   "reply larger than " + std::to_string(s.request.maxResponseBytes) + " bytes");
        } else {
            Finish(s, Outcome::NetworkError, why);
        }
    }

    // Configures and starts one transfer. On failure it returns false with a reason and leaves the
    // clean-up to Finish, which is why the handle is stored in the state before any option is set.
    bool StartTransfer(State& s, std::string& error) {
        const Request& r = s.request;
        if (!StartsWithNoCase(r.url, "http://") && !StartsWithNoCase(r.url, "https://")) {
            error = "only http and https URLs are supported";
            return false;
        }
        CURL* e = curl_easy_init();
        if (!e) {
            error = "cannot create a transfer";
            return false;
        }
        s.easy = e;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &s);
        // Keeps libcurl from using signals for its time-outs, since those would affect the whole
        // process.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // An https request keeps https through its redirects: its headers would follow in the clear.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, StartsWithNoCase(r.url, "https://") ? "https" : "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
        // An eleventh redirect ends the request as a NetworkError. With redirects turned off, the
        // 3xx reply itself is the completed response.
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!r.trustedCaFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.trustedCaFile.c_str());
        // Loopback addresses bypass any proxy, including one set through the environment.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        // curl takes whole milliseconds, so 2.5 s becomes 2500. The limit covers the whole
        // transfer, connecting and redirects included.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(s.request.timeoutSeconds * 1000.0));
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &s);
        // curl copies string options, so the local text may go out of scope after the call.
        std::string agent = Settings::GetString("engine.http.userAgent", "");
        if (agent.empty()) agent = "Hollowmarch/" + Application::version();
        curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());

        // An empty body may have a null data pointer, and with null post fields curl would ask a
        // read callback for the body instead.
        static const char kEmpty[] = "";
        const char* body = r.body.empty() ? kEmpty : reinterpret_cast<const char*>(r.body.data());
        switch (r.method) {
            case Method::Get:
                curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
                break;
            case Method::Head:
                curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
                break;
            case Method::Post:
            case Method::Put:
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                // The explicit size lets the body hold zero bytes; without it curl would measure
                // the data as a C string. The data is not copied, so the request's body must stay
                // unchanged until the handle is released.
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, body);
                // PUT takes the same in-memory body path as POST, with just the method word
                // replaced.
                if (r.method == Method::Put) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
                break;
            case Method::Delete:
                // As with GET and HEAD, a body set on the request is not sent.
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
                break;
        }
        bool hasContentType = false;
        for (const auto& [name, value] : r.headers) {
            // A line break would end this header and begin another one, and a colon in the name
            // would shift where the value starts. The message quotes at most 40 characters of the
            // name and leaves the value out.
            if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
                error = "header \"" + name.substr(0, 40) + "\" contains a line break or colon";
                return false;
            }
            if (EqualsNoCase(name, "Content-Type")) hasContentType = true;
            // In curl's list "Name:" with nothing after it means "do not send this header",
            // whereas "Name;" sends it with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            s.headerList = curl_slist_append(s.headerList, line.c_str());
        }
        // curl would otherwise send "Expect: 100-continue" for larger bodies and wait for it.
        s.headerList = curl_slist_append(s.headerList, "Expect:");
        // Without this, curl would label the body as a URL-encoded form, which the caller never
        // claimed.
        if ((r.method == Method::Post || r.method == Method::Put) && !hasContentType)
            s.headerList = curl_slist_append(s.headerList, "Content-Type:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.headerList);
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            error = "cannot start the transfer";
            return false;
        }
        return true;
    }

    CURLM* multi_ = nullptr;
    bool registered_ = false;
    // Keeps each state alive while curl holds raw pointers to it, even after the caller has
    // dropped every Call.
    std::vector<std::shared_ptr<State>> active_;
};

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

// Works byte by byte, so each byte of a multi-byte UTF-8 character gets its own escape: "a b&é"
// becomes "a+b%26%C3%A9", or "a%20b%26%C3%A9" when blankAsPlus is false. The bytes are read as
// unsigned so that the shift gives an index from 0 to 15.
std::string Escape(std::string_view text, bool blankAsPlus) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (Unreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ' && blankAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Zero and negative values both take the setting, or 60 seconds when it is not set.
double DefaultTimeout(double t) {
    if (t > 0) return t;
    return Settings::GetDouble("engine.http.defaultTimeoutSeconds", 60.0);
}

}  // namespace

Request Request::Get(std::string url, double timeoutSeconds) {
    Request r;
    r.method = Method::Get;
    r.url = std::move(url);
    r.timeoutSeconds = timeoutSeconds;
    return r;
}

Request Request::Head(std::string url, double timeoutSeconds) {
    Request r = Get(std::move(url), timeoutSeconds);
    r.method = Method::Head;
    return r;
}

Request Request::Post(std::string url, Bytes body, std::string contentType, double timeoutSeconds) {
    Request r = Get(std::move(url), timeoutSeconds);
    r.method = Method::Post;
    r.body = std::move(body);
    if (!contentType.empty()) r.headers.emplace_back("Content-Type", std::move(contentType));
    return r;
}

Request Request::PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields,
                          double timeoutSeconds) {
    return Post(std::move(url), ToBytes(EncodeForm(fields)), "application/x-www-form-urlencoded", timeoutSeconds);
}

// Fields q="a b" and n="1" give "q=a+b&n=1". Testing out for emptiness is enough to place the "&",
// since even a field with empty name and value leaves an "=" behind.
std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += Escape(name, true);
        out += '=';
        out += Escape(value, true);
    }
    return out;
}

// Escapes "/" as well ("%2F"), so pass one segment at a time and not a whole path.
std::string EscapeUrl(std::string_view text) { return Escape(text, false); }

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Pending:
            return "pending";
        case Outcome::Completed:
            return "completed";
        case Outcome::NetworkError:
            return "network error";
        case Outcome::TimedOut:
            return "timed out";
        case Outcome::Cancelled:
            return "cancelled";
    }
    return "?";
}

// The first match wins when a header is repeated. An absent header and one with an empty value
// look the same to the caller.
std::string Response::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (EqualsNoCase(k, name)) return v;
    return {};
}

std::string Response::Describe() const {
    std::string out = Origin(url) + ": ";
    if (outcome == Outcome::Completed)
        out += "status " + std::to_string(status);
    else
        out += std::string(OutcomeName(outcome)) + (error.empty() ? "" : " (" + error + ")");
    return out;
}

// An empty handle counts as done, so waiting on it ends at once.
bool Call::done() const { return !state_ || state_->response.done(); }

const Response& Call::response() const {
    // Gives empty handles a lasting object to refer to; it reads as Cancelled with the error "no
    // request".
    static const Response kNone = [] {
        Response r;
        r.outcome = Outcome::Cancelled;
        r.error = "no request";
        return r;
    }();
    return state_ ? state_->response : kNone;
}

void Call::Cancel() {
    if (state_) Client::Get().Cancel(*state_);
}

Wait Call::AsWait() const {
    // The wait holds the state itself, not this handle, so it stays valid if the Call is destroyed
    // first.
    auto s = state_;
    return WaitUntil([s] { return !s || s->response.done(); });
}

Call Send(Request request, Callback onDone, std::weak_ptr<void> owner) {
    auto s = std::make_shared<State>();
    s->request = std::move(request);
    s->request.timeoutSeconds = DefaultTimeout(s->request.timeoutSeconds);
    s->onDone = std::move(onDone);
    // An empty weak pointer is ordered equal to another empty one, while one whose object has died
    // still differs by its control block. An owner that is already gone therefore counts as an
    // owner, and the next Step cancels the request. This must run before owner is moved from.
    s->hasOwner =
        !owner.expired() || owner.owner_before(std::weak_ptr<void>{}) || std::weak_ptr<void>{}.owner_before(owner);
    s->owner = std::move(owner);
    s->response.url = s->request.url;
    // Set before Add, because a request that cannot start is finished, and its duration computed,
    // inside that call.
    s->started = std::chrono::steady_clock::now();
    Client::Get().Add(s);
    return Call(s);
}

// Steps the whole client, so other requests also advance and their callbacks may run inside this
// call. The short sleep keeps the loop from taking a full core. A request that fails to start is
// done before the loop and returns immediately.
Response SendBlocking(Request request) {
    Call call = Send(std::move(request));
    while (!call.done()) {
        Client::Get().Step();
        if (!call.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return call.response();
}

std::size_t PendingCount() { return Client::Get().Pending(); }

void CancelAll() { Client::Get().CancelAll(); }

}  // namespace engine::http

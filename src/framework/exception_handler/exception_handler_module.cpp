/*
 * Turns log entries of the form "Type: message" into records and works them off one at a time.
 * HandleLog, the log hook, fills queue_ on whichever thread logged; HandleException moves the
 * front record to current_, saves and reports it if critical, and calls the receivers. The record
 * stays current until HandleNextException releases it, and meanwhile new ones wait in the queue.
 * OnRegister must run on the main thread, because the thread that calls it is the one later
 * treated as such.
 */
#include "framework/exception_handler/exception_handler_module.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/io/files.h"
#include "engine/io/hash.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"
#include "framework/helpers/date_text.h"

namespace game {
namespace {
// Set while this thread hands out a message: lines the handling itself logs must not feed back.
thread_local bool t_handling = false;

struct HandlingScope {
    // Read before the constructor body sets the flag, so a nested scope restores true on leaving
    // and the outermost one restores false.
    bool previous = t_handling;
    HandlingScope() { t_handling = true; }
    ~HandlingScope() { t_handling = previous; }
};

// The optional tells "setting not read yet" from an address that was set to empty, which turns the
// report off.
std::optional<std::string>& ErrorLogUrlStorage() {
    static std::optional<std::string> url;
    return url;
}

std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

ExceptionHandlerModule::~ExceptionHandlerModule() { Unsubscribe(); }

void ExceptionHandlerModule::OnRegister() {
    std::lock_guard lock(mutex_);
    mainThread_ = std::this_thread::get_id();
    queue_.clear();
    registered_ = true;
    // A second OnRegister keeps the existing hook; adding another would run HandleLog twice per
    // log entry.
    if (logToken_ == engine::EventToken{}) {
        logToken_ = engine::NewEventToken();
        engine::Log::MessageReceived().Add(logToken_, [this](const std::string& text, const std::string& trace,
                                                             engine::LogType type) { HandleLog(text, trace, type); });
    }
}

void ExceptionHandlerModule::Unsubscribe() {
    // Dispose, OnDestroy and the destructor all come through here, so repeated calls must do
    // nothing.
    if (logToken_ == engine::EventToken{}) return;
    engine::Log::MessageReceived().Remove(logToken_);
    logToken_ = {};
}

// A disposed or destroyed module must not be reached by the log any more.
void ExceptionHandlerModule::Dispose() {
    Unsubscribe();
    std::lock_guard lock(mutex_);
    // A HandleLog call already running on another thread may still arrive after the removal; it
    // finds this flag cleared and queues nothing.
    registered_ = false;
}

void ExceptionHandlerModule::OnDestroy() { Dispose(); }

void ExceptionHandlerModule::AddCallback(engine::EventToken token, ExceptionCallback receiver) {
    callback_.Add(token, std::move(receiver));
}

void ExceptionHandlerModule::RemoveCallback(engine::EventToken token) { callback_.Remove(token); }

void ExceptionHandlerModule::AddHarmlessTypeName(const std::string& typeName) {
    if (typeName.empty()) return;
    std::lock_guard lock(mutex_);
    if (std::find(harmless_.begin(), harmless_.end(), typeName) == harmless_.end()) harmless_.push_back(typeName);
}

void ExceptionHandlerModule::UseGraylog(const GraylogSettings& settings) { graylog_ = settings; }

void ExceptionHandlerModule::HandleLog(const std::string& logText, const std::string& stackTrace,
                                       engine::LogType type) {
    if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
    if (t_handling) return;
    try {
        std::size_t colon = logText.find(':');
        // For "IoError: disk full" the colon is at 7, so the type is "IoError" and the message
        // starts at 9. "IoError: " passes with an empty message, "IoError:" does not.
        if (colon == std::string::npos || colon + 2 > logText.size()) return;  // not "Type: message"
        ExceptionMessage m;
        m.Type = logText.substr(0, colon);
        m.Message = logText.substr(colon + 2);
        m.StackTrace = stackTrace;
        m.LogType = type;
        m.Timestamp = LocalDateTimeNow();
        {
            std::lock_guard lock(mutex_);
            if (!registered_) return;
            // Decided when the entry is logged: a type marked harmless later does not change
            // records already waiting.
            m.IsCritical = std::find(harmless_.begin(), harmless_.end(), m.Type) == harmless_.end();
            // Compares with waiting records alone, so one more of the current record's type can
            // still be queued.
            bool queued =
                std::any_of(queue_.begin(), queue_.end(), [&](const ExceptionMessage& q) { return q.Type == m.Type; });
            if (!queued) queue_.push_back(std::move(m));
        }
        // Called after the lock is released, since HandleException locks the same non-recursive
        // mutex.
        if (OnMainThread()) HandleException();
    } catch (...) {
        // A log hook must never throw back into the code that logged.
    }
}

void ExceptionHandlerModule::Update() {
    bool pending;
    {
        std::lock_guard lock(mutex_);
        pending = !current_ && !queue_.empty();
    }
    if (pending) HandleException();
}

void ExceptionHandlerModule::HandleException() {
    ExceptionMessage m;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty() || current_) return;
        current_ = queue_.front();
        queue_.pop_front();
        // A local copy, because a receiver may call HandleNextException, which resets current_
        // while this record is still being passed around.
        m = *current_;
    }
    if (m.IsCritical) {
        HandlingScope scope;
        SaveErrorLog(m);
        if (graylog_) StartRoutine(SendRemoteReport(m, *graylog_));
        StartRoutine(SendErrorReport(m));
    }
    // Runs without the lock and outside the HandlingScope, so receivers may call back into the
    // module and errors they log are collected.
    callback_.Invoke(m);
}

void ExceptionHandlerModule::HandleNextException() {
    {
        std::lock_guard lock(mutex_);
        current_.reset();
    }
    HandleException();
}

std::optional<ExceptionMessage> ExceptionHandlerModule::CurrentMessage() const {
    std::lock_guard lock(mutex_);
    return current_;
}

std::size_t ExceptionHandlerModule::QueuedCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::string ExceptionHandlerModule::Hash(const std::string& text) {
    return engine::hash::HexUpper(engine::hash::Sha1(text));
}

void ExceptionHandlerModule::SaveErrorLog(const ExceptionMessage& message) {
    std::string why;
    std::filesystem::path file = engine::Application::persistentDataPath() / ErrorLogFileName;
    if (!engine::files::WriteText(file, message.ToJsonString(), &why))
        engine::Log::Warning("[ExceptionHandler] - Could not write " + file.string() + ": " + why);
}

std::string ExceptionHandlerModule::ErrorLogUrl() {
    auto& url = ErrorLogUrlStorage();
    // The setting is read on first use; an address given to SetErrorLogUrl before that takes its
    // place.
    if (!url) url = engine::Settings::GetString("framework.exceptionHandler.errorLogUrl");
    return *url;
}

void ExceptionHandlerModule::SetErrorLogUrl(std::string url) { ErrorLogUrlStorage() = std::move(url); }

engine::Routine ExceptionHandlerModule::SendRemoteReport(ExceptionMessage m, GraylogSettings s) {
    std::string endpoint = engine::Settings::GetString("framework.exceptionHandler.remoteLogUrl");
    if (endpoint.empty()) co_return;
    GraylogForm form;
    form.Game = s.GameId;
    form.Message = m.Message;
    form.Code = "12345";
    // The secret goes into the hash but not into the form. The order of the three parts is part of
    // the signature, so changing it changes the result.
    form.Signature = Lower(Hash(s.GameId + m.StackTrace + s.Secret));
    form.FullMessage = m.StackTrace;
    form.AppVersion = s.GameVersion;
    form.DeviceType = s.DeviceType;
    form.DeviceId = s.DeviceId;
    form.OperatingSystem = s.OperatingSystem;
    form.DeviceModel = s.DeviceModel;
    form.EngineVersion = s.EngineVersion;
    engine::http::Request request =
        engine::http::Request::Post(endpoint, engine::ToBytes(engine::json::ToText(form)), "");
    engine::http::ScopedCall call = engine::http::Send(std::move(request));
    co_await call;  // the answer is not read
}

engine::Routine ExceptionHandlerModule::SendErrorReport(ExceptionMessage m) {
    std::string url = ErrorLogUrl();
    if (url.empty()) co_return;
    engine::http::ScopedCall call =
        engine::http::Send(engine::http::Request::Post(url, engine::ToBytes(m.ToJsonString()), "application/json"));
    co_await call;
}

}  // namespace game

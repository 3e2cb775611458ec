#pragma once
// Watches the engine log for errors and exceptions, queues one message per exception type, writes
// each critical one to "error.log" in the game's folder, optionally reports it to a remote log
// server, and hands every message to the receivers one at a time until one of them asks for the
// next. The game itself does not register this module.
//
// The log event may come on any thread: messages are queued under a lock there, and handed out,
// written and reported only on the main thread (at once when logged there, else in the next
// Update).
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "framework/exception_handler/exception_message.h"
#include "framework/registry/i_module.h"

namespace game {

using ExceptionCallback = std::function<void(const ExceptionMessage&)>;

class IExceptionHandlerModule {
  public:
    virtual ~IExceptionHandlerModule() = default;
    /// Adds a receiver under token (remove it with the same token).
    virtual void AddCallback(engine::EventToken token, ExceptionCallback receiver) = 0;
    virtual void RemoveCallback(engine::EventToken token) = 0;
    /// Releases the current message and hands out the next one.
    virtual void HandleNextException() = 0;
    /// Marks an exception type as harmless: its messages are still handed out but neither written
    /// nor reported. Types that are no exceptions are ignored.
    template <class T>
    void AddToHarmless() {
        if constexpr (std::is_base_of_v<std::exception, T>) AddHarmlessTypeName(engine::ShortTypeName<T>());
    }
    /// From now on critical messages are reported remotely with these settings.
    virtual void UseGraylog(const GraylogSettings& settings) = 0;

  protected:
    /// The harmless type by name (no effect when listed already).
    virtual void AddHarmlessTypeName(const std::string& typeName) = 0;
};

class ExceptionHandlerModule : public engine::Component, public IModule, public IExceptionHandlerModule {
  public:
    static constexpr const char* ErrorLogFileName = "error.log";
    static constexpr const char* ScreenshotFileName = "error.png";

    ~ExceptionHandlerModule() override;

    // IModule
    void OnRegister() override;
    void OnGameInitialized() override {}
    void Dispose() override;

    // IExceptionHandlerModule
    void AddCallback(engine::EventToken token, ExceptionCallback receiver) override;
    void RemoveCallback(engine::EventToken token) override;
    void HandleNextException() override;
    void UseGraylog(const GraylogSettings& settings) override;

    /// Queues an error or exception entry (the log hook; other kinds are ignored).
    void HandleLog(const std::string& logText, const std::string& stackTrace, engine::LogType type);
    /// Upper-case hexadecimal SHA-1 of the UTF-8 bytes of text.
    static std::string Hash(const std::string& text);
    /// Replaces the error file with the message.
    void SaveErrorLog(const ExceptionMessage& message);

    /// Address of the plain error report (class-wide; empty: no report). Starts from the setting
    /// "framework.exceptionHandler.errorLogUrl".
    static std::string ErrorLogUrl();
    static void SetErrorLogUrl(std::string url);

    /// The message handed out and not yet released.
    std::optional<ExceptionMessage> CurrentMessage() const;
    std::size_t QueuedCount() const;
    const std::vector<std::string>& HarmlessExceptions() const { return harmless_; }

    void Update() override;
    void OnDestroy() override;

  protected:
    void AddHarmlessTypeName(const std::string& typeName) override;

  private:
    void HandleException();
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }
    engine::Routine SendRemoteReport(ExceptionMessage message, GraylogSettings settings);
    engine::Routine SendErrorReport(ExceptionMessage message);
    void Unsubscribe();

    mutable std::mutex mutex_;  // guards queue_, current_ and registered_ against the logging thread
    std::deque<ExceptionMessage> queue_;
    std::optional<ExceptionMessage> current_;
    bool registered_ = false;
    std::vector<std::string> harmless_;
    std::optional<GraylogSettings> graylog_;
    engine::Event<const ExceptionMessage&> callback_;
    engine::EventToken logToken_{};
    std::thread::id mainThread_;
};

}  // namespace game

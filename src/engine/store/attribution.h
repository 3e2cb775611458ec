#pragma once
// The platform's attribution facility: app starts and key events with their callback parameters,
// reported to the attribution service of the game's account.
//
//   engine::attribution::Start({.appToken = ..., .environment = Environment::Production, ...});
//   engine::attribution::TrackEvent({.token = "k3rw8d", .callbackParameters = {{"Level", "12"}}});
//
// This machine has no attribution SDK: nothing is sent. Each start and event writes one log line
// "Attribution (not sent): ..." (the user id only as set or unset, never the app secret) and is
// kept for the developer tools and tests.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::attribution {

enum class Environment { Sandbox, Production };
const char* EnvironmentName(Environment environment);

using Parameters = std::vector<std::pair<std::string, std::string>>;

struct AppSecret {
    std::int64_t id = 0;
    std::uint32_t info1 = 0, info2 = 0, info3 = 0, info4 = 0;
};

struct Config {
    std::string appToken;
    Environment environment = Environment::Production;
    std::optional<AppSecret> secret;
    std::string logLevel = "info";
    /// Sent with every app start, in this order.
    Parameters startParameters;
};

struct Event {
    std::string token;
    Parameters callbackParameters;
    /// Revenue in currency (purchase events only).
    std::optional<double> revenue;
    std::string currency;
    std::string transactionId;
};

/// The value of a parameter, or null.
const std::string* Find(const Parameters& parameters, const std::string& key);

/// Starts the facility (once a run; a second start is ignored with a warning).
void Start(const Config& config);
bool Started();
/// The configuration of the start (meaningful once started).
const Config& StartConfig();
/// Reports an event; before Start it is dropped with a warning, as the facility would.
void TrackEvent(const Event& event);

/// The events of this run, oldest first (at most kKeptEvents).
inline constexpr std::size_t kKeptEvents = 64;
const std::vector<Event>& Events();
void ResetForTests();

}  // namespace engine::attribution

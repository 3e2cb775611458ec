/*
 * Logs the app start and the events after it, and keeps them in one shared state. Start must come
 * first: it stores the configuration and opens the way for TrackEvent, which drops events until
 * then. Both build their log line with Describe, which hides the user id.
 */
#include "engine/store/attribution.h"

#include "engine/core/log.h"
#include "engine/io/culture.h"

namespace engine::attribution {

namespace {

struct State {
    bool started = false;
    Config config;
    std::vector<Event> events;
};

State& state() {
    static State s;
    return s;
}

// The user id is the player's payment id: whether there is one says enough in a log.
std::string Describe(const Parameters& parameters) {
    // Each parameter brings its own leading comma, so the result can be appended to a line as it
    // is: userID 4711 and Level 12 give ", userID set, Level 12".
    std::string out;
    for (const auto& [key, value] : parameters) {
        out += ", " + key + " ";
        if (key == "userID")
            out += value.empty() || value == "0" ? "unset" : "set";
        else
            out += value;
    }
    return out;
}

}  // namespace

const char* EnvironmentName(Environment environment) {
    return environment == Environment::Sandbox ? "sandbox" : "production";
}

// The first match wins when a key occurs twice. The pointer leads into the list and holds only
// while the list is unchanged.
const std::string* Find(const Parameters& parameters, const std::string& key) {
    for (const auto& [k, v] : parameters)
        if (k == key) return &v;
    return nullptr;
}

void Start(const Config& config) {
    State& s = state();
    if (s.started) {
        Log::Warning("Attribution is started already; the second start is ignored");
        return;
    }
    s.started = true;
    s.config = config;
    Log::Info("Attribution (not sent): app start, token " + config.appToken + ", " +
              EnvironmentName(config.environment) + (config.secret ? ", app secret set" : ", no app secret") +
              Describe(config.startParameters));
}

bool Started() { return state().started; }

const Config& StartConfig() { return state().config; }

void TrackEvent(const Event& event) {
    State& s = state();
    if (!s.started) {
        Log::Warning("Attribution is not started; the event " + event.token + " is dropped");
        return;
    }
    // The oldest event makes room once 64 are kept.
    if (s.events.size() >= kKeptEvents) s.events.erase(s.events.begin());
    s.events.push_back(event);
    std::string line = "Attribution (not sent): event " + event.token;
    // The cast removes digits that widening a float adds: 0.99 held as a float becomes
    // 0.9900000095367432 as a double. Currency and transaction id are logged only along with a
    // revenue.
    if (event.revenue)
        // Prices come as floats: written at their own precision.
        line += ", revenue " + culture::FormatGeneral(static_cast<float>(*event.revenue)) + " " + event.currency +
                (event.transactionId.empty() ? "" : ", transaction " + event.transactionId);
    Log::Info(line + Describe(event.callbackParameters));
}

const std::vector<Event>& Events() { return state().events; }

// Clears the started flag too, so a test can call Start again.
void ResetForTests() { state() = State{}; }

}  // namespace engine::attribution

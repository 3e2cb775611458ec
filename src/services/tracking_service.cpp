/*
 * Every report runs through one private path: the public Track methods choose a token setting and
 * the event's own values, and Track adds the token and the player's parameters and hands the event
 * on. The facility itself is started in OnInitializedAll, with the same player parameters and the
 * parsed secret. The class has no fields of its own; settings are read at the moment they are
 * needed.
 */
#include "services/tracking_service.h"

#include <cstdlib>
#include <sstream>

#include "backend/backend_core_module.h"
#include "backend/payment_sub_module.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/io/settings.h"
#include "framework/registry/service_manager.h"

namespace game {

namespace attribution = engine::attribution;

namespace {
constexpr const char* kSecretEnvironment = "HOLLOWMARCH_ATTRIBUTION_SECRET";

// The environment variable wins over the setting. A variable that is set but empty counts as not
// set, so the setting still applies.
std::string AppSecretText() {
    if (const char* v = std::getenv(kSecretEnvironment); v && *v) return v;
    return engine::Settings::GetString("attribution.appSecret", "");
}
}  // namespace

// The setting may be written as an integer or as a string; a missing value or any other type gives
// an empty id.
std::string TrackingService::GameId() {
    const engine::json::Json value = engine::Settings::Get("attribution.gameId");
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::optional<attribution::AppSecret> TrackingService::ParseAppSecret(const std::string& text) {
    std::vector<std::int64_t> numbers;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ',')) {
        // A blank part between commas, as in "5,,6", refuses the whole text instead of counting as
        // zero.
        const auto first = part.find_first_not_of(" \t");
        if (first == std::string::npos) return std::nullopt;
        char* end = nullptr;
        const long long v = std::strtoll(part.c_str() + first, &end, 10);
        // Refuses a part without digits and one with anything but blanks after its number: "12 "
        // passes, "12x" does not.
        if (end == part.c_str() + first ||
            part.find_first_not_of(" \t", static_cast<std::size_t>(end - part.c_str())) != std::string::npos)
            return std::nullopt;
        numbers.push_back(v);
    }
    // Four numbers lack the id, so 1 goes in front: "10,20,30,40" becomes id 1 with info1 10 to
    // info4 40, while "7,10,20,30,40" keeps id 7.
    if (numbers.size() == 4) numbers.insert(numbers.begin(), 1);
    if (numbers.size() != 5) return std::nullopt;
    // The check must precede the casts below, which would wrap 4294967296 to 0. It starts at index
    // 1 because the id is not narrowed to 32 bits.
    for (std::size_t i = 1; i < 5; ++i)
        if (numbers[i] < 0 || numbers[i] > 0xFFFFFFFFLL) return std::nullopt;
    attribution::AppSecret secret;
    secret.id = numbers[0];
    secret.info1 = static_cast<std::uint32_t>(numbers[1]);
    secret.info2 = static_cast<std::uint32_t>(numbers[2]);
    secret.info3 = static_cast<std::uint32_t>(numbers[3]);
    secret.info4 = static_cast<std::uint32_t>(numbers[4]);
    return secret;
}

void TrackingService::OnRegister() {
    ServiceManager::Provide<LevelTracking>(this);
    ServiceManager::Provide<PurchaseTracking>(this);
}

void TrackingService::OnInitializedAll() {
    attribution::Config config;
    config.appToken = engine::Settings::GetString("attribution.appToken", "");
    config.environment = engine::Application::isDevelopmentBuild() ? attribution::Environment::Sandbox
                                                                   : attribution::Environment::Production;
    const std::string secretText = AppSecretText();
    config.secret = ParseAppSecret(secretText);
    // An empty text is the normal case of no secret and stays silent. The warning leaves out the
    // text itself, so the secret stays out of the log.
    if (!secretText.empty() && !config.secret)
        engine::Log::Warning("The attribution app secret does not read (id and four numbers); it is left out");
    config.logLevel = "info";
    config.startParameters = UserParameters();
    attribution::Start(config);
}

attribution::Parameters TrackingService::UserParameters() const {
    return {{"userID", std::to_string(BackendCoreModule::PaymentId())}, {"puregameID", GameId()}};
}

// The event's own parameters come first, then the player's. They replace whatever
// callbackParameters the passed event held, so callers must hand extra values over in parameters.
void TrackingService::Track(const std::string& tokenSetting, attribution::Parameters parameters,
                            attribution::Event event) {
    event.token = engine::Settings::GetString(tokenSetting, "");
    for (auto& p : UserParameters()) parameters.push_back(std::move(p));
    event.callbackParameters = std::move(parameters);
    attribution::TrackEvent(event);
}

void TrackingService::TrackLevelEvent(std::int32_t level) {
    Track("attribution.levelEventToken", {{"Level", std::to_string(level)}});
}

void TrackingService::TrackPurchaseEvent(const engine::store::ProductPtr& product, const PayPackage& package,
                                         const std::string& currencyCode) {
    attribution::Event event;
    event.revenue = static_cast<double>(package.Price);
    event.currency = currencyCode;
    // Without a product the report still goes out, with its transaction id left at the default.
    if (product) event.transactionId = product->transactionID;
    Track("attribution.purchaseEventToken", {}, std::move(event));
}

void TrackingService::TrackTutorialComplete() { Track("attribution.tutorialCompleteEventToken", {}); }

}  // namespace game

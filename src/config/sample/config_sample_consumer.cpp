/*
 * Sets up the configuration module on its own game object, starts a download and, once the outcome
 * is reported, loads and logs two sheets. The outcome picks the source for both sheets alike, and
 * a sheet that fails to load does not hold back the other.
 */
#include "config/sample/config_sample_consumer.h"

#include <type_traits>

#include "config/config_module.h"
#include "engine/core/log.h"
#include "engine/io/culture.h"
#include "framework/helpers/game_version_utilities.h"
#include "framework/registry/module_manager.h"

namespace game {

// Reuses a module already on the object and adds one only if there is none. The settings are
// applied before the module is registered and the download begins.
void ConfigSampleConsumer::Start() {
    module_ = GetComponent<ConfigModule>();
    if (!module_) module_ = gameObject()->AddComponent<ConfigModule>();
    module_->SetApiToken(ApiToken);
    module_->SetGameConfigVersion(GameVersionUtilities::GetGameRelease());
    module_->SetDevelopMode(true);
    module_->ShowDebugLogs(true);
    if (!WebServerUrl.empty()) module_->SetWebServer(WebServerUrl);
    ModuleManager::RegisterModule<IConfigModule>(module_);
    // Subscribed before the download starts, so that its outcome cannot be missed.
    module_->ConfigDownloadHandler().Add(this, &ConfigSampleConsumer::OnDownload);
    module_->DownloadAll(true, nullptr);
}

// The tag argument of the lambda carries only the row type, which lets one body load both kinds of
// sheet. The counter is not reset here, so a further download event adds to it.
void ConfigSampleConsumer::OnDownload(IConfigModule*, const ConfigServerHandlerArgs& args) {
    // After a download the cache folder holds the sheets; otherwise the shipped copies serve.
    auto load = [&](auto tag, const char* name, int id) {
        using Row = typename decltype(tag)::type;
        try {
            auto sheet = args.Success ? module_->LoadConfigFromFile<Row>(module_->GetLocalFilePath(name), id)
                                      : module_->LoadConfigFromResources<Row>(std::string(kShippedFolder) + name, id);
            ++loadedSheets_;
            return sheet;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Sample sheet ") + name + " could not be loaded: " + e.what());
            // A null sheet makes the caller's if skip the logging for that sheet.
            return std::shared_ptr<ConfigSheet<Row>>();
        }
    };
    std::type_identity<SampleCoworker> coworkerTag;
    std::type_identity<SampleCar> carTag;
    if (auto coworkers = load(coworkerTag, "Coworkers", kCoworkersId)) {
        // Any gender value other than Female is logged as Male, including numbers outside the
        // enum.
        for (const auto& c : coworkers->ConfigItems)
            engine::Log::Info("Coworker " + std::to_string(c->Id) + ": Age " + std::to_string(c->Age) + ", Weight " +
                              engine::culture::FormatGeneral(c->Weight) + ", Gender " +
                              (c->Gender == SampleGender::Female ? "Female" : "Male"));
    }
    if (auto cars = load(carTag, "Cars", kCarsId)) {
        for (const auto& c : cars->ConfigItems)
            engine::Log::Info("Car " + std::to_string(c->Id) + ": Speed " + engine::culture::FormatGeneral(c->Speed) +
                              ", Acceleration " + engine::culture::FormatGeneral(c->Acceleration) + ", Handling " +
                              engine::culture::FormatGeneral(c->Handling));
    }
}

}  // namespace game

#pragma once
// A sample of how a project uses the configuration module, not part of the game: it registers
// the module (placeholder token, develop mode, debug logs), downloads with the cache and loads two
// sample sheets, "Coworkers" as id 0 and "Cars" as id 1, from the cache folder after a successful
// download or from the shipped samples after a failed one, then logs their rows.
#include <string>
#include <tuple>

#include "config/config_item.h"
#include "config/config_types.h"
#include "engine/core/object.h"
#include "engine/io/json.h"

namespace game {

class ConfigModule;
class IConfigModule;

enum class SampleGender : std::int32_t { Male = 0, Female = 1 };

class SampleCoworker : public ConfigItem {
  public:
    int Age = 0;
    float Weight = 0;
    SampleGender Gender = SampleGender::Male;
    static auto Fields() {
        using engine::json::Field;
        return std::tuple_cat(ConfigItem::Fields(), std::make_tuple(Field("Age", &SampleCoworker::Age),
                                                                    Field("Weight", &SampleCoworker::Weight),
                                                                    Field("Gender", &SampleCoworker::Gender)));
    }
};

class SampleCar : public ConfigItem {
  public:
    float Speed = 0;
    float Acceleration = 0;
    float Handling = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::tuple_cat(ConfigItem::Fields(), std::make_tuple(Field("Speed", &SampleCar::Speed),
                                                                    Field("Acceleration", &SampleCar::Acceleration),
                                                                    Field("Handling", &SampleCar::Handling)));
    }
};

class ConfigSampleConsumer : public engine::Component {
  public:
    static constexpr int kCoworkersId = 0;
    static constexpr int kCarsId = 1;
    /// Shipped copies of the sample sheets: this folder + the sheet name.
    static constexpr const char* kShippedFolder = "Samples/";

    /// Settings of the sample (a real project sets its own token and server).
    std::string ApiToken = "YOUR-PROJECT-API-TOKEN";
    std::string WebServerUrl;  // empty: the module's default

    void Start() override;

    /// Rows loaded so far (for a look after the outcome).
    int LoadedSheets() const { return loadedSheets_; }

  private:
    void OnDownload(IConfigModule* module, const ConfigServerHandlerArgs& args);
    ConfigModule* module_ = nullptr;
    int loadedSheets_ = 0;
};

}  // namespace game

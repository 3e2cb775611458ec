#pragma once
// Records of the exception handler: a collected log error, the settings of the remote log report
// and the report's body.
#include <cstdint>
#include <string>
#include <tuple>

#include "engine/core/log.h"
#include "engine/io/json.h"

namespace game {

struct ExceptionMessage {
    std::string Type;
    std::string Message;
    std::string StackTrace;
    std::string GameName;
    engine::LogType LogType = engine::LogType::Error;
    std::string Filter;
    std::string Timestamp;
    float Version = 0;
    std::int32_t VersionCode = 0;
    std::int32_t UserId = 0;
    std::int32_t DeviceId = 0;
    std::int32_t DeviceName = 0;
    std::string OS;
    std::string AdditionalLogParams;
    std::string Screenshot;
    /// Not one of the harmless types; not part of the JSON.
    bool IsCritical = false;

    /// The fields above (IsCritical left out) as a JSON object keyed by the field names.
    std::string ToJsonString() const { return engine::json::ToText(*this); }

    static auto Fields() {
        using engine::json::Field;
        using M = ExceptionMessage;
        return std::make_tuple(
            Field("Type", &M::Type), Field("Message", &M::Message), Field("StackTrace", &M::StackTrace),
            Field("GameName", &M::GameName), Field("LogType", &M::LogType), Field("Filter", &M::Filter),
            Field("Timestamp", &M::Timestamp), Field("Version", &M::Version), Field("VersionCode", &M::VersionCode),
            Field("UserId", &M::UserId), Field("DeviceId", &M::DeviceId), Field("DeviceName", &M::DeviceName),
            Field("OS", &M::OS), Field("AdditionalLogParams", &M::AdditionalLogParams),
            Field("Screenshot", &M::Screenshot));
    }
};

/// Given by the user of the module. Secret signs the reports; it is never logged or written.
struct GraylogSettings {
    std::string Secret;
    std::string GameVersion;
    std::string DeviceId;
    std::int64_t PlayerId = 0;
    std::string DeviceType;
    std::string DeviceModel;
    std::string OperatingSystem;
    std::string GameId;
    std::string EngineVersion;
};

/// Body of the remote report.
struct GraylogForm {
    std::string Game, Message, FullMessage, Code, Signature, DeviceId, DeviceType, DeviceModel, OperatingSystem,
        AppVersion, EngineVersion;

    static auto Fields() {
        using engine::json::Field;
        using F = GraylogForm;
        return std::make_tuple(Field("Game", &F::Game), Field("Message", &F::Message),
                               Field("FullMessage", &F::FullMessage), Field("Code", &F::Code),
                               Field("Signature", &F::Signature), Field("DeviceId", &F::DeviceId),
                               Field("DeviceType", &F::DeviceType), Field("DeviceModel", &F::DeviceModel),
                               Field("OperatingSystem", &F::OperatingSystem), Field("AppVersion", &F::AppVersion),
                               Field("EngineVersion", &F::EngineVersion));
    }
};

}  // namespace game

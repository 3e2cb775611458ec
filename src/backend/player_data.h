#pragma once
// The player's identity at the save-game server and the backend's bookkeeping, as kept in the
// player file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/json.h"

namespace game {

struct PlayerData {
    std::string PlayerName;
    std::int64_t PaymentID = 0;
    std::int32_t BattleTag = 0;
    /// Save-game id; empty until the server's first save reply.
    std::string Sgid;
    std::string SignKey;
    std::string Signature;
    std::string SaveHash;
    std::string SupportKey;
    /// Payment notifications granted but not yet confirmed by the server.
    std::vector<std::string> NIDs;
    bool MultiDevice = false;
    bool OfflineMultiDevice = false;
    bool SupportActive = false;
    // Log records not sent yet, kept as they were read until the logging records exist.
    std::vector<engine::json::Json> LogDataList;
    std::vector<engine::json::Json> AchievementLogDataList;
    std::vector<engine::json::Json> UserLevelLogDataList;
    std::vector<engine::json::Json> UserSessionLogDataList;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(
            Field("PlayerName", &PlayerData::PlayerName), Field("PaymentID", &PlayerData::PaymentID),
            Field("BattleTag", &PlayerData::BattleTag), Field("Sgid", &PlayerData::Sgid),
            Field("SignKey", &PlayerData::SignKey), Field("Signature", &PlayerData::Signature),
            Field("SaveHash", &PlayerData::SaveHash), Field("SupportKey", &PlayerData::SupportKey),
            Field("NIDs", &PlayerData::NIDs), Field("MultiDevice", &PlayerData::MultiDevice),
            Field("OfflineMultiDevice", &PlayerData::OfflineMultiDevice),
            Field("SupportActive", &PlayerData::SupportActive), Field("LogDataList", &PlayerData::LogDataList),
            Field("AchievementLogDataList", &PlayerData::AchievementLogDataList),
            Field("UserLevelLogDataList", &PlayerData::UserLevelLogDataList),
            Field("UserSessionLogDataList", &PlayerData::UserSessionLogDataList));
    }
};

}  // namespace game

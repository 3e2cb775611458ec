#pragma once
// The player's identity at the save-game server and the backend's bookkeeping, as kept in the
// player file "playerdata.dat".
//
// JSON form: every field under its own name in declaration order, a text that is not set (empty)
// and an absent list as null, no indentation; reading matches names without regard to letter case
// and ignores names it does not know.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"

namespace game {

struct PlayerData {
    std::string PlayerName;
    /// Id at the payment services: 0 for a new player, -1 after a player file that did not read.
    std::int64_t PaymentID = 0;
    std::int32_t BattleTag = 0;
    /// Save-game id; empty until the server's first save reply.
    std::string Sgid;
    /// Signing key issued by the server; never logged.
    std::string SignKey;
    std::string Signature;
    /// Integrity hash of the local save; never logged, never sent.
    std::string SaveHash;
    /// The player's key for support; never logged.
    std::string SupportKey;
    /// Payment notifications granted but not yet confirmed by the server; absent in a file
    /// written without the list.
    std::optional<std::vector<std::string>> NIDs;
    bool MultiDevice = false;
    bool OfflineMultiDevice = false;
    bool SupportActive = false;
    /// The save was begun without the server's save (offline, with the local save lost): nothing
    /// is uploaded until the server's save has been loaded, which then replaces it.
    bool ProvisionalSave = false;
    /// Integrity hash of the save before the one SaveHash belongs to: the player file is written
    /// first, so a kill before the save follows leaves that one. Never logged.
    std::string PreviousSaveHash;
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
            Field("SupportActive", &PlayerData::SupportActive), Field("ProvisionalSave", &PlayerData::ProvisionalSave),
            Field("PreviousSaveHash", &PlayerData::PreviousSaveHash), Field("LogDataList", &PlayerData::LogDataList),
            Field("AchievementLogDataList", &PlayerData::AchievementLogDataList),
            Field("UserLevelLogDataList", &PlayerData::UserLevelLogDataList),
            Field("UserSessionLogDataList", &PlayerData::UserSessionLogDataList));
    }
};

/// The compact JSON text of the record.
std::string ToJsonText(const PlayerData& record);
/// Reads a JSON object into the record; false (the reason in *error) when it is not one or a value
/// does not fit.
bool ReadPlayerData(std::string_view text, PlayerData& out, std::string* error = nullptr);

}  // namespace game

#pragma once
// The save records of the backend: `SaveGame` (the live blob store, the local save file's record
// and the server's load reply) and `LocalSaveGame` (the record the local save file is read as).
//
// JSON form: fields in declaration order, texts that are not set as null, no indentation, names
// matched without regard to letter case on reading. Written, `Blobs` is a plain object from name to
// text; in a server reply it is a list of {"name", "data"} objects, read by JsonSaveGameConverter.
//
// `Blobs` is shared: the live store can hold the very dictionary of the local save, so that a blob
// stored later shows in both.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"
#include "framework/json/blob_dictionary.h"

namespace game {

struct SaveGame {
    std::shared_ptr<BlobDictionary> Blobs;
    /// Unix seconds of the save (64-bit: past 2038 as well).
    std::int64_t LastSave = 0;
    std::string SignKey;
    std::string SgId;
    bool Success = false;
    bool Maintenance = false;
    bool InconsistentSavegame = false;
    bool PreviousDeviceSavingProblem = false;
    std::string SupportKey;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Blobs", &SaveGame::Blobs), Field("LastSave", &SaveGame::LastSave),
                               Field("SignKey", &SaveGame::SignKey), Field("SgId", &SaveGame::SgId),
                               Field("Success", &SaveGame::Success), Field("Maintenance", &SaveGame::Maintenance),
                               Field("InconsistentSavegame", &SaveGame::InconsistentSavegame),
                               Field("PreviousDeviceSavingProblem", &SaveGame::PreviousDeviceSavingProblem),
                               Field("SupportKey", &SaveGame::SupportKey));
    }
};

struct LocalSaveGame {
    std::shared_ptr<BlobDictionary> Blobs;
    std::int64_t LastSave = 0;
    bool Success = false;
    bool Maintenance = false;
    bool InconsistentSavegame = false;
    bool PreviousDeviceSavingProblem = false;

    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Blobs", &LocalSaveGame::Blobs), Field("LastSave", &LocalSaveGame::LastSave),
                               Field("Success", &LocalSaveGame::Success),
                               Field("Maintenance", &LocalSaveGame::Maintenance),
                               Field("InconsistentSavegame", &LocalSaveGame::InconsistentSavegame),
                               Field("PreviousDeviceSavingProblem", &LocalSaveGame::PreviousDeviceSavingProblem));
    }
};

/// The compact JSON text of the record, as the local files hold it.
std::string ToJsonText(const SaveGame& record);
/// The blob dictionary's JSON text (null for none): what the local save's hash is taken of.
std::string BlobsJson(const std::shared_ptr<BlobDictionary>& blobs);

/// Reads the local save file's text. False (the reason in *error) unless it is an object whose
/// blobs read; a file without blobs gives an empty dictionary. Another value that does not read
/// takes its default, with a line in *warnings.
bool ReadLocalSaveGame(std::string_view text, LocalSaveGame& out, std::string* error = nullptr,
                       std::vector<std::string>* warnings = nullptr);
/// Reads a load reply of the server, its blobs as a list of {"name", "data"} objects.
bool ReadServerSaveGame(std::string_view text, SaveGame& out, std::string* error = nullptr);

}  // namespace game

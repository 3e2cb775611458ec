/*
 * Converts the player and save records to compact JSON and back. Each reader first passes its text
 * through ParseObject, which refuses anything but a JSON object, and then matches member names in
 * any letter case. The local save is read leniently, since only its blobs must survive, while a
 * server reply has to fit completely. The writers turn unset texts into null, so the files tell a
 * missing text by null and not by an empty string.
 */
#include <cctype>

#include "backend/player_data.h"
#include "backend/save_game.h"
#include "framework/json/json_save_game_converter.h"

namespace game {

namespace {

using engine::json::Json;
using engine::json::Match;

/// Texts that are not set are written as null.
void NullEmptyTexts(Json& object, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        Json& v = object[name];
        if (v.is_string() && v.get_ref<const std::string&>().empty()) v = nullptr;
    }
}

std::optional<Json> ParseObject(std::string_view text, std::string* error) {
    auto j = engine::json::TryParse(text, error);
    if (!j) return std::nullopt;
    if (!j->is_object()) {
        if (error) *error = std::string("expected an object, got ") + engine::json::KindName(*j);
        return std::nullopt;
    }
    return j;
}

}  // namespace

std::string ToJsonText(const PlayerData& record) {
    Json j = engine::json::Write(record);
    NullEmptyTexts(j, {"PlayerName", "Sgid", "SignKey", "Signature", "SaveHash", "SupportKey", "PreviousSaveHash"});
    return engine::json::Dump(j);
}

bool ReadPlayerData(std::string_view text, PlayerData& out, std::string* error) {
    auto j = ParseObject(text, error);
    return j && engine::json::TryRead(*j, out, error, Match::CaseInsensitive);
}

std::string ToJsonText(const SaveGame& record) {
    Json j = engine::json::Write(record);
    NullEmptyTexts(j, {"SignKey", "SgId", "SupportKey"});
    return engine::json::Dump(j);
}

std::string BlobsJson(const std::shared_ptr<BlobDictionary>& blobs) {
    return blobs ? engine::json::Dump(engine::json::Write(*blobs)) : std::string("null");
}

bool ReadLocalSaveGame(std::string_view text, LocalSaveGame& out, std::string* error,
                       std::vector<std::string>* warnings) {
    auto j = ParseObject(text, error);
    if (!j) return false;
    // The blobs are the save; the values around them are not worth the player's tower.
    LocalSaveGame read;
    // Filled apart from `out`, so a file that is refused leaves the caller's record as it was.
    std::vector<engine::json::Skipped> skipped;
    engine::json::ReadLenient(*j, read, skipped, Match::CaseInsensitive);
    for (const engine::json::Skipped& s : skipped) {
        // Five characters are the length of "blobs", lowered because names match in any case. A
        // skipped "Blobs" value fails the whole read, while "LastSave" gives "lasts" and only
        // costs a warning. An empty path fails too, as it names no single member.
        std::string head = s.path.substr(0, 5);
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (s.path.empty() || head == "blobs") {
            if (error) *error = s.message;
            return false;
        }
        if (warnings) warnings->push_back("Save value " + s.message + "; " + s.path + " takes its default");
    }
    out = std::move(read);
    // After a successful read callers can use Blobs without a null check.
    if (!out.Blobs) out.Blobs = std::make_shared<BlobDictionary>();
    return true;
}

bool ReadServerSaveGame(std::string_view text, SaveGame& out, std::string* error) {
    auto j = ParseObject(text, error);
    if (!j) return false;
    // Everything but the blobs as it stands; the blob list through its converter.
    Json rest = Json::object();
    Json blobList;
    const Json* blobs = engine::json::Find(*j, "Blobs", Match::CaseInsensitive);
    for (auto it = j->begin(); it != j->end(); ++it) {
        // Compared by address, as Find has already settled which spelling counts.
        if (&it.value() == blobs)
            blobList = it.value();
        else
            rest[it.key()] = it.value();
    }
    if (!engine::json::TryRead(rest, out, error, Match::CaseInsensitive)) return false;
    try {
        // The converter reports a bad list by throwing. By then the other fields are already in
        // `out`, so it is to be used only when the result is true.
        out.Blobs = std::make_shared<BlobDictionary>(JsonSaveGameConverter::ReadValue(blobList));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    return true;
}

}  // namespace game

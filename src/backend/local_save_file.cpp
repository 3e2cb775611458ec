/*
 * Reads, writes and deletes the local save, a JSON record of named blobs and a save time. Load
 * sorts the outcome into a state and remembers the raw bytes, and KeepAside later writes those
 * bytes to a separate file, so it depends on a Load that got as far as reading. Write and Delete
 * work on the file alone and leave the remembered bytes and state as they were.
 */
#include "backend/local_save_file.h"

#include <tuple>

#include "engine/io/files.h"
#include "engine/io/json.h"

namespace game {

namespace {

/// The record the file holds.
struct LocalSaveGame {
    std::map<std::string, std::string> Blobs;
    std::int64_t LastSave = 0;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Blobs", &LocalSaveGame::Blobs), Field("LastSave", &LocalSaveGame::LastSave));
    }
};

/// Copies beyond this number are not made: the folder is kept from filling up with them.
constexpr int kMostKeptAside = 999;

// 1 gives kKeptAsideFile, 2 gives "game.corrupt.2.dat".
std::string KeptAsideName(int n) {
    return n == 1 ? LocalSaveFile::kKeptAsideFile : "game.corrupt." + std::to_string(n) + ".dat";
}

}  // namespace

// Everything from an earlier load is dropped first, so blobs stays empty unless the result is
// Loaded, and a new load can be kept aside again.
LocalSaveFile::State LocalSaveFile::Load(std::map<std::string, std::string>& blobs) {
    blobs.clear();
    bytes_.clear();
    problem_.clear();
    keptAs_.reset();
    std::string error;
    switch (engine::files::KindOf(kFileName, &error)) {
        case engine::files::PathKind::Missing:
            return state_ = State::Missing;
        case engine::files::PathKind::File:
            break;
        case engine::files::PathKind::Folder:
            problem_ = "it is a folder, not a file";
            return state_ = State::Unreadable;
        case engine::files::PathKind::Other:
            problem_ = "it is not a file";
            return state_ = State::Unreadable;
        case engine::files::PathKind::Unknown:
            problem_ = error;
            return state_ = State::Unreadable;
    }
    // The bytes as they are, for a copy kept aside; the text without a byte-order mark.
    auto bytes = engine::files::ReadBytes(kFileName, &error);
    if (!bytes) {
        problem_ = error;
        return state_ = State::Unreadable;
    }
    // Stored before parsing, so that a damaged file can still be copied exactly. The view below
    // points into bytes_, which must not change until parsing is done.
    bytes_.assign(bytes->begin(), bytes->end());
    std::string_view text = bytes_;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Parsed into a local record, so a failure halfway leaves no partial blobs with the caller.
    LocalSaveGame save;
    if (!engine::json::TryFromText(text, save, &error)) {
        problem_ = error;
        return state_ = State::Damaged;
    }
    blobs = std::move(save.Blobs);
    return state_ = State::Loaded;
}

std::optional<std::string> LocalSaveFile::KeepAside(std::string* error) {
    // One load gives at most one copy; repeated calls return the same name.
    if (keptAs_) return keptAs_;
    if (state_ != State::Loaded && state_ != State::Damaged) {
        if (error) *error = "no save file was read";
        return std::nullopt;
    }
    for (int n = 1; n <= kMostKeptAside; ++n) {
        bool exists = false;
        std::string why;
        if (engine::files::WriteNewText(KeptAsideName(n), bytes_, &why, &exists)) {
            keptAs_ = KeptAsideName(n);
            return keptAs_;
        }
        // A taken name moves on to the next number; any other failure would not be cured by a new
        // name and ends the search.
        if (!exists) {
            if (error) *error = why;
            return std::nullopt;
        }
    }
    if (error) *error = "the game folder holds " + std::to_string(kMostKeptAside) + " kept-aside saves already";
    return std::nullopt;
}

// Replaces the whole record: blobs not in the map are not carried over from the file.
bool LocalSaveFile::Write(const std::map<std::string, std::string>& blobs, std::int64_t lastSave, std::string* error) {
    LocalSaveGame save;
    save.Blobs = blobs;
    save.LastSave = lastSave;
    return engine::files::WriteText(kFileName, engine::json::ToText(save), error);
}

bool LocalSaveFile::Delete(std::string* error) { return engine::files::Delete(kFileName, error); }

}  // namespace game

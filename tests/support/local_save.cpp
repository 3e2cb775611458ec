/*
 * Reads and writes the local save files in the game's own format. A written save consists of three
 * parts that must agree: the compressed save, its hash in the player file and the same hash in the
 * preferences. The small helpers above the public functions move whole files as raw bytes.
 */
#include "support/local_save.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backend/backend_core_module.h"
#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/io/gzip.h"
#include "engine/io/hash.h"

namespace testing_support {

namespace {

// Binary mode keeps compressed bytes unchanged. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Compares the folders themselves and not their spelling, so a path through a symbolic link still
// matches. An error, such as a missing folder, counts as different.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

// Damaged gzip marks the test as failed but lets it go on with an empty text.
std::string LocalFileText(const std::filesystem::path& file) {
    const std::string bytes = ReadAll(file);
    if (!engine::gzip::IsGzip(bytes)) return bytes;
    auto text = engine::gzip::Decompress(bytes);
    EXPECT_TRUE(text.has_value()) << file << " is damaged gzip";
    return text.value_or("");
}

std::string WriteTrustedLocalSave(const std::filesystem::path& dataDir, const std::string& saveJson,
                                  const std::optional<std::string>& secretKey) {
    game::LocalSaveGame save;
    std::string error;
    EXPECT_TRUE(game::ReadLocalSaveGame(saveJson, save, &error)) << error;
    // The hash covers only the serialized blobs, which is why the save is parsed first; the file
    // itself gets saveJson exactly as passed in.
    const std::string blobs = game::BlobsJson(save.Blobs);
    const std::string hash =
        secretKey
            ? engine::hash::HexDashed(engine::hash::Sha1(blobs + game::BackendCoreModule::ReverseString(*secretKey)))
            : game::BackendCoreModule::GenerateSaveHash(blobs);
    const std::string bytes = engine::ToString(engine::gzip::Compress(saveJson));
    WriteAll(dataDir / game::BackendCoreModule::kLocalSaveFile, bytes);

    const std::filesystem::path playerFile = dataDir / game::BackendCoreModule::kPlayerFile;
    game::PlayerData player;
    // An existing player file is read first so that its other data survives and only the hash
    // changes.
    if (std::filesystem::exists(playerFile)) {
        EXPECT_TRUE(game::ReadPlayerData(LocalFileText(playerFile), player));
    }
    player.SaveHash = hash;
    WriteAll(playerFile, engine::ToString(engine::gzip::Compress(game::ToJsonText(player))));

    const std::string key = engine::Application::identifier() + ".hash";
    // For this process's own folder the hash goes through the loaded preferences, so code running
    // here sees it at once.
    if (SameFolder(engine::Application::persistentDataPath(), dataDir)) {
        engine::PlayerPrefs::SetString(key, hash);
        engine::PlayerPrefs::Save();
    } else {
        const std::filesystem::path prefs = dataDir / "prefs.json";
        // Other entries of the file are kept. The new one has the form {"t": "s", "v": hash} under
        // the identifier followed by ".hash".
        nlohmann::json entries =
            std::filesystem::exists(prefs) ? nlohmann::json::parse(ReadAll(prefs)) : nlohmann::json::object();
        entries[key] = {{"t", "s"}, {"v", hash}};
        WriteAll(prefs, entries.dump(1));
    }
    return bytes;
}

// Throws when the file is missing or is not JSON, or when either key is absent.
std::string SecretKeyOfSettings(const std::filesystem::path& assetsDir) {
    return nlohmann::json::parse(ReadAll(assetsDir / "settings.json")).at("backend").at("secretKey").get<std::string>();
}

}  // namespace testing_support

#include "support/local_save.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backend/backend_core_module.h"
#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "engine/io/gzip.h"

namespace testing_support {

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

std::string LocalFileText(const std::filesystem::path& file) {
    const std::string bytes = ReadAll(file);
    if (!engine::gzip::IsGzip(bytes)) return bytes;
    auto text = engine::gzip::Decompress(bytes);
    EXPECT_TRUE(text.has_value()) << file << " is damaged gzip";
    return text.value_or("");
}

std::string WriteTrustedLocalSave(const std::filesystem::path& dataDir, const std::string& saveJson) {
    game::LocalSaveGame save;
    std::string error;
    EXPECT_TRUE(game::ReadLocalSaveGame(saveJson, save, &error)) << error;
    const std::string hash = game::BackendCoreModule::GenerateSaveHash(game::BlobsJson(save.Blobs));
    const std::string bytes = engine::ToString(engine::gzip::Compress(saveJson));
    WriteAll(dataDir / game::BackendCoreModule::kLocalSaveFile, bytes);

    const std::filesystem::path playerFile = dataDir / game::BackendCoreModule::kPlayerFile;
    game::PlayerData player;
    if (std::filesystem::exists(playerFile)) {
        EXPECT_TRUE(game::ReadPlayerData(LocalFileText(playerFile), player));
    }
    player.SaveHash = hash;
    WriteAll(playerFile, engine::ToString(engine::gzip::Compress(game::ToJsonText(player))));
    engine::PlayerPrefs::SetString(engine::Application::identifier() + ".hash", hash);
    engine::PlayerPrefs::Save();
    return bytes;
}

}  // namespace testing_support

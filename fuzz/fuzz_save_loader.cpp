// A save file as the game finds it in its folder: gzip (or plain text), the envelope with its
// blobs, and the player's record in the blob "UserData". Any bytes must give a save or an error,
// never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/backend_core_module.h"
#include "backend/player_data.h"
#include "backend/save_game.h"
#include "engine/io/json.h"
#include "simulation/save/save_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Bytes bytes(data, data + size);
    // Damaged gzip comes back as it is, as in the game.
    const std::string text = game::BackendCoreModule::DecompressGZip(bytes);
    game::PlayerData player;
    (void)game::ReadPlayerData(text, player);
    game::LocalSaveGame save;
    std::string error;
    if (game::ReadLocalSaveGame(text, save, &error) && save.Blobs) {
        for (const auto& [name, blob] : *save.Blobs) (void)game::ReadSaveRecord(blob);
    }
    // The record reader on its own, for inputs that are a record already.
    (void)game::ReadSaveRecord(text);
    return 0;
}

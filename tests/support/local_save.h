#pragma once
// The local save files as the game writes them, for tests that read or change a save on disk.
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

/// The JSON text of a local file (gzip or plain).
std::string LocalFileText(const std::filesystem::path& file);

/// Writes the save's JSON text to "game.dat" in the folder the way a save of the game does: gzip,
/// its hash in the player file and in the ".hash" mirror of the preferences, so that the next
/// start trusts it. The hash takes the given secret key, or that of the backend module of this
/// process; the preferences are the loaded ones when the folder is this process's game folder,
/// else the folder's "prefs.json". Answers the bytes written.
std::string WriteTrustedLocalSave(const std::filesystem::path& dataDir, const std::string& saveJson,
                                  const std::optional<std::string>& secretKey = std::nullopt);

/// The secret key of the settings file of an assets folder.
std::string SecretKeyOfSettings(const std::filesystem::path& assetsDir);

}  // namespace testing_support

#pragma once
// The local save files as the game writes them, for tests that read or change a save on disk.
#include <filesystem>
#include <string>

namespace testing_support {

/// The JSON text of a local file (gzip or plain).
std::string LocalFileText(const std::filesystem::path& file);

/// Writes the save's JSON text to "game.dat" in the folder the way a save of the game does: gzip,
/// its hash in the player file and in the ".hash" mirror of the preferences (saved), so that the
/// next start trusts it. Answers the bytes written.
std::string WriteTrustedLocalSave(const std::filesystem::path& dataDir, const std::string& saveJson);

}  // namespace testing_support

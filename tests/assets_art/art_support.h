#pragma once
// Helpers of the shipped-art checks: where the sources and assets are, the picture list of
// tools/art_paths.txt, the resource paths spelled in the sources, and a plain WAV reader.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace art_test {

std::filesystem::path SourceRoot();
std::filesystem::path AssetsDir();

/// Every picture path of tools/art_paths.txt (the ones the art must cover), in file order.
std::vector<std::string> ListedPictures();

/// Complete resource paths with the prefix ("Graphics/" or "Sounds/") written as string literals
/// in the sources under src/ (paths that are only a prefix of a built name are left out).
std::set<std::string> PathsInSources(const std::string& prefix);

struct Wav {
    int format = 0;  // 1 = integer PCM
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<float> samples;  // first channel, -1..1
    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};
/// The RIFF/WAVE bytes read; none when they are no PCM WAV this reader knows.
std::optional<Wav> ReadWav(const std::vector<uint8_t>& bytes, std::string* error);

/// Runs a tool script with python3 into a folder; false when python3 is missing or the script failed.
bool RunScript(const std::string& script, const std::filesystem::path& out);
bool HavePython();

}  // namespace art_test

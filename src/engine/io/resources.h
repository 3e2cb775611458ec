#pragma once
// Text resources shipped with the game, addressed by path without extension
// ("Configs/NeedTime", "LanguageData/translationData").
//
// The assets folder is the first that exists of: $HOLLOWMARCH_ASSETS, <exe dir>/assets,
// <exe dir>/../assets, <exe dir>/../../assets, the source tree's assets folder. Inside it a path
// is tried as "<path>.json", "<path>.txt", then "<path>" as it stands.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
  public:
    /// The text of a shipped resource (a leading byte-order mark dropped); nullopt when there is
    /// none or the path is refused (".." parts, absolute paths). *error says which.
    static std::optional<std::string> LoadText(std::string_view path, std::string* error = nullptr);
    /// The file a resource path resolves to, if any.
    static std::optional<std::filesystem::path> Find(std::string_view path);
    static bool Exists(std::string_view path) { return Find(path).has_value(); }

    /// The assets folder in use (empty when none was found).
    static std::filesystem::path AssetsRoot();
    /// The source tree's assets folder this build was made from (tests, benchmarks, tools).
    static std::filesystem::path SourceAssetsDir();
    /// Tests: use this folder instead (empty path goes back to the search).
    static void SetAssetsRootForTests(const std::filesystem::path& root);
};

}  // namespace engine

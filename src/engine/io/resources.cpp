/*
 * Maps extension-less resource paths to files under a single assets folder and reads their text.
 * LoadText validates the path, then goes through Find, which takes the folder from AssetsRoot.
 * That folder is searched for on first use and kept in state guarded by one mutex, until
 * SetAssetsRootForTests replaces or clears it.
 */
#include "engine/io/resources.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/io/files.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::mutex g_mutex;
fs::path g_override;
// Unset means not searched yet; an empty path inside means the search found nothing, and that
// result is kept too.
std::optional<fs::path> g_found;

fs::path ExeDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path Search() {
    std::error_code ec;
    std::vector<fs::path> candidates;
    // An empty variable counts as unset.
    if (const char* env = std::getenv("HOLLOWMARCH_ASSETS"); env && *env) candidates.emplace_back(env);
    fs::path exe = ExeDir();
    if (!exe.empty()) {
        candidates.push_back(exe / "assets");
        candidates.push_back(exe / ".." / "assets");
        candidates.push_back(exe / ".." / ".." / "assets");
    }
#ifdef HM_SOURCE_ASSETS_DIR
    candidates.emplace_back(HM_SOURCE_ASSETS_DIR);
#endif
    // The error_code overload makes a candidate that can't be examined count as absent instead of
    // throwing. A hit loses its ".." parts: /opt/game/bin/../assets becomes /opt/game/assets.
    for (auto& c : candidates)
        if (fs::is_directory(c, ec)) return fs::weakly_canonical(c, ec);
    return {};
}

}  // namespace

fs::path Resources::SourceAssetsDir() {
#ifdef HM_SOURCE_ASSETS_DIR
    return fs::path(HM_SOURCE_ASSETS_DIR);
#else
    return {};
#endif
}

fs::path Resources::AssetsRoot() {
    std::lock_guard lock(g_mutex);
    if (!g_override.empty()) return g_override;
    if (!g_found) g_found = Search();
    return *g_found;
}

void Resources::SetAssetsRootForTests(const fs::path& root) {
    std::lock_guard lock(g_mutex);
    g_override = root;
    // Makes the next search read the environment again.
    g_found.reset();
}

std::optional<fs::path> Resources::Find(std::string_view path) {
    if (!files::CheckRelativePath(path)) return std::nullopt;
    fs::path root = AssetsRoot();
    if (root.empty()) return std::nullopt;
    std::error_code ec;
    std::string base(path);
    // Extensions are appended, not substituted, so "a.b" tries "a.b.json" first.
    for (const char* ext : {".json", ".txt", ""}) {
        fs::path p = root / (base + ext);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string* error) {
    std::string why;
    // Find repeats this check but gives no reason, so the message is obtained here.
    if (!files::CheckRelativePath(path, &why)) {
        if (error) *error = "resource " + why;
        return std::nullopt;
    }
    auto file = Find(path);
    if (!file) {
        if (error)
            *error = "resource \"" + std::string(path) + "\" not found" +
                     (AssetsRoot().empty() ? " (no assets folder)" : " in " + AssetsRoot().string());
        return std::nullopt;
    }
    return files::ReadText(*file, error);
}

}  // namespace engine

#pragma once
// Files in the game's persistent folder.
//
// A relative path is taken inside Application::persistentDataPath(); an absolute path is used as
// it stands (code-built paths only). Every function reports failure through its return value and
// an optional error text; none of them logs, so the caller logs a failure once, with its context.
//
// Names that come from outside text (a sheet name from a server, a key from a cache index) go
// through ChildPath / CheckName first: a name that could leave its folder is refused.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/atomic_file.h"
#include "engine/io/datetime.h"

namespace engine::files {

/// A name from outside text that would leave its folder or is not a file name at all.
class PathError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

/// Whether name is a single plain file or folder name: not empty, not "." or "..", no "/" or "\",
/// no NUL or other control character, no drive prefix ("C:"). On refusal *error says why.
bool CheckName(std::string_view name, std::string* error = nullptr);
/// Whether path is a relative path of plain names joined by "/" (each checked as by CheckName).
bool CheckRelativePath(std::string_view path, std::string* error = nullptr);
/// folder / name after CheckName; throws PathError with a clear message when refused.
std::filesystem::path ChildPath(const std::filesystem::path& folder, std::string_view name);

/// The path a call works on: relative paths lie in the persistent folder.
std::filesystem::path Resolve(const std::filesystem::path& path);

/// What lies at a path. Unknown when the path cannot be looked at (a folder on the way that may
/// not be searched, a name too long...); the reason goes to *error.
enum class PathKind { Missing, File, Folder, Other, Unknown };
PathKind KindOf(const std::filesystem::path& path, std::string* error = nullptr);

bool Exists(const std::filesystem::path& path);
bool FileExists(const std::filesystem::path& path);
bool FolderExists(const std::filesystem::path& path);

/// Whole file as UTF-8 text (a leading byte-order mark is dropped). nullopt when missing or
/// unreadable.
std::optional<std::string> ReadText(const std::filesystem::path& path, std::string* error = nullptr);
/// Whole file as bytes.
std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& path, std::string* error = nullptr);

/// Replaces the file atomically (temporary file in the same folder, flush, rename); a crash leaves
/// the old or the new file. Missing parent folders are created. On failure the old file stays.
bool WriteText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr,
               FileAccess access = FileAccess::Everyone);
bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                std::string* error = nullptr);
bool WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size,
                std::string* error = nullptr);

/// Creates a new file atomically; never writes over one that is there (false, *exists true).
bool WriteNewText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr,
                  bool* exists = nullptr, FileAccess access = FileAccess::Everyone);

/// Replaces the file atomically and keeps the file it replaces as `previous` (see
/// ReplaceFileKeepingPrevious). Missing parent folders are created.
bool ReplaceKeepingPrevious(const std::filesystem::path& path, std::string_view text,
                            const std::filesystem::path& previous, std::string* error = nullptr,
                            FileAccess access = FileAccess::Everyone);

/// Deletes the temporary files that interrupted atomic writes of other (ended) processes left in
/// the folder and its subfolders; answers how many. Only for a folder this process holds alone.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

/// Deletes a file. A file that is already gone counts as deleted. Folders are not deleted here.
bool Delete(const std::filesystem::path& path, std::string* error = nullptr);
/// Deletes a folder and everything in it (gone already counts as done).
bool DeleteFolder(const std::filesystem::path& path, std::string* error = nullptr);
/// Creates a folder and its missing parents (already there counts as done).
bool CreateFolder(const std::filesystem::path& path, std::string* error = nullptr);

struct Entry {
    std::string name;            // file or folder name
    std::filesystem::path path;  // full path
    bool isFolder = false;
};
/// Entries of a folder sorted by name; nullopt when the folder is missing or unreadable.
std::optional<std::vector<Entry>> ListEntries(const std::filesystem::path& folder, std::string* error = nullptr);
/// Full paths of the files (not folders) of a folder, sorted; empty when the folder is missing.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder);

/// Last write time of a file on the system clock; nullopt when missing.
std::optional<std::chrono::system_clock::time_point> LastWriteTime(const std::filesystem::path& path,
                                                                   std::string* error = nullptr);
/// The same as a UTC DateTime.
std::optional<DateTime> LastWriteTimeUtc(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine::files

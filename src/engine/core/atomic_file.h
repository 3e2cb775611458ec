#pragma once
// Crash-safe replacement of a file: write a temporary file in the same folder, flush it to disk,
// rename it over the old one. A crash at any point leaves the old or the new file, never a torn one.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Who may read a file the game writes. Files that hold keys are the owner's alone.
enum class FileAccess { Everyone, OwnerOnly };

/// Writes data to path atomically. On failure returns false, leaves the old file as it was and
/// puts the reason in *error (when given).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                     FileAccess access = FileAccess::Everyone);

/// Writes data to a new file at path, atomically, and never over a file that is there: false (and
/// *exists true, when given) when path is taken.
bool WriteNewFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                        bool* exists = nullptr, FileAccess access = FileAccess::Everyone);

/// Replaces path atomically with data and keeps the file it replaces as previous (itself replaced
/// atomically). A crash at any point leaves path old or new, and previous the file before the old
/// one or the old one. Without a file at path, previous is left as it is.
bool ReplaceFileKeepingPrevious(const std::filesystem::path& path, std::string_view data,
                                const std::filesystem::path& previous, std::string* error = nullptr,
                                FileAccess access = FileAccess::Everyone);

/// Whether a file name is that of a temporary file of WriteFileAtomic (".NAME.tmp-PID-N"); *pid
/// gets the process that wrote it.
bool IsAtomicWriteTemporary(const std::string& fileName, long* pid = nullptr);

/// Reads a whole file. Returns false (with the reason) when it is missing or unreadable.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);

/// Test hook: called before each rename or link that puts a written file in place (with the
/// temporary file's path). Returning false simulates a crash at that point (the rename does not happen).
void SetAtomicWriteHookForTests(std::function<bool(const std::filesystem::path& tmp)> hook);
/// Test hook: the error number a write of the temporary file fails with (ENOSPC for a full disk),
/// or 0 to write it.
void SetWriteErrorForTests(std::function<int(const std::filesystem::path& tmp)> errorOf);

}  // namespace engine

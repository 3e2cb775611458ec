/*
 * Checks names, turns paths into full ones, and reads, writes, deletes and lists what lies there.
 * The disk functions pass their path through Resolve and then use the error_code forms of
 * std::filesystem, so a failure of those calls comes back as a result and not as an exception.
 * Writes run through MakeParent and then the atomic writers. Nothing is kept between calls, so an
 * answer about a path can be out of date by the next call.
 */
#include "engine/io/files.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/atomic_file.h"

namespace fs = std::filesystem;

namespace engine::files {

namespace {

// Returns false in each case, so a check can end with "return Refuse(...)". The quoted name is cut
// to 80 bytes and its control bytes become '?', so a long or multi-line name cannot flood or split
// the message.
bool Refuse(std::string* error, std::string_view name, const char* why) {
    if (error) {
        std::string shown(name.substr(0, 80));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20) c = '?';
        *error = "refused name \"" + shown + "\": " + why;
    }
    return false;
}

// An ec without an error adds no system text; CreateFolder uses this for a failure the system did
// not report.
bool Fail(std::string* error, const std::string& what, const std::error_code& ec) {
    if (error) *error = what + (ec ? ": " + ec.message() : std::string());
    return false;
}

}  // namespace

bool CheckName(std::string_view name, std::string* error) {
    if (name.empty()) return Refuse(error, name, "empty name");
    if (name == "." || name == "..") return Refuse(error, name, "it names a folder above or itself");
    for (char c : name) {
        if (c == '\0') return Refuse(error, name, "it contains a NUL character");
        if (c == '/' || c == '\\') return Refuse(error, name, "it contains a path separator");
        // Bytes from 0x80 up are negative where char is signed; the cast keeps UTF-8 letters from
        // counting as control characters.
        if (static_cast<unsigned char>(c) < 0x20) return Refuse(error, name, "it contains a control character");
    }
    // Looks at the first two bytes only: "C:" and "c:save" are refused, "1:a" and "ab:c" pass.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return Refuse(error, name, "it starts with a drive prefix");
    return true;
}

// Splits at "/" and hands each piece to CheckName, so "maps/../x" fails on its second piece. Empty
// pieces fail too, which rules out "a//b" and "a/b/".
bool CheckRelativePath(std::string_view path, std::string* error) {
    if (path.empty()) return Refuse(error, path, "empty path");
    if (path.front() == '/' || path.front() == '\\') return Refuse(error, path, "it is an absolute path");
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        // For "a/bc" the first round has start 0 and slash 1 and takes "a"; the second has start
        // 2, finds no slash and takes the rest, "bc".
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        std::string why;
        if (!CheckName(part, &why)) {
            if (error) *error = "refused path \"" + std::string(path.substr(0, 80)) + "\": " + why;
            return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

fs::path ChildPath(const fs::path& folder, std::string_view name) {
    std::string error;
    // Must come before the join: operator/ drops the folder when its right side is an absolute
    // path.
    if (!CheckName(name, &error)) throw PathError(error);
    return folder / fs::path(std::string(name));
}

// An empty path is not absolute, so it stands for the persistent folder itself.
fs::path Resolve(const fs::path& path) {
    if (path.is_absolute()) return path;
    return Application::persistentDataPath() / path;
}

// Follows symbolic links: a link answers for its target, and a dangling one is Missing.
PathKind KindOf(const fs::path& path, std::string* error) {
    std::error_code ec;
    const fs::file_status st = fs::status(Resolve(path), ec);
    // These two codes mean that nothing is there, the second because a file stands where a folder
    // on the way should be. They go on to the switch and become Missing; other errors leave the
    // question open.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        Fail(error, "cannot look at " + Resolve(path).string(), ec);
        return PathKind::Unknown;
    }
    switch (st.type()) {
        case fs::file_type::not_found:
        case fs::file_type::none:
            return PathKind::Missing;
        case fs::file_type::regular:
            return PathKind::File;
        case fs::file_type::directory:
            return PathKind::Folder;
        default:
            return PathKind::Other;
    }
}

// An error counts as false here and in the next two functions; KindOf tells a missing path from
// one that cannot be looked at.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(Resolve(path), ec);
}

bool FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(Resolve(path), ec);
}

bool FolderExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(Resolve(path), ec);
}

std::optional<std::string> ReadText(const fs::path& path, std::string* error) {
    std::string out;
    fs::path full = Resolve(path);
    std::error_code ec;
    if (fs::is_directory(full, ec)) {
        if (error) *error = "cannot read " + full.string() + ": it is a folder";
        return std::nullopt;
    }
    if (!ReadWholeFile(full, out, error)) return std::nullopt;
    // The size test comes first, so a shorter file is not indexed past its end. A file holding
    // just the mark gives an empty string.
    if (out.size() >= 3 && static_cast<unsigned char>(out[0]) == 0xEF && static_cast<unsigned char>(out[1]) == 0xBB &&
        static_cast<unsigned char>(out[2]) == 0xBF)
        out.erase(0, 3);
    return out;
}

// Keeps a leading byte-order mark, unlike ReadText. The content is read into a string and then
// copied, so both exist for a moment.
std::optional<std::vector<std::uint8_t>> ReadBytes(const fs::path& path, std::string* error) {
    std::string out;
    fs::path full = Resolve(path);
    std::error_code ec;
    if (fs::is_directory(full, ec)) {
        if (error) *error = "cannot read " + full.string() + ": it is a folder";
        return std::nullopt;
    }
    if (!ReadWholeFile(full, out, error)) return std::nullopt;
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

namespace {
// Folders that already exist are no error. Those created here stay even when the write that
// follows fails.
bool MakeParent(const fs::path& full, std::string* error) {
    std::error_code ec;
    if (full.has_parent_path()) {
        fs::create_directories(full.parent_path(), ec);
        if (ec) return Fail(error, "cannot create folder " + full.parent_path().string(), ec);
    }
    return true;
}
}  // namespace

bool WriteText(const fs::path& path, std::string_view text, std::string* error, FileAccess access) {
    fs::path full = Resolve(path);
    return MakeParent(full, error) && WriteFileAtomic(full, text, error, access);
}

bool WriteNewText(const fs::path& path, std::string_view text, std::string* error, bool* exists, FileAccess access) {
    // Cleared before anything can fail, so a failure in MakeParent does not leave an old true
    // behind.
    if (exists) *exists = false;
    fs::path full = Resolve(path);
    return MakeParent(full, error) && WriteNewFileAtomic(full, text, error, exists, access);
}

bool ReplaceKeepingPrevious(const fs::path& path, std::string_view text, const fs::path& previous, std::string* error,
                            FileAccess access) {
    fs::path full = Resolve(path);
    // A relative previous lies in the persistent folder, not beside path.
    return MakeParent(full, error) && ReplaceFileKeepingPrevious(full, text, Resolve(previous), error, access);
}

bool WriteBytes(const fs::path& path, const std::uint8_t* data, std::size_t size, std::string* error) {
    return WriteText(path, std::string_view(reinterpret_cast<const char*>(data), size), error);
}

bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    return WriteBytes(path, bytes.data(), bytes.size(), error);
}

// An error while opening or walking the folder ends the loop, and the count so far is returned.
int RemoveStaleTemporaryFiles(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(Resolve(folder), fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        long pid = 0;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc) || !IsAtomicWriteTemporary(it->path().filename().string(), &pid)) continue;
        if (pid == static_cast<long>(::getpid())) continue;  // a write of this process in progress
        std::error_code removeEc;
        // False for a file that vanished meanwhile, so only files deleted here count; a failed
        // removal does not stop the walk.
        if (fs::remove(it->path(), removeEc)) ++removed;
    }
    return removed;
}

bool Delete(const fs::path& path, std::string* error) {
    fs::path full = Resolve(path);
    std::error_code ec;
    // fs::remove would delete an empty folder, so folders are turned away first.
    if (fs::is_directory(full, ec)) {
        if (error) *error = "cannot delete " + full.string() + ": it is a folder";
        return false;
    }
    fs::remove(full, ec);
    if (ec) return Fail(error, "cannot delete " + full.string(), ec);
    return true;
}

// After a failure, part of the content may already be gone.
bool DeleteFolder(const fs::path& path, std::string* error) {
    fs::path full = Resolve(path);
    std::error_code ec;
    fs::remove_all(full, ec);
    if (ec) return Fail(error, "cannot delete folder " + full.string(), ec);
    return true;
}

bool CreateFolder(const fs::path& path, std::string* error) {
    fs::path full = Resolve(path);
    std::error_code ec;
    fs::create_directories(full, ec);
    if (ec) return Fail(error, "cannot create folder " + full.string(), ec);
    if (!fs::is_directory(full, ec))
        return Fail(error, "cannot create folder " + full.string() + ": a file is in the way", {});
    return true;
}

std::optional<std::vector<Entry>> ListEntries(const fs::path& folder, std::string* error) {
    fs::path full = Resolve(folder);
    std::error_code ec;
    std::vector<Entry> out;
    fs::directory_iterator it(full, ec), end;
    if (ec) {
        Fail(error, "cannot list " + full.string(), ec);
        return std::nullopt;
    }
    // A failed step makes the iterator equal to end, so the check after the loop is what turns a
    // broken listing into nullopt instead of a partial one.
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        // Temporary files of an interrupted atomic write are not entries of the folder.
        if (name.size() > 1 && name[0] == '.' && name.find(".tmp-") != std::string::npos) continue;
        std::error_code typeEc;
        // A type that cannot be read gives isFolder false, so ListFiles includes such an entry.
        out.push_back({name, it->path(), it->is_directory(typeEc)});
    }
    if (ec) {
        Fail(error, "cannot list " + full.string(), ec);
        return std::nullopt;
    }
    // The system gives entries in no fixed order. This sorts by bytes, so "B" comes before "a".
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

std::vector<fs::path> ListFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    if (auto entries = ListEntries(folder))
        for (auto& e : *entries)
            if (!e.isFolder) out.push_back(e.path);
    return out;
}

std::optional<std::chrono::system_clock::time_point> LastWriteTime(const fs::path& path, std::string* error) {
    fs::path full = Resolve(path);
    std::error_code ec;
    auto t = fs::last_write_time(full, ec);
    if (ec) {
        Fail(error, "cannot read the write time of " + full.string(), ec);
        return std::nullopt;
    }
    // The file clock may count from another epoch, so the time is converted before it is used as
    // system time.
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t));
}

std::optional<DateTime> LastWriteTimeUtc(const fs::path& path, std::string* error) {
    auto t = LastWriteTime(path, error);
    if (!t) return std::nullopt;
    // Counts units of 100 ns: 1.5 s after the Unix epoch gives 15,000,000, added to the tick count
    // of the epoch itself.
    auto ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(t->time_since_epoch())
            .count();
    return DateTime::FromTicks(DateTime::kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

}  // namespace engine::files

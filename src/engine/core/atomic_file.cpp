/*
 * Stores bytes under a temporary name in the target's own folder, flushes them, and then gives
 * them the final name in one rename or hard link. The three writers share one path: TemporaryFor
 * picks the name, WriteTemporary fills the file, Interrupted lets the test hook stop the work, a
 * rename or link puts the file in place, and SyncFolder flushes the folder entry. The test hooks
 * are process-wide state, to be set while no other thread is writing.
 */
#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace engine {
namespace {
std::function<bool(const std::filesystem::path&)>& Hook() {
    static std::function<bool(const std::filesystem::path&)> h;
    return h;
}
// Makes names differ between writes of one process; atomic, so that two threads writing the same
// path still get separate temporary files.
std::atomic<unsigned> g_counter{0};

// Takes the reason from errno, so it has to run before a close or unlink that could overwrite it.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// The target's folder is used because rename and link work only within one file system. For
// saves/a.dat in process 812 with the counter at 3 the result is saves/.a.dat.tmp-812-3.
// IsAtomicWriteTemporary parses this form, so both must change together.
std::filesystem::path TemporaryFor(const std::filesystem::path& path) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    return dir /
           ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_counter++));
}

// A rename or link changes the folder, not the file, so the folder needs its own fsync for the new
// name to survive a power loss. Best effort: the file is already in place, so a failure is not
// reported.
void SyncFolder(const std::filesystem::path& path) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// The mode passed to open, from which the process umask may still take bits away.
mode_t ModeOf(FileAccess access) { return access == FileAccess::OwnerOnly ? 0600 : 0644; }

std::function<int(const std::filesystem::path&)>& WriteErrorHook() {
    static std::function<int(const std::filesystem::path&)> h;
    return h;
}

/// Writes and flushes the temporary file; removes it again when that fails.
bool WriteTemporary(const std::filesystem::path& tmp, std::string_view data, std::string* error, FileAccess access) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ModeOf(access));
    if (fd < 0) return Fail(error, "cannot create " + tmp.string());
    if (WriteErrorHook()) {
        if (const int injected = WriteErrorHook()(tmp)) {
            // Set so that Fail words the injected error as it would a real one.
            errno = injected;
            Fail(error, "cannot write " + tmp.string());
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
    }
    // A temporary file left by an earlier write could carry wider rights than asked for.
    if (access == FileAccess::OwnerOnly && ::fchmod(fd, 0600) != 0) {
        Fail(error, "cannot restrict " + tmp.string());
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // A call may take fewer bytes than asked: of 10000 bytes with 4096 taken, the next call
        // asks for the remaining 5904. EINTR means nothing was written yet, so the same range is
        // tried again. Empty data skips the loop and gives an empty file.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, "cannot write " + tmp.string());
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The bytes must be on disk before the rename; otherwise a crash could leave the final name on
    // a file whose content was never stored.
    if (::fsync(fd) != 0) {
        Fail(error, "cannot flush " + tmp.string());
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);
    return true;
}

/// The simulated crash of the test hook, before a rename.
bool Interrupted(const std::filesystem::path& tmp, std::string* error) {
    // Without a hook, or when the hook returns true, the write goes on.
    if (Hook() && !Hook()(tmp)) {
        if (error) *error = "interrupted before rename";
        return true;  // the temporary file stays, the old file is untouched
    }
    return false;
}

bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Fail(error, "cannot replace " + to.string());
        ::unlink(from.c_str());
        return false;
    }
    return true;
}

/// previous becomes a copy of path: a second name of the same file where the file system allows
/// it, else a copy of its bytes; both replace previous in one rename.
bool KeepAsPrevious(const std::filesystem::path& path, const std::filesystem::path& previous, std::string* error,
                    FileAccess access) {
    // The link is made under a temporary name because link refuses a name that is taken, and
    // previous may exist already. Sharing one file between both names is enough, since path is
    // later replaced by a rename and not written in place.
    const std::filesystem::path tmp = TemporaryFor(previous);
    if (::link(path.c_str(), tmp.c_str()) != 0) {
        std::string old;
        if (!ReadWholeFile(path, old, error)) return false;
        if (!WriteTemporary(tmp, old, error, access)) return false;
    } else if (access == FileAccess::OwnerOnly && ::chmod(tmp.c_str(), 0600) != 0) {
        Fail(error, "cannot restrict " + tmp.string());
        ::unlink(tmp.c_str());
        return false;
    }
    if (Interrupted(tmp, error)) return false;
    return Rename(tmp, previous, error);
}
}  // namespace

// Passing an empty function removes the hook.
void SetAtomicWriteHookForTests(std::function<bool(const std::filesystem::path&)> hook) { Hook() = std::move(hook); }
void SetWriteErrorForTests(std::function<int(const std::filesystem::path& tmp)> errorOf) {
    WriteErrorHook() = std::move(errorOf);
}

// Missing folders are not created: opening the temporary file fails then, and the error names that
// file instead of path.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error, FileAccess access) {
    const std::filesystem::path tmp = TemporaryFor(path);
    if (!WriteTemporary(tmp, data, error, access)) return false;
    if (Interrupted(tmp, error)) return false;
    if (!Rename(tmp, path, error)) return false;
    SyncFolder(path);
    return true;
}

// The link gives the finished file a second name, and the unlink then drops the temporary one
// whether or not the link worked. A link error other than EEXIST leaves *exists false.
bool WriteNewFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error, bool* exists,
                        FileAccess access) {
    if (exists) *exists = false;
    const std::filesystem::path tmp = TemporaryFor(path);
    if (!WriteTemporary(tmp, data, error, access)) return false;
    if (Interrupted(tmp, error)) return false;
    // A hard link fails when the name is taken, where a rename would replace it.
    const bool linked = ::link(tmp.c_str(), path.c_str()) == 0;
    // Kept because the unlink may change errno, while *exists and the message both depend on the
    // link's error.
    const int linkErrno = errno;
    ::unlink(tmp.c_str());
    if (!linked) {
        errno = linkErrno;
        if (exists) *exists = linkErrno == EEXIST;
        return Fail(error, "cannot create " + path.string());
    }
    SyncFolder(path);
    return true;
}

// The order matters: the new data is complete and flushed first, then previous is replaced, then
// path. A disk that fills up while the new data is written leaves both untouched, and a crash
// between the two renames leaves both names with the old content.
bool ReplaceFileKeepingPrevious(const std::filesystem::path& path, std::string_view data,
                                const std::filesystem::path& previous, std::string* error, FileAccess access) {
    const std::filesystem::path tmp = TemporaryFor(path);
    if (!WriteTemporary(tmp, data, error, access)) return false;
    struct stat st {};
    // A missing path, or one that is not a regular file, skips the keeping step without stopping
    // the write.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !KeepAsPrevious(path, previous, error, access)) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (Interrupted(tmp, error)) return false;
    if (!Rename(tmp, path, error)) return false;
    SyncFolder(path);
    return true;
}

bool IsAtomicWriteTemporary(const std::string& name, long* pid) {
    // "." NAME ".tmp-" PID "-" N, with PID and N decimal.
    if (name.size() < 2 || name[0] != '.') return false;
    // The last match counts, so a NAME that contains .tmp- itself still parses. For
    // .save.dat.tmp-812-3, at is 9 and rest is 812-3, split at its first dash.
    const std::size_t at = name.rfind(".tmp-");
    if (at == std::string::npos || at < 2) return false;
    const std::string rest = name.substr(at + 5);
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size()) return false;
    auto digits = [](const std::string& t) {
        // At most 18 digits, which fits a 64-bit long, so stol does not throw there. A further
        // dash, as in 1-2-3, ends up in the second part and is refused here.
        return !t.empty() && t.size() < 19 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return false;
    if (pid) *pid = std::stol(rest.substr(0, dash));
    return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open " + path.string());
    std::string data;
    struct stat st {};
    // The size is only a hint that saves reallocations; the loop reads until end of file, so a
    // file that grows or reports size 0 is still read whole.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, "cannot read " + path.string());
            ::close(fd);
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Set only after a complete read, so a failure leaves the caller's string as it was.
    out = std::move(data);
    return true;
}

}  // namespace engine
